// The import over fixture folders: shortcuts, favourites and special folders
// written by the component library into a temporary desktop, favourites
// folder and folder map, harvested, and Lists.ini and Config.ini read back
// as the launcher reads them (ANSI code page 936 under the test prefix).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "damaged_files.h"
#include "gd_fixture.h"
#include "gd_import.h"
#include "gd_units.h"
#include "runtime/text.h"
#include "store/item_store.h"

namespace {

using gdtest::Fixture;
using gdtest::FixtureFolders;

// Converts to the ANSI code page, which SetUp asserts is 936; the importer's rows, counts text and
// errors are compared in this form.
std::string A(std::wstring_view s) { return rt::ToAnsi(s); }

// A line's bytes in a file of that encoding, without the file's mark.
std::string LineBytes(const std::wstring& line, rt::TextEncoding e) {
    // Drops the encoding's mark from the front: 3 bytes for UTF-8 with a mark, 2 bytes for either
    // UTF-16 order, and nothing otherwise. The result can then be found in the middle of a file.
    const std::string b = rt::EncodeText(line, e);
    switch (e) {
        case rt::TextEncoding::Utf8Bom: return b.substr(3);
        case rt::TextEncoding::Utf16LE:
        case rt::TextEncoding::Utf16BE: return b.substr(2);
        default: return b;
    }
}

// Stands in for the window. It records what the importer reports, and its onRow and onInfo hooks
// let a test act from inside the host call while the import is still running below it.
class FakeHost : public gd::ImportHost {
public:
    // Box 0 is the desktop, box 1 the favourites and box 2 the special folders, as the tests below
    // tick them; all three are ticked unless a test clears them.
    bool ticked[3] = {true, true, true};
    std::vector<gd::ImportRow> rows;
    std::vector<std::string> infos;
    std::vector<std::string> warnings;
    bool importing = false;
    // Counts ClearRows calls, so a test can tell whether another import began.
    int clears = 0;
    std::function<void(const gd::ImportRow&)> onRow;
    std::function<void()> onInfo;

    bool Ticked(int box) const override { return ticked[box]; }
    void ClearRows() override {
        rows.clear();
        ++clears;
    }
    void AddRow(const gd::ImportRow& row) override {
        rows.push_back(row);
        if (onRow) onRow(row);
    }
    // Set by the importer while its buttons are in the busy state.
    void SetImporting(bool on) override { importing = on; }
    void ShowInformation(const std::string& text) override {
        infos.push_back(text);
        if (onInfo) onInfo();
    }
    void ShowWarning(const std::string& text) { warnings.push_back(text); }
};

class ImportTest : public testing::Test {
protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }

    void SetUp() override {
        // A() and every expected byte string depend on code page 936, and an assertion in SetUp
        // stops the test before its body runs.
        ASSERT_EQ(GetACP(), 936u) << "the tests run in the Chinese code page";
        folders.paths[gd::kDesktopDirectory] = rt::ExcludeTrailingBackslash(fx.desktop);
        folders.paths[gd::kFavorites] = rt::ExcludeTrailingBackslash(fx.favorites);
    }

    // The importer is built on first use, after a test has set its ticks. Tests below change
    // folders.paths between two Starts and expect the new map to be used.
    gd::TImporter& Importer() {
        if (!importer) importer = std::make_unique<gd::TImporter>(nullptr, host, folders, A(fx.program));
        return *importer;
    }
    // Sorted, so that comparisons do not depend on the order in which the importer wrote the keys.
    std::vector<std::wstring> Keys(const rt::IniStore& ini, const wchar_t* section) {
        auto keys = ini.ReadSection(section);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    static std::vector<std::wstring> Sorted(std::vector<std::wstring> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    Fixture fx;
    FixtureFolders folders;
    FakeHost host;
    std::unique_ptr<gd::TImporter> importer;
};

TEST_F(ImportTest, HarvestOfTheThreeSourcesIsWhatTheLauncherReads) {
    fx.MakeInstallFiles();
    // The path built below needs this character, so the test stops if the range holds none.
    const std::wstring trail = gdtest::BackslashTrailChar();
    ASSERT_FALSE(trail.empty());

    // Desktop: a shortcut with arguments and icon, one in a subfolder whose
    // name holds a character ending in the "\" byte, a dead target, a
    // damaged file, a name twice, names the store cannot keep, a non-link.
    const std::wstring editor = fx.Target(L"编辑器.exe");
    // An icon file that exists, so the row and the I- key take it.
    const std::wstring icon = fx.Target(L"图标.ico");
    const std::wstring tool = fx.Target(trail + L"工具.exe");
    fx.Shortcut(fx.desktop + L"记事本.lnk", editor, L"/a 参数", icon);
    // This shortcut names an icon that does not exist, so it gets no I- key and its row's icon
    // falls back to the shortcut file itself.
    fx.Shortcut(fx.desktop + L"子目录\\" + trail + L"工具.lnk", tool, L"", fx.targets + L"没有.ico");
    const std::wstring gone = fx.Target(L"已删除.exe");
    fx.Shortcut(fx.desktop + L"失效.lnk", gone);
    // The target is deleted after the shortcut is written, so the shortcut is left pointing at
    // nothing and is passed over without being counted.
    ASSERT_TRUE(DeleteFileW(gone.c_str()));
    // Forty bytes of junk under a .lnk name: this is the one unreadable shortcut, and
    // FirstReadError names it.
    ASSERT_TRUE(gdtest::WriteBytes(fx.desktop + L"损坏.lnk", std::string(40, 'Z')));
    fx.Shortcut(fx.desktop + L"甲\\同名.lnk", fx.Target(L"甲.exe"));
    fx.Shortcut(fx.desktop + L"乙\\同名.lnk", fx.Target(L"乙.exe"));
    // Seven refused names, each counted as skipped. The last is the empty name, which leaves the
    // file called ".lnk".
    for (const wchar_t* bad : {L"A-备份", L"键=值", L"[方括号", L";注释", L"工具IL-1", L"图I-标", L""})
        fx.Shortcut(fx.desktop + bad + L".lnk", editor);
    gdtest::WriteBytes(fx.desktop + L"说明.txt", "x");

    // Favourites: web addresses (one secure), icons.
    fx.Favourite(fx.favorites + L"新闻.url", L"http://news.example/", icon);
    fx.Favourite(fx.favorites + L"链接\\安全.url", L"https://secure.example/");
    fx.Favourite(fx.favorites + L"链接\\搜索.url", L"http://search.example/?q=1");

    // Special folders: four the shell gives, seven it cannot.
    const std::wstring system = fx.root + L"系统", windows = fx.root + L"视窗", data = fx.root + L"应用数据";
    for (const std::wstring& f : {system, windows, data}) rt::ForceDirectories(f);
    // With these three mapped, FolderCount is four, because the favourites folder is also one of
    // the special folders.
    folders.paths[37] = system;
    folders.paths[36] = windows;
    folders.paths[26] = data;

    gd::TImporter& imp = Importer();
    imp.Start();

    EXPECT_FALSE(imp.Importing());
    EXPECT_FALSE(host.importing) << "the buttons are back";
    // Counts follow rows, not keys: 同名 is found twice and counts twice, so there are four files
    // but three item names.
    EXPECT_EQ(imp.LinkCount, 4);
    EXPECT_EQ(imp.FavoriteCount, 3);
    EXPECT_EQ(imp.FolderCount, 4);
    EXPECT_EQ(imp.SkippedCount, 7);
    EXPECT_EQ(imp.UnreadableCount, 1);
    EXPECT_NE(imp.FirstReadError.find(A(L"损坏.lnk")), std::string::npos) << imp.FirstReadError;

    // The raw file is in code page 936.
    const std::string bytes = gdtest::ReadBytes(fx.ListsIni());
    EXPECT_NE(bytes.find(rt::Narrow(L"[软件]", 936)), std::string::npos);
    // The line must appear whole in code page 936 bytes, including the character whose second byte
    // is the "\" byte.
    EXPECT_NE(bytes.find(rt::Narrow(trail + L"工具=" + tool, 936)), std::string::npos);
    EXPECT_EQ(bytes.find("\xEF\xBB\xBF"), std::string::npos);

    rt::IniStore lists = fx.Lists();
    EXPECT_EQ(lists.ReadString(L"Application", L"软件", L""), L"软件");
    EXPECT_EQ(lists.ReadString(L"Application", L"N-软件", L""), L"常用的一些软件.");
    EXPECT_EQ(lists.ReadString(L"Application", L"I-软件", L""), L"Icons\\27.ico");
    EXPECT_EQ(lists.ReadString(L"Web", L"N-收藏夹", L""), L"IE的收藏夹内的网址.");
    EXPECT_EQ(lists.ReadString(L"Web", L"I-收藏夹", L""), L"Icons\\26.ico");
    EXPECT_EQ(lists.ReadString(L"Directory", L"系统目录", L""), L"系统目录");
    EXPECT_EQ(lists.ReadString(L"Directory", L"I-系统目录", L""), L"Icons\\17.ico");

    // Only 记事本 has an A- key, because only it has arguments, and an I- key, because only its icon
    // file exists.
    EXPECT_EQ(Keys(lists, L"软件"),
              Sorted({L"记事本", L"A-记事本", L"I-记事本", trail + L"工具", L"同名"}));
    EXPECT_EQ(lists.ReadString(L"软件", L"记事本", L""), editor);
    EXPECT_EQ(lists.ReadString(L"软件", L"A-记事本", L""), L"/a 参数");
    EXPECT_EQ(lists.ReadString(L"软件", L"I-记事本", L""), icon);
    EXPECT_EQ(lists.ReadString(L"软件", trail + L"工具", L""), tool);

    // The name found twice: two rows, one item, the later one's target.
    std::vector<std::string> twice;
    // Collects the targets of the rows captioned 同名 in the order they were found; the stored value
    // must be the last of them.
    for (const auto& r : host.rows)
        if (r.caption == A(L"同名")) twice.push_back(r.target);
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(A(lists.ReadString(L"软件", L"同名", L"")), twice.back());

    // Only 新闻 had an icon, so only it gets an I- key.
    EXPECT_EQ(Keys(lists, L"收藏夹"), Sorted({L"新闻", L"I-新闻", L"安全", L"搜索"}));
    EXPECT_EQ(lists.ReadString(L"收藏夹", L"安全", L""), L"https://secure.example/");
    EXPECT_EQ(lists.ReadString(L"收藏夹", L"新闻", L""), L"http://news.example/");
    EXPECT_EQ(lists.ReadString(L"收藏夹", L"搜索", L""), L"http://search.example/?q=1");

    // Keys are the folders' own names. The value for 收藏夹 is the favourites path without its
    // trailing backslash.
    EXPECT_EQ(Keys(lists, L"系统目录"), Sorted({L"系统", L"视窗", L"收藏夹", L"应用数据"}));
    EXPECT_EQ(lists.ReadString(L"系统目录", L"视窗", L""), windows);
    EXPECT_EQ(lists.ReadString(L"系统目录", L"收藏夹", L""), rt::ExcludeTrailingBackslash(fx.favorites));

    // Rows: 4 shortcuts, 3 favourites, 4 folders; the icon of a row is its
    // icon file when that exists, else the shortcut itself.
    ASSERT_EQ(host.rows.size(), 11u);
    auto row = std::find_if(host.rows.begin(), host.rows.end(), [](auto& r) { return r.caption == A(L"记事本"); });
    ASSERT_NE(row, host.rows.end());
    EXPECT_EQ(row->arguments, A(L"/a 参数"));
    EXPECT_EQ(row->iconOf, A(icon));
    row = std::find_if(host.rows.begin(), host.rows.end(), [&](auto& r) { return r.caption == A(trail + L"工具"); });
    ASSERT_NE(row, host.rows.end());
    EXPECT_EQ(row->iconOf, A(fx.desktop + L"子目录\\" + trail + L"工具.lnk"));

    // The summary, then ShowList with the three lists.
    ASSERT_EQ(host.infos.size(), 1u);
    // rfind(x, 0) == 0 checks that the summary starts with x: the three blocks come first, in the
    // order desktop, favourites, folders, and the skip and unreadable lines follow them.
    EXPECT_EQ(host.infos[0].rfind(A(L"一键导入完成,如下是信息.\r\n在应用启动分类创建 [软件] 列表\r\n共添加文件: 4 个.\r\n\r\n"
                                    L"在网页启动分类创建 [收藏夹] 列表\r\n共添加网页: 3 个.\r\n\r\n"
                                    L"在目录启动分类创建 [系统目录] 列表\r\n共添加目录: 4 个.\r\n\r\n"),
                                  0),
              0u)
        << host.infos[0];
    EXPECT_NE(host.infos[0].find(A(L"跳过名称或路径无法保存的项目: 7 个.")), std::string::npos);
    EXPECT_NE(host.infos[0].find(A(L"跳过无法读取的快捷方式: 1 个.")), std::string::npos);
    // ShowList names each list written, in the same order, and each key's value is the list's
    // name.
    EXPECT_EQ(fx.Config().ReadSection(L"ShowList"), (std::vector<std::wstring>{L"软件", L"收藏夹", L"系统目录"}));
    EXPECT_EQ(fx.Config().ReadString(L"ShowList", L"收藏夹", L""), L"收藏夹");
}

// Only http and https addresses become web items, and "共添加网页" counts
// only what was written; the others are summed up as skipped.
TEST_F(ImportTest, FavouritesOtherThanWebAddressesAreNeitherWrittenNorCounted) {
    fx.MakeInstallFiles();
    const std::wstring program = fx.Target(L"程序.exe");
    struct Case {
        const wchar_t* name;
        std::wstring url;
        bool written;
    };
    const Case cases[] = {
        {L"网页", L"http://web.example/", true},
        {L"安全", L"HTTPS://secure.example/a", true},
        {L"脚本", L"javascript:alert('http://x')", false},
        {L"本地", L"file:///C:/Windows/notepad.exe", false},
        {L"程序", program, false},
        {L"空", L"", false},
        {L"下载", L"ftp://files.example/", false},
        {L"超长", L"http://long.example/" + std::wstring(3000, L'a'), false},
    };
    std::vector<std::wstring> written;
    // Every favourite not marked as written must be counted as skipped.
    int refused = 0;
    for (const Case& c : cases) {
        fx.Favourite(fx.favorites + c.name + L".url", c.url);
        if (c.written)
            written.push_back(c.name);
        else
            ++refused;
    }
    // Only the favourites box stays ticked, so the rows and SkippedCount come from the favourites
    // alone.
    host.ticked[0] = host.ticked[2] = false;
    gd::TImporter& imp = Importer();
    imp.Start();

    EXPECT_EQ(Keys(fx.Lists(), L"收藏夹"), Sorted(written));
    EXPECT_EQ(imp.FavoriteCount, int(written.size()));
    EXPECT_EQ(imp.SkippedCount, refused);
    EXPECT_EQ(host.rows.size(), written.size());
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_NE(host.infos[0].find(A(L"共添加网页: 2 个.")), std::string::npos) << host.infos[0];
}

TEST_F(ImportTest, NoBoxTickedWritesNothingAndSumsUpInOneLine) {
    fx.MakeInstallFiles();
    fx.Shortcut(fx.desktop + L"记事本.lnk", fx.Target(L"编辑器.exe"));
    host.ticked[0] = host.ticked[1] = host.ticked[2] = false;
    Importer().Start();
    // Both files stay at zero bytes, and the summary is just its opening line.
    EXPECT_EQ(gdtest::ReadBytes(fx.ListsIni()), "");
    EXPECT_EQ(gdtest::ReadBytes(fx.ConfigIni()), "");
    EXPECT_EQ(host.infos, std::vector<std::string>{A(L"一键导入完成,如下是信息.\r\n")});
}

TEST_F(ImportTest, CategoryKeysAreWrittenEvenWhenASourceYieldsNothing) {
    fx.MakeInstallFiles();
    // All boxes are ticked but the desktop and favourites are empty. The only special folder
    // mapped is the favourites folder, so only 系统目录 gets an item.
    Importer().Start();
    rt::IniStore lists = fx.Lists();
    EXPECT_EQ(lists.ReadString(L"Application", L"软件", L""), L"软件");
    EXPECT_EQ(lists.ReadString(L"Web", L"收藏夹", L""), L"收藏夹");
    EXPECT_EQ(lists.ReadString(L"Directory", L"系统目录", L""), L"系统目录");
    // Empty lists get their category key but no section of their own.
    EXPECT_FALSE(lists.SectionExists(L"软件"));
    EXPECT_FALSE(lists.SectionExists(L"收藏夹"));
    // The favourites folder is one of the special folders as well.
    EXPECT_EQ(fx.Config().ReadSection(L"ShowList"), std::vector<std::wstring>{L"系统目录"});
}

TEST_F(ImportTest, StopDuringTheDesktopSearchEndsItAfterTheCurrentEntry) {
    fx.MakeInstallFiles();
    for (const wchar_t* n : {L"一", L"二", L"三", L"四"}) fx.Shortcut(fx.desktop + n + L".lnk", fx.Target(std::wstring(n) + L".exe"));
    fx.Favourite(fx.favorites + L"新闻.url", L"http://news.example/");
    gd::TImporter& imp = Importer();
    int clearsAtStop = -1;
    host.onRow = [&](const gd::ImportRow&) {
        // After the first Stop, StopRequest is non-zero, so Stop is requested only once.
        if (imp.StopRequest() != 0) return;
        imp.Stop();  // the user's Stop, while the search runs below
    };
    host.onInfo = [&] {
        // Start is usable again once the summary is up: it must not nest.
        clearsAtStop = host.clears;
        // The summary arrives while the stopped import is still unwinding below this call. This
        // Start must return without beginning a second import.
        imp.Start();
    };
    imp.Start();

    ASSERT_EQ(host.infos.size(), 1u) << "one summary, from Stop";
    EXPECT_NE(host.infos[0].find(A(L"共添加文件: 1 个.")), std::string::npos) << host.infos[0];
    // clearsAtStop was read before the nested Start, so an unchanged count means that ClearRows
    // was not called again.
    EXPECT_EQ(host.clears, clearsAtStop) << "a nested import began";
    EXPECT_EQ(host.rows.size(), 1u);
    EXPECT_FALSE(host.importing);
    rt::IniStore lists = fx.Lists();
    EXPECT_EQ(lists.ReadSection(L"软件").size(), 1u);
    EXPECT_FALSE(lists.SectionExists(L"Web")) << "the favourites ran after Stop";
    EXPECT_FALSE(lists.SectionExists(L"Directory"));
    EXPECT_EQ(fx.Config().ReadSection(L"ShowList"), std::vector<std::wstring>{L"软件"});

    // The next import runs whole again.
    host.onRow = nullptr;
    host.onInfo = nullptr;
    imp.Start();
    EXPECT_EQ(imp.LinkCount, 4);
    EXPECT_EQ(fx.Lists().ReadSection(L"软件").size(), 4u);
    EXPECT_EQ(fx.Lists().ReadString(L"收藏夹", L"新闻", L""), L"http://news.example/");
}

TEST_F(ImportTest, ClosingDuringTheSearchLetsTheImportUnwindBeforeTheIniGoes) {
    fx.MakeInstallFiles();
    for (const wchar_t* n : {L"一", L"二", L"三"}) fx.Shortcut(fx.desktop + n + L".lnk", fx.Target(std::wstring(n) + L".exe"));
    gd::TImporter& imp = Importer();
    // The flag starts as true, so the check below fails if the hook never ran.
    bool released = true;
    host.onRow = [&](const gd::ImportRow&) {
        if (imp.StopRequest() != 0) return;
        // Abort ends the import the way a closing window does: no summary is shown. The release
        // that follows must be refused while the import is still on the stack.
        imp.Abort();
        released = imp.ReleaseListsIni();
    };
    imp.Start();
    EXPECT_FALSE(released) << "the INI object was freed under the running import";
    EXPECT_TRUE(host.infos.empty()) << "a closing window shows no summary";
    EXPECT_EQ(fx.Lists().ReadSection(L"软件").size(), 1u) << "the entry in hand is finished";
    EXPECT_FALSE(fx.Lists().SectionExists(L"Web"));
    EXPECT_EQ(fx.Config().ReadSection(L"ShowList"), std::vector<std::wstring>{L"软件"});
    // Once Start has returned, the release succeeds and the INI object is gone.
    EXPECT_TRUE(imp.ReleaseListsIni());
    EXPECT_FALSE(imp.HasListsIni());
}

TEST_F(ImportTest, MissingListsIniEndsTheImportSilently) {
    fx.MakeInstallFiles(false, true);
    fx.Shortcut(fx.desktop + L"记事本.lnk", fx.Target(L"编辑器.exe"));
    gd::TImporter& imp = Importer();
    // Without Lists.ini, Start returns without a summary and the buttons stay busy; the file is
    // not created.
    imp.Start();
    EXPECT_TRUE(host.infos.empty());
    EXPECT_TRUE(host.importing) << "the buttons stay until Stop";
    EXPECT_FALSE(rt::FileExists(fx.ListsIni()));
    // Stop produces the summary with zero files and frees the buttons; ShowList is still not
    // written.
    imp.Stop();
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_NE(host.infos[0].find(A(L"共添加文件: 0 个.")), std::string::npos);
    EXPECT_FALSE(host.importing);
    EXPECT_TRUE(fx.Config().ReadSection(L"ShowList").empty());
}

TEST_F(ImportTest, MissingConfigIniGetsNoShowList) {
    fx.MakeInstallFiles(true, false);
    fx.Shortcut(fx.desktop + L"记事本.lnk", fx.Target(L"编辑器.exe"));
    // Without Config.ini the import still writes the items and counts them, and it does not create
    // the file.
    Importer().Start();
    EXPECT_EQ(importer->LinkCount, 1);
    EXPECT_FALSE(rt::FileExists(fx.ConfigIni()));
    EXPECT_EQ(host.infos.size(), 1u);
}

TEST_F(ImportTest, ACounterOfAnUntickedBoxKeepsItsValueForShowList) {
    fx.MakeInstallFiles();
    fx.Shortcut(fx.desktop + L"记事本.lnk", fx.Target(L"编辑器.exe"));
    host.ticked[1] = host.ticked[2] = false;
    gd::TImporter& imp = Importer();
    imp.Start();
    ASSERT_EQ(imp.LinkCount, 1);
    // Config.ini is rewritten empty, which clears ShowList before the second import.
    fx.MakeInstallFiles(false, true);  // ShowList emptied
    host.ticked[0] = false;
    host.ticked[2] = true;
    folders.paths[36] = rt::ExcludeTrailingBackslash(fx.targets);
    // Only the special folders are searched now: id 36 and the favourites folder. LinkCount keeps
    // its 1 from the first import, so 软件 stays in ShowList.
    imp.Start();
    EXPECT_EQ(imp.FolderCount, 2) << "the targets and the favourites folder";
    EXPECT_EQ(fx.Config().ReadSection(L"ShowList"), (std::vector<std::wstring>{L"软件", L"系统目录"}));
    EXPECT_EQ(host.infos.back().find(A(L"共添加文件")), std::string::npos) << "only ticked boxes are summed up";
}

// The launcher keeps Lists.ini and Config.ini in the encoding it found them
// in, and copies a damaged one before it first writes over it: the import
// writes both the same way, whatever another program or an editor left.
TEST_F(ImportTest, BothFilesAreWrittenAsTheLauncherKeepsThemWhateverTheyHeld) {
    const std::wstring target = fx.Target(L"写字板.exe");
    fx.Shortcut(fx.desktop + L"写字板.lnk", target);
    fx.Favourite(fx.favorites + L"新闻.url", L"http://news.example/");
    host.ticked[2] = false;
    for (const corpus::Case& c : corpus::Cases()) {
        SCOPED_TRACE(c.name);
        // Both files get the case's bytes, and any copy left by the previous case is removed
        // first.
        for (const std::wstring& f : {fx.ListsIni(), fx.ConfigIni()}) {
            DeleteFileW((f + L".bak").c_str());
            ASSERT_TRUE(gdtest::WriteBytes(f, c.bytes));
        }
        host.infos.clear();
        host.warnings.clear();
        // A fresh importer for each case, so the files are read anew.
        gd::TImporter imp(nullptr, host, folders, A(fx.program));
        ASSERT_NO_THROW(imp.Start());
        EXPECT_TRUE(host.warnings.empty()) << host.warnings.front();
        ASSERT_EQ(host.infos.size(), 1u);

        // was is the encoding detected in the case's bytes and now the one detected in the file
        // afterwards; they must match.
        rt::TextEncoding was = rt::TextEncoding::Ansi, now = was;
        rt::DecodeText(c.bytes, was);
        struct File {
            std::wstring path, line;
        } files[] = {{fx.ListsIni(), L"写字板=" + target + L"\r\n"}, {fx.ConfigIni(), L"收藏夹=收藏夹\r\n"}};
        for (const File& f : files) {
            SCOPED_TRACE(rt::ToUtf8(f.path));
            const std::string bytes = gdtest::ReadBytes(f.path);
            const std::wstring text = rt::DecodeText(bytes, now);
            EXPECT_EQ(now, was) << "the file changed its encoding";
            // The expected line is encoded the way the file was, without a mark, since it sits
            // inside the file.
            EXPECT_NE(bytes.find(LineBytes(f.line, was)), std::string::npos) << "the import's line is not there";
            if (c.intact) {
                EXPECT_NE(text.find(L"记事本=C:\\Windows\\notepad.exe\r\n"), std::wstring::npos) << "a line was damaged";
                EXPECT_NE(text.find(L"[Settings]\r\nLog=0\r\n"), std::wstring::npos) << "a line was damaged";
            }
            if (c.lossy) {
                // For a damaged input the .bak copy holds exactly the bytes that were there
                // before, and the summary names the copy's path.
                EXPECT_TRUE(gdtest::ReadBytes(f.path + L".bak") == c.bytes) << "no copy was kept of the damaged file";
                EXPECT_NE(host.infos[0].find(A(f.path + L".bak")), std::string::npos) << host.infos[0];
            } else {
                EXPECT_FALSE(rt::FileExists(f.path + L".bak"));
            }
        }
        rt::IniStore lists = fx.Lists(), config = fx.Config();
        EXPECT_EQ(lists.ReadString(L"软件", L"写字板", L""), target);
        EXPECT_EQ(lists.ReadString(L"Application", L"I-软件", L""), L"Icons\\27.ico");
        EXPECT_EQ(config.ReadSection(L"ShowList"), (std::vector<std::wstring>{L"软件", L"收藏夹"}));
    }
}

// A file that another program holds shut is said as a failure; nothing of
// the import is written into it, nor into Config.ini when it is Lists.ini.
TEST_F(ImportTest, AFileHeldByAnotherProgramIsSaidAndLeftAsItWas) {
    const std::wstring target = fx.Target(L"写字板.exe");
    fx.Shortcut(fx.desktop + L"写字板.lnk", target);
    host.ticked[1] = host.ticked[2] = false;
    const std::string before = rt::ToAnsi(corpus::kText);
    struct Case {
        const char* name;
        std::wstring held;
        bool listsWritten;
    } cases[] = {
        {"Lists.ini held", fx.ListsIni(), false},
        {"Config.ini held", fx.ConfigIni(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::wstring& f : {fx.ListsIni(), fx.ConfigIni()}) ASSERT_TRUE(gdtest::WriteBytes(f, before));
        host.infos.clear();
        host.warnings.clear();
        gd::TImporter imp(nullptr, host, folders, A(fx.program));
        {
            // The holder keeps the file shut only until the end of this block, so the reads below
            // see it released.
            corpus::Holder holder(c.held);
            ASSERT_TRUE(holder.Holds());
            EXPECT_NO_THROW(imp.Start());
        }
        EXPECT_FALSE(imp.Importing());
        EXPECT_FALSE(host.importing) << "the buttons are back";
        ASSERT_EQ(host.warnings.size(), 1u);
        // The single warning names the held file.
        EXPECT_NE(host.warnings[0].find(A(c.held)), std::string::npos) << host.warnings[0];
        EXPECT_TRUE(host.infos.empty()) << "a failed import was summed up as done";
        // Config.ini is byte for byte as it was in both cases: either it was held, or Lists.ini
        // failed before it.
        EXPECT_EQ(gdtest::ReadBytes(fx.ConfigIni()), before) << "ShowList names lists that were not written";
        if (c.listsWritten)
            EXPECT_EQ(fx.Lists().ReadString(L"软件", L"写字板", L""), target);
        else
            EXPECT_EQ(gdtest::ReadBytes(fx.ListsIni()), before);
    }
}

// Outside programs may append [AddList] requests to Lists.ini with the
// system's profile functions at any time, also while the importer writes
// it. Each request is either in the file afterwards (its call returned
// TRUE) or refused to its writer, which repeats it: none is written over.
TEST_F(ImportTest, RequestsOtherProgramsAppendWhileTheImportWritesAreNeverLost) {
    fx.MakeInstallFiles();
    // Two desktops in turn, so that every import changes the file.
    const std::wstring other = fx.root + L"桌面二\\";
    fx.Shortcut(fx.desktop + L"工具.lnk", fx.Target(L"甲.exe"));
    fx.Shortcut(other + L"工具.lnk", fx.Target(L"乙.exe"));
    host.ticked[1] = host.ticked[2] = false;
    const std::wstring lists = fx.ListsIni();

    // The writer appends without pause until the imports are done.
    std::atomic<bool> done{false};
    std::atomic<int> refused{0};
    int requests = 0;
    // Runs on its own thread for the whole span of the imports and touches the file only through
    // the profile function.
    std::thread appender([&] {
        while (!done) {
            // The key is built from the success count. A refused write leaves requests unchanged,
            // so the same key is tried again next time: if R1003 is refused, the next write is
            // R1003 again.
            const std::wstring key = L"R" + std::to_wstring(1000 + requests);
            if (WritePrivateProfileStringW(L"AddList", key.c_str(), L"C:\\x.exe", lists.c_str()))
                ++requests;
            else
                ++refused;  // written again next time round
        }
    });
    gd::TImporter& imp = Importer();
    constexpr int kImports = 6;
    // The loop stops early on a warning, and the assertion after the join reports it.
    for (int i = 0; i < kImports && host.warnings.empty(); ++i) {
        // Even rounds use the first desktop (甲.exe) and odd rounds the second (乙.exe); round 5 is
        // the last, so the final value is 乙.exe.
        folders.paths[gd::kDesktopDirectory] = rt::ExcludeTrailingBackslash(i % 2 ? other : fx.desktop);
        imp.Start();
    }
    // The writer is joined before the file is read, so no write is in progress during the checks
    // and requests is final.
    done = true;
    appender.join();
    ASSERT_TRUE(host.warnings.empty()) << host.warnings.front();
    EXPECT_EQ(fx.Lists().ReadString(L"软件", L"工具", L""), fx.targets + L"乙.exe") << "the last import";
    std::vector<std::wstring> lost;
    rt::IniStore disk = fx.Lists();
    // Every request whose call returned TRUE must still be in the file.
    for (int i = 0; i < requests; ++i)
        if (!disk.ValueExists(L"AddList", L"R" + std::to_wstring(1000 + i))) lost.push_back(std::to_wstring(1000 + i));
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << requests << " requests lost over " << kImports
                              << " imports (" << refused << " refused and repeated)";
}

// What an import finds reaches the file at its end, in one write: a file
// read while the search runs is still the one from before.
TEST_F(ImportTest, NothingIsWrittenBeforeTheImportEnds) {
    const std::string before = rt::ToAnsi(corpus::kText);
    ASSERT_TRUE(gdtest::WriteBytes(fx.ListsIni(), before));
    ASSERT_TRUE(gdtest::WriteBytes(fx.ConfigIni(), before));
    for (const wchar_t* n : {L"一", L"二"}) fx.Shortcut(fx.desktop + n + L".lnk", fx.Target(std::wstring(n) + L".exe"));
    std::vector<std::string> seen;
    // The file is read at each row, while the search is still running.
    host.onRow = [&](const gd::ImportRow&) { seen.push_back(gdtest::ReadBytes(fx.ListsIni())); };
    Importer().Start();
    ASSERT_EQ(seen.size(), 3u) << "two shortcuts and the favourites folder";
    for (const std::string& s : seen) EXPECT_EQ(s, before) << "written during the search";
    // The file had one 软件 item before, and the two shortcuts found make three.
    EXPECT_EQ(fx.Lists().ReadSection(L"软件").size(), 3u) << "记事本 of the file and the two found";
}

// Shortcuts as a desktop may hold them, each named by what becomes of it:
// written as an item the launcher shows, refused for its name or values
// (counted as skipped), unreadable (counted, the first one named), or
// passed over without a word (a dead target, a file that is no shortcut).
// Whatever the mix, the import ends, the rest is written, and the file
// reads back cleanly.
TEST_F(ImportTest, HostileShortcutsAreRefusedOrSurvivedOneByOne) {
    fx.MakeInstallFiles();
    enum Outcome { Written, Refused, Unreadable, Passed };
    struct Case {
        const char* what;
        std::wstring file;  // under the desktop
        Outcome outcome;
        std::wstring item{};       // the item's name when written
        std::wstring arguments{};  // given to the shortcut
        std::wstring target{};     // filled in below: a file of its own
    };
    // A 200-character name is within what the store keeps.
    const std::wstring longName(200, L'n');
    std::wstring deep;
    // Twelve folder levels push the shortcut's path past 260 characters.
    for (int i = 0; i < 12; ++i) deep += L"很深的一层文件夹名字" + std::to_wstring(i) + L"\\";
    std::vector<Case> cases = {
        {"a plain name", L"记事本.lnk", Written, L"记事本"},
        {"\"=\" in the name", L"键=值.lnk", Refused},
        {"\"[\" leading the name", L"[节.lnk", Refused},
        {"a name in brackets", L"[全].lnk", Refused},
        {"brackets inside the name", L"中[间]尾].lnk", Written, L"中[间]尾]"},
        {"\";\" leading the name", L";注释.lnk", Refused},
        {"\";\" inside the name", L"分;号.lnk", Written, L"分;号"},
        {"a blank leading the name", L" 前空.lnk", Refused},
        {"\"A-\" in the name", L"A-备份.lnk", Refused},
        {"\"I-\" in the name", L"工I-具.lnk", Refused},
        {"\"IL-\" in the name", L"XIL-1.lnk", Refused},
        {"\"N-\" in the name (a list's mark only)", L"N-备注.lnk", Written, L"N-备注"},
        {"a fixed section's name", L"Application.lnk", Written, L"Application"},
        {"a 200-character name", longName + L".lnk", Written, longName},
        {"a path past 260 characters", deep + L"深.lnk", Written, L"深"},
        {"arguments over two lines", L"两行.lnk", Refused, L"", L"-a\r\n-b"},
        // The shortcut reader takes 259 characters of them: a longer
        // argument would come out cut, and a full one may have been.
        {"arguments of 258 characters", L"参数.lnk", Written, L"参数", std::wstring(258, L'x')},
        {"arguments of 1000 characters", L"长参数.lnk", Refused, L"", std::wstring(1000, L'x')},
        {"\"=\" and \"[\" in the target", L"等号.lnk", Written, L"等号"},
        {"a dead target", L"失效.lnk", Passed},
        {"an empty .lnk", L"空.lnk", Unreadable},
        {"4 KB of junk as .lnk", L"乱码.lnk", Unreadable},
        {"an internet shortcut named .lnk", L"网址.lnk", Unreadable},
        {"a folder named .lnk", L"文件夹.lnk", Passed},
        {"a text file beside them", L"说明.txt", Passed},
        {"a name outside the code page", L"한글.lnk", Unreadable},
    };
    int refused = 0, unreadable = 0, written = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        Case& c = cases[i];
        const std::wstring path = fx.desktop + c.file;
        std::wstring file = L"目标" + std::to_wstring(i) + L".exe";
        // The target's file name holds "=", "[" and ";", which a value may contain.
        if (c.item == L"等号") file = L"a=b[c];d.exe";
        c.target = fx.Target(file);
        // Files that are not shortcuts are written as raw bytes or made as a folder; every other
        // case gets a real shortcut to its own target.
        if (c.file == L"空.lnk") {
            ASSERT_TRUE(gdtest::WriteBytes(path, ""));
        } else if (c.file == L"乱码.lnk") {
            ASSERT_TRUE(gdtest::WriteBytes(path, corpus::Junk(4096)));
        } else if (c.file == L"网址.lnk") {
            ASSERT_TRUE(gdtest::WriteBytes(path, "[InternetShortcut]\r\nURL=http://example.com/\r\n"));
        } else if (c.file == L"文件夹.lnk") {
            ASSERT_TRUE(rt::ForceDirectories(path));
        } else if (c.file == L"说明.txt") {
            ASSERT_TRUE(gdtest::WriteBytes(path, "x"));
        } else {
            fx.Shortcut(path, c.target, c.arguments);
            ASSERT_TRUE(rt::FileExists(path)) << c.what;
        }
        // The target is deleted once the shortcut exists, so the shortcut is left pointing at
        // nothing.
        if (c.file == L"失效.lnk") {
            ASSERT_TRUE(DeleteFileW(c.target.c_str()));
        }
        // The expected counts are tallied from the table's outcome column.
        refused += c.outcome == Refused;
        unreadable += c.outcome == Unreadable;
        written += c.outcome == Written;
    }
    // Junk around them: files of other kinds, and a folder of them.
    for (int i = 0; i < 200; ++i)
        gdtest::WriteBytes(fx.desktop + L"杂物\\" + std::to_wstring(i) + (i % 2 ? L".tmp" : L".dat"),
                           corpus::Junk(64 + i));
    // A special folder whose name the store cannot keep.
    const std::wstring oddFolder = fx.root + L"系=统";
    ASSERT_TRUE(rt::ForceDirectories(oddFolder));
    // A folder name holding "=" is refused and counted as skipped, just as a shortcut name would
    // be.
    folders.paths[37] = oddFolder;
    ++refused;
    // Favourites are off; the special folders stay on, so 系统目录 holds only the favourites folder.
    host.ticked[1] = false;

    gd::TImporter& imp = Importer();
    ASSERT_NO_THROW(imp.Start());
    EXPECT_FALSE(imp.Importing());
    EXPECT_TRUE(host.warnings.empty());
    ASSERT_EQ(host.infos.size(), 1u);

    rt::IniStore raw = fx.Lists();
    // Read as the state means the launcher-style reader took every line without dropping or
    // merging any.
    EXPECT_EQ(raw.State(), rt::LoadState::Read) << "the launcher's reader drops or merges a line";
    vr::ItemStore lists(fx.ListsIni());
    const std::vector<std::wstring> items = lists.Items(L"软件");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int holding = 0;  // items whose value is this case's target
        // Counts every item whose value equals this case's target, so an item written under
        // another name is caught too.
        for (const std::wstring& item : items) holding += lists.ItemValue(L"软件", item) == c.target;
        if (c.outcome == Written) {
            EXPECT_EQ(lists.ItemValue(L"软件", c.item), c.target);
            EXPECT_EQ(lists.ItemArgument(L"软件", c.item), c.arguments);
            EXPECT_EQ(holding, 1);
        } else {
            EXPECT_EQ(holding, 0) << "written";
            // A case that was not written leaves no trace of its target anywhere in the file.
            EXPECT_FALSE(raw.GetText().find(c.target) != std::wstring::npos) << "a key was written for it";
        }
    }
    // The number of items in 软件 equals the number of cases marked Written.
    EXPECT_EQ(int(items.size()), written) << "an item was written that the table does not name";
    EXPECT_EQ(lists.Items(L"系统目录"), std::vector<std::wstring>{L"收藏夹"}) << "the odd folder was written";
    EXPECT_EQ(imp.SkippedCount, refused);
    EXPECT_EQ(imp.UnreadableCount, unreadable);
    EXPECT_NE(host.infos[0].find(A(L"跳过无法读取的快捷方式: ") + std::to_string(unreadable)), std::string::npos)
        << host.infos[0];
}

// Names that meet: the same name in two folders, or the same name in
// another case, leave one item with the value found last, spelt as found
// first; an item already in the list takes the new value in place.
TEST_F(ImportTest, ShortcutsOfTheSameNameLeaveOneItem) {
    fx.MakeInstallFiles();
    // Two existing items; the import must keep them first and update 旧项 in place.
    ASSERT_TRUE(gdtest::WriteBytes(fx.ListsIni(), A(L"[软件]\r\n旧项=C:\\旧.exe\r\n在前=C:\\a.exe\r\n")));
    fx.Shortcut(fx.desktop + L"甲\\同名.lnk", fx.Target(L"甲.exe"));
    fx.Shortcut(fx.desktop + L"乙\\同名.lnk", fx.Target(L"乙.exe"));
    fx.Shortcut(fx.desktop + L"甲\\Tool.lnk", fx.Target(L"t1.exe"));
    fx.Shortcut(fx.desktop + L"乙\\TOOL.lnk", fx.Target(L"t2.exe"));
    fx.Shortcut(fx.desktop + L"旧项.lnk", fx.Target(L"新.exe"));
    host.ticked[1] = host.ticked[2] = false;
    Importer().Start();

    std::vector<std::string> order;  // the targets in the order found
    for (const auto& r : host.rows) order.push_back(r.target);
    ASSERT_EQ(order.size(), 5u);
    // Returns whichever of the two targets comes later in the order found. If 乙.exe is at index 1
    // and 甲.exe at index 0, it returns 乙.exe.
    auto later = [&](const wchar_t* a, const wchar_t* b) {
        auto ia = std::find(order.begin(), order.end(), A(fx.targets + a));
        auto ib = std::find(order.begin(), order.end(), A(fx.targets + b));
        return ia > ib ? fx.targets + a : fx.targets + b;
    };
    std::wstring firstTool;
    // The caption of the first row that matches "tool" when case is ignored; the key must keep
    // this spelling.
    for (const auto& r : host.rows)
        if (firstTool.empty() && rt::SameText(rt::FromAnsi(r.caption), L"tool")) firstTool = rt::FromAnsi(r.caption);
    rt::IniStore lists = fx.Lists();
    const auto keys = lists.ReadSection(L"软件");
    // Five rows become four keys: 旧项, 在前, 同名, and a single key for Tool and TOOL.
    ASSERT_EQ(keys.size(), 4u) << "case differs only: one key";
    EXPECT_EQ(std::vector<std::wstring>(keys.begin(), keys.begin() + 2), (std::vector<std::wstring>{L"旧项", L"在前"}));
    EXPECT_NE(std::find(keys.begin(), keys.end(), L"同名"), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), firstTool), keys.end()) << "spelt as found first";
    EXPECT_EQ(lists.ReadString(L"软件", L"同名", L""), later(L"甲.exe", L"乙.exe"));
    // Whichever spelling was kept, the value is the target found later.
    EXPECT_EQ(lists.ReadString(L"软件", L"tool", L""), later(L"t1.exe", L"t2.exe"));
    EXPECT_EQ(lists.ReadString(L"软件", L"旧项", L""), fx.targets + L"新.exe");
    EXPECT_EQ(lists.ReadString(L"软件", L"在前", L""), L"C:\\a.exe");
}

TEST(StorableName, NamesTheLauncherCannotShowOrKeep) {
    struct Case {
        const wchar_t* name;
        bool ok;
    } cases[] = {
        {L"记事本", true},     {L"N-备注", true},   {L"Tool A", true},   {L"a-b", true},
        {L"", false},          {L"A-备份", false},  {L"工I-具", false},  {L"XIL-1", false},
        {L"键=值", false},     {L"[节", false},     {L";注释", false},   {L"行\r\n", false},
        {L"中[间;", true},     {L" 前空", false},   {L"后空 ", false},   {L"中 空", true},
    };
    // Refused: empty names; "A-", "I-" or "IL-" anywhere in the name; "="; a leading "[" or ";"; a
    // line break; a leading or trailing blank. Accepted: "N-", and "[", ";" or a blank inside the
    // name.
    for (const Case& c : cases) EXPECT_EQ(gd::StorableName(A(c.name)), c.ok) << rt::ToUtf8(c.name);
}

TEST(GdUnits, FileNamesAreCutInUtf16) {
    const std::wstring trail = gdtest::BackslashTrailChar();
    // Only the last extension goes: "名.b.lnk" gives "名.b". The cut is made in UTF-16, so the trail
    // byte of the first character is not taken for a separator.
    EXPECT_EQ(gd::RemoveFileExt(A(L"C:\\目录\\" + trail + L"名.b.lnk")), A(trail + L"名.b"));
    EXPECT_EQ(gd::RemoveFileExt(A(L"C:\\目录\\" + trail)), A(trail));
    // A name that is nothing but an extension yields an empty string.
    EXPECT_EQ(gd::RemoveFileExt("C:\\x\\.lnk"), "");
}

TEST(GdUnits, ProcessRunningComparesTheFileNameInUpperCase) {
    // The test program's own file name: it is running, whatever the case of the name passed in.
    std::wstring self = rt::ExtractFileName(rt::ModuleFileName());
    EXPECT_TRUE(gd::IsProcessRunning(rt::ToAnsi(rt::AsciiUpper(self))));
    EXPECT_TRUE(gd::IsProcessRunning(rt::ToAnsi(rt::AsciiLower(self))));
    EXPECT_FALSE(gd::IsProcessRunning("no-such-program-here.exe"));
}

}  // namespace
