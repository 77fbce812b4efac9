// The item menu's enabling table and its shell actions: shortcut files
// (safe names, no silent overwrite), Explorer's parameters, icon extraction.
#include "itemmenu/item_actions.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <set>
#include <stdexcept>

#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace {

using namespace vr::itemmenu;

// '1' on, '0' off, 'K' left as it was; entries 0 to 18.
std::string Pattern(const Enabling& e) {
    // Turns each entry's state into one character so that a whole table row compares as a string.
    std::string s;
    for (State st : e.entries) s += st == State::On ? '1' : st == State::Off ? '0' : 'K';
    return s;
}

// For kind 2 with a selection, "10011K..." has Execute on, RunShow and OpenDir off because the
// item is web, and index 9 still on with the browser caption.
TEST(ItemMenuEnabling, TableBySelectionKindAndCutBuffer) {
    struct Case {
        unsigned kind;
        bool selected, cutEmpty;
        const char* pattern;  // index 0123456789012345678
        const wchar_t* caption;
    } cases[] = {
        {1, true, true, "11111K1011111111111", L"更改参数"},
        {1, true, false, "11111K0111111111111", L"更改参数"},
        {2, true, true, "10011K1011110001111", L"更改浏览器"},
        {3, true, true, "11011K1010110001111", L""},  // caption left as it was
        {3, true, false, "11011K0110110001111", L""},
        {2, false, true, "00000K0000000000000", L"更改浏览器"},
        {2, false, false, "00000K0100000000000", L"更改浏览器"},
        {1, false, true, "00000K0000000000000", L"更改参数"},
        {3, false, false, "00000K0100000000000", L"更改参数"},
    };
    // Case 3 with a selection expects an empty caption, meaning Update keeps entry 9's previous
    // text.
    for (const Case& c : cases) {
        Enabling e = ItemMenuEnabling(c.kind, c.selected, c.cutEmpty);
        EXPECT_EQ(Pattern(e), c.pattern) << "kind " << c.kind << " selected " << c.selected << " empty " << c.cutEmpty;
        EXPECT_EQ(e.changeArgCaption, c.caption) << "kind " << c.kind << " selected " << c.selected;
    }
}

// "..\..\evil" becomes ".._.._evil" and then "____evil"; "tail. . " loses its trailing dots and
// blanks; "..." becomes "_." and then "_"; "COM10" is not a device name and stays.
TEST(ShortcutNames, UnsafeCharactersAndDeviceNames) {
    struct Case {
        const wchar_t *name, *safe;
    } cases[] = {
        {L"记事本", L"记事本"},         {L"a\\b/c:d", L"a_b_c_d"},   {L"..\\..\\evil", L"____evil"},
        {L"x*y?\"<>|", L"x_y_____"},   {L"tail. . ", L"tail"},      {L"CON", L"_CON"},
        {L"com3.txt", L"_com3.txt"},   {L"COM10", L"COM10"},        {L"", L"_"},
        {L"...", L"_"},                {L"tab\there", L"tab_here"}, {L"LPT\u00B2", L"_LPT\u00B2"},
        {L"nul .txt", L"_nul .txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
}

TEST(ShortcutNames, ExistingFileGetsANumberedName) {
    // a.lnk and a (2).lnk exist, so a gets the number 3 while b keeps its plain name.
    std::set<std::wstring> there = {L"D:\\f\\a.lnk", L"D:\\f\\a (2).lnk"};
    auto exists = [&](const std::wstring& f) { return there.count(f) > 0; };
    EXPECT_EQ(FreeFileName(L"D:\\f\\", L"b", L".lnk", exists), L"D:\\f\\b.lnk");
    EXPECT_EQ(FreeFileName(L"D:\\f\\", L"a", L".lnk", exists), L"D:\\f\\a (3).lnk");
}

TEST(ShortcutPlan, WebItemProgramAndFolder) {
    // The file test knows only the program and its icon, so the web item's icon and the folder
    // item's path count as missing.
    auto exists = [](const std::wstring& f) { return f == L"C:\\p\\run.exe" || f == L"C:\\p\\run.ico"; };
    // The folder does not exist, so the lookup for a free name finds nothing and the plain names
    // are expected.
    ShortcutFile web = PlanItemShortcut(L"C:\\no-such-folder\\", {L"站", L"Http://a.example/", L"C:\\b.exe", L"C:\\none.ico"}, exists);
    EXPECT_TRUE(web.url);
    EXPECT_EQ(web.file, L"C:\\no-such-folder\\站.url");
    EXPECT_EQ(web.urlInfo.URL, L"Http://a.example/");
    EXPECT_EQ(web.urlInfo.IconFile, L"");
    ShortcutFile app = PlanItemShortcut(L"C:\\no-such-folder\\", {L"run", L"C:\\p\\run.exe", L"-q", L"C:\\p\\run.ico"}, exists);
    EXPECT_FALSE(app.url);
    EXPECT_EQ(app.file, L"C:\\no-such-folder\\run.lnk");
    EXPECT_EQ(app.link.Target, L"C:\\p\\run.exe");
    EXPECT_EQ(app.link.WorkingDirectory, L"C:\\p\\");
    EXPECT_EQ(app.link.Arguments, L"-q");
    EXPECT_EQ(app.link.IconLocation, L"C:\\p\\run.ico");
    ShortcutFile dir = PlanItemShortcut(L"C:\\no-such-folder\\", {L"文档", L"C:\\docs", L"", L""}, exists);
    // C:\docs is not a known file, so the working directory is the path itself rather than its
    // parent.
    EXPECT_EQ(dir.link.WorkingDirectory, L"C:\\docs");
}

class ShortcutFiles : public testing::Test {
protected:
    // COM is set up once for the suite, since the link object that reads shortcuts back needs it
    // on this thread.
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    // Each test gets a fresh temporary folder, removed afterwards, so numbered names from one test
    // cannot affect another.
    void SetUp() override { folder_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-itemmenu")); }
    void TearDown() override { rt::RemoveTree(folder_); }
    std::wstring folder_;
};

TEST_F(ShortcutFiles, WrittenFilesReadBack) {
    // The running test executable is a target that exists, so the shortcut's working directory
    // becomes its folder.
    std::wstring exe = rt::ModuleFileName();
    ASSERT_TRUE(WriteItemShortcut(folder_, {L"程序", exe, L"-a b", L""}));
    KqOaFile::TkqLink link;
    KqOaFile::LINK_FILE_INFO info;
    link.GetLinkInfo(folder_ + L"程序.lnk", info);
    EXPECT_TRUE(rt::SameText(info.Target, exe));
    EXPECT_EQ(info.Arguments, L"-a b");
    // A trailing backslash is added to the read-back directory before comparing, since
    // ExtractFilePath's result ends with one.
    EXPECT_TRUE(rt::SameText(rt::IncludeTrailingBackslash(info.WorkingDirectory), rt::ExtractFilePath(exe)));

    ASSERT_TRUE(WriteItemShortcut(folder_, {L"网站", L"http://w.example/", L"", L""}));
    KqOaFile::URL_FILE_INFO url;
    link.GetUrlInfo(folder_ + L"网站.url", url);
    EXPECT_EQ(url.URL, L"http://w.example/");
}

TEST_F(ShortcutFiles, UnsafeNameStaysInsideTheFolderAndNothingIsOverwritten) {
    std::wstring sub = folder_ + L"out\\";
    ASSERT_TRUE(rt::ForceDirectories(sub));
    // a.url exists beforehand, so the second shortcut must take a numbered name instead of
    // replacing it.
    ASSERT_TRUE(rt::WriteFileAtomic(sub + L"a.url", "keep"));
    ASSERT_TRUE(WriteItemShortcut(sub, {L"..\\..\\x:y", L"http://e.example/", L"", L""}));
    EXPECT_TRUE(rt::FileExists(sub + L"____x_y.url"));
    // The ".." parts became underscores, so nothing was written above sub.
    EXPECT_FALSE(rt::FileExists(folder_ + L"x.url"));
    ASSERT_TRUE(WriteItemShortcut(sub, {L"a", L"http://a.example/", L"", L""}));
    std::string kept;
    ASSERT_TRUE(rt::ReadFileBytes(sub + L"a.url", kept));
    EXPECT_EQ(kept, "keep");
    EXPECT_TRUE(rt::FileExists(sub + L"a (2).url"));
}

TEST(ExplorerParameters, PathIsQuoted) {
    EXPECT_EQ(ExplorerSelectParameters(L"C:\\a b,c\\x.exe"), L"/n,/select,\"C:\\a b,c\\x.exe\"");
}

TEST(IconExtraction, FailuresAreReportedNotRaised) {
    std::vector<std::wstring> seen;
    auto extract = [&](const std::wstring& p, const std::wstring& f) -> int {
        seen.push_back(p + L"|" + f);
        // The middle path throws, so the report must still cover the third file, and seen must
        // hold all three calls.
        if (p == L"C:\\bad.dll") throw rt::Exception(L"无法写入");
        return p == L"C:\\two.exe" ? 2 : 0;
    };
    IconReport r;
    ASSERT_NO_THROW(r = ExtractIcons({L"C:\\two.exe", L"C:\\bad.dll", L"C:\\none.exe"}, L"D:\\out\\", extract));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(r.total, 2);
    // none.exe returned 0 and still gets its line; bad.dll appears only in failures, along with
    // the exception's text.
    EXPECT_EQ(r.message, L"文件 → two.exe 下共有: 2 个图标.\r\n文件 → none.exe 下共有: 0 个图标.\r\n");
    EXPECT_NE(r.failures.find(L"bad.dll"), std::wstring::npos);
    EXPECT_NE(r.failures.find(L"无法写入"), std::wstring::npos);

    // Only C:\gone.exe counts as missing, showing that a .txt is refused though it exists and a
    // missing .exe is refused too.
    auto exists = [](const std::wstring& f) { return f != L"C:\\gone.exe"; };
    EXPECT_TRUE(HasExtractableIcons(L"C:\\a.EXE", exists));
    EXPECT_TRUE(HasExtractableIcons(L"C:\\a.dll", exists));
    EXPECT_FALSE(HasExtractableIcons(L"C:\\a.txt", exists));
    EXPECT_FALSE(HasExtractableIcons(L"C:\\gone.exe", exists));
}

}  // namespace
