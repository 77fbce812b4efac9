// End-to-end: the installed launcher started while another process holds
// Config\Lists.ini open without sharing (a scanner, a backup tool). It says
// so, refuses to write over the file while it is held, and once the file
// reads, takes in what it holds instead of writing an empty store over it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "damaged_files.h"
#include "launcher_e2e.h"
#include "launcher/vr_startup.h"

namespace {

using namespace e2e;

class FilesE2E : public LauncherE2E {};

// Waits for the launcher's warning box, returns its text and closes it.
std::wstring TakeWarning(const Process& p) {
    HWND box = WaitForWindow(p.Pid(), L"#32770", L"警告", p.pi.hProcess);
    if (!box) return L"(no warning box)";
    std::wstring text = MessageBoxText(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !IsWindow(box); });
    return text;
}

TEST_F(FilesE2E, AHeldItemStoreIsSaidRefusedAndThenTakenIn) {
    ASSERT_NO_FATAL_FAILURE(Stage(L"vr-files-e2e", std::wstring(kQuietSettings) + L"[ShowList]\r\n常用=常用\r\n",
                                  L"; 备注\r\n[Application]\r\n常用=常用\r\n[常用]\r\n记事本=C:\\n.exe\r\n"));
    const std::wstring lists = folder_ + L"Config\\Lists.ini";
    const std::wstring before = ListsText();
    corpus::Holder holder(lists);
    ASSERT_TRUE(holder.Holds());
    ASSERT_FALSE(corpus::OpensForReading(lists)) << "the lock is not honoured here";

    Process p;
    ASSERT_NO_FATAL_FAILURE(Start(p));
    const std::wstring said = TakeWarning(p);
    EXPECT_TRUE(rt::Contains(said, L"启动项目配置文件无法读取") && rt::Contains(said, lists)) << rt::ToUtf8(said);
    HWND main = WaitForVisibleWindow(p.Pid(), vr::kMainWindowClass);
    ASSERT_NE(main, nullptr) << "the main window did not show";

    // Code 5 writes the store from memory: refused with the same words while
    // the file is held.
    PostMessageW(main, kCommand, 0, 5);
    EXPECT_EQ(TakeWarning(p), said);
    holder.Release();
    EXPECT_EQ(ListsText(), before);

    // Once it reads, the store takes the file in and writes that.
    PostMessageW(main, kCommand, 0, 5);
    EXPECT_TRUE(WaitUntil([&] { return ListsText() != before; })) << "code 5 wrote nothing";
    rt::IniStore back = ListsIni();
    EXPECT_EQ(back.ReadString(L"常用", L"记事本", L""), L"C:\\n.exe") << rt::ToUtf8(ListsText());
    EXPECT_TRUE(back.ValueExists(L"Application", L"常用"));
    EXPECT_TRUE(FindWindows(p.Pid(), L"#32770").empty());
    Exit(p, main);
}

}  // namespace
