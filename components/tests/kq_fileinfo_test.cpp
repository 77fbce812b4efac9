/*
 * Tests TkqFileInfo, which after SetFileName holds a file's version strings from the first
 * translation of its version resource, its size as text, and its three times as locale text. The
 * fixture library beside the test program supplies known strings. The FileTimes fixture copies
 * that library and sets its times, so the times can be checked against the file's own handle.
 * Table tests cover the static helpers VersionNumber, SizeText, FileSizeText and
 * StringFileInfoPath, and the ReadVersionResource hook is swapped to make the resource unreadable.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "kq_fileinfo.h"
#include "kq_test_util.h"
#include "runtime/paths.h"
#include "runtime/text.h"

using KqOaFile::TkqFileInfo;

namespace {

std::wstring Fixture() { return rt::ProgramFolder() + L"kq_version_fixture.dll"; }

TEST(FileInfo, ChineseVersionStringsOfTheFirstTranslation) {
    ASSERT_TRUE(rt::FileExists(Fixture()));
    TkqFileInfo info;
    info.SetFileName(Fixture());
    EXPECT_EQ(info.CompanyName(), L"快启工作室");
    EXPECT_EQ(info.FileDescription(), L"版本信息测试库");
    EXPECT_EQ(info.FileVersion(), L"1.0.3.27");
    // The numeric form is the last dot-separated part of FileVersion: 27 from 1.0.3.27.
    EXPECT_EQ(info.FileVersionAsNumeric(), 27);
    EXPECT_EQ(info.InternalName(), L"kq_version_fixture");
    EXPECT_EQ(info.LegalCopyright(), L"版权所有 (C) 2024");
    EXPECT_EQ(info.LegalTrademarks(), L"快启®");
    EXPECT_EQ(info.OriginalFilename(), L"kq_version_fixture.dll");
    EXPECT_EQ(info.ProductName(), L"快速启动");
    EXPECT_EQ(info.ProductVersion(), L"1.0 测试版");
    EXPECT_EQ(info.Comments(), L"仅供测试");
    // SubBlock is the query path for Comments under the first translation, with language and code
    // page in upper-case hex.
    EXPECT_EQ(info.SubBlock(), L"\\StringFileInfo\\080404B0\\Comments");
    EXPECT_EQ(info.FileSize(), TkqFileInfo::FileSizeText(Fixture()));
    // The fixture's size is expected in the KB range, written with three blanks before the unit.
    EXPECT_TRUE(rt::EndsWith(info.FileSize(), L"   KB")) << rt::ToUtf8(info.FileSize());
}

// The three times of a file as the user's locale writes them, read straight
// from the file's handle: short date, a blank, long time.
std::wstring TimeText(const FILETIME& utc) {
    FILETIME local;
    SYSTEMTIME st;
    // File times are kept in UTC; converting them to local first makes the text match what the
    // component shows.
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &st);
    wchar_t date[128] = L"", time[128] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 128);
    return std::wstring(date) + L" " + time;
}

FILETIME At(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
    // The day-of-week field is left 0, which SystemTimeToFileTime ignores; the fields are taken as
    // UTC.
    SYSTEMTIME st{y, mo, 0, d, h, mi, s, 0};
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

// A copy of the fixture with a last-write time far back and a last-access
// time an hour ago, in whole seconds, so that a swapped kind shows.
class FileTimes : public testing::Test {
protected:
    void SetUp() override {
        path = tmp.path + L"版本.dll";
        ASSERT_TRUE(CopyFileW(Fixture().c_str(), path.c_str(), FALSE));
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER a{{now.dwLowDateTime, now.dwHighDateTime}};
        // Cuts the 100-nanosecond count to whole seconds and goes back 3600 of them, so the access
        // time is an hour old with no fraction.
        a.QuadPart = (a.QuadPart / 10000000ULL - 3600) * 10000000ULL;
        FILETIME access{a.LowPart, a.HighPart}, write = At(2020, 5, 6, 7, 8, 9);
        HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // Creation time is passed as null and stays as the copy made it; only access and write are
        // set.
        ASSERT_TRUE(SetFileTime(h, nullptr, &access, &write));
        CloseHandle(h);
    }
    void ExpectTimesOf(const TkqFileInfo& info) {
        FILETIME c, a, w;
        HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                               nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(GetFileTime(h, &c, &a, &w));
        CloseHandle(h);
        // Guards the test itself: if write and access formatted alike, a swap of ModifiedTime and
        // AccessedTime would pass unnoticed.
        ASSERT_NE(TimeText(w), TimeText(a));
        EXPECT_EQ(info.CeartedTime(), TimeText(c));
        EXPECT_EQ(info.ModifiedTime(), TimeText(w));
        EXPECT_EQ(info.AccessedTime(), TimeText(a));
    }
    kqtest::TempFolder tmp;
    std::wstring path;
};

TEST_F(FileTimes, TimeTextsAreTheFileTimesInTheUsersFormat) {
    TkqFileInfo info;
    info.SetFileName(path);
    ASSERT_EQ(info.FileVersion(), L"1.0.3.27");
    ExpectTimesOf(info);
}

// A version resource that is there but cannot be read leaves the version
// strings empty; the size and the times are still filled.
TEST_F(FileTimes, UnreadableVersionResourceStillGivesSizeAndTimes) {
    // ReadVersionResource is a static, replaceable hook; the lambda below reports failure on every
    // call.
    auto saved = TkqFileInfo::ReadVersionResource;
    TkqFileInfo::ReadVersionResource = [](const std::wstring&, unsigned long, unsigned long, void*) {
        return false;
    };
    TkqFileInfo info;
    info.SetFileName(path);
    // Put back right after SetFileName, before the checks, so later tests use the real reader
    // whatever these checks find.
    TkqFileInfo::ReadVersionResource = saved;
    EXPECT_EQ(info.CompanyName(), L"");
    EXPECT_EQ(info.FileVersion(), L"");
    EXPECT_EQ(info.Comments(), L"");
    EXPECT_EQ(info.FileSize(), TkqFileInfo::FileSizeText(path));
    EXPECT_NE(info.FileSize(), L"");
    ExpectTimesOf(info);
}

TEST(FileInfo, FileWithoutVersionDataEmptiesEveryValue) {
    kqtest::TempFolder tmp;
    std::wstring text = tmp.path + L"说明.txt";
    ASSERT_TRUE(kqtest::WriteBytes(text, std::string(1536, 'x')));
    TkqFileInfo info;
    info.SetFileName(Fixture());
    ASSERT_FALSE(info.CompanyName().empty());
    // The fixture's strings and a typed size give every value a non-empty start, so the loop below
    // shows that loading the text file clears each one.
    info.SetFileSize(L"typed");
    info.SetFileName(text);
    EXPECT_EQ(info.FileName(), text);
    for (const std::wstring* s :
         {&info.CompanyName(), &info.FileDescription(), &info.FileVersion(), &info.InternalName(),
          &info.LegalCopyright(), &info.LegalTrademarks(), &info.OriginalFilename(), &info.ProductName(),
          &info.ProductVersion(), &info.Comments(), &info.FileSize(), &info.CeartedTime(),
          &info.ModifiedTime(), &info.AccessedTime()})
        EXPECT_EQ(*s, L"");
    // A file without version data gives 0, like an empty version text.
    EXPECT_EQ(info.FileVersionAsNumeric(), 0);
    // The size text on its own still describes the file.
    EXPECT_EQ(TkqFileInfo::FileSizeText(text), L"1.50   KB");

    // A missing file leaves the size empty as well.
    info.SetFileName(tmp.path + L"missing.dll");
    EXPECT_EQ(info.FileSize(), L"");
}

TEST(FileInfo, EmptyFileNameDescribesTheRunningProgram) {
    TkqFileInfo info;
    // A name of only blanks counts as empty; the object then describes the running module.
    info.SetFileName(L"  ");
    EXPECT_EQ(info.FileName(), rt::ModuleFileName());
}

TEST(FileInfo, VersionNumberTable) {
    struct Case {
        const wchar_t* text;
        int number;
    } cases[] = {{L"1.0.3.27", 27}, {L"2.1", 1}, {L"5", 5}, {L"1.0.0.0 beta", 0}, {L"", 0}, {L"1.2. 7 ", 7}};
    for (const auto& c : cases) EXPECT_EQ(TkqFileInfo::VersionNumber(c.text), c.number) << rt::ToUtf8(c.text);
}

TEST(FileInfo, SizeTextTable) {
    // Below 1024 the bytes are shown whole; above that the value is shown in the largest unit with
    // two decimals. 1536 / 1024 = 1.50 KB. 1048575 / 1024 = 1023.999 rounds to 1024.00 but stays
    // in KB, being below 1048576. 4294967295 is just under 4 GB and rounds to 4.00. Zero bytes
    // give empty text.
    struct Case {
        unsigned long size;
        const wchar_t* text;
    } cases[] = {{0, L""},
                 {1, L"1   Byte(s)"},
                 {1023, L"1023   Byte(s)"},
                 {1024, L"1.00   KB"},
                 {1536, L"1.50   KB"},
                 {1048575, L"1024.00   KB"},
                 {1048576, L"1.00   MB"},
                 {1073741824, L"1.00   GB"},
                 {4294967295ul, L"4.00   GB"}};
    for (const auto& c : cases) EXPECT_EQ(TkqFileInfo::SizeText(c.size), c.text) << c.size;
    kqtest::TempFolder tmp;
    // An empty file and a missing file both give empty text from FileSizeText.
    ASSERT_TRUE(kqtest::WriteBytes(tmp.path + L"empty", ""));
    EXPECT_EQ(TkqFileInfo::FileSizeText(tmp.path + L"empty"), L"");
    EXPECT_EQ(TkqFileInfo::FileSizeText(tmp.path + L"missing"), L"");
}

TEST(FileInfo, QueryPathHasUpperCaseHex) {
    // Language and code page are each written as four zero-padded hex digits: 0x804 becomes 0804
    // and 0x4B0 becomes 04B0.
    EXPECT_EQ(TkqFileInfo::StringFileInfoPath(0x804, 0x4B0, L"CompanyName"),
              L"\\StringFileInfo\\080404B0\\CompanyName");
    EXPECT_EQ(TkqFileInfo::StringFileInfoPath(0x409, 0x4E4, L"X"), L"\\StringFileInfo\\040904E4\\X");
}

}  // namespace
