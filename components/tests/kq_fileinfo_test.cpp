#include <gtest/gtest.h>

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
    EXPECT_EQ(info.FileVersionAsNumeric(), 27);
    EXPECT_EQ(info.InternalName(), L"kq_version_fixture");
    EXPECT_EQ(info.LegalCopyright(), L"版权所有 (C) 2024");
    EXPECT_EQ(info.LegalTrademarks(), L"快启®");
    EXPECT_EQ(info.OriginalFilename(), L"kq_version_fixture.dll");
    EXPECT_EQ(info.ProductName(), L"快速启动");
    EXPECT_EQ(info.ProductVersion(), L"1.0 测试版");
    EXPECT_EQ(info.Comments(), L"仅供测试");
    EXPECT_EQ(info.SubBlock(), L"\\StringFileInfo\\080404B0\\Comments");
    EXPECT_EQ(info.FileSize(), TkqFileInfo::FileSizeText(Fixture()));
    EXPECT_TRUE(rt::EndsWith(info.FileSize(), L"   KB")) << rt::ToUtf8(info.FileSize());
    EXPECT_FALSE(info.CeartedTime().empty());
    EXPECT_FALSE(info.ModifiedTime().empty());
    EXPECT_FALSE(info.AccessedTime().empty());
}

TEST(FileInfo, FileWithoutVersionDataEmptiesEveryValue) {
    kqtest::TempFolder tmp;
    std::wstring text = tmp.path + L"说明.txt";
    ASSERT_TRUE(kqtest::WriteBytes(text, std::string(1536, 'x')));
    TkqFileInfo info;
    info.SetFileName(Fixture());
    ASSERT_FALSE(info.CompanyName().empty());
    info.SetFileSize(L"typed");
    info.SetFileName(text);
    EXPECT_EQ(info.FileName(), text);
    for (const std::wstring* s :
         {&info.CompanyName(), &info.FileDescription(), &info.FileVersion(), &info.InternalName(),
          &info.LegalCopyright(), &info.LegalTrademarks(), &info.OriginalFilename(), &info.ProductName(),
          &info.ProductVersion(), &info.Comments(), &info.FileSize(), &info.CeartedTime(),
          &info.ModifiedTime(), &info.AccessedTime()})
        EXPECT_EQ(*s, L"");
    EXPECT_EQ(info.FileVersionAsNumeric(), 0);
    // The size text on its own still describes the file.
    EXPECT_EQ(TkqFileInfo::FileSizeText(text), L"1.50   KB");

    info.SetFileName(tmp.path + L"missing.dll");
    EXPECT_EQ(info.FileSize(), L"");
}

TEST(FileInfo, EmptyFileNameDescribesTheRunningProgram) {
    TkqFileInfo info;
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
    ASSERT_TRUE(kqtest::WriteBytes(tmp.path + L"empty", ""));
    EXPECT_EQ(TkqFileInfo::FileSizeText(tmp.path + L"empty"), L"");
    EXPECT_EQ(TkqFileInfo::FileSizeText(tmp.path + L"missing"), L"");
}

TEST(FileInfo, QueryPathHasUpperCaseHex) {
    EXPECT_EQ(TkqFileInfo::StringFileInfoPath(0x804, 0x4B0, L"CompanyName"),
              L"\\StringFileInfo\\080404B0\\CompanyName");
    EXPECT_EQ(TkqFileInfo::StringFileInfoPath(0x409, 0x4E4, L"X"), L"\\StringFileInfo\\040904E4\\X");
}

}  // namespace
