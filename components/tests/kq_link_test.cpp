/*
 * Tests TkqLink and its ANSI form TkqLinkA, which write and read shell links (.lnk) and Internet
 * shortcuts (.url), the latter as profile files. The suite initializes COM once for all tests, and
 * each test gets a fresh temporary folder and link object from the fixture. Records are first
 * filled with known values, so the tests can tell which fields a read replaced and which it left
 * alone. Profile reads single keys back through the Windows profile API to check what a write left
 * in a .url file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kq_ansi.h"
#include "kq_oafile.h"
#include "kq_test_util.h"
#include "runtime/text.h"

using namespace KqOaFile;
using kqtest::ReadBytes;
using kqtest::WriteBytes;

namespace {

class LinkTest : public testing::Test {
protected:
    // COM is initialized once for the suite, as the shell link calls require it.
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }
    kqtest::TempFolder tmp;
    TkqLink link;
};

std::wstring Profile(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t buf[512] = L"";
    GetPrivateProfileStringW(section, key, L"<none>", buf, 512, file.c_str());
    return buf;
}

TEST_F(LinkTest, ShellLinkWrittenAndReadBack) {
    std::wstring target = tmp.path + L"编辑器.exe";
    ASSERT_TRUE(WriteBytes(target, "MZ"));
    LINK_FILE_INFO out;
    out.Target = target;
    out.Arguments = L"/open \"说明 文件.txt\"";
    out.WorkingDirectory = tmp.path + L"工作";
    out.IconLocation = tmp.path + L"图标.ico";
    out.IconIndex = 3;
    out.Description = L"我的编辑器 - 快速启动";
    out.ShowCmd = SW_SHOWMINNOACTIVE;
    out.HotKey = MAKEWORD('E', 0x02);  // never written
    std::wstring file = tmp.path + L"快捷方式.lnk";
    link.SetLinkInfo(file, out);
    ASSERT_TRUE(rt::FileExists(file));

    // The show command as stored in the link header.
    std::string bytes = ReadBytes(file);
    // The file must reach 0x40 bytes before four bytes are copied from 0x3C.
    ASSERT_GE(bytes.size(), 0x40u);
    int stored = 0;
    std::memcpy(&stored, bytes.data() + 0x3C, 4);
    EXPECT_EQ(stored, SW_SHOWMINNOACTIVE);

    LINK_FILE_INFO in;
    // A nonzero start value shows that the read sets HotKey to 0 rather than leaving it.
    in.HotKey = 0x1234;
    link.GetLinkInfo(file, in);
    EXPECT_EQ(in.Target, out.Target);
    EXPECT_EQ(in.Arguments, out.Arguments);
    EXPECT_EQ(in.WorkingDirectory, out.WorkingDirectory);
    EXPECT_EQ(in.IconLocation, out.IconLocation);
    EXPECT_EQ(in.IconIndex, 3);
    EXPECT_EQ(in.Description, out.Description);
    EXPECT_EQ(in.HotKey, 0);
}

TEST_F(LinkTest, ExtensionCaseAndOtherPathsLeaveTheRecord) {
    std::wstring target = tmp.path + L"a.exe";
    ASSERT_TRUE(WriteBytes(target, "MZ"));
    LINK_FILE_INFO out;
    out.Target = target;
    out.ShowCmd = SW_SHOWNORMAL;
    std::wstring mixed = tmp.path + L"x.Lnk";
    // The mixed-case extension still produces a link, which reads back below.
    link.SetLinkInfo(mixed, out);
    // A copy under .url and a name that does not exist are no links to read.
    std::wstring asUrl = tmp.path + L"x.url";
    ASSERT_TRUE(CopyFileW(mixed.c_str(), asUrl.c_str(), FALSE));

    LINK_FILE_INFO sentinel;
    sentinel.Target = L"unchanged";
    sentinel.IconIndex = 42;
    // A .url copy of a good link, a missing .lnk and the folder path itself are not read as links.
    // The record keeps its sentinel values, and nothing is thrown.
    for (const std::wstring& path : {asUrl, tmp.path + L"missing.lnk", tmp.path.substr(0, tmp.path.size() - 1)}) {
        LINK_FILE_INFO rec = sentinel;
        link.GetLinkInfo(path, rec);
        EXPECT_EQ(rec.Target, L"unchanged") << rt::ToUtf8(path);
        EXPECT_EQ(rec.IconIndex, 42);
    }
    LINK_FILE_INFO rec = sentinel;
    link.GetLinkInfo(mixed, rec);
    EXPECT_EQ(rec.Target, target);
    EXPECT_EQ(rec.Description, L"");  // left at the shell's default
    EXPECT_EQ(rec.WorkingDirectory, L"");
}

TEST_F(LinkTest, CorruptLinkPassesTheShellErrorOnAndKeepsTheRecord) {
    std::wstring file = tmp.path + L"坏的.lnk";
    // 30 bytes of text: the length of the literal without its terminator.
    ASSERT_TRUE(WriteBytes(file, std::string("this is no shell link at all\r\n", 30)));
    LINK_FILE_INFO rec;
    rec.Target = L"before";
    try {
        link.GetLinkInfo(file, rec);
        // GetLinkInfo must throw; reaching this line fails the test.
        FAIL() << "no error";
    } catch (const EOleSysError& e) {
        // The error code is a failing HRESULT and the message is not empty.
        EXPECT_TRUE(FAILED(e.ErrorCode()));
        EXPECT_FALSE(e.Message().empty());
    }
    // The failed read leaves the record untouched.
    EXPECT_EQ(rec.Target, L"before");

    // At an event boundary it becomes the default error report.
    std::wstring reported;
    auto& app = rt::Application::Instance();
    auto saved = app.OnException;
    app.OnException = [&](const std::wstring& m) { reported = m; };
    // GuardedVoid catches the error and hands its message to Application's OnException, which is
    // swapped here and restored right after.
    rt::GuardedVoid([&] { link.GetLinkInfo(file, rec); });
    app.OnException = saved;
    EXPECT_FALSE(reported.empty());
}

TEST_F(LinkTest, UrlWrittenAndReadBackInTheAnsiCodePage) {
    std::wstring file = tmp.path + L"新闻.url";
    URL_FILE_INFO out{L"http://www.例子.cn/新闻?id=1&q=中文", 5, L"C:\\图标\\网页.ico", L"20240101"};
    link.SetUrlInfo(file, out);
    // A new file is written in the ANSI code page (936 here).
    std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.find("[InternetShortcut]"), std::string::npos);
    // The URL line is found as ANSI bytes, not UTF-16.
    EXPECT_NE(bytes.find(rt::ToAnsi(L"URL=" + out.URL)), std::string::npos);
    EXPECT_NE(bytes.find("IconIndex=5"), std::string::npos);

    // Old values in every field show that the read replaced each one.
    URL_FILE_INFO in{L"old", 9, L"old", L"old"};
    link.GetUrlInfo(file, in);
    EXPECT_EQ(in.URL, out.URL);
    EXPECT_EQ(in.IconIndex, 5);
    EXPECT_EQ(in.IconFile, out.IconFile);
    EXPECT_EQ(in.Modified, out.Modified);
}

TEST_F(LinkTest, UrlKeepsForeignKeysAndSections) {
    std::wstring file = tmp.path + L"keep.url";
    ASSERT_TRUE(WriteBytes(file,
                           "[DEFAULT]\r\nBASEURL=http://old/\r\n"
                           "[InternetShortcut]\r\nURL=http://old/\r\nIDList=\r\nHotKey=0\r\n"
                           "IconIndex=1\r\n[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n"));
    // Writing sets the four keys of [InternetShortcut] and leaves every other key and section as
    // it was.
    link.SetUrlInfo(file, {L"http://new/", 2, L"C:\\x.ico", L"M"});
    EXPECT_EQ(Profile(file, L"InternetShortcut", L"URL"), L"http://new/");
    EXPECT_EQ(Profile(file, L"InternetShortcut", L"IconIndex"), L"2");
    EXPECT_EQ(Profile(file, L"InternetShortcut", L"IconFile"), L"C:\\x.ico");
    EXPECT_EQ(Profile(file, L"InternetShortcut", L"Modified"), L"M");
    EXPECT_EQ(Profile(file, L"InternetShortcut", L"IDList"), L"");
    EXPECT_EQ(Profile(file, L"InternetShortcut", L"HotKey"), L"0");
    EXPECT_EQ(Profile(file, L"DEFAULT", L"BASEURL"), L"http://old/");
    EXPECT_EQ(Profile(file, L"{000214A0-0000-0000-C000-000000000046}", L"Prop3"), L"19,2");
}

TEST_F(LinkTest, UrlReadsOfMissingOrOddFilesGiveEmptyValues) {
    std::wstring odd = tmp.path + L"odd.url";
    // An IconIndex that is not a number reads as 0.
    ASSERT_TRUE(WriteBytes(odd, "[InternetShortcut]\r\nURL=http://x/\r\nIconIndex=abc\r\n"));
    struct Case {
        std::wstring path;
        std::wstring url;
    } cases[] = {
        {tmp.path + L"nofolder\\a.url", L""},
        {tmp.path + L"missing.url", L""},
        {odd, L"http://x/"},
    };
    // Every read resets all four fields. A missing folder or file gives empty texts and 0; the odd
    // file keeps only its URL.
    for (const auto& c : cases) {
        URL_FILE_INFO in{L"was", 7, L"was", L"was"};
        link.GetUrlInfo(c.path, in);
        EXPECT_EQ(in.URL, c.url) << rt::ToUtf8(c.path);
        EXPECT_EQ(in.IconIndex, 0);
        EXPECT_EQ(in.IconFile, L"");
        EXPECT_EQ(in.Modified, L"");
    }
    // A relative path means the file below the current directory.
    std::wstring cwd = rt::CurrentDirectory();
    // The current directory is changed here and put back before the checks, so a failure does not
    // leave the process in the temporary folder.
    ASSERT_TRUE(rt::SetCurrentDirectoryPath(tmp.path));
    // The relative folder is created below the temporary folder, which is now the current
    // directory.
    CreateDirectoryW(L"rel", nullptr);
    link.SetUrlInfo(L"rel\\r.url", {L"http://rel/", 0, L"", L""});
    URL_FILE_INFO rel;
    link.GetUrlInfo(L"rel\\r.url", rel);
    rt::SetCurrentDirectoryPath(cwd);
    EXPECT_TRUE(rt::FileExists(tmp.path + L"rel\\r.url"));
    EXPECT_EQ(rel.URL, L"http://rel/");

    // Writing into a missing folder leaves no file and no folder.
    link.SetUrlInfo(tmp.path + L"nofolder\\a.url", {L"http://x/", 0, L"", L""});
    EXPECT_FALSE(rt::DirectoryExists(tmp.path + L"nofolder"));
}

TEST_F(LinkTest, AnsiFormsConvertThroughTheAnsiCodePage) {
    TkqLinkA ansi;
    std::string folder = rt::ToAnsi(tmp.path);
    std::string target = folder + rt::ToAnsi(L"程序.exe");
    ASSERT_TRUE(WriteBytes(rt::FromAnsi(target), "MZ"));
    LINK_FILE_INFOA out;
    out.Target = target;
    out.Arguments = rt::ToAnsi(L"-文件");
    out.Description = rt::ToAnsi(L"说明");
    out.ShowCmd = SW_SHOWNORMAL;
    ansi.SetLinkInfo(folder + rt::ToAnsi(L"程序.lnk"), out);
    LINK_FILE_INFOA in;
    ansi.GetLinkInfo(folder + rt::ToAnsi(L"程序.lnk"), in);
    EXPECT_EQ(in.Target, target);
    EXPECT_EQ(in.Arguments, out.Arguments);
    EXPECT_EQ(in.Description, out.Description);

    // Text written by the ANSI form is what the wide form reads.
    ansi.SetUrlInfo(folder + "a.url", {rt::ToAnsi(L"http://网站/"), 1, "", ""});
    URL_FILE_INFO wide;
    // Read through the wide form from the same file, the URL converts back to the text that was
    // written.
    link.GetUrlInfo(tmp.path + L"a.url", wide);
    EXPECT_EQ(wide.URL, L"http://网站/");
    URL_FILE_INFOA back;
    ansi.GetUrlInfo(folder + "a.url", back);
    // The ANSI form returns the same ANSI bytes it wrote.
    EXPECT_EQ(back.URL, rt::ToAnsi(L"http://网站/"));
    EXPECT_EQ(back.IconIndex, 1);
}

}  // namespace
