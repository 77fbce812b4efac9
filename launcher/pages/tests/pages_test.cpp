// The rules of the category pages and the list rows over real files in a
// temporary folder; the volume question is faked where a drive must be gone.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "launcher/store/tests/store_fakes.h"
#include "pages/pages.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace {

using namespace vr;
using namespace vr::pages;

void WriteFile(const std::wstring& path, const std::wstring& text) {
    ASSERT_TRUE(rt::WriteFileAtomic(path, rt::EncodeText(text, rt::TextEncoding::Ansi)));
}

using vtest::FakeLog;

// Real files; volumes whose root is listed do not answer.
class FilesWithDeadVolumes : public FileTests {
public:
    std::set<std::wstring> deadRoots;
    int volumeQuestions = 0;
    bool FileExists(const std::wstring& p) override { return RealFileTests().FileExists(p); }
    bool DirectoryExists(const std::wstring& p) override { return RealFileTests().DirectoryExists(p); }
    bool VolumeAnswers(const std::wstring& p) override {
        ++volumeQuestions;
        return !deadRoots.count(VolumeRoot(p));
    }
};

class PagesTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-pages"));
        prog_ = folder_ + L"prog\\";
        cwd_ = folder_ + L"cwd\\";
        ASSERT_TRUE(rt::ForceDirectories(prog_ + L"Tools"));
        ASSERT_TRUE(rt::ForceDirectories(cwd_ + L"Tools"));
        WriteFile(prog_ + L"Tools\\a.exe", L"x");
        WriteFile(cwd_ + L"Tools\\c.exe", L"x");
        WriteFile(folder_ + L"real.exe", L"x");
        WriteFile(folder_ + L"icon.ico", L"x");
        WriteFile(folder_ + L"browser.exe", L"x");
        oldCwd_ = rt::CurrentDirectory();
        rt::SetCurrentDirectoryPath(cwd_);
    }
    void TearDown() override {
        rt::SetCurrentDirectoryPath(oldCwd_);
        rt::RemoveTree(folder_);
    }
    LoadListContext Context() {
        LoadListContext ctx;
        ctx.programFolder = prog_;
        ctx.defaultBrowser = L"D:\\default\\browser.exe";
        ctx.files = &files_;
        ctx.log = &log_;
        return ctx;
    }

    std::wstring folder_, prog_, cwd_, oldCwd_;
    FakeLog log_;
    FilesWithDeadVolumes files_;
};

const ViewRow* RowNamed(const std::vector<ViewRow>& rows, const std::wstring& name) {
    for (const ViewRow& r : rows)
        if (r.item.Name == name) return &r;
    return nullptr;
}

TEST_F(PagesTest, CompanionKeysAreFoundWithoutRegardToCase) {
    WriteFile(folder_ + L"Lists.ini",
              L"[Application]\r\n常用=常用\r\ni-常用=" + folder_ + L"list.ico\r\nn-常用=备注\r\n[常用]\r\n"
              L"Ab=" + folder_ + L"\r\na-AB=-x\r\nI-aB=" + folder_ + L"ab.ico\r\n"
              L"cd=" + folder_ + L"\r\n");
    ItemStore store(folder_ + L"Lists.ini");
    std::vector<ViewRow> rows = ReadListRowsUnchecked(store, L"常用", Context()).rows;
    // A lower-case "a-" key holds no "A-": it is an item too, as stored.
    ASSERT_NE(RowNamed(rows, L"Ab"), nullptr);
    EXPECT_EQ(RowNamed(rows, L"Ab")->item, (TCutData{L"Ab", folder_, L"-x", folder_ + L"ab.ico"}));
    EXPECT_EQ(RowNamed(rows, L"cd")->item, (TCutData{L"cd", folder_, L"", L""}));
    std::vector<ViewRow> whole = CategoryListRows(store.FListsIni(), L"常用", L"");
    ASSERT_NE(RowNamed(whole, L"Ab"), nullptr);
    EXPECT_EQ(RowNamed(whole, L"Ab")->item.Argument, L"-x");
    std::vector<PageEntryData> entries = CategoryPageEntries(store.FListsIni(), kApplication);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].list, L"常用");
    EXPECT_EQ(entries[0].icon, folder_ + L"list.ico");
    EXPECT_EQ(entries[0].note, L"备注");
}

TEST_F(PagesTest, LoadListKeepsResolvesAndRemovesByTheRules) {
    std::wstring gone = folder_ + L"gone.exe";
    WriteFile(folder_ + L"Lists.ini",
              L"[Application]\r\n常用=常用\r\n[常用]\r\n"
              L"rel=Tools\\a.exe\r\n"
              L"cwdrel=Tools\\c.exe\r\n"
              L"relgone=Tools\\b.exe\r\n"
              L"real=" + folder_ + L"real.exe\r\nA-real=-x\r\nI-real=" + folder_ + L"icon.ico\r\n"
              L"folder=" + folder_ + L"\r\n"
              L"gone=" + gone + L"\r\nA-gone=arg\r\nI-gone=i.ico\r\n"
              L"secure=HTTPS://example.com/a\r\n"
              L"web=http://example.com/\r\nA-web=" + folder_ + L"browser.exe\r\n");
    ItemStore store(folder_ + L"Lists.ini");
    std::vector<ViewRow> rows = ReadListRows(store, L"常用", Context());

    std::vector<std::wstring> names;
    for (const ViewRow& r : rows) names.push_back(r.item.Name);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"rel", L"cwdrel", L"real", L"folder", L"secure", L"web"}));

    // A relative value found in the program folder becomes the joined path;
    // one found only in the current directory stays as stored.
    EXPECT_EQ(RowNamed(rows, L"rel")->item.Path, prog_ + L"Tools\\a.exe");
    EXPECT_EQ(RowNamed(rows, L"cwdrel")->item.Path, L"Tools\\c.exe");
    const ViewRow* real = RowNamed(rows, L"real");
    EXPECT_EQ(real->item, (TCutData{L"real", folder_ + L"real.exe", L"-x", folder_ + L"icon.ico"}));

    // Image rules: application and folder items fall back to their value,
    // web items and https items to their browser, then the default browser.
    EXPECT_EQ(PickImageSource(real->imageCandidates, files_), folder_ + L"icon.ico");
    EXPECT_EQ(PickImageSource(RowNamed(rows, L"folder")->imageCandidates, files_), folder_);
    EXPECT_EQ(PickImageSource(RowNamed(rows, L"web")->imageCandidates, files_), folder_ + L"browser.exe");
    EXPECT_EQ(PickImageSource(RowNamed(rows, L"secure")->imageCandidates, files_), L"D:\\default\\browser.exe");

    // The gone items are logged, their keys deleted and the file written;
    // their companion keys stay.
    EXPECT_EQ(log_.rows, (std::vector<FakeLog::Row>{{L";以下文件不存在已删除", L"Tools\\b.exe"},
                                              {L";以下文件不存在已删除", gone}}));
    rt::IniStore file(folder_ + L"Lists.ini");
    EXPECT_FALSE(file.ValueExists(L"常用", L"gone"));
    EXPECT_FALSE(file.ValueExists(L"常用", L"relgone"));
    EXPECT_EQ(file.ReadString(L"常用", L"A-gone", L""), L"arg");
    EXPECT_EQ(file.ReadString(L"常用", L"I-gone", L""), L"i.ico");
    EXPECT_TRUE(file.ValueExists(L"常用", L"secure"));
}

TEST_F(PagesTest, ItemOnAVolumeThatDoesNotAnswerIsKept) {
    WriteFile(folder_ + L"Lists.ini",
              L"[U]\r\nstick=Q:\\Apps\\tool.exe\r\nshare=\\\\server\\share\\app.exe\r\nlocal=" + folder_ +
                  L"nothere.exe\r\n");
    files_.deadRoots = {L"Q:\\", L"\\\\server\\share\\"};
    ItemStore store(folder_ + L"Lists.ini");
    std::vector<ViewRow> rows = ReadListRows(store, L"U", Context());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].item.Path, L"Q:\\Apps\\tool.exe");
    EXPECT_EQ(rows[1].item.Path, L"\\\\server\\share\\app.exe");
    // Only the file on a volume that answers is removed and logged.
    ASSERT_EQ(log_.rows.size(), 1u);
    EXPECT_EQ(log_.rows[0].second, folder_ + L"nothere.exe");
    rt::IniStore file(folder_ + L"Lists.ini");
    EXPECT_TRUE(file.ValueExists(L"U", L"stick"));
    EXPECT_TRUE(file.ValueExists(L"U", L"share"));
    EXPECT_FALSE(file.ValueExists(L"U", L"local"));
}

TEST_F(PagesTest, GoneItemsAreRemovedWithoutLogRowsWhenLoggingIsOff) {
    WriteFile(folder_ + L"Lists.ini", L"[U]\r\nx=" + folder_ + L"nothere.exe\r\n");
    log_.enabled = false;
    ItemStore store(folder_ + L"Lists.ini");
    EXPECT_TRUE(ReadListRows(store, L"U", Context()).empty());
    EXPECT_TRUE(log_.rows.empty());
    EXPECT_FALSE(rt::IniStore(folder_ + L"Lists.ini").ValueExists(L"U", L"x"));
}

// Gone items whose removal cannot be written stay: in memory, in the view's
// rows and unlogged, with one warning for all of them.
TEST_F(PagesTest, GoneItemsThatCannotBeRemovedFromTheFileStay) {
    const std::wstring file = folder_ + L"Lists.ini";
    WriteFile(file, L"[U]\r\nx=" + folder_ + L"nothere.exe\r\ny=" + folder_ + L"gone.exe\r\n");
    struct Warnings : StoreWarnings {
        std::vector<std::wstring> shown;
        void ShowWarning(std::wstring_view t) override { shown.emplace_back(t); }
    } warnings;
    ItemStore store(file);
    store.SetWarnings(&warnings);
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    std::vector<ViewRow> rows = ReadListRows(store, L"U", Context());
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_TRUE(log_.rows.empty());
    EXPECT_EQ(store.Items(L"U"), (std::vector<std::wstring>{L"x", L"y"}));
    EXPECT_EQ(warnings.shown, std::vector<std::wstring>{ItemStore::WriteFailedText(file)});
}

TEST(PagesRealVolumes, AMissingDriveDoesNotAnswerAndTheSystemDriveDoes) {
    wchar_t missing = 0;
    for (wchar_t d = L'Y'; d >= L'D' && !missing; --d) {
        wchar_t root[] = {d, L':', L'\\', 0};
        if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) missing = d;
    }
    ASSERT_NE(missing, 0) << "every drive letter is in use";
    std::wstring path = std::wstring(1, missing) + L":\\Apps\\tool.exe";
    EXPECT_FALSE(RealFileTests().VolumeAnswers(path));
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    EXPECT_TRUE(RealFileTests().VolumeAnswers(std::wstring(windows) + L"\\nothere.exe"));
    EXPECT_TRUE(RealFileTests().VolumeAnswers(L"Tools\\a.exe"));
}

TEST(PagesRules, VolumeRoots) {
    EXPECT_EQ(VolumeRoot(L"c:\\a\\b.exe"), L"c:\\");
    EXPECT_EQ(VolumeRoot(L"\\\\srv\\share\\dir\\a.exe"), L"\\\\srv\\share\\");
    EXPECT_EQ(VolumeRoot(L"\\\\srv\\share"), L"\\\\srv\\share\\");
    EXPECT_EQ(VolumeRoot(L"Tools\\a.exe"), L"");
    EXPECT_EQ(VolumeRoot(L"\\\\srv"), L"");
}

TEST(PagesRules, HttpsSchemeInAnyCase) {
    EXPECT_TRUE(StartsWithHttps(L"https://a"));
    EXPECT_TRUE(StartsWithHttps(L"HtTpS://a"));
    EXPECT_FALSE(StartsWithHttps(L"https:/a"));
    EXPECT_FALSE(StartsWithHttps(L" https://a"));
    EXPECT_FALSE(StartsWithHttps(L"http://a"));
}

TEST(PagesRules, TabWidthCountsCharacters) {
    EXPECT_EQ(ListTabWidth(L"0123456789"), 128);
    EXPECT_EQ(ListTabWidth(L"软件"), 48);
    EXPECT_EQ(ListTabWidth(L""), 28);
}

TEST(PagesRules, CategoryLabelByTheFirstKeyContainingTheName) {
    rt::IniStore lists;
    lists.SetText(L"[Application]\r\n工具=工具\r\nI-软盘=x.ico\r\n[Web]\r\n软件=软件\r\n[Directory]\r\n文档=文档\r\n");
    // A companion key counts, and the application section comes first.
    EXPECT_EQ(GetListCategoryLabel(lists, L"软"), L"应用-启动项目");
    EXPECT_EQ(GetListCategoryLabel(lists, L"软件"), L"网页-启动项目");
    EXPECT_EQ(GetListCategoryLabel(lists, L"档"), L"目录-启动项目");
    EXPECT_EQ(GetListCategoryLabel(lists, L"其他"), L"");
    EXPECT_EQ(GetListCategoryLabel(lists, L""), L"");
}

TEST(PagesRules, ShownListLogText) { EXPECT_EQ(ShownListText(L"常用"), L"→常用"); }

TEST(PagesRules, PageEntriesInStoredOrderWithIconAndNote) {
    rt::IniStore lists;
    lists.SetText(L"[Web]\r\n新闻=新闻\r\nN-新闻=每日\r\n网站=网站\r\nI-网站=C:\\i.ico\r\n[Application]\r\n");
    auto web = CategoryPageEntries(lists, kWeb);
    ASSERT_EQ(web.size(), 2u);
    EXPECT_EQ(web[0].list, L"新闻");
    EXPECT_EQ(web[0].note, L"每日");
    EXPECT_EQ(web[0].icon, L"");
    EXPECT_EQ(web[1].list, L"网站");
    EXPECT_EQ(web[1].icon, L"C:\\i.ico");
    EXPECT_TRUE(CategoryPageEntries(lists, kApplication).empty());
    EXPECT_TRUE(CategoryPageEntries(lists, 4).empty());
    EXPECT_EQ(ListCreatedText(kDirectory, L"下载"), L"目录-启动项目 创建了列表: 下载");
    EXPECT_EQ(ListCreatedText(0, L"下载"), L"");
}

TEST_F(PagesTest, CategoryViewShowsValuesAsStoredAndDeletesNothing) {
    WriteFile(folder_ + L"Lists.ini", L"[Web]\r\n 网站=网站\r\n[网站]\r\ngone=Tools\\b.exe\r\nA-gone=" + folder_ +
                                          L"browser.exe\r\nrel=Tools\\a.exe\r\n");
    rt::IniStore lists(folder_ + L"Lists.ini");
    EXPECT_EQ(CategoryListKeys(lists, L"  Web "), std::vector<std::wstring>{L"网站"});
    auto rows = CategoryListRows(lists, L"网站", L"D:\\b.exe");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].item.Path, L"Tools\\b.exe");
    EXPECT_EQ(rows[1].item.Path, L"Tools\\a.exe");  // not joined to the program folder
    EXPECT_EQ(PickImageSource(rows[0].imageCandidates, files_), folder_ + L"browser.exe");
    EXPECT_EQ(PickImageSource(rows[1].imageCandidates, files_), L"D:\\b.exe");
    EXPECT_TRUE(rt::IniStore(folder_ + L"Lists.ini").ValueExists(L"网站", L"gone"));
    EXPECT_EQ(CategoryViewedText(L"Web"), L"→Web分类内的所有的启动项目.");
}

TEST_F(PagesTest, SearchHitImages) {
    const std::wstring browser = L"C:\\default\\browser.exe";
    const std::wstring icon = folder_ + L"icon.ico", exe = folder_ + L"real.exe";
    // A web item whose own browser exists still shows the default browser
    // when its icon file is missing.
    EXPECT_EQ(HitImageSource({L"s", L"http://x/", folder_ + L"browser.exe", L"C:\\none.ico"}, browser, files_),
              browser);
    EXPECT_EQ(HitImageSource({L"n", exe, L"", icon}, browser, files_), icon);
    EXPECT_EQ(HitImageSource({L"n", exe, L"", L"C:\\none.ico"}, browser, files_), exe);
}

TEST(PagesRules, IconCacheLooksEachPathUpOnce) {
    int calls = 0;
    IconCache cache([&](const std::wstring& p) {
        ++calls;
        return static_cast<int>(p.size());
    });
    EXPECT_EQ(cache.IndexOf(L"C:\\a.exe"), 8);
    EXPECT_EQ(cache.IndexOf(L"c:\\A.EXE"), 8);
    EXPECT_EQ(cache.IndexOf(L"C:\\bb.exe"), 9);
    EXPECT_EQ(calls, 2);
}

// Existing files of a type that shows one icon for all share one look-up of
// the type; a file that is missing, a folder named like such a file, and a
// file of a type with icons of its own are looked up each on its own.
TEST_F(PagesTest, IconCacheLooksATypesIconUpOncePerType) {
    WriteFile(folder_ + L"one.txt", L"x");
    WriteFile(folder_ + L"two.TXT", L"x");
    WriteFile(folder_ + L"three.doc", L"x");
    WriteFile(folder_ + L"real.exe", L"x");
    WriteFile(folder_ + L"plain.exe", L"x");
    WriteFile(folder_ + L"bare.EXE", L"x");
    ASSERT_TRUE(rt::ForceDirectories(folder_ + L"folder.txt"));
    std::vector<std::wstring> files, types, asked;
    IconLookups lookups;
    lookups.file = [&](const std::wstring& p) {
        files.push_back(p);
        return 100 + static_cast<int>(files.size());
    };
    lookups.type = [&](const std::wstring& ext) {
        types.push_back(ext);
        return ext == L".doc" ? 7 : rt::SameText(ext, L".exe") ? 9 : 5;
    };
    lookups.fromType = [&](const std::wstring& ext) {
        asked.push_back(ext);
        return !rt::SameText(ext, L".exe");
    };
    // Programs without icons of their own (the file's word, here its name).
    lookups.showsTypeIcon = [&](const std::wstring& p) { return p.find(L"real") == std::wstring::npos; };
    IconCache cache(lookups, files_);
    const struct {
        std::wstring path;
        int index;
    } cases[] = {
        {folder_ + L"one.txt", 5},
        {folder_ + L"two.TXT", 5},
        {folder_ + L"three.doc", 7},
        {folder_ + L"real.exe", 101},       // its own icon
        {folder_ + L"plain.exe", 9},        // no icon of its own: the type's
        {folder_ + L"bare.EXE", 9},         // the same type, no second look-up
        {folder_ + L"gone.exe", 102},       // the shell's answer for a program that is not there
        {folder_ + L"missing.txt", 103},    // the shell's answer for a file that is not there
        {folder_ + L"folder.txt", 104},     // a folder's icon
        {folder_ + L"ONE.TXT", 5},          // the same file: cached
    };
    for (const auto& c : cases) EXPECT_EQ(cache.IndexOf(c.path), c.index) << c.path;
    EXPECT_EQ(types, (std::vector<std::wstring>{L".txt", L".doc", L".exe"}));
    EXPECT_EQ(files, (std::vector<std::wstring>{folder_ + L"real.exe", folder_ + L"gone.exe", folder_ + L"missing.txt",
                                                folder_ + L"folder.txt"}));
    EXPECT_EQ(asked.size(), 3u) << "the registry is asked once per extension";
    EXPECT_EQ(cache.Lookups(), 7u);
}

}  // namespace
