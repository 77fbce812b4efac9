#include <gtest/gtest.h>

#include "runtime/paths.h"
#include "runtime/text.h"

using namespace rt;

TEST(Paths, NameParts) {
    struct Case {
        const wchar_t *path, *name, *dir, *ext;
    } cases[] = {
        {L"C:\\Tools\\a.b.txt", L"a.b.txt", L"C:\\Tools\\", L".txt"},
        {L"C:\\Tools\\readme", L"readme", L"C:\\Tools\\", L""},
        {L"C:\\my.dir\\readme", L"readme", L"C:\\my.dir\\", L""},
        {L"C:file.lnk", L"file.lnk", L"C:", L".lnk"},
        {L"plain", L"plain", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileName(c.path), c.name) << ToUtf8(c.path);
        EXPECT_EQ(ExtractFilePath(c.path), c.dir) << ToUtf8(c.path);
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << ToUtf8(c.path);
    }
    EXPECT_EQ(ChangeFileExt(L"C:\\a\\b.txt", L".ini"), L"C:\\a\\b.ini");
    EXPECT_EQ(IncludeTrailingBackslash(L"C:\\a"), L"C:\\a\\");
    EXPECT_EQ(ExcludeTrailingBackslash(L"C:\\a\\"), L"C:\\a");
    EXPECT_EQ(ExcludeTrailingBackslash(L"C:\\"), L"C:\\");
}

TEST(Paths, ProgramFolderHoldsThisProgram) {
    std::wstring folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    EXPECT_TRUE(FileExists(ModuleFileName()));
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_FALSE(FileExists(folder));
}

TEST(Paths, ForceDirectoriesAndRemoveTree) {
    std::wstring root = MakeTempFolder(L"vt-paths-");
    ASSERT_FALSE(root.empty());
    std::wstring deep = root + L"一\\二\\三";
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(RemoveTree(root));
    EXPECT_FALSE(DirectoryExists(root));
}
