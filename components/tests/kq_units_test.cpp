/*
 * Runs table-driven checks of the KqUnits helpers: picking and splitting delimited fields in wide
 * and ANSI forms, quoting command-line parameters, file-size texts, path helpers, day-counted
 * date-time values, file time stamps, icon extraction and shell icons, special folders and
 * web-address checks. The ANSI forms reuse the wide tables by converting every case, so each table
 * serves both forms. Tests that touch files share the TempFolder fixture, which makes a fresh
 * folder, saves the current directory and restores it afterwards, then removes the folder. The
 * icon tests use icon_probe.exe from the program folder and tell its two icons apart by the colour
 * of their centre pixel.
 */
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kq_oafile.h"
#include "kq_units.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

using namespace KqUnits;

namespace {

// n counts fields from 1; an n of 0, a negative n or one past the last field gives an empty field.
struct FieldCase {
    const wchar_t* text;
    const wchar_t* sep;
    int n;
    const wchar_t* expected;
};

// Fields are cut at each full separator from left to right: in "a:::b" with "::", the first two
// colons separate and the third begins the next field.
const FieldCase kFieldCases[] = {
    {L"a|b|c", L"|", 1, L"a"},
    {L"a|b|c", L"|", 2, L"b"},
    {L"a|b|c", L"|", 3, L"c"},
    {L"a|b|c", L"|", 4, L""},
    {L"a|b|c", L"|", 0, L""},
    {L"a|b|c", L"|", -1, L""},
    {L"a::b::c", L"::", 2, L"b"},
    {L"a::b::c", L"::", 3, L"c"},
    {L"a||c", L"|", 2, L""},
    {L"a||c", L"|", 3, L"c"},
    {L"a|", L"|", 2, L""},
    {L"a|", L"|", 3, L""},
    {L"|a", L"|", 1, L""},
    {L"", L"|", 1, L""},
    {L"abc", L"|", 1, L"abc"},
    {L"a:b:", L"::", 1, L"a:b:"},   // a partial separator at the end is text
    {L"aXbxc", L"x", 1, L"aXb"},    // case-sensitive
    {L"a:::b", L"::", 2, L":b"},
    {L"abc", L"", 1, L"abc"},       // no separator: the whole text is the one field
    {L"abc", L"", 2, L""},
    {L"名称|路径|参数", L"|", 2, L"路径"},
};

TEST(DelimitedField, Table) {
    for (const auto& c : kFieldCases)
        EXPECT_EQ(GetDelimitedField(c.text, c.sep, c.n), c.expected)
            << rt::ToUtf8(c.text) << " / " << rt::ToUtf8(c.sep) << " / " << c.n;
}

// Each wide case, converted to the ANSI code page, must give the same field converted the same
// way.
TEST(DelimitedField, AnsiFormGivesTheSameFields) {
    for (const auto& c : kFieldCases)
        EXPECT_EQ(GetDelimitedField(rt::ToAnsi(c.text), rt::ToAnsi(c.sep), c.n), rt::ToAnsi(c.expected))
            << rt::ToUtf8(c.text) << " / " << c.n;
}

struct SplitCase {
    const wchar_t* text;
    const wchar_t* sep;
    std::vector<std::wstring> expected;
};

// There is always one more piece than separators found: empty text is one empty piece, and a lone
// separator gives two.
const SplitCase kSplitCases[] = {
    {L"name|path|arg|icon", L"|", {L"name", L"path", L"arg", L"icon"}},
    {L"name|path|", L"|", {L"name", L"path", L""}},
    {L"no separator", L"|", {L"no separator"}},
    {L"", L"|", {L""}},
    {L"a||b", L"|", {L"a", L"", L"b"}},
    {L"|a", L"|", {L"", L"a"}},
    {L"|", L"|", {L"", L""}},
    {L"a::b::", L"::", {L"a", L"b", L""}},
    {L"a:::b", L"::", {L"a", L":b"}},
    {L"a|b", L"", {L"a|b"}},
    {L"记事本|C:\\记事本.exe", L"|", {L"记事本", L"C:\\记事本.exe"}},
};

TEST(SplitString, Table) {
    for (const auto& c : kSplitCases) {
        // The vector starts with leftovers, so the table also shows that SplitString clears it
        // before filling it.
        TStringArray out{L"left", L"over"};
        SplitString(c.text, c.sep, out);
        EXPECT_EQ(out, c.expected) << rt::ToUtf8(c.text) << " / " << rt::ToUtf8(c.sep);
    }
}

TEST(SplitString, AnsiFormGivesTheSamePieces) {
    for (const auto& c : kSplitCases) {
        TStringArrayA out{"left"};
        SplitString(rt::ToAnsi(c.text), rt::ToAnsi(c.sep), out);
        TStringArrayA expected;
        for (const auto& e : c.expected) expected.push_back(rt::ToAnsi(e));
        EXPECT_EQ(out, expected) << rt::ToUtf8(c.text);
    }
}

// In GBK "讄" is D7 7C: its second byte is "|". The ANSI forms walk by
// whole characters, so the character is never cut at that byte.
TEST(SplitString, AnsiFormNeverCutsAGbkCharacterAtItsTrailByte) {
    const std::string text = "\xD7\x7C|a\xD7\x7C|\x81\x7C";  // 讄|a讄|亅
    ASSERT_EQ(rt::FromAnsi(text), L"\u8B84|a\u8B84|\u4E85");
    TStringArrayA out;
    SplitString(text, "|", out);
    // Three whole pieces come out, where cutting at every 0x7C byte would have made seven.
    EXPECT_EQ(out, (TStringArrayA{"\xD7\x7C", "a\xD7\x7C", "\x81\x7C"}));
    EXPECT_EQ(GetDelimitedField(text, "|", 1), "\xD7\x7C");
    EXPECT_EQ(GetDelimitedField(text, "|", 2), "a\xD7\x7C");
    EXPECT_EQ(GetDelimitedField(text, "|", 3), "\x81\x7C");
    EXPECT_EQ(GetDelimitedField(text, "|", 4), "");
    // a lone lead byte at the very end is kept as it is
    SplitString(std::string("a|\xD7"), "|", out);
    EXPECT_EQ(out, (TStringArrayA{"a", "\xD7"}));
}

TEST(SplitString, SecondCallReplacesTheFirstPieces) {
    TStringArray out;
    SplitString(L"a|b|c|d|e", L"|", out);
    SplitString(L"x|y", L"|", out);
    EXPECT_EQ(out, (TStringArray{L"x", L"y"}));
}

TEST(QuoteParameter, BlanksQuotesAndTrailingBackslashes) {
    // The whole text is wrapped in quotes, an inner quote becomes %22 so it cannot end the
    // argument early, and a trailing backslash is doubled so it does not escape the closing quote.
    EXPECT_EQ(QuoteParameter(L"http://a/b c"), L"\"http://a/b c\"");
    EXPECT_EQ(QuoteParameter(L"http://a/\" --flag"), L"\"http://a/%22 --flag\"");
    EXPECT_EQ(QuoteParameter(L"C:\\dir\\"), L"\"C:\\dir\\\\\"");
}

TEST(FileSizeText, Table) {
    struct Case {
        std::uint32_t size;
        const wchar_t* sep;
        const wchar_t* expected;
    } cases[] = {
        {0, L".", L"0 Byte(s)"},
        {1, L".", L"1   Byte(s)"},
        {1023, L".", L"1023   Byte(s)"},
        {1024, L".", L"1.00  KB"},
        {1029, L".", L"1.00  KB"},
        {1034, L".", L"1.01  KB"},
        {1152, L".", L"1.13  KB"},  // 1.125: half away from zero
        {1536, L".", L"1.50  KB"},
        {1536, L",", L"1,50  KB"},
        {1048575, L".", L"1024.00  KB"},
        {1048576, L".", L"1.00  MB"},
        {1572864, L",", L"1,50  MB"},
        {1073741823, L".", L"1024.00  MB"},
        {1073741824, L".", L"1.00  GB"},
        {0xFFFFFFFFu, L".", L"4.00  GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileSizeText(c.size, c.sep), c.expected) << c.size;
}

// The current directory is saved because GetFullPathTest changes it.
class TempFolder : public testing::Test {
protected:
    void SetUp() override {
        dir_ = rt::MakeTempFolder(L"kqunits");
        ASSERT_FALSE(dir_.empty());
        oldCwd_ = rt::CurrentDirectory();
    }
    void TearDown() override {
        rt::SetCurrentDirectoryPath(oldCwd_);
        rt::RemoveTree(dir_);
    }
    // Writes the given number of 'x' bytes and returns the full path; a failed write is reported,
    // but the path is still returned.
    std::wstring Make(const std::wstring& name, size_t bytes) {
        const std::wstring path = rt::IncludeTrailingBackslash(dir_) + name;
        EXPECT_TRUE(rt::WriteFileAtomic(path, std::string(bytes, 'x')));
        return path;
    }
    std::wstring dir_, oldCwd_;
};

using FormatFileSizeTest = TempFolder;

TEST_F(FormatFileSizeTest, SizesOfRealFiles) {
    const std::wstring sep = LocaleDecimalSeparator();
    EXPECT_EQ(FormatFileSize(Make(L"empty.txt", 0)), L"0 Byte(s)");
    EXPECT_EQ(FormatFileSize(Make(L"small.txt", 1023)), L"1023   Byte(s)");
    // The expected text is built with LocaleDecimalSeparator because FormatFileSize uses the
    // user's separator.
    EXPECT_EQ(FormatFileSize(Make(L"大小.txt", 1536)), L"1" + sep + L"50  KB");
    // A missing file and a folder both read as 0 bytes.
    EXPECT_EQ(FormatFileSize(rt::IncludeTrailingBackslash(dir_) + L"missing.txt"), L"0 Byte(s)");
    EXPECT_EQ(FormatFileSize(dir_), L"0 Byte(s)");  // a folder is no file
}

TEST_F(FormatFileSizeTest, FileOpenElsewhereWithoutSharingStillHasASize) {
    const std::wstring path = Make(L"busy.txt", 2048);
    // The file is held open with share mode 0, so a lookup that had to open it would fail; the
    // expected 2.00 KB shows the size still comes through.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FormatFileSize(path), L"2" + LocaleDecimalSeparator() + L"00  KB");
    CloseHandle(h);
}

TEST(LocaleDecimalSeparator, IsTheUserLocales) {
    wchar_t buf[8] = {};
    ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8), 0);
    EXPECT_EQ(LocaleDecimalSeparator(), buf);
}

TEST(ExtractFileNameNoExt, Table) {
    struct Case {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Tools\\a.b.txt", L"a.b"}, {L"C:\\Tools\\readme", L"readme"},
        {L"C:\\a.b\\readme", L"readme"}, {L"C:x.txt", L"x"},
        {L"name.txt", L"name"},          {L"", L""},
        {L"C:\\Tools\\", L""},           {L"D:\\图标\\工具.exe", L"工具"},
    };
    // Only the last dot of the final path part starts the extension: a dot in a folder name is
    // ignored, and a path that ends in a backslash has no name.
    for (const auto& c : cases) EXPECT_EQ(ExtractFileNameNoExt(c.path), c.expected) << rt::ToUtf8(c.path);
}

using GetFullPathTest = TempFolder;

TEST_F(GetFullPathTest, RelativeAbsoluteEmptyAndLong) {
    ASSERT_TRUE(rt::SetCurrentDirectoryPath(dir_));
    const std::wstring cwd = rt::IncludeTrailingBackslash(rt::CurrentDirectory());
    EXPECT_EQ(GetFullPath(L"x.txt"), cwd + L"x.txt");
    // The ".." is resolved on the text alone; the path need not exist.
    EXPECT_EQ(GetFullPath(L"C:\\a\\..\\b\\c.txt"), L"C:\\b\\c.txt");
    // An empty path gives the literal text ERROR rather than empty text.
    EXPECT_EQ(GetFullPath(L""), L"ERROR");
    // 300 characters is more than MAX_PATH (260), so the result may be longer than that limit.
    const std::wstring longName(300, L'n');
    EXPECT_EQ(GetFullPath(longName), cwd + longName);
}

TEST(DateTime, SystemTimeTable) {
    struct Case {
        WORD y, mo, d, h, mi, s;
        double expected;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},      {1899, 12, 31, 0, 0, 0, 1.0},
        {1900, 1, 1, 18, 0, 0, 2.75},      {2020, 5, 17, 12, 0, 0, 43968.5},
        {1899, 12, 29, 6, 0, 0, -1.25},
    };
    // A value counts days from day 0, with the time of day as a fraction: 18:00 is 0.75, so day 2
    // at 18:00 is 2.75. Before day 0 the fraction adds to the magnitude, so day -1 at 06:00 is
    // -1.25, not -0.75.
    for (const auto& c : cases) {
        SYSTEMTIME st{c.y, c.mo, 0, c.d, c.h, c.mi, c.s, 0};
        EXPECT_DOUBLE_EQ(SystemTimeToDateTime(st), c.expected) << c.y << "-" << c.mo << "-" << c.d;
    }
}

using GetFileDateTimeTest = TempFolder;

TEST_F(GetFileDateTimeTest, EachKindAndTheCurrentTimeOtherwise) {
    const std::wstring path = Make(L"dated.txt", 10);
    // Builds a UTC file time from a local wall-clock time, so GetFileDateTime, which gives local
    // time, returns these same numbers.
    auto fileTime = [](WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
        SYSTEMTIME st{y, mo, 0, d, h, mi, s, 0};
        FILETIME local, utc;
        SystemTimeToFileTime(&st, &local);
        LocalFileTimeToFileTime(&local, &utc);
        return utc;
    };
    const FILETIME created = fileTime(2020, 5, 17, 10, 20, 30);
    const FILETIME written = fileTime(2021, 1, 2, 3, 4, 6);
    const FILETIME accessed = fileTime(2022, 12, 31, 23, 59, 58);
    HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(h, &created, &accessed, &written));
    CloseHandle(h);

    // One second expressed in days; the comparisons allow a tenth of it.
    const double sec = 1.0 / 86400;
    // Not every file system keeps a set creation time: compare with what it kept.
    WIN32_FILE_ATTRIBUTE_DATA fa{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &fa));
    FILETIME localCreated;
    SYSTEMTIME stCreated;
    FileTimeToLocalFileTime(&fa.ftCreationTime, &localCreated);
    FileTimeToSystemTime(&localCreated, &stCreated);
    EXPECT_NEAR(GetFileDateTime(path, 1), SystemTimeToDateTime(stCreated), sec / 10);
    // Kind 1 reads the creation time, 2 the last-write time and 3 the last-access time, following
    // the SetFileTime call above.
    EXPECT_NEAR(GetFileDateTime(path, 2), 44198 + (3 * 3600 + 4 * 60 + 6) * sec, sec / 10);
    EXPECT_NEAR(GetFileDateTime(path, 3), 44926 + (23 * 3600 + 59 * 60 + 58) * sec, sec / 10);

    // Kind 0, kind 4 and any missing file give the current time, checked by bracketing the call
    // with NowDateTime.
    for (auto [p, kind] : {std::pair{path, std::uint8_t{0}}, std::pair{path, std::uint8_t{4}},
                           std::pair{path + L".missing", std::uint8_t{2}}}) {
        const double before = NowDateTime();
        const double got = GetFileDateTime(p, kind);
        const double after = NowDateTime();
        EXPECT_GE(got, before);
        EXPECT_LE(got, after);
    }
}

using ExtractIconsTest = TempFolder;

// Centre pixel of an icon's colour bitmap as 0x00RRGGBB.
unsigned CentrePixel(HICON icon) {
    // Returns 0xFFFFFFFF when the icon has no info; a masked colour can never equal that value.
    ICONINFO ii{};
    if (!GetIconInfo(icon, &ii)) return 0xFFFFFFFF;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 16;
    bi.bmiHeader.biHeight = 16;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    unsigned px[256] = {};
    HDC dc = GetDC(nullptr);
    // Reads the colour bitmap as a 16 by 16, 32-bit bottom-up DIB; index 8*16+8 is near its
    // centre.
    GetDIBits(dc, ii.hbmColor, 0, 16, px, &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    return px[8 * 16 + 8] & 0xFFFFFF;
}

// Icons are saved as the source name without its extension plus _NNN.ico, numbered from 001; the
// name keeps its inner dot and blank, and an existing file with that name is overwritten.
TEST_F(ExtractIconsTest, SavesEveryIconUnderTheSourceName) {
    const std::wstring source = rt::IncludeTrailingBackslash(dir_) + L"图标 工具.v2.exe";
    ASSERT_TRUE(CopyFileW((rt::ProgramFolder() + L"icon_probe.exe").c_str(), source.c_str(), FALSE));
    const std::wstring dest = rt::IncludeTrailingBackslash(dir_) + L"out\\deeper\\";
    const std::wstring first = dest + L"图标 工具.v2_001.ico";
    const std::wstring second = dest + L"图标 工具.v2_002.ico";
    ASSERT_TRUE(rt::ForceDirectories(dest));
    ASSERT_TRUE(rt::WriteFileAtomic(first, "not an icon"));  // overwritten

    EXPECT_EQ(ExtractIconsToFolder(source, dest), 2);
    EXPECT_FALSE(rt::FileExists(dest + L"图标 工具.v2_003.ico"));
    const unsigned expected[] = {0xFF0000, 0x0000FF};  // red, then blue
    int i = 0;
    for (const auto& file : {first, second}) {
        HICON icon = static_cast<HICON>(LoadImageW(nullptr, file.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
        ASSERT_NE(icon, nullptr) << rt::ToUtf8(file);
        EXPECT_EQ(CentrePixel(icon), expected[i++]);
        DestroyIcon(icon);
    }
}

TEST_F(ExtractIconsTest, CreatesTheMissingFolder) {
    const std::wstring dest = rt::IncludeTrailingBackslash(dir_) + L"a\\b";
    // dest has no trailing backslash, yet the icons are written inside it as its files.
    EXPECT_EQ(ExtractIconsToFolder(rt::ProgramFolder() + L"icon_probe.exe", dest), 2);
    EXPECT_TRUE(rt::FileExists(dest + L"\\icon_probe_001.ico"));
}

TEST_F(ExtractIconsTest, FileWithoutIconsGivesZeroAndNoFolder) {
    const std::wstring text = Make(L"plain.txt", 100);
    const std::wstring dest = rt::IncludeTrailingBackslash(dir_) + L"none\\";
    // Neither a file without icons nor a missing file creates the folder.
    EXPECT_EQ(ExtractIconsToFolder(text, dest), 0);
    EXPECT_EQ(ExtractIconsToFolder(rt::IncludeTrailingBackslash(dir_) + L"missing.exe", dest), 0);
    EXPECT_FALSE(rt::DirectoryExists(dest));
}

TEST_F(ExtractIconsTest, FolderThatCannotBeMadeRaises) {
    const std::wstring blocker = Make(L"blocker", 1);
    // A file sits where a folder is needed, so the folder cannot be made and rt::Exception is
    // thrown instead of a count being returned.
    EXPECT_THROW(ExtractIconsToFolder(rt::ProgramFolder() + L"icon_probe.exe", blocker + L"\\sub"), rt::Exception);
}

TEST(SpecialFolder, ExistingFolderInBothForms) {
    const std::wstring appData = GetSpecialFolderPath(CSIDL_APPDATA);
    ASSERT_FALSE(appData.empty());
    EXPECT_TRUE(rt::DirectoryExists(appData));
    EXPECT_EQ(GetSpecialFolderPathA(CSIDL_APPDATA), rt::ToAnsi(appData));
    // An id that names no folder yields empty text in both forms.
    EXPECT_EQ(GetSpecialFolderPath(0x7E), L"");
    EXPECT_EQ(GetSpecialFolderPathA(0x7E), "");
}

using ShellIconTest = TempFolder;

TEST_F(ShellIconTest, AnsiAndWideIndexAgreeOnAChineseName) {
    const std::wstring path = Make(L"说明.txt", 5);
    const int wide = GetSysIconIndex(path);
    EXPECT_GE(wide, 0);
    // The Chinese name has to survive conversion to the ANSI code page for the two indexes to
    // match.
    EXPECT_EQ(GetSysIconIndexA(rt::ToAnsi(path)), wide);
}

TEST(ShellIcon, FileIconHandleIsOwnedByTheCaller) {
    HICON icon = GetFileIconHandle(rt::ProgramFolder() + L"icon_probe.exe");
    ASSERT_NE(icon, nullptr);
    ICONINFO ii{};
    // GetIconInfo hands back bitmaps that the caller must delete, and the icon itself must then go
    // with DestroyIcon.
    EXPECT_TRUE(GetIconInfo(icon, &ii));
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    EXPECT_TRUE(DestroyIcon(icon));
}

namespace {

// Centre pixel of an icon of any size as 0x00RRGGBB.
unsigned IconCentre(HICON icon) {
    ICONINFO ii{};
    if (!GetIconInfo(icon, &ii)) return 0xFFFFFFFF;
    BITMAP bm{};
    GetObjectW(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof(bm), &bm);
    // A monochrome icon has no colour bitmap and its mask is twice the icon's height, so h is
    // halved; its pixels are never read and stay 0.
    const int w = bm.bmWidth, h = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height asks for top-down rows, so row h/2 is the middle row counting from the
    // top.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<unsigned> px(static_cast<size_t>(w) * h);
    HDC dc = GetDC(nullptr);
    if (ii.hbmColor) GetDIBits(dc, ii.hbmColor, 0, h, px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    return px.empty() ? 0xFFFFFFFF : px[(h / 2) * w + w / 2] & 0xFFFFFF;
}

}  // namespace

// A shortcut's icon is the one the shell shows for it on Windows: the icon
// the link names, else its target's; never the link mark alone.
TEST_F(ShellIconTest, AShortcutShowsTheIconItNamesOrElseItsTargets) {
    // The shortcut writer and the shell icon lookup run on this thread with COM in
    // apartment-threaded mode.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const std::wstring probe = rt::ProgramFolder() + L"icon_probe.exe";  // red, then blue
    struct Case {
        const wchar_t* name;
        std::wstring iconFile;
        int iconIndex;
        unsigned colour;
    } cases[] = {
        {L"程序.lnk", L"", 0, 0xFF0000},
        {L"named.lnk", probe, 1, 0x0000FF},
        {L"gone icon.lnk", rt::IncludeTrailingBackslash(dir_) + L"gone.ico", 0, 0xFF0000},
    };
    for (const Case& c : cases) {
        const std::wstring link = rt::IncludeTrailingBackslash(dir_) + c.name;
        KqOaFile::LINK_FILE_INFO info;
        info.Target = probe;
        info.IconLocation = c.iconFile;
        info.IconIndex = c.iconIndex;
        KqOaFile::TkqLink().SetLinkInfo(link, info);
        ASSERT_TRUE(rt::FileExists(link)) << rt::ToUtf8(c.name);
        HICON icon = GetFileIconHandle(link);
        ASSERT_NE(icon, nullptr) << rt::ToUtf8(c.name);
        EXPECT_EQ(IconCentre(icon), c.colour) << rt::ToUtf8(c.name);
        DestroyIcon(icon);
    }
    CoUninitialize();
}

// The schemes and characters are the news window's table; here the length:
// an address the shell would not take is no web address.
TEST(IsWebAddress, AtMostTheLengthTheShellTakes) {
    const std::wstring head = L"http://example.com/";
    struct Case {
        std::size_t length;
        bool web;
    };
    // Exactly kMaxWebAddressLength characters is still accepted and one more is refused; 5 << 20
    // characters checks a very long input.
    for (const Case& c : {Case{head.size(), true}, Case{kMaxWebAddressLength, true},
                          Case{kMaxWebAddressLength + 1, false}, Case{5u << 20, false}}) {
        // Pads with 'a' after the scheme and host until the case's length is reached.
        std::wstring address = head + std::wstring(c.length - head.size(), L'a');
        EXPECT_EQ(IsWebAddress(address), c.web) << c.length;
    }
    EXPECT_TRUE(IsWebAddress(L"HTTPS://example.com"));
    // A text that merely contains an http address is not itself a web address.
    EXPECT_FALSE(IsWebAddress(L"javascript:alert('http://x')"));
}

}  // namespace
