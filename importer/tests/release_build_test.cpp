// The shell folders compiled as the shipped importer compiles them: a folder
// map named by the test variable is not read there.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "gd_import.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace {

TEST(ImporterReleaseBuild, TheFolderMapVariableIsNotRead) {
    const std::wstring folder = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"gd-release"));
    const std::string map = rt::ToAnsi(folder + L"folders.ini");
    const std::string favourites = rt::ToAnsi(folder + L"fixture-favourites");
    ASSERT_TRUE(WritePrivateProfileStringA("Folders", "6", favourites.c_str(), map.c_str()));
    // Through the C runtime too, which is where the importer reads it.
    _putenv_s(gd::kShellFoldersVariable, map.c_str());
    gd::SystemShellFolders folders;
    EXPECT_TRUE(folders.MapFile().empty());
    EXPECT_NE(folders.Path(gd::kFavorites), favourites);
    _putenv_s(gd::kShellFoldersVariable, "");
    rt::RemoveTree(folder);
}

}  // namespace
