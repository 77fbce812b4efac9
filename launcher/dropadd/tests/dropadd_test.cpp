// Dropped files, the saved order of a list and the [AddList] mailbox, over a
// real item store and real files, folders and shortcuts in a temp folder.
#include "dropadd/dropadd.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "kq_oafile.h"
#include "runtime/held_file.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace {

using vr::TCutData;

class FakeRows : public vr::ItemRows {
public:
    std::vector<TCutData> rows;
    int AddRow(const TCutData& item, int) override {
        rows.push_back(item);
        return static_cast<int>(rows.size());
    }
    void RemoveRow(int) override {}
    int SysIconIndex(const std::wstring&) override { return 0; }
};

class Warnings : public vr::StoreWarnings {
public:
    std::vector<std::wstring> shown;
    void ShowWarning(std::wstring_view t) override { shown.emplace_back(t); }
};

class DropAddTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    void SetUp() override {
        folder_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-dropadd"));
        listsFile_ = folder_ + L"Lists.ini";
        Write(listsFile_, L"[Application]\r\n常用=\r\n[常用]\r\n", rt::TextEncoding::Ansi);
        Reload();
    }
    void TearDown() override {
        rt::SetRewriteHook({});
        SetFileAttributesW(listsFile_.c_str(), FILE_ATTRIBUTE_NORMAL);
        rt::RemoveTree(folder_);
    }
    void Reload() {
        store_ = std::make_unique<vr::ItemStore>(listsFile_);
        store_->SetWarnings(&warnings_);
    }
    static void Write(const std::wstring& path, const std::wstring& text, rt::TextEncoding e) {
        ASSERT_TRUE(rt::WriteFileAtomic(path, rt::EncodeText(text, e)));
    }
    std::wstring Touch(const std::wstring& name) {
        std::wstring p = folder_ + name;
        EXPECT_TRUE(rt::WriteFileAtomic(p, "x"));
        return p;
    }
    std::wstring Link(const std::wstring& name, const std::wstring& target, const std::wstring& args = L"") {
        KqOaFile::LINK_FILE_INFO info;
        info.Target = target;
        info.Arguments = args;
        info.IconLocation = folder_ + L"no-icon.ico";  // a file that is not there
        KqOaFile::TkqLink().SetLinkInfo(folder_ + name, info);
        EXPECT_TRUE(rt::FileExists(folder_ + name));
        return folder_ + name;
    }
    rt::IniStore OnDisk() { return rt::IniStore(listsFile_); }
    vr::dropadd::AddContext Ctx() { return {store_.get(), &rows_, [this] { return browser_; }}; }

    std::wstring folder_, listsFile_, browser_;
    std::unique_ptr<vr::ItemStore> store_;
    FakeRows rows_;
    Warnings warnings_;
};

TEST_F(DropAddTest, EachKindOfDropBecomesItsItem) {
    std::wstring tool = Touch(L"tool.v2.exe");
    std::wstring dir = folder_ + L"资料";
    ASSERT_TRUE(rt::ForceDirectories(dir));
    std::wstring lnkFile = Link(L"快捷.lnk", tool, L"-x 1");
    std::wstring dir2 = folder_ + L"其他目录";
    ASSERT_TRUE(rt::ForceDirectories(dir2));
    // A shortcut to a folder is named after the folder, not the shortcut.
    std::wstring lnkDir = Link(L"到目录.lnk", dir2);
    std::wstring lnkGone = Link(L"坏的.lnk", folder_ + L"gone.exe");
    browser_ = Touch(L"browser.exe");
    std::wstring url = folder_ + L"站点.url";
    Write(url, L"[InternetShortcut]\r\nURL=http://s.example/\r\n", rt::TextEncoding::Ansi);

    int added = vr::dropadd::AddDroppedPaths(
        Ctx(), L"常用", {tool, dir, lnkFile, lnkDir, lnkGone, url, folder_ + L"missing.exe"});
    EXPECT_EQ(added, 5);
    rt::IniStore disk = OnDisk();
    EXPECT_EQ(disk.ReadSection(L"常用"),
              (std::vector<std::wstring>{L"tool.v2", L"I-tool.v2", L"资料", L"快捷", L"A-快捷", L"I-快捷",
                                         L"其他目录", L"站点", L"I-站点"}));
    EXPECT_EQ(disk.ReadString(L"常用", L"I-tool.v2", L""), tool);
    EXPECT_EQ(disk.ReadString(L"常用", L"资料", L""), dir);
    EXPECT_TRUE(rt::SameText(disk.ReadString(L"常用", L"快捷", L""), tool));
    EXPECT_EQ(disk.ReadString(L"常用", L"A-快捷", L""), L"-x 1");
    // A shortcut without an icon of its own shows itself.
    EXPECT_EQ(disk.ReadString(L"常用", L"I-快捷", L""), lnkFile);
    EXPECT_EQ(disk.ReadString(L"常用", L"其他目录", L""), dir2);
    // An internet shortcut without an icon file gets the default browser and no browser key.
    EXPECT_EQ(disk.ReadString(L"常用", L"站点", L""), L"http://s.example/");
    EXPECT_EQ(disk.ReadString(L"常用", L"I-站点", L""), browser_);
    EXPECT_FALSE(disk.ValueExists(L"常用", L"A-站点"));
    EXPECT_EQ(rows_.rows.size(), 5u);
    EXPECT_TRUE(warnings_.shown.empty());
}

TEST_F(DropAddTest, NoListOpenAndRefusedNamesAddNothing) {
    std::wstring file = Touch(L"a.exe");
    EXPECT_EQ(vr::dropadd::AddDroppedPaths(Ctx(), L"", {file}), 0);
    std::wstring bad = Touch(L"WI-FI.exe");  // a list's reader would never show it
    EXPECT_EQ(vr::dropadd::AddDroppedPaths(Ctx(), L"常用", {bad}), 0);
    EXPECT_EQ(warnings_.shown.size(), 1u);
    EXPECT_TRUE(OnDisk().ReadSection(L"常用").empty());
    EXPECT_TRUE(rows_.rows.empty());
}

TEST_F(DropAddTest, SaveListOrderRewritesTheSectionAtTheEnd) {
    std::wstring icon = Touch(L"i.ico");
    Write(listsFile_, L"[Application]\r\n常用=\r\n[常用]\r\nA=a.exe\r\nB=b.exe\r\n[其他]\r\nX=x.exe\r\n", rt::TextEncoding::Ansi);
    Reload();
    std::vector<TCutData> rows = {{L"B", L"b.exe", L"-b", icon}, {L"A", L"a.exe", L"", folder_ + L"gone.ico"}};
    for (int i = 0; i < 300; ++i) rows.push_back({L"N" + std::to_wstring(i), L"n.exe", L"", L""});
    ASSERT_TRUE(vr::dropadd::SaveListOrder(*store_, L"常用", rows));
    rt::IniStore disk = OnDisk();
    std::vector<std::wstring> keys = disk.ReadSection(L"常用");
    ASSERT_EQ(keys.size(), 304u);
    EXPECT_EQ(std::vector<std::wstring>(keys.begin(), keys.begin() + 4),
              (std::vector<std::wstring>{L"B", L"A-B", L"I-B", L"A"}));
    EXPECT_EQ(keys.back(), L"N299");
    EXPECT_EQ(disk.ReadSections().back(), L"常用");
    // No rows: the section stays.
    EXPECT_FALSE(vr::dropadd::SaveListOrder(*store_, L"常用", {}));
    EXPECT_EQ(OnDisk().ReadSection(L"常用").size(), 304u);
}

TEST_F(DropAddTest, SaveListOrderThatCannotBeWrittenChangesNothing) {
    Write(listsFile_, L"[常用]\r\nA=a.exe\r\nB=b.exe\r\n", rt::TextEncoding::Ansi);
    Reload();
    SetFileAttributesW(listsFile_.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(vr::dropadd::SaveListOrder(*store_, L"常用", {{L"B", L"b.exe", L"", L""}, {L"A", L"a.exe", L"", L""}}));
    EXPECT_EQ(store_->Items(L"常用"), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(warnings_.shown.size(), 1u);
}

TEST_F(DropAddTest, MailboxIsReadWhateverTheEncoding) {
    const std::wstring text =
        L"[Application]\r\n常用=\r\n[addlist]\r\nT=常用\r\nF=C:\\一.exe\r\nF=C:\\二.exe\r\n; note\r\n"
        L"G = \"C:\\三 四.exe\" \r\n[常用]\r\nK=v\r\n";
    for (rt::TextEncoding e : {rt::TextEncoding::Ansi, rt::TextEncoding::Utf8Bom, rt::TextEncoding::Utf16LE}) {
        Write(listsFile_, text, e);
        auto entries = vr::dropadd::ReadMailbox(listsFile_);
        ASSERT_EQ(entries.size(), 4u) << static_cast<int>(e);
        EXPECT_EQ(entries[0].value, L"常用");
        EXPECT_EQ(entries[2].value, L"C:\\二.exe");
        EXPECT_EQ(entries[3].key, L"G");
        EXPECT_EQ(entries[3].value, L"C:\\三 四.exe");
    }
    EXPECT_TRUE(vr::dropadd::ReadMailbox(folder_ + L"none.ini").empty());
}

TEST_F(DropAddTest, MailboxAddsInKeyOrderThenEmptiesTheSection) {
    std::wstring a = Touch(L"甲.exe"), b = Touch(L"乙.tar.gz"), c = Touch(L"丙.exe");
    std::wstring lnk = Link(L"丁.lnk", c, L"/q");
    ASSERT_TRUE(rt::ForceDirectories(folder_ + L"夹"));
    // The outside writer appends while the store in memory knows nothing of it.
    Write(listsFile_,
          L"[Application]\r\n常用=\r\n[常用]\r\n[AddList]\r\n1=常用\r\n2=" + a + L"\r\n2=" + b + L"\r\n3=" + folder_ +
              L"夹\r\n4=" + folder_ + L"missing.exe\r\n5=" + lnk + L"\r\n",
          rt::TextEncoding::Utf8Bom);
    EXPECT_EQ(vr::dropadd::ProcessMailbox(*store_, L"常用", &rows_), 3);
    rt::IniStore disk = OnDisk();
    EXPECT_FALSE(disk.SectionExists(L"AddList"));
    EXPECT_EQ(disk.ReadSection(L"常用"), (std::vector<std::wstring>{L"甲", L"乙", L"丁", L"A-丁", L"I-丁"}));
    EXPECT_EQ(disk.ReadString(L"常用", L"乙", L""), b);
    EXPECT_TRUE(rt::SameText(disk.ReadString(L"常用", L"丁", L""), c));
    EXPECT_EQ(disk.ReadString(L"常用", L"I-丁", L""), lnk);
    EXPECT_EQ(rows_.rows.size(), 3u);
}

TEST_F(DropAddTest, MailboxTargetRules) {
    std::wstring a = Touch(L"a.exe");
    // Only the target: the section stays untouched.
    std::wstring only = L"[Application]\r\n常用=\r\n[AddList]\r\nT=常用\r\n";
    Write(listsFile_, only, rt::TextEncoding::Ansi);
    EXPECT_EQ(vr::dropadd::ProcessMailbox(*store_, L"常用", &rows_), 0);
    EXPECT_TRUE(OnDisk().SectionExists(L"AddList"));
    // An empty target: erased, nothing added.
    Write(listsFile_, L"[AddList]\r\nT=\r\nF=" + a + L"\r\n", rt::TextEncoding::Ansi);
    EXPECT_EQ(vr::dropadd::ProcessMailbox(*store_, L"常用", &rows_), 0);
    EXPECT_FALSE(OnDisk().SectionExists(L"AddList"));
    // A fixed section is no target: nothing reaches it, the request goes.
    for (const wchar_t* fixed : {L"Application", L"addlist"}) {
        Write(listsFile_, L"[Application]\r\n常用=\r\n[AddList]\r\nT=" + std::wstring(fixed) + L"\r\nF=" + a + L"\r\n",
              rt::TextEncoding::Ansi);
        Reload();
        EXPECT_EQ(vr::dropadd::ProcessMailbox(*store_, L"常用", &rows_), 0) << fixed;
        EXPECT_EQ(OnDisk().ReadSection(L"Application"), (std::vector<std::wstring>{L"常用"}));
        EXPECT_FALSE(OnDisk().SectionExists(L"AddList"));
    }
    // A target differing from the current list in case: the same section, no rows.
    Write(listsFile_, L"[AddList]\r\nT=work\r\nF=" + a + L"\r\n", rt::TextEncoding::Ansi);
    Reload();
    store_->Commit([](rt::IniStore& ini) { ini.WriteString(L"Work", L"x", L"y"); });
    EXPECT_EQ(vr::dropadd::ProcessMailbox(*store_, L"Work", &rows_), 1);
    EXPECT_EQ(OnDisk().ReadSection(L"Work"), (std::vector<std::wstring>{L"x", L"a"}));
    EXPECT_TRUE(rows_.rows.empty());
}

TEST_F(DropAddTest, MailboxRequestsStayInTheFileUntilTheirItemIsAdded) {
    std::wstring a = Touch(L"a.exe"), b = Touch(L"b.exe");
    Write(listsFile_, L"[Application]\r\n常用=\r\n[AddList]\r\nT=常用\r\nF=" + a + L"\r\nG=" + b + L"\r\n",
          rt::TextEncoding::Ansi);
    Reload();
    // The file cannot be written: nothing is added and the requests stay,
    // reported once; a later write for another reason keeps them.
    SetFileAttributesW(listsFile_.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(vr::dropadd::ProcessMailbox(*store_, L"常用", &rows_), 0);
    SetFileAttributesW(listsFile_.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(vr::dropadd::ReadMailbox(listsFile_).size(), 3u);
    EXPECT_EQ(warnings_.shown, std::vector<std::wstring>{vr::ItemStore::WriteFailedText(listsFile_)});
    EXPECT_TRUE(rows_.rows.empty());
    EXPECT_TRUE(store_->Items(L"常用").empty());
    ASSERT_TRUE(store_->AddDirItem(L"其他", L"夹", folder_, L"", nullptr).Added());
    EXPECT_EQ(vr::dropadd::ReadMailbox(listsFile_).size(), 3u);
    // Next time they go through.
    EXPECT_EQ(vr::dropadd::ProcessMailbox(*store_, L"常用", &rows_), 2);
    EXPECT_TRUE(vr::dropadd::ReadMailbox(listsFile_).empty());
}

// An outside program appends a request while the launcher runs; the
// launcher then writes the store for another reason before code 4 comes:
// the request is still in the file, and code 4 takes it in.
TEST_F(DropAddTest, AMailboxRequestSurvivesAnotherWriteOfTheStore) {
    std::wstring a = Touch(L"a.exe");
    std::wstring text = L"[Application]\r\n常用=\r\n[常用]\r\n";
    Write(listsFile_, text + L"[AddList]\r\nT=常用\r\nF=" + a + L"\r\n", rt::TextEncoding::Ansi);
    // The file time must move on for the store to see the change.
    Sleep(20);
    ASSERT_TRUE(store_->AddDirItem(L"常用", L"夹", folder_, L"", nullptr).Added());
    EXPECT_EQ(vr::dropadd::ReadMailbox(listsFile_).size(), 2u);
    EXPECT_EQ(OnDisk().ReadString(L"常用", L"夹", L""), folder_);
    EXPECT_EQ(vr::dropadd::ProcessMailbox(*store_, L"常用", &rows_), 1);
    EXPECT_TRUE(vr::dropadd::ReadMailbox(listsFile_).empty());
    EXPECT_EQ(OnDisk().ReadString(L"常用", L"a", L""), a);
    // A request appended between code 4's read and its write stays for the
    // next time: only the requests taken in leave the file.
    std::wstring b = Touch(L"b.exe");
    rt::IniStore disk = OnDisk();
    disk.WriteString(L"AddList", L"T", L"常用");
    disk.WriteString(L"AddList", L"F", b);
    ASSERT_TRUE(disk.UpdateFile());
    Sleep(20);
    store_->TakeMailbox({{L"T", L"常用"}});
    ASSERT_TRUE(store_->AddDirItem(L"常用", L"夹2", folder_, L"", nullptr).Added());
    EXPECT_EQ(vr::dropadd::ReadMailbox(listsFile_).size(), 1u);
}

// The outside writer's side of one store write: its profile call fails while
// the launcher writes (it can write again), and a file the launcher had not
// made yet, made by the writer meanwhile, keeps its request.
TEST_F(DropAddTest, AWriterIsRefusedWhileTheStoreIsWrittenOrKept) {
    std::wstring a = Touch(L"a.exe");
    BOOL during = TRUE;
    rt::SetRewriteHook([&](const std::wstring& path) {
        during = WritePrivateProfileStringW(L"AddList", L"T", L"常用", path.c_str());
    });
    ASSERT_TRUE(store_->AddDirItem(L"其他", L"夹", folder_, L"", nullptr).Added());
    rt::SetRewriteHook({});
    EXPECT_FALSE(during);
    EXPECT_TRUE(vr::dropadd::ReadMailbox(listsFile_).empty());

    ASSERT_TRUE(DeleteFileW(listsFile_.c_str()));
    Reload();
    int calls = 0;
    rt::SetRewriteHook([&](const std::wstring& path) {
        if (calls++ > 0) return;
        EXPECT_TRUE(WritePrivateProfileStringW(L"AddList", L"T", L"常用", path.c_str()));
        EXPECT_TRUE(WritePrivateProfileStringW(L"AddList", L"F", a.c_str(), path.c_str()));
    });
    ASSERT_EQ(store_->AddList(vr::kApplication, L"常用", L"", L""), vr::StoreResult::Done);
    rt::SetRewriteHook({});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(OnDisk().ReadSection(L"Application"), std::vector<std::wstring>{L"常用"});
    EXPECT_EQ(vr::dropadd::ProcessMailbox(*store_, L"常用", &rows_), 1);
    EXPECT_EQ(OnDisk().ReadString(L"常用", L"a", L""), a);
}

// An outside program appends requests with the system's profile functions
// while the launcher writes the store without pause (adds and deletes in
// another list). Each request is either written (its call returns TRUE) and
// then taken in at code 4, or refused to its writer, which repeats it here.
// None may be lost on the way.
TEST_F(DropAddTest, RequestsAppendedWhileTheLauncherWritesAreNeverLost) {
    constexpr int kRequests = 200;
    std::vector<std::wstring> files;
    for (int i = 0; i < kRequests; ++i) files.push_back(Touch(L"r" + std::to_wstring(1000 + i) + L".exe"));
    ASSERT_TRUE(WritePrivateProfileStringW(L"AddList", L"T", L"常用", listsFile_.c_str()));

    std::atomic<bool> done{false};
    std::atomic<int> refused{0};
    std::vector<char> written(kRequests, 0);
    const DWORD deadline = GetTickCount() + 60000;
    std::thread appender([&] {
        for (int i = 0; i < kRequests; ++i) {
            std::wstring key = L"R" + std::to_wstring(1000 + i);
            while (!(written[i] = WritePrivateProfileStringW(L"AddList", key.c_str(), files[i].c_str(),
                                                            listsFile_.c_str()) != FALSE)) {
                ++refused;
                if (GetTickCount() > deadline) break;
            }
        }
        done = true;
    });
    int writes = 0;
    bool wrote = true;
    while (!done && wrote) {
        wrote = store_->AddDirItem(L"其他", L"夹", folder_, L"", nullptr).Added() &&
                store_->DeleteItem(L"其他", {L"夹", folder_, L"", L""}, L"") == vr::StoreResult::Done;
        writes += 2;
    }
    appender.join();
    ASSERT_TRUE(wrote) << "the launcher's write failed: " << rt::ToUtf8(warnings_.shown.empty() ? L"" : warnings_.shown[0]);
    ASSERT_EQ(std::count(written.begin(), written.end(), 1), kRequests) << "the writer was refused until the end";

    vr::dropadd::ProcessMailbox(*store_, L"常用", &rows_);
    rt::IniStore disk = OnDisk();
    std::vector<std::wstring> lost;
    for (int i = 0; i < kRequests; ++i)
        if (!disk.ValueExists(L"常用", L"r" + std::to_wstring(1000 + i))) lost.push_back(files[i]);
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << kRequests << " requests lost over " << writes
                              << " writes (" << refused << " refused and repeated); first: "
                              << rt::ToUtf8(lost.empty() ? L"" : lost.front());
    EXPECT_TRUE(vr::dropadd::ReadMailbox(listsFile_).empty());
}

// Hostile or broken requests an outside program may leave in [AddList]: what
// each adds (the target section's item keys afterwards), what it refuses with
// a warning, and whether the section stays. Nothing reaches a fixed section,
// the rest of the file stays as it was, and nothing but the section is left
// for later.
TEST_F(DropAddTest, HostileMailboxRequestsAreRefusedOrSurvived) {
    const std::wstring a = Touch(L"a.exe"), b = Touch(L"b.exe"), eq = Touch(L"x=y.exe"), hidden = Touch(L"WI-FI.exe");
    const std::wstring url = Touch(L"s.url"), dir = folder_ + L"夹";
    ASSERT_TRUE(rt::ForceDirectories(dir));
    const std::wstring huge(40000, L'a');
    struct Case {
        const char* name;
        std::wstring lines;               // the [AddList] section's lines
        std::wstring target;              // the section the items go to
        std::vector<std::wstring> items;  // its item keys afterwards
        std::vector<std::wstring> warnings;
        bool stays = false;  // the section is left in the file
    };
    const std::vector<Case> cases = {
        {"lines without =", L"T=常用\r\njunk line\r\n[AddList\r\nF=" + a, L"常用", {L"a"}, {}},
        {"empty keys", L"=常用\r\n=" + a, L"常用", {L"a"}, {}},
        {"repeated keys, in file order", L"T=常用\r\nF=" + b + L"\r\nF=" + a, L"常用", {L"b", L"a"}, {}},
        {"quoted path with blanks around", L"T = 常用 \r\nF = \"" + a + L"\" ", L"常用", {L"a"}, {}},
        {"only the target", L"T=常用", L"常用", {}, {}, true},
        {"empty target", L"T=\r\nF=" + a, L"常用", {}, {}},
        {"fixed section as target", L"T=recycle\r\nF=" + a, L"Recycle", {}, {}},
        {"category as target", L"T=Application\r\nF=" + a, L"Application", {L"常用"}, {}},
        {"target that only looks like a section", L"T=Application]\r\nF=" + a, L"Application]", {L"a"}, {}},
        {"list that does not exist", L"T=没有的列表\r\nF=" + a, L"没有的列表", {L"a"}, {}},
        {"control character in the target", L"T=常\x01用\r\nF=" + a, L"常\x01用", {L"a"}, {}},
        {"null character in the target", L"T=常用" + std::wstring(1, L'\0') + L"x\r\nF=" + a, L"常用", {}, {}},
        {"name with =", L"T=常用\r\nF=" + eq + L"\r\nG=" + a, L"常用", {L"a"},
         {L"名称不能包含 = 或换行符."}},
        {"name a list would never show", L"T=常用\r\nF=" + hidden, L"常用", {}, {L"名称不能包含 A-、I- 或 IL-."}},
        {"huge path", L"T=常用\r\nF=C:\\" + huge + L".exe", L"常用", {}, {}},
        {"null character in a path", L"T=常用\r\nF=" + a + std::wstring(1, L'\0') + L"x.exe", L"常用", {}, {}},
        {"folder, internet shortcut, missing and relative paths",
         L"T=常用\r\nF=" + dir + L"\r\nF=" + url + L"\r\nF=" + folder_ + L"gone.exe\r\nF=a.exe", L"常用", {}, {}},
        {"section given twice", L"T=常用\r\n[其他]\r\nk=v\r\n[AddList]\r\nF=" + a, L"常用", {L"a"}, {}},
    };
    const std::wstring head = L"[Application]\r\n常用=常用\r\n[常用]\r\n[Recycle]\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The request arrives while the launcher runs.
        Write(listsFile_, head, rt::TextEncoding::Utf8Bom);
        Reload();
        Write(listsFile_, head + L"[AddList]\r\n" + c.lines + L"\r\n", rt::TextEncoding::Utf8Bom);
        warnings_.shown.clear();
        vr::dropadd::ProcessMailbox(*store_, L"常用", &rows_);
        rt::IniStore disk = OnDisk();
        EXPECT_EQ(disk.ReadSection(c.target), c.items);
        EXPECT_EQ(warnings_.shown, c.warnings);
        EXPECT_EQ(disk.ReadSection(L"Application"), std::vector<std::wstring>{L"常用"});
        EXPECT_TRUE(disk.ReadSection(L"Recycle").empty());
        EXPECT_EQ(disk.SectionExists(L"AddList"), c.stays);
        // Nothing is left beside the file.
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((listsFile_ + L".~*").c_str(), &fd);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE) << rt::ToUtf8(h == INVALID_HANDLE_VALUE ? L"" : fd.cFileName);
        if (h != INVALID_HANDLE_VALUE) FindClose(h);
    }
}

// A dropped internet shortcut is a web item only for an http or https page
// the shell can open; anything else is refused with a message and nothing
// is written.
TEST_F(DropAddTest, DroppedInternetShortcutsMustNameAWebPage) {
    struct Case {
        std::wstring url;
        bool added;
        std::wstring warning;
    };
    const std::wstring refusedScheme = L"只能添加 http:// 或 https:// 开头的网页地址.";
    const std::vector<Case> cases = {
        {L"http://s.example/", true, L""},
        {L"HTTPS://s.example/a", true, L""},
        {L"javascript:alert(1)", false, refusedScheme},
        {L"file:///C:/Windows/notepad.exe", false, refusedScheme},
        {L"", false, L"网页地址为空, 不能添加."},
        {L"http://s.example/" + std::wstring(5000, L'a'), false, L"网页地址太长 (超过 2083 个字符), 无法打开."},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::wstring name = L"站点" + std::to_wstring(n++);
        std::wstring url = folder_ + name + L".url";
        Write(url, L"[InternetShortcut]\r\nURL=" + c.url + L"\r\n", rt::TextEncoding::Ansi);
        warnings_.shown.clear();
        EXPECT_EQ(vr::dropadd::AddDroppedPaths(Ctx(), L"常用", {url}), c.added ? 1 : 0) << name;
        EXPECT_EQ(OnDisk().ValueExists(L"常用", name), c.added) << name;
        if (c.added) EXPECT_TRUE(warnings_.shown.empty()) << name;
        else EXPECT_EQ(warnings_.shown, std::vector<std::wstring>{c.warning + L" (" + name + L".url)"}) << name;
    }
}

// A drop whose name equals an item of the list replaces it whole: the old
// item with its argument goes to the recycle bin, the new web item inherits
// no argument (no browser), and the view shows one row for the name.
TEST_F(DropAddTest, ADropOverAnItemOfTheSameNameRecyclesTheOldOne) {
    struct Bin : vr::RecycleBin {
        std::vector<std::pair<TCutData, std::wstring>> got;
        bool RecycleBinEnabled() const override { return true; }
        void AddToRecycleBin(const TCutData& item, std::wstring_view origin) override {
            got.emplace_back(item, std::wstring(origin));
        }
    } bin;
    struct View : FakeRows {
        std::vector<int> removed;
        int RowOf(std::wstring_view name) override {
            for (size_t i = 0; i < rows.size(); ++i)
                if (rt::SameText(rows[i].Name, name)) return static_cast<int>(i);
            return -1;
        }
        void RemoveRow(int i) override {
            removed.push_back(i);
            rows.erase(rows.begin() + i);
        }
    } view;
    store_->SetRecycleBin(&bin);
    std::wstring tool = Touch(L"站点.exe");
    ASSERT_TRUE(store_->AddAppItem(L"常用", tool, L"-x", L"", &view, L"站点").Added());
    std::wstring url = folder_ + L"站点.url";
    Write(url, L"[InternetShortcut]\r\nURL=http://s.example/\r\n", rt::TextEncoding::Ansi);
    vr::dropadd::AddContext ctx{store_.get(), &view, [this] { return browser_; }};
    EXPECT_EQ(vr::dropadd::AddDroppedPaths(ctx, L"常用", {url}), 1);
    rt::IniStore disk = OnDisk();
    EXPECT_EQ(disk.ReadSectionValues(L"常用"), std::vector<std::wstring>{L"站点=http://s.example/"});
    ASSERT_EQ(bin.got.size(), 1u);
    EXPECT_EQ(bin.got[0].first, (TCutData{L"站点", tool, L"-x", L""}));
    EXPECT_EQ(bin.got[0].second, L"应用-启动项目|常用");
    ASSERT_EQ(view.rows.size(), 1u);
    EXPECT_EQ(view.rows[0].Path, L"http://s.example/");
}

}  // namespace

// Files dropped from anywhere: a name the list file cannot hold, a shortcut
// that is no shortcut or leads nowhere, an internet shortcut of garbage. Each
// is refused or passed over; nothing else enters the file, no section is made
// from a name, and the drop's good files are still added.
TEST_F(DropAddTest, HostileDroppedFilesAreRefusedOrPassedOver) {
    struct Case {
        std::wstring file;
        std::string bytes;  // empty: an ordinary file
        bool added;
        bool warned;
    };
    const std::vector<Case> cases = {
        {L"a=b.exe", "", false, true},           // '=' would split the key
        {L";注释.exe", "", false, true},          // read back as a comment
        {L"[节].exe", "", false, true},           // read back as a section
        {L"工具 A-1.exe", "", false, true},       // hidden by the list's reader
        {L"坏.lnk", "not a shortcut", false, false},
        {L"空.lnk", "", false, false},
        {L"乱.url", std::string("\xff\xfe[\0I\0", 6), false, true},
        {L"好.exe", "", true, false},
    };
    std::vector<std::wstring> paths;
    for (const Case& c : cases) {
        std::wstring p = folder_ + c.file;
        ASSERT_TRUE(rt::WriteFileAtomic(p, c.bytes.empty() ? std::string("x") : c.bytes)) << c.file;
        paths.push_back(p);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        warnings_.shown.clear();
        EXPECT_EQ(vr::dropadd::AddDroppedPaths(Ctx(), L"常用", {paths[i]}), cases[i].added ? 1 : 0)
            << cases[i].file;
        EXPECT_EQ(!warnings_.shown.empty(), cases[i].warned) << cases[i].file;
    }
    rt::IniStore disk = OnDisk();
    EXPECT_EQ(disk.ReadSection(L"常用"), (std::vector<std::wstring>{L"好", L"I-好"}));
    EXPECT_EQ(disk.ReadSections(), (std::vector<std::wstring>{L"Application", L"常用"}));
    // All at once, the good file is still taken (it replaces itself).
    EXPECT_EQ(vr::dropadd::AddDroppedPaths(Ctx(), L"常用", paths), 1);
    EXPECT_EQ(OnDisk().ReadSection(L"常用"), (std::vector<std::wstring>{L"好", L"I-好"}));
}
