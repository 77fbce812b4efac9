/*
 * Checks the rt path helpers: splitting a path into file name, folder and extension, finding the
 * program's own folder, creating and removing nested folders, and spotting names that Windows
 * opens as devices.
 */
#include <gtest/gtest.h>

#include "runtime/paths.h"
#include "runtime/text.h"

using namespace rt;

TEST(Paths, NameParts) {
    // Each case gives a path with its expected name, folder (ending in its separator) and
    // extension. A dot in a folder name does not start an extension, and a drive-relative path
    // keeps only the drive as its folder.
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
    // A drive root keeps its backslash.
    EXPECT_EQ(ExcludeTrailingBackslash(L"C:\\"), L"C:\\");
}

TEST(Paths, ProgramFolderHoldsThisProgram) {
    std::wstring folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    EXPECT_TRUE(FileExists(ModuleFileName()));
    EXPECT_TRUE(DirectoryExists(folder));
    // A folder is not reported as a file.
    EXPECT_FALSE(FileExists(folder));
}

TEST(Paths, ForceDirectoriesAndRemoveTree) {
    std::wstring root = MakeTempFolder(L"vt-paths-");
    ASSERT_FALSE(root.empty());
    // Three levels below the temporary folder, all with non-ASCII names and none existing yet.
    std::wstring deep = root + L"一\\二\\三";
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(RemoveTree(root));
    EXPECT_FALSE(DirectoryExists(root));
}

// The names Windows opens as devices, wherever a name from outside becomes
// a file: a package's entries, a shortcut named after an item.
TEST(Paths, ReservedDeviceNames) {
    const wchar_t* devices[] = {
        L"CON",     L"con",      L"Con.txt",   L"NUL .txt", L"nul.tar.gz", L"AUX ",   L"PRN.",
        L"COM1",    L"com9.log", L"COM0",      L"LPT1",     L"lpt5 .x",    L"CONIN$", L"conout$.txt",
        L"CON:",    L"COM1:x",   L"COM\u00B9", L"com\u00B2.txt", L"LPT\u00B3", L"lpt\u00B9 .dat",
    };
    // Reserved: the bare name in any case, or with an extension, trailing spaces or dots, a colon,
    // COM0, or a superscript digit one to three.
    for (const wchar_t* name : devices) EXPECT_TRUE(IsReservedDeviceName(name)) << ToUtf8(name);
    const wchar_t* files[] = {
        L"",      L"CONSOLE", L"COM10",  L"COM",   L"LPT",       L"COMx",         L"NULL",
        L"xCON",  L"CON_",    L"AUX1",   L"a.CON", L"COM\u2074", L"COM\u00B9\u00B9", L"LPT\u00BD",
        L"CONIN", L"记事本",
    };
    // Not reserved: longer or shorter stems, numbers past 9, superscript four, two superscripts,
    // other signs, and a device name used only as an extension.
    for (const wchar_t* name : files) EXPECT_FALSE(IsReservedDeviceName(name)) << ToUtf8(name);
}
