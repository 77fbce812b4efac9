// Which reported paths earn a prompt, and the row a shortcut becomes.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <string>
#include <vector>

#include "launcher/shortcutprompt/prompt_rules.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"

using namespace vr;

namespace {

// Each test gets its own temporary folder, made in SetUp and removed with all its files in
// TearDown.
class PromptRulesTest : public ::testing::Test {
protected:
    // COM is initialized once for the suite's thread and released after its last test, around
    // every test's shortcut reading and writing.
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }
    void SetUp() override {
        dir_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vt-prompt-"));
        // A lone backslash means no folder name came back; the test stops before any file is
        // written relative to it.
        ASSERT_NE(dir_, L"\\");
    }
    void TearDown() override { rt::RemoveTree(dir_); }
    // Writes a file of the given bytes in the test folder and returns its full path; a failed
    // write is reported, but the path is still returned and the test goes on.
    std::wstring Make(const std::wstring& name, const std::string& bytes = "x") {
        std::wstring path = dir_ + name;
        EXPECT_TRUE(rt::WriteFileAtomic(path, bytes));
        return path;
    }
    std::wstring dir_;
};

// Each step reports one path to a single gate and checks both its answer and the last path it
// keeps afterwards, so every row depends on the rows before it.
TEST_F(PromptRulesTest, EachReportedPathEarnsAPromptOrNotAndMovesTheLastPath) {
    const std::wstring a = Make(L"编辑器.lnk"), b = Make(L"站点.url"), txt = Make(L"readme.txt");
    const std::wstring upper = dir_ + L"编辑器.LNK";  // differs in case only; the same file underneath
    // A folder whose name ends in .lnk, to show that the extension alone earns no prompt.
    ASSERT_TRUE(CreateDirectoryW((dir_ + L"folder.lnk").c_str(), nullptr));
    struct Step {
        std::wstring path;
        bool prompt;
        std::wstring lastAfter;
    };
    // Read row by row: an existing file with a shortcut extension prompts unless it equals the
    // last path exactly; any existing file becomes the last path; a missing path, a folder or an
    // empty path changes nothing.
    const std::vector<Step> steps = {
        {a, true, a},
        {a, false, a},                    // the same path twice in a row
        {b, true, b},
        {a, true, a},                     // another path in between: again
        {upper, true, upper},             // letter case counts
        {txt, false, txt},                // no shortcut, but the last path now
        {upper, true, upper},
        {dir_ + L"gone.lnk", false, upper},   // missing: the last path stays
        {dir_ + L"folder.lnk", false, upper}, // a folder is no file
        {L"", false, upper},
    };
    PromptGate gate;
    // A new gate has no last path yet, so the first shortcut reported prompts.
    EXPECT_EQ(gate.LastPromptedPath(), L"");
    for (const Step& s : steps) {
        EXPECT_EQ(gate.Examine(s.path), s.prompt) << s.path;
        EXPECT_EQ(gate.LastPromptedPath(), s.lastAfter) << s.path;
    }
}

// The link is written by one TkqLink and read back through a second one.
TEST_F(PromptRulesTest, ALinkGivesItsTargetArgumentsAndIconLocation) {
    std::wstring exe = Make(L"tool.exe", "MZ");
    std::wstring lnk = dir_ + L"我的 工具.v2.lnk";
    KqOaFile::TkqLink writer;
    KqOaFile::LINK_FILE_INFO made;
    made.Target = exe;
    made.Arguments = L"--fast";
    made.IconLocation = exe;
    made.WorkingDirectory = dir_;
    writer.SetLinkInfo(lnk, made);
    ASSERT_TRUE(rt::FileExists(lnk));

    KqOaFile::TkqLink reader;
    std::wstring name;
    KqOaFile::LINK_FILE_INFO info;
    ASSERT_TRUE(ReadShortcutRow(lnk, reader, name, info));
    // The row name drops only the last extension; the space and the inner .v2 stay.
    EXPECT_EQ(name, L"我的 工具.v2");
    // Targets are compared ordinally and ignoring case, so they may differ in letter case only.
    EXPECT_TRUE(CompareStringOrdinal(info.Target.c_str(), -1, exe.c_str(), -1, TRUE) == CSTR_EQUAL) << info.Target;
    EXPECT_EQ(info.Arguments, L"--fast");
    EXPECT_TRUE(CompareStringOrdinal(info.IconLocation.c_str(), -1, exe.c_str(), -1, TRUE) == CSTR_EQUAL)
        << info.IconLocation;
}

TEST_F(PromptRulesTest, AnInternetShortcutGivesItsAddressAsTargetAndNoArgument) {
    std::wstring url = dir_ + L"首页.url";
    // Written in the ANSI code page, as the shell writes them.
    ASSERT_TRUE(rt::WriteFileAtomic(url, rt::EncodeText(L"[InternetShortcut]\r\nURL=http://example.com/主页\r\n"
                                                        L"IconFile=C:\\web.ico\r\nIconIndex=2\r\n",
                                                        rt::TextEncoding::Ansi)));
    KqOaFile::TkqLink reader;
    std::wstring name;
    KqOaFile::LINK_FILE_INFO info;
    // Preset so that the check below shows reading a .url empties the arguments rather than
    // leaving them.
    info.Arguments = L"stale";
    ASSERT_TRUE(ReadShortcutRow(url, reader, name, info));
    EXPECT_EQ(name, L"首页");
    EXPECT_EQ(info.Target, L"http://example.com/主页");
    EXPECT_EQ(info.Arguments, L"");
    EXPECT_EQ(info.IconLocation, L"C:\\web.ico");
    EXPECT_EQ(info.IconIndex, 2);
}

TEST_F(PromptRulesTest, APathThatIsNoLongerAShortcutFileGivesNoRow) {
    KqOaFile::TkqLink reader;
    // A missing shortcut, a plain text file and the folder itself; each must return false.
    for (const std::wstring& path : {dir_ + L"gone.lnk", Make(L"a.txt"), dir_}) {
        std::wstring name = L"kept";
        KqOaFile::LINK_FILE_INFO info;
        info.Target = L"kept";
        EXPECT_FALSE(ReadShortcutRow(path, reader, name, info)) << path;
        // On false, neither the name nor the info is touched.
        EXPECT_EQ(name, L"kept");
        EXPECT_EQ(info.Target, L"kept");
    }
}

}  // namespace
