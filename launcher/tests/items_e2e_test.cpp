// End-to-end: the installed launcher takes files dropped on its item view
// (a real WM_DROPFILES), items that another process leaves in the mailbox
// (code 4), and a search typed into its name box; checked in
// Config\Lists.ini, in the item view's row count and in the count box.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <string>

#include "launcher_e2e.h"
#include "launcher/vr_startup.h"

namespace {

using namespace e2e;

// A drop block as the shell leaves it, written into the launcher's own
// memory: a fixed block is its own handle.
HDROP DropInto(HANDLE process, const std::wstring& file) {
    std::wstring names = file + L'\0' + L'\0';
    std::string block(sizeof(DROPFILES) + names.size() * sizeof(wchar_t), '\0');
    DROPFILES df{};
    df.pFiles = sizeof(DROPFILES);
    df.fWide = TRUE;
    memcpy(block.data(), &df, sizeof(df));
    memcpy(block.data() + sizeof(df), names.data(), names.size() * sizeof(wchar_t));
    void* remote = VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote || !WriteProcessMemory(process, remote, block.data(), block.size(), nullptr)) return nullptr;
    return static_cast<HDROP>(remote);
}

class ItemsE2E : public LauncherE2E {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Stage(L"vr-items-e2e", std::wstring(kQuietSettings) + L"[ShowList]\r\n常用=常用\r\n",
                                      L"[Application]\r\n常用=\r\n[常用]\r\n"));
    }
};

TEST_F(ItemsE2E, DropMailboxAndSearchOnTheInstalledLauncher) {
    std::wstring dropped = folder_ + L"拖入工具.exe", mailed = folder_ + L"投递工具.exe";
    WriteText(dropped, L"x");
    WriteText(mailed, L"x");
    Process p;
    HWND main = StartShown(p);
    ASSERT_NE(main, nullptr) << "the main window did not show";
    HWND view = FindChildOfClass(main, WC_LISTVIEWW);
    ASSERT_NE(view, nullptr);

    // A file dropped on the item view joins the list shown.
    HDROP drop = DropInto(p.pi.hProcess, dropped);
    ASSERT_NE(drop, nullptr);
    SendMessageTimeoutW(view, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0, SMTO_NORMAL, 10000, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return ListsText().find(L"拖入工具=" + dropped) != std::wstring::npos; }))
        << rt::ToUtf8(ListsText());
    EXPECT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 1);

    // This process leaves a request in the mailbox while the launcher runs.
    WriteText(folder_ + L"Config\\Lists.ini", ListsText() + L"[AddList]\r\n目标=常用\r\n文件=" + mailed + L"\r\n");
    DWORD_PTR result = 1;
    ASSERT_NE(SendMessageTimeoutW(main, kCommand, 0, 4, SMTO_NORMAL, 10000, &result), 0);
    EXPECT_TRUE(WaitUntil([&] {
        std::wstring l = ListsText();
        return l.find(L"投递工具=" + mailed) != std::wstring::npos && l.find(L"[AddList]") == std::wstring::npos;
    })) << rt::ToUtf8(ListsText());
    EXPECT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 2);

    // A search typed into the name box: one row and the count box.
    HWND name = FindWindowExW(GetParent(FindChild(main, L"区分大小写")), nullptr, L"Edit", nullptr);
    ASSERT_NE(name, nullptr);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"投递"));
    PostMessageW(name, WM_KEYDOWN, VK_RETURN, 0);
    HWND box = WaitForVisibleWindow(p.Pid(), L"#32770", L"信息");
    ASSERT_NE(box, nullptr) << "no count box";
    EXPECT_EQ(MessageBoxText(box), L"搜索完毕,共搜索匹配到结果: 1 个.");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_EQ(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0), 1);
}

}  // namespace
