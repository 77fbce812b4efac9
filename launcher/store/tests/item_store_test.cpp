// The item store against real files: the bytes of Lists.ini after each
// operation, its encoding, the refused names, and what reaches the item view,
// the run log and the recycle bin (fakes).
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <utility>

#include "damaged_files.h"
#include "hostile_files.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "store/item_store.h"
#include "store/tests/store_fakes.h"

using namespace vr;

namespace {

struct FakeRows : ItemRows {
    std::vector<std::pair<TCutData, int>> rows;
    std::vector<int> removed;
    std::vector<std::wstring> iconAsked;
    int AddRow(const TCutData& item, int image) override {
        rows.emplace_back(item, image);
        return static_cast<int>(rows.size()) + 10;  // a view that already had 10 rows
    }
    void RemoveRow(int index) override { removed.push_back(index); }
    int SysIconIndex(const std::wstring& path) override {
        iconAsked.push_back(path);
        return 42;
    }
};

using vtest::FakeLog;

// The bin's entry takes the store's change path, as the real bin's does:
// it counts once the change is written.
struct FakeBin : RecycleBin {
    bool on = true;
    ItemStore* store = nullptr;
    std::vector<std::pair<TCutData, std::wstring>> entries;
    bool RecycleBinEnabled() const override { return on; }
    void AddToRecycleBin(const TCutData& item, std::wstring_view origin) override {
        auto e = std::make_pair(item, std::wstring(origin));
        if (!store) return entries.push_back(e);
        store->Commit([](rt::IniStore&) {}, [this, e] { entries.push_back(e); });
    }
};

using vtest::FakeWarnings;

std::string Bytes(const std::wstring& path) {
    std::string b;
    rt::ReadFileBytes(path, b);
    return b;
}

void Put(const std::wstring& path, std::string_view bytes) {
    ASSERT_TRUE(rt::WriteFileAtomic(path, bytes));
}

using Log = std::vector<std::pair<std::wstring, std::wstring>>;

class ItemStoreTest : public testing::Test {
protected:
    void SetUp() override {
        dir = rt::MakeTempFolder(L"itemstore");
        ASSERT_FALSE(dir.empty());
        file = dir + L"Lists.ini";
        app = dir + L"app.exe";
        icon = dir + L"icon.ico";
        browser = dir + L"browser.exe";
        folder = dir + L"my.folder";
        for (auto* f : {&app, &icon, &browser}) Put(*f, "x");
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    void TearDown() override { rt::RemoveTree(dir); }

    // A store over an ANSI file with one list of one item.
    std::unique_ptr<ItemStore> Open(std::wstring_view text = L"[Application]\r\n软件=软件\r\n\r\n",
                                    rt::TextEncoding enc = rt::TextEncoding::Ansi) {
        Put(file, rt::EncodeText(text, enc));
        auto s = std::make_unique<ItemStore>(file);
        s->SetRunLog(&log);
        s->SetRecycleBin(&bin);
        bin.store = s.get();
        s->SetWarnings(&warnings);
        s->SetDefaultBrowser([this] { return browser + L".default"; });
        return s;
    }
    std::string Ansi(std::wstring_view t) { return rt::ToAnsi(t); }

    std::wstring dir, file, app, icon, browser, folder;
    FakeLog log;
    FakeBin bin;
    FakeWarnings warnings;
    FakeRows rows;
};

// --- adds --------------------------------------------------------------------

TEST_F(ItemStoreTest, AppItemIsWrittenAtOnceWithRowAndLog) {
    auto s = Open();
    EXPECT_EQ(s->AddAppItem(L"软件", app, L"-x", icon, &rows, L"Setup 1.5").rows, 11);

    // cp936 bytes of 软件, no byte-order mark
    std::string expect = "[Application]\r\n\xC8\xED\xBC\xFE=\xC8\xED\xBC\xFE\r\n\r\n"
                         "[\xC8\xED\xBC\xFE]\r\n" +
                         Ansi(L"Setup 1=" + app + L"\r\nA-Setup 1=-x\r\nI-Setup 1=" + icon +
                              L"\r\n\r\n");
    EXPECT_EQ(Bytes(file), expect);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].first, (TCutData{L"Setup 1", app, L"-x", icon}));
    EXPECT_EQ(rows.rows[0].second, 42);
    EXPECT_EQ(rows.iconAsked, std::vector<std::wstring>{icon});
    EXPECT_EQ(log.rows, (Log{{L";列表内添加启动项目", L"应用-启动项目 软件 增加了 - " + app}}));
}

TEST_F(ItemStoreTest, AppItemNames) {
    struct Case {
        std::wstring given, stored;
    } cases[] = {
        {L"a.b.c", L"a.b"},
        {L"Setup 1.5", L"Setup 1"},
        {L"", L"app"},  // the file name without its extension
        {L"NoDot", L"NoDot"},
    };
    for (auto& c : cases) {
        auto s = Open();
        s->AddAppItem(L"软件", app, L"", L"", nullptr, c.given);
        EXPECT_EQ(s->Items(L"软件"), std::vector<std::wstring>{c.stored}) << c.given;
        rt::IniStore disk(file);
        EXPECT_EQ(disk.ReadString(L"软件", c.stored, L"?"), app) << c.given;
    }
}

TEST_F(ItemStoreTest, AppItemForMissingFileIsRefusedSilently) {
    auto s = Open();
    std::string before = Bytes(file);
    EXPECT_EQ(s->AddAppItem(L"软件", dir + L"gone.exe", L"", icon, &rows, L"x").result, StoreResult::Skipped);
    EXPECT_EQ(Bytes(file), before);
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_TRUE(log.rows.empty());
    EXPECT_TRUE(warnings.shown.empty());
}

// An add over an item of the same name: the value is written over in place,
// the old item goes whole to the bin (the new one inherits no argument or
// icon of it), and the view keeps one row for the name.
TEST_F(ItemStoreTest, AnAddReplacesAnItemOfTheSameNameWhole) {
    auto s = Open(L"[L]\r\na=old\r\nA-a=arg\r\nI-a=old.ico\r\nb=other\r\n\r\n");
    log.enabled = false;
    struct ViewWithRows : FakeRows {
        std::vector<std::wstring> captions{L"A", L"b"};
        int RowOf(std::wstring_view name) override {
            for (size_t i = 0; i < captions.size(); ++i)
                if (rt::SameText(captions[i], name)) return static_cast<int>(i);
            return -1;
        }
    } view;
    EXPECT_EQ(s->AddAppItem(L"l", app, L"", dir + L"missing.ico", &view, L"A").rows, 11);
    EXPECT_EQ(Bytes(file), Ansi(L"[L]\r\na=" + app + L"\r\nb=other\r\n\r\n"));
    ASSERT_EQ(bin.entries.size(), 1u);
    EXPECT_EQ(bin.entries[0].first, (TCutData{L"a", L"old", L"arg", L"old.ico"}));
    EXPECT_EQ(bin.entries[0].second, L"应用-启动项目|l");
    EXPECT_EQ(view.removed, std::vector<int>{0});
    // the row keeps the given icon; its image is the program's
    EXPECT_EQ(view.rows[0].first.Icon, dir + L"missing.ico");
    EXPECT_EQ(view.iconAsked, std::vector<std::wstring>{app});
    EXPECT_TRUE(log.rows.empty());

    // The same item added again replaces nothing worth keeping: no bin entry.
    bin.entries.clear();
    s->AddAppItem(L"l", app, L"", L"", nullptr, L"a");
    EXPECT_TRUE(bin.entries.empty());
    // With the bin off the old item just goes.
    bin.on = false;
    s->AddWebItem(L"l", L"b", L"http://b/", L"", nullptr, L"");
    EXPECT_TRUE(bin.entries.empty());
    EXPECT_EQ(s->ItemValue(L"l", L"b"), L"http://b/");
}

TEST_F(ItemStoreTest, WebItemWithoutRowsIsWrittenButNotLogged) {
    auto s = Open(L"");
    EXPECT_EQ(s->AddWebItem(L"W", L"Notes.2024", L"http://a.example/", icon, nullptr, browser).rows, 0);
    EXPECT_EQ(Bytes(file), Ansi(L"[W]\r\nNotes=http://a.example/\r\nA-Notes=" + browser +
                                L"\r\nI-Notes=" + icon + L"\r\n\r\n"));
    EXPECT_TRUE(log.rows.empty());
}

TEST_F(ItemStoreTest, WebRowFallsBackToDefaultBrowser) {
    auto s = Open(L"");
    EXPECT_EQ(s->AddWebItem(L"W", L"n", L"anything", L"", &rows, dir + L"nobrowser.exe").rows, 11);
    EXPECT_EQ(Bytes(file), Ansi(L"[W]\r\nn=anything\r\n\r\n"));
    EXPECT_EQ(rows.rows[0].first, (TCutData{L"n", L"anything", browser + L".default", L""}));
    EXPECT_EQ(rows.iconAsked, std::vector<std::wstring>{browser + L".default"});
    EXPECT_EQ(log.rows, (Log{{L";列表内添加启动项目", L"网页-启动项目 W 增加了 - anything"}}));

    // an existing browser is stored and gives the image when there is no icon
    rows.iconAsked.clear();
    s->AddWebItem(L"W", L"m", L"http://b/", L"", &rows, browser);
    EXPECT_EQ(rows.rows[1].first.Argument, browser);
    EXPECT_EQ(rows.iconAsked, std::vector<std::wstring>{browser});
}

TEST_F(ItemStoreTest, DirItemKeepsItsNameAndLogsWithoutRows) {
    auto s = Open(L"");
    EXPECT_EQ(s->AddDirItem(L"D", L"my.folder", folder, icon, nullptr).rows, 0);
    EXPECT_EQ(Bytes(file),
              Ansi(L"[D]\r\nmy.folder=" + folder + L"\r\nI-my.folder=" + icon + L"\r\n\r\n"));
    EXPECT_EQ(log.rows, (Log{{L";列表内添加启动项目", L"目录-启动项目 D 增加了 - " + folder}}));

    EXPECT_EQ(s->AddDirItem(L"D", L"x", L"C:\\no\\such", L"", &rows).rows, 11);
    EXPECT_EQ(rows.rows[0].first, (TCutData{L"x", L"C:\\no\\such", L"", L""}));
    EXPECT_EQ(rows.iconAsked, std::vector<std::wstring>{L"C:\\no\\such"});
}

// The file keeps the encoding it was read in, mark included.
TEST_F(ItemStoreTest, EncodingIsKept) {
    struct Case {
        rt::TextEncoding enc;
        std::string mark;
    } cases[] = {
        {rt::TextEncoding::Ansi, ""},
        {rt::TextEncoding::Utf8Bom, "\xEF\xBB\xBF"},
        {rt::TextEncoding::Utf16LE, "\xFF\xFE"},
        {rt::TextEncoding::Utf16BE, "\xFE\xFF"},
    };
    for (auto& c : cases) {
        auto s = Open(L"[Application]\r\n软件=软件\r\n\r\n", c.enc);
        s->AddDirItem(L"软件", L"目录", folder, L"", nullptr);
        std::string bytes = Bytes(file);
        EXPECT_EQ(bytes.substr(0, c.mark.size()), c.mark);
        EXPECT_EQ(bytes, rt::EncodeText(L"[Application]\r\n软件=软件\r\n\r\n[软件]\r\n目录=" +
                                            folder + L"\r\n\r\n",
                                        c.enc));
    }
}

TEST_F(ItemStoreTest, MissingFileIsCreatedInAnsi) {
    ItemStore s(file);
    s.AddDirItem(L"软件", L"目录", L"C:\\", L"", nullptr);
    EXPECT_EQ(Bytes(file), "[\xC8\xED\xBC\xFE]\r\n\xC4\xBF\xC2\xBC=C:\\\r\n\r\n");
}

// --- refused names -----------------------------------------------------------

TEST_F(ItemStoreTest, NamesTheStoreWouldLoseAreRefused) {
    Put(dir + L".bashrc", "x");
    struct Case {
        int kind;  // 1 app, 2 web, 3 dir
        std::wstring name, warning;
    } cases[] = {
        {1, L"TOOL-I-1", L"名称不能包含 A-、I- 或 IL-."},
        {2, L"x-A-y", L"名称不能包含 A-、I- 或 IL-."},
        {3, L"IL-q", L"名称不能包含 A-、I- 或 IL-."},
        {1, L"", L"名称去掉扩展名后为空."},  // the file name .bashrc
        {2, L".bashrc", L"名称去掉扩展名后为空."},
        {2, L"", L"名称不能为空."},
        {3, L"", L"名称不能为空."},
        {3, L"a=b", L"名称不能包含 = 或换行符."},
        {2, L"a\nb.url", L"名称不能包含 = 或换行符."},
        {1, L"[x", L"名称不能以 [ 或 ; 开头."},
        {3, L";x", L"名称不能以 [ 或 ; 开头."},
        {3, L" x", L"名称首尾不能有空格."},
    };
    for (auto& c : cases) {
        auto s = Open();
        std::string before = Bytes(file);
        warnings.shown.clear();
        AddResult r = c.kind == 1   ? s->AddAppItem(L"软件", dir + L".bashrc", L"", L"", &rows, c.name)
                      : c.kind == 2 ? s->AddWebItem(L"软件", c.name, L"http://a/", L"", &rows, L"")
                                    : s->AddDirItem(L"软件", c.name, folder, L"", &rows);
        EXPECT_EQ(r.rows, 0) << c.name;
        EXPECT_EQ(Bytes(file), before) << c.name;
        EXPECT_TRUE(s->Items(L"软件").empty()) << c.name;
        EXPECT_EQ(warnings.shown, std::vector<std::wstring>{c.warning}) << c.name;
        EXPECT_EQ(r.result, StoreResult::Refused) << c.name;
    }
    EXPECT_TRUE(rows.rows.empty());
    EXPECT_TRUE(log.rows.empty());
}

// "N-" marks a list's note in a category section only: in a list section it
// hides nothing, so an item may carry it and is shown again.
TEST_F(ItemStoreTest, ItemNamesWithNDashAreKeptAndShown) {
    for (std::wstring name : {L"VPN-客户端", L"N-z"}) {
        auto s = Open();
        EXPECT_EQ(s->AddDirItem(L"软件", name, folder, L"", &rows).rows, 11) << name;
        EXPECT_TRUE(warnings.shown.empty()) << name;
        ItemStore again(file);
        EXPECT_EQ(again.Items(L"软件"), std::vector<std::wstring>{name});
        rows.rows.clear();
    }
}

TEST_F(ItemStoreTest, ValuesMustStayOnTheirLine) {
    auto s = Open();
    EXPECT_EQ(s->AddWebItem(L"软件", L"n", L"http://a/\r\nx=y", L"", &rows, L"").result, StoreResult::Refused);
    EXPECT_EQ(warnings.shown, std::vector<std::wstring>{L"路径或参数不能包含换行符."});
    EXPECT_TRUE(s->Items(L"软件").empty());
}

// cp936 has no Thai letter: the ANSI file becomes UTF-16 LE with a mark
// instead of saving "?", and stays so when the letter is gone again.
TEST_F(ItemStoreTest, ACharacterOutsideTheCodePageTurnsTheFileToUtf16) {
    auto s = Open();
    ASSERT_EQ(s->AddAppItem(L"软件", app, L"-t ก", L"", nullptr, L"泰ก").result, StoreResult::Done);
    EXPECT_TRUE(warnings.shown.empty());
    std::wstring text = L"[Application]\r\n软件=软件\r\n\r\n[软件]\r\n泰ก=" + app +
                        L"\r\nA-泰ก=-t ก\r\n\r\n";
    EXPECT_EQ(Bytes(file), rt::EncodeText(text, rt::TextEncoding::Utf16LE));

    // the system's profile functions read the same file
    wchar_t buf[MAX_PATH] = {};
    GetPrivateProfileStringW(L"软件", L"A-泰ก", L"missing", buf, MAX_PATH, file.c_str());
    EXPECT_STREQ(buf, L"-t ก");

    ItemStore again(file);
    EXPECT_EQ(again.FListsIni().Encoding(), rt::TextEncoding::Utf16LE);
    EXPECT_EQ(again.ItemArgument(L"软件", L"泰ก"), L"-t ก");
    ASSERT_EQ(again.DeleteItem(L"软件", again.Item(L"软件", L"泰ก"), L""), StoreResult::Done);
    EXPECT_EQ(Bytes(file), rt::EncodeText(L"[Application]\r\n软件=软件\r\n\r\n[软件]\r\n\r\n",
                                          rt::TextEncoding::Utf16LE));

    // a Unicode file of another kind keeps its own encoding
    auto u = Open(L"", rt::TextEncoding::Utf8Bom);
    EXPECT_EQ(u->AddDirItem(L"L", L"ก", folder, L"", nullptr).result, StoreResult::Done);
    EXPECT_TRUE(warnings.shown.empty());
    EXPECT_EQ(Bytes(file), "\xEF\xBB\xBF[L]\r\n\xE0\xB8\x81=" + rt::ToUtf8(folder) + "\r\n\r\n");
}

TEST_F(ItemStoreTest, AnAddNamesItsList) {
    auto s = Open(L"");
    EXPECT_EQ(s->AddDirItem(L"", L"x", folder, L"", &rows).result, StoreResult::Refused);
    EXPECT_EQ(warnings.shown, std::vector<std::wstring>{L"请选择添加到的列表."});
    EXPECT_EQ(Bytes(file), "");
}

TEST_F(ItemStoreTest, ListNames) {
    auto s = Open(L"[Application]\r\nTools=Tools\r\nN-Tools=note\r\n\r\n[Web]\r\n网址=网址\r\n\r\n");
    struct Case {
        std::wstring name, warning;
    } cases[] = {
        {L"New", L""},
        {L"", L"列表名称不能为空."},
        {L"Web", L"列表名称不能使用 Application、Web、Directory、AddList、Recycle."},
        {L"recycle", L"列表名称不能使用 Application、Web、Directory、AddList、Recycle."},
        {L"AddList", L"列表名称不能使用 Application、Web、Directory、AddList、Recycle."},
        {L"tools", L"该列表名称已存在."},
        {L"网址", L"该列表名称已存在."},
        {L"note", L""},  // a note is no list
        {L"a-N-b", L"列表名称不能包含 I- 或 N-."},
        {L"VPN-客户端", L"列表名称不能包含 I- 或 N-."},
        {L"x-I-y", L"列表名称不能包含 I- 或 N-."},
        {L"x-A-y", L""},  // "A-" hides nothing in a category section
        {L"IL-x", L""},
        {L"a=b", L"名称不能包含 = 或换行符."},
    };
    for (auto& c : cases) EXPECT_EQ(s->CheckListName(c.name), c.warning) << c.name;
}

TEST_F(ItemStoreTest, AddListWritesItsKeysOrRefuses) {
    auto s = Open(L"[Application]\r\nTools=Tools\r\n\r\n");
    EXPECT_EQ(s->AddList(kWeb, L"网址", L"常用.", icon), StoreResult::Done);
    EXPECT_EQ(s->AddList(kDirectory, L"D", L"", dir + L"missing.ico"), StoreResult::Done);
    EXPECT_EQ(s->AddList(kApplication, L"TOOLS", L"", L""), StoreResult::Refused);
    EXPECT_EQ(warnings.shown, std::vector<std::wstring>{L"该列表名称已存在."});
    EXPECT_EQ(Bytes(file), Ansi(L"[Application]\r\nTools=Tools\r\n\r\n[Web]\r\n网址=网址\r\n"
                                L"N-网址=常用.\r\nI-网址=" + icon +
                                L"\r\n\r\n[Directory]\r\nD=D\r\n\r\n"));
}

// --- delete and recycle ------------------------------------------------------

TEST_F(ItemStoreTest, DeleteItemRecyclesRemovesCompanionsAndLogs) {
    auto s = Open(L"[Application]\r\n软件=软件\r\n\r\n[软件]\r\nx=C:\\x.exe\r\nA-x=-a\r\nI-x=x.ico\r\n\r\n");
    TCutData row{L"x", L"C:\\x.exe", L"-a", L"x.ico"};
    EXPECT_EQ(s->DeleteItem(L"软件", row, L"应用-启动项目", &rows, 3), StoreResult::Done);
    // the last item leaves an empty section
    EXPECT_EQ(Bytes(file), Ansi(L"[Application]\r\n软件=软件\r\n\r\n[软件]\r\n\r\n"));
    ASSERT_EQ(bin.entries.size(), 1u);
    EXPECT_EQ(bin.entries[0].first, row);
    EXPECT_EQ(bin.entries[0].second, L"应用-启动项目|软件");
    EXPECT_EQ(rows.removed, std::vector<int>{3});
    EXPECT_EQ(log.rows, (Log{{L";删除启动项目", L"软件 - 启动项目删除放入了回收站."}}));
}

TEST_F(ItemStoreTest, DeleteItemWithBinOffAndLogOff) {
    auto s = Open(L"[L]\r\nx=1\r\n\r\n");
    bin.on = false;
    s->DeleteItem(L"L", TCutData{L"x", L"1", L"", L""}, L"", nullptr);
    EXPECT_TRUE(bin.entries.empty());
    EXPECT_EQ(log.rows, (Log{{L";删除启动项目", L"L - 启动项目删除没有放入回收站."}}));
    log.rows.clear();
    log.enabled = false;
    s->AddDirItem(L"L", L"y", folder, L"", nullptr);
    s->DeleteItem(L"L", TCutData{L"y", folder, L"", L""}, L"");
    EXPECT_TRUE(log.rows.empty());
    EXPECT_EQ(Bytes(file), "[L]\r\n\r\n");
}

// In a search result the item's own list is named, never the list shown.
TEST_F(ItemStoreTest, DeleteItemTouchesOnlyTheNamedList) {
    auto s = Open(L"[Application]\r\nA=A\r\n\r\n[Web]\r\nB=B\r\n\r\n[A]\r\nx=1\r\n\r\n[B]\r\nx=2\r\n\r\n");
    EXPECT_EQ(s->DeleteItem(L"B", TCutData{L"x", L"2", L"", L""}, L""), StoreResult::Done);
    EXPECT_EQ(Bytes(file),
              "[Application]\r\nA=A\r\n\r\n[Web]\r\nB=B\r\n\r\n[A]\r\nx=1\r\n\r\n[B]\r\n\r\n");
    EXPECT_EQ(bin.entries[0].second, L"网页-启动项目|B");  // the label of B's own category
    EXPECT_EQ(s->DeleteItem(L"", TCutData{L"x", L"1", L"", L""}, L""), StoreResult::Skipped);
    EXPECT_EQ(s->DeleteItem(L"A", TCutData{}, L""), StoreResult::Skipped);
    // A row whose item its list no longer holds (deleted already, or a list
    // renamed since): nothing is removed, so nothing is binned or logged.
    EXPECT_EQ(s->DeleteItem(L"B", TCutData{L"x", L"2", L"", L""}, L""), StoreResult::Skipped);
    EXPECT_EQ(s->DeleteItem(L"旧名", TCutData{L"x", L"1", L"", L""}, L""), StoreResult::Skipped);
    EXPECT_EQ(s->Items(L"A"), std::vector<std::wstring>{L"x"});
    EXPECT_EQ(bin.entries.size(), 1u);
    EXPECT_EQ(log.rows.size(), 1u);
}

TEST_F(ItemStoreTest, RecycleItemLinesHandsOnEveryItem) {
    auto s = Open();
    std::vector<std::wstring> lines;
    for (int i = 0; i < 300; ++i) {
        std::wstring n = L"项" + std::to_wstring(i);
        lines.push_back(n + L"=C:\\" + n + L".exe");
        if (i % 2) lines.push_back(L"A-" + n + L"=arg" + std::to_wstring(i));
        if (i % 3 == 0) lines.push_back(L"I-" + n + L"=" + n + L".ico");
    }
    lines.push_back(L"TOOL-I-1=C:\\hidden.exe");  // never an item by the companion rule
    std::string before = Bytes(file);
    s->RecycleItemLines(L"应用-启动项目|软件", lines);
    ASSERT_EQ(bin.entries.size(), 300u);
    EXPECT_EQ(bin.entries[7].first, (TCutData{L"项7", L"C:\\项7.exe", L"arg7", L""}));
    EXPECT_EQ(bin.entries[9].first, (TCutData{L"项9", L"C:\\项9.exe", L"arg9", L"项9.ico"}));
    EXPECT_EQ(bin.entries[299].second, L"应用-启动项目|软件");
    EXPECT_EQ(Bytes(file), before);  // the store itself is not touched

    bin.entries.clear();
    s->RecycleItemLines(L"o", {});
    s->RecycleItemLines(L"o", {L"A-x=1", L"I-x=2"});
    EXPECT_TRUE(bin.entries.empty());
}

// --- readers -----------------------------------------------------------------

TEST_F(ItemStoreTest, ReadersFollowTheCompanionRule) {
    auto s = Open(L"[Application]\r\n软件=软件\r\nN-软件=常用的一些软件.\r\nI-软件=Icons\\27.ico\r\n"
                  L"X-I-1=X-I-1\r\ni-lower=i-lower\r\n\r\n"
                  L"[软件]\r\na=C:\\a.exe\r\nA-a=-q\r\nI-a=a.ico\r\nTOOL-I-1=C:\\t.exe\r\nb=C:\\b\r\n\r\n");
    EXPECT_EQ(s->Lists(kApplication), (std::vector<std::wstring>{L"软件", L"i-lower"}));
    EXPECT_TRUE(s->Lists(kWeb).empty());
    EXPECT_TRUE(s->Lists(0).empty());
    EXPECT_EQ(s->ListNote(kApplication, L"软件"), L"常用的一些软件.");
    EXPECT_EQ(s->ListIcon(kApplication, L"软件"), L"Icons\\27.ico");
    EXPECT_EQ(s->ListCategory(L"软件"), kApplication);
    EXPECT_EQ(s->ListCategory(L"软"), kNoCategory);  // exact names only
    EXPECT_EQ(s->Items(L"软件"), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(s->Item(L"软件", L"A"), (TCutData{L"A", L"C:\\a.exe", L"-q", L"a.ico"}));
    EXPECT_EQ(s->Item(L"软件", L"b"), (TCutData{L"b", L"C:\\b", L"", L""}));
}

TEST(ItemStoreRules, KeyTestsAreCaseSensitiveContains) {
    struct Case {
        std::wstring key;
        bool list, item, recycle;
    } cases[] = {
        {L"a", true, true, true},        {L"TOOL-I-1", false, false, false},
        {L"N-x", false, true, true},     {L"A-x", true, false, false},
        {L"i-x", true, true, true},      {L"IL-x", true, true, false},
        {L"xA-", true, false, false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(IsListKey(c.key), c.list) << c.key;
        EXPECT_EQ(IsItemKey(c.key), c.item) << c.key;
        EXPECT_EQ(IsRecycleKey(c.key), c.recycle) << c.key;
    }
}

TEST(ItemStoreRules, ItemKindAndCategories) {
    std::wstring tmp = rt::MakeTempFolder(L"kind");
    EXPECT_EQ(ItemKindOf(L"http://a"), ItemKind::Web);
    EXPECT_EQ(ItemKindOf(L"xhTTp://a"), ItemKind::Web);
    EXPECT_EQ(ItemKindOf(L"https://a"), ItemKind::Application);
    EXPECT_EQ(ItemKindOf(tmp), ItemKind::Directory);
    EXPECT_EQ(ItemKindOf(tmp + L"nothing"), ItemKind::Application);
    rt::RemoveTree(tmp);
    for (unsigned k = 1; k <= 3; ++k)
        EXPECT_EQ(CategoryKindOfLabel(CategoryLabel(k)), static_cast<CategoryKind>(k));
    EXPECT_EQ(CategoryKindOfLabel(L""), kNoCategory);
    EXPECT_EQ(CategorySection(kDirectory), L"Directory");
}

TEST_F(ItemStoreTest, DeleteToRecycleBinTakesFilesOnly) {
    EXPECT_FALSE(DeleteToRecycleBin(folder));
    EXPECT_TRUE(rt::DirectoryExists(folder));
    EXPECT_FALSE(DeleteToRecycleBin(dir + L"missing.txt"));
    EXPECT_TRUE(DeleteToRecycleBin(app));
    EXPECT_FALSE(rt::FileExists(app));
}

}  // namespace

// --- failed writes -----------------------------------------------------------

// Every change goes through one path: a write the file refuses leaves the
// store in memory as the file holds it, adds no row, no log and no bin
// entry, and is reported once.
TEST_F(ItemStoreTest, AFailedWriteRollsTheChangeBack) {
    const std::wstring start = L"[Application]\r\n软件=软件\r\n\r\n[软件]\r\n旧=" + app + L"\r\n\r\n";
    using Change = std::function<StoreResult(ItemStore&)>;
    const std::pair<const char*, Change> changes[] = {
        {"list", [&](ItemStore& s) { return s.AddList(kApplication, L"新", L"说明", icon); }},
        {"app", [&](ItemStore& s) { return s.AddAppItem(L"软件", app, L"", icon, &rows, L"新").result; }},
        {"web", [&](ItemStore& s) { return s.AddWebItem(L"软件", L"网", L"http://a/", L"", &rows, browser).result; }},
        {"dir", [&](ItemStore& s) { return s.AddDirItem(L"软件", L"夹", folder, L"", &rows).result; }},
        {"delete", [&](ItemStore& s) { return s.DeleteItem(L"软件", TCutData{L"旧", app, L"", L""}, L"", &rows, 0); }},
        {"replace", [&](ItemStore& s) { return s.AddAppItem(L"软件", icon, L"", L"", &rows, L"旧").result; }},
        {"batch", [&](ItemStore& s) {
             return s.Batch([&](rt::IniStore&) {
                 s.AddAppItem(L"软件", app, L"", icon, &rows, L"一");
                 s.AddDirItem(L"软件", L"二", folder, L"", &rows);
             });
         }},
    };
    for (const auto& [name, change] : changes) {
        auto s = Open(start);
        std::wstring before = s->FListsIni().GetText();
        std::string bytes = Bytes(file);
        ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
        warnings.shown.clear();
        rows = FakeRows{};
        log.rows.clear();
        bin.entries.clear();
        EXPECT_EQ(change(*s), StoreResult::WriteFailed) << name;
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(s->FListsIni().GetText(), before) << name;
        EXPECT_EQ(Bytes(file), bytes) << name;
        EXPECT_TRUE(rows.rows.empty() && rows.removed.empty()) << name;
        EXPECT_TRUE(log.rows.empty()) << name;
        EXPECT_TRUE(bin.entries.empty()) << name;
        ASSERT_EQ(warnings.shown.size(), 1u) << name;
        EXPECT_EQ(warnings.shown[0], ItemStore::WriteFailedText(file)) << name;
    }
}

TEST_F(ItemStoreTest, AMissingFolderIsMadeAtTheFirstWrite) {
    std::wstring nested = dir + L"Config\\Lists.ini";
    ItemStore s(nested);
    s.SetWarnings(&warnings);
    EXPECT_EQ(s.AddList(kWeb, L"网站", L"", L""), StoreResult::Done);
    EXPECT_TRUE(warnings.shown.empty());
    rt::IniStore back(nested);
    EXPECT_EQ(back.ReadString(L"Web", L"网站", L""), L"网站");
}

// A write killed half-way leaves its temporary file: the next start removes
// those of processes no longer running, and nothing else.
TEST_F(ItemStoreTest, StaleTemporaryFilesOfAKilledWriteGoAtTheNextStart) {
    Put(file, "[L]\r\n");
    const std::wstring own = file + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-7.tmp";
    const std::wstring stale = file + L".~4194300-12.tmp";  // no such process
    const std::wstring foreign = dir + L"Config.ini.~4194300-1.tmp";
    const std::wstring other = file + L".~notes.tmp";
    for (auto* f : {&own, &stale, &foreign, &other}) Put(*f, "x");
    ItemStore s(file);
    EXPECT_FALSE(rt::FileExists(stale));
    EXPECT_TRUE(rt::FileExists(own));
    EXPECT_TRUE(rt::FileExists(foreign));
    EXPECT_TRUE(rt::FileExists(other));
}

// Values longer than anything the system opens are refused: the file stays
// small.
TEST_F(ItemStoreTest, ValuesBeyondWhatTheSystemOpensAreRefused) {
    auto s = Open();
    std::string before = Bytes(file);
    const std::wstring longArg(40000, L'x');
    EXPECT_EQ(s->AddAppItem(L"软件", app, longArg, L"", &rows, L"n").result, StoreResult::Refused);
    EXPECT_EQ(s->AddWebItem(L"软件", L"w", L"http://a/" + std::wstring(3000, L'a'), L"", &rows, L"").result,
              StoreResult::Refused);
    EXPECT_EQ(warnings.shown, (std::vector<std::wstring>{L"路径或参数太长 (超过 32767 个字符), 无法使用.",
                                                         L"网页地址太长 (超过 2083 个字符), 无法打开."}));
    EXPECT_EQ(Bytes(file), before);
    // At the limit it still goes in.
    EXPECT_EQ(s->AddWebItem(L"软件", L"w", L"http://a/" + std::wstring(2074, L'a'), L"", &rows, L"").result,
              StoreResult::Done);
}

// A batch is one write: nothing reaches the view or the log before it, and
// the file holds all of it afterwards.
TEST_F(ItemStoreTest, ABatchWritesOnceAtItsEnd) {
    auto s = Open();
    StoreResult r = s->Batch([&](rt::IniStore&) {
        EXPECT_TRUE(s->AddAppItem(L"软件", app, L"", L"", &rows, L"一").Added());
        EXPECT_TRUE(s->AddDirItem(L"软件", L"二", folder, L"", &rows).Added());
        EXPECT_TRUE(rows.rows.empty());
        EXPECT_TRUE(log.rows.empty());
        EXPECT_FALSE(rt::IniStore(file).SectionExists(L"软件"));
    });
    EXPECT_EQ(r, StoreResult::Done);
    EXPECT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(log.rows.size(), 2u);
    EXPECT_EQ(rt::IniStore(file).ReadSection(L"软件"), (std::vector<std::wstring>{L"一", L"二"}));
    EXPECT_EQ(s->Batch([](rt::IniStore&) {}), StoreResult::Skipped);
}

// A change a batch makes straight to the store it holds is written like any
// other, not taken for "nothing changed".
TEST_F(ItemStoreTest, ABatchWritesAChangeMadeStraightToTheStore) {
    auto s = Open();
    EXPECT_EQ(s->Batch([&](rt::IniStore& ini) { ini.WriteString(L"Web", L"网址", L"网址"); }), StoreResult::Done);
    EXPECT_TRUE(rt::IniStore(file).ValueExists(L"Web", L"网址"));
    EXPECT_FALSE(s->FListsIni().Modified());
}

// A failed rewrite of the file's only section (an item or list renamed)
// leaves the store as the file holds it: one section, not two.
TEST_F(ItemStoreTest, AFailedRewriteOfTheOnlySectionLeavesTheStoreAsTheFile) {
    auto s = Open(L"[L]\r\na=" + app + L"\r\n\r\n");
    const std::wstring before = s->FListsIni().GetText();
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(s->Commit([&](rt::IniStore& ini) {
        ini.EraseSection(L"L");
        std::wstring text = ini.GetText() + L"[L]\r\nb=" + app + L"\r\n";
        ini.Clear();
        ini.SetText(text);
    }),
              StoreResult::WriteFailed);
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(s->FListsIni().ReadSections(), std::vector<std::wstring>{L"L"});
    EXPECT_EQ(s->FListsIni().GetText(), before);
}

// --- files that cannot be read, or not cleanly -----------------------------

// Lists.ini held by another program at start: the store says so once, refuses
// every change with the same words and writes nothing; once the file reads,
// the next change is made over what it holds and the view is rebuilt.
TEST_F(ItemStoreTest, AHeldFileIsNeverTakenAsAnEmptyStore) {
    const std::string original = Ansi(L"; 备注\r\n[Application]\r\n软件=软件\r\n[软件]\r\n记事本=C:\\n.exe\r\n");
    Put(file, original);
    corpus::Holder holder(file);
    ASSERT_TRUE(holder.Holds());
    ItemStore s(file);
    s.SetWarnings(&warnings);
    int reloaded = 0;
    s.OnReloaded = [&] { ++reloaded; };
    EXPECT_TRUE(s.ReadOnly());
    s.SayIfUnreadable();
    ASSERT_EQ(warnings.shown, std::vector<std::wstring>{ItemStore::UnreadableText(file)});

    EXPECT_EQ(s.AddList(kApplication, L"新列表", L"", L""), StoreResult::WriteFailed);
    EXPECT_EQ(s.AddDirItem(L"软件", L"文件夹", folder, L"", nullptr).result, StoreResult::WriteFailed);
    EXPECT_EQ(s.WriteAll(), StoreResult::WriteFailed);
    EXPECT_EQ(warnings.shown.size(), 4u);
    for (auto& w : warnings.shown) EXPECT_EQ(w, ItemStore::UnreadableText(file));
    EXPECT_TRUE(s.Lists(kApplication).empty());
    holder.Release();
    EXPECT_EQ(Bytes(file), original);
    EXPECT_EQ(reloaded, 0);

    EXPECT_EQ(s.AddList(kApplication, L"新列表", L"", L""), StoreResult::Done);
    EXPECT_EQ(reloaded, 1);
    EXPECT_FALSE(s.ReadOnly());
    EXPECT_EQ(s.Lists(kApplication), (std::vector<std::wstring>{L"软件", L"新列表"}));
    rt::IniStore back(file);
    EXPECT_EQ(back.ReadString(L"软件", L"记事本", L""), L"C:\\n.exe");
    EXPECT_TRUE(back.ValueExists(L"Application", L"新列表"));
    EXPECT_EQ(warnings.shown.size(), 4u);
}

// Lists.ini as other programs and accidents leave it (hostile_files.h): what
// the store reads of each, whether a change reaches the file, whether a copy
// is kept first, and that a refusal is said and changes nothing.
TEST_F(ItemStoreTest, HostileFilesAreRefusedOrSurvived) {
    for (const corpus::Hostile& c : corpus::HostileCases()) {
        SCOPED_TRACE(c.name);
        corpus::Laid laid(file, c);
        warnings.shown.clear();
        ItemStore s(file);
        s.SetWarnings(&warnings);
        s.SayIfUnreadable();
        if (c.reads >= 0) {
            EXPECT_EQ(s.ItemValue(L"软件", L"记事本"), c.reads == 1 ? L"C:\\Windows\\notepad.exe" : L"");
            EXPECT_EQ(s.Lists(kApplication).empty(), c.reads == 0);
        }
        StoreResult r = s.AddList(kWeb, L"网址", L"", L"");
        laid.Lift();
        corpus::ExpectOutcome(c, file, r == StoreResult::Done, warnings.shown.size());
        EXPECT_EQ(s.FListsIni().ValueExists(L"Web", L"网址"), c.stored);
        if (r == StoreResult::Done) {
            rt::IniStore back(file);
            EXPECT_TRUE(back.ValueExists(L"Web", L"网址"));
            if (c.reads == 1) {
                EXPECT_EQ(back.ReadString(L"软件", L"记事本", L""), L"C:\\Windows\\notepad.exe");
            }
        } else {
            EXPECT_EQ(r, StoreResult::WriteFailed);
        }
    }
}

// Comments survive the changes that leave their section; a change that
// rewrites a section holding one keeps the file as it was first, and says so.
TEST_F(ItemStoreTest, ACommentDroppedByAChangeIsKeptInACopy) {
    auto s = Open(L"; 我的列表\r\n[Application]\r\n软件=软件\r\n\r\n[软件]\r\n; 常用\r\n记事本=" + app + L"\r\n");
    ASSERT_TRUE(s->AddAppItem(L"软件", app, L"", L"", nullptr, L"写字板").Added());
    std::string before = Bytes(file);
    EXPECT_NE(before.find(Ansi(L"; 常用\r\n记事本=")), std::string::npos);
    EXPECT_NE(before.find(Ansi(L"; 我的列表\r\n[Application]")), std::string::npos);
    EXPECT_FALSE(rt::FileExists(file + L".bak"));
    EXPECT_TRUE(warnings.shown.empty());
    ASSERT_EQ(s->Commit([](rt::IniStore& ini) { ini.EraseSection(L"软件"); }), StoreResult::Done);
    EXPECT_EQ(Bytes(file + L".bak"), before);
    EXPECT_EQ(warnings.shown, std::vector<std::wstring>{ItemStore::CommentsKeptText(file + L".bak")});
}

// The damaged-file corpus: a change that changes nothing writes nothing; the
// first real change keeps a copy of a file the reader could not take in
// whole, says so once, and writes.
TEST_F(ItemStoreTest, DamagedFilesAreKeptUntilAChangeAndCopiedBeforeIt) {
    for (const corpus::Case& c : corpus::Cases()) {
        SCOPED_TRACE(c.name);
        DeleteFileW((file + L".bak").c_str());
        warnings.shown.clear();
        Put(file, c.bytes);
        ItemStore s(file);
        s.SetWarnings(&warnings);
        if (c.intact) {
            EXPECT_EQ(s.ItemValue(L"软件", L"记事本"), L"C:\\Windows\\notepad.exe");
        }

        // What a start does when nothing is to be purged or taken in.
        EXPECT_EQ(s.Batch([](rt::IniStore&) {}), StoreResult::Skipped);
        EXPECT_EQ(s.Commit([&](rt::IniStore& ini) { ini.DeleteKey(L"Recycle", L"gone"); }), StoreResult::Done);
        EXPECT_EQ(s.DeleteItem(L"软件", TCutData{L"没有", L"", L"", L""}, L""), StoreResult::Skipped);
        EXPECT_EQ(Bytes(file), c.bytes);
        EXPECT_TRUE(warnings.shown.empty());

        ASSERT_EQ(s.AddList(kWeb, L"网址", L"", L""), StoreResult::Done);
        std::string copy;
        EXPECT_EQ(rt::ReadFileBytes(file + L".bak", copy), c.lossy);
        if (c.lossy) {
            EXPECT_EQ(copy, c.bytes);
            EXPECT_EQ(warnings.shown, std::vector<std::wstring>{ItemStore::KeptCopyText(file + L".bak")});
        } else {
            EXPECT_TRUE(warnings.shown.empty());
        }
        rt::IniStore back(file);
        EXPECT_TRUE(back.ValueExists(L"Web", L"网址"));
        if (c.intact) {
            EXPECT_EQ(back.ReadString(L"软件", L"记事本", L""), L"C:\\Windows\\notepad.exe");
        }

        ASSERT_EQ(s.AddList(kWeb, L"网址2", L"", L""), StoreResult::Done);
        EXPECT_EQ(warnings.shown.size(), c.lossy ? 1u : 0u);
    }
}
