// The file-information texts against files whose data the test knows: the
// version fixture library, files with set times, sizes and attributes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "kq_fileinfo.h"
#include "launcher/tools/file_info_text.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"

using namespace vr;

namespace {

// Splits at each CRLF. Text after the last break is not returned and fails the check, so every
// block must end with a line break. Empty text gives no lines.
std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t e; (e = text.find(L"\r\n", start)) != std::wstring::npos; start = e + 2)
        lines.push_back(text.substr(start, e - start));
    EXPECT_EQ(start, text.size()) << "the last line must end with a line break";
    return lines;
}

// The folder of the running test program, where the version fixture library is expected to sit.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return rt::ExtractFilePath(path);
}

// The locale's own short date, a blank, its long time.
std::wstring LocaleText(const FILETIME& utc) {
    // UTC is converted to local time, then formatted with the user locale's short date and default
    // time format, which is the form the details block is expected to show.
    FILETIME local;
    SYSTEMTIME st;
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &st);
    wchar_t date[128], time[128];
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 128);
    return std::wstring(date) + L" " + time;
}

// Milliseconds and weekday stay zero.
FILETIME Utc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME st{};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    st.wHour = hour;
    st.wMinute = minute;
    st.wSecond = second;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

class FileInfoTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vt-finfo-"));
        // Stops when the folder comes back as a bare backslash, so Make never writes at a drive
        // root.
        ASSERT_NE(dir_, L"\\");
    }
    void TearDown() override {
        // Read-only flags set by tests are cleared first so RemoveTree can delete the files.
        for (const std::wstring& f : made_) SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_NORMAL);
        rt::RemoveTree(dir_);
    }
    // Writes the given number of 'x' bytes and remembers the path for cleanup.
    std::wstring Make(const std::wstring& name, size_t bytes) {
        std::wstring path = dir_ + name;
        EXPECT_TRUE(rt::WriteFileAtomic(path, std::string(bytes, 'x')));
        made_.push_back(path);
        return path;
    }
    std::wstring dir_;
    std::vector<std::wstring> made_;
};

TEST_F(FileInfoTextTest, VersionBlockOfALibraryShowsItsTenLines) {
    std::wstring dll = ProgramFolder() + L"kq_version_fixture.dll";
    ASSERT_TRUE(rt::FileExists(dll));
    KqOaFile::TkqFileInfo info;
    info.SetFileName(dll);
    // A heading with the file name, then nine "label → value" lines in fixed order.
    EXPECT_EQ(SplitLines(VersionBlock(dll, info)), (std::vector<std::wstring>{
                                                       L"文件 → kq_version_fixture.dll 的信息.",
                                                       L"公司名称 → 快启工作室",
                                                       L"文件说明 → 版本信息测试库",
                                                       L"文件版本 → 1.0.3.27",
                                                       L"内部名称 → kq_version_fixture",
                                                       L"版权所有 → 版权所有 (C) 2024",
                                                       L"商标 → 快启®",
                                                       L"原始文件名 → kq_version_fixture.dll",
                                                       L"产品名称 → 快速启动",
                                                       L"产品版本 → 1.0 测试版",
                                                   }));
}

// With no version resource the block still has ten lines; each value is empty, so every line after
// the heading ends in " → ".
TEST_F(FileInfoTextTest, AFileWithoutVersionDataGetsTheBlockWithEmptyValues) {
    std::wstring exe = Make(L"plain.exe", 10);
    KqOaFile::TkqFileInfo info;
    info.SetFileName(exe);
    std::vector<std::wstring> lines = SplitLines(VersionBlock(exe, info));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], L"文件 → plain.exe 的信息.");
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(lines[i].size() - 3), L" → ") << lines[i];
}

// One line comes only from read-only or hidden alone, with archive (32) tolerated: 33 = 32|1 gives
// the read-only line. Both bits together, any other bit (system 4, 0x80, 0x800, 0x2000), zero or
// INVALID_FILE_ATTRIBUTES give the two "未选择" lines.
TEST(FileInfoAttributes, OnlyPlainReadOnlyOrHiddenWordsGetTheirOwnLine) {
    const std::vector<std::wstring> ro{L"文件属性只读 = 选择"}, hidden{L"文件属性隐藏 = 选择"},
        neither{L"文件属性隐藏 = 未选择", L"文件属性只读 = 未选择"};
    struct Case {
        DWORD word;
        const std::vector<std::wstring>* lines;
    } cases[] = {
        {1, &ro},           {33, &ro},      {2, &hidden},        {34, &hidden},       {3, &neither},
        {35, &neither},     {32, &neither}, {0x80, &neither},    {1 | 4, &neither},   {2 | 0x2000, &neither},
        {0x21 | 0x800, &neither},           {INVALID_FILE_ATTRIBUTES, &neither},
    };
    for (const Case& c : cases) EXPECT_EQ(AttributeLines(c.word), *c.lines) << c.word;
}

TEST_F(FileInfoTextTest, DetailsBlockGivesTimesSizeAttributesAndTheSeparator) {
    std::wstring file = Make(L"说明.txt", 1536);
    const FILETIME written = Utc(2021, 3, 4, 5, 6, 7), accessed = Utc(2022, 8, 9, 10, 11, 12);
    HANDLE h = CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(h, nullptr, &accessed, &written));
    CloseHandle(h);
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));

    std::vector<std::wstring> lines = SplitLines(DetailsBlock(file, false));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], L"文件 → 说明.txt 的信息.");
    EXPECT_EQ(lines[1].rfind(L"文件创建时间 → ", 0), 0u) << lines[1];
    EXPECT_GT(lines[1].size(), std::wstring(L"文件创建时间 → ").size());
    EXPECT_EQ(lines[2], L"文件修改时间 → " + LocaleText(written));
    EXPECT_EQ(lines[3], L"文件访问时间 → " + LocaleText(accessed));
    // 1536 bytes is 1536 / 1024 = 1.50, shown with two decimals and two blanks before KB.
    EXPECT_EQ(lines[4], L"文件大小 → 1.50  KB");
    // Read-only plus archive (0x21) counts as plain read-only.
    EXPECT_EQ(lines[5], L"文件属性只读 = 选择");
    // The separator is '<', 43 dashes and '>'.
    EXPECT_EQ(lines[6], std::wstring(L"<") + std::wstring(43, L'-') + L">");
}

// With omitHeading the block starts at the creation time; read-only plus hidden gives both "未选择"
// lines.
TEST_F(FileInfoTextTest, DetailsWithoutHeadingStartAtTheCreationTimeAndShowBothAttributeLines) {
    std::wstring file = Make(L"both.dat", 100);
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    // Wine keeps the hidden bit in an extended attribute: a file system
    // without them (tmpfs before Linux 6.6) loses it, and the block would
    // rightly show one line for read-only alone.
    const DWORD both = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    ASSERT_EQ(GetFileAttributesW(file.c_str()) & both, both) << "this file system keeps no hidden attribute";
    std::vector<std::wstring> lines = SplitLines(DetailsBlock(file, true));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].rfind(L"文件创建时间 → ", 0), 0u) << lines[0];
    // Below a kilobyte the size is a whole number of bytes with three blanks before the unit.
    EXPECT_EQ(lines[3], L"文件大小 → 100   Byte(s)");
    EXPECT_EQ(lines[4], L"文件属性隐藏 = 未选择");
    EXPECT_EQ(lines[5], L"文件属性只读 = 未选择");
    EXPECT_EQ(lines[6], kFileInfoSeparator);
}

}  // namespace
