// End-to-end under Wine: a hot key added through the real settings dialog of
// the installed launcher toggles its window when the keys are pressed
// through the system's input; the ribbon rolled up through its button's
// fixed id is still rolled up after a restart.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "launcher/app/main_window.h"
#include "launcher_e2e.h"
#include "launcher/vr_startup.h"

namespace {

using namespace e2e;

void PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> in;
    for (WORD k : keys) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = k;
        in.push_back(i);
    }
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = *--it;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(i);
    }
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

class HotKeysViewE2E : public LauncherE2E {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Stage(L"vr-hotkeys-e2e", std::wstring(kQuietSettings) + L"[ShowList]\r\n常用=常用\r\n",
                                      L"[Application]\r\n常用=\r\n[常用]\r\n"));
    }
    // Waits for the launcher's message box, checks its text and closes it.
    void Acknowledge(DWORD pid, const wchar_t* caption, const wchar_t* text) {
        HWND box = WaitForVisibleWindow(pid, L"#32770", caption);
        ASSERT_NE(box, nullptr) << "no message box";
        EXPECT_EQ(MessageBoxText(box), text);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    }
};

TEST_F(HotKeysViewE2E, HotKeyAddedInTheDialogTogglesTheWindow) {
    Process p;
    HWND main = StartShown(p);
    ASSERT_NE(main, nullptr) << "the main window did not show";

    PostMessageW(main, WM_COMMAND, vr::kCmdWindowSet, 0);
    HWND dialog = WaitForVisibleWindow(p.Pid(), L"TForm_Settings");
    ASSERT_NE(dialog, nullptr) << "the settings dialog did not open";
    std::vector<HWND> combos = ChildrenOfClass(dialog, L"ComboBox");
    std::vector<HWND> hotKeyControls = ChildrenOfClass(dialog, HOTKEY_CLASSW);
    ASSERT_EQ(hotKeyControls.size(), 1u);
    HWND kind = nullptr;
    for (HWND c : combos)
        if (SendMessageW(c, CB_GETCOUNT, 0, 0) == 3) kind = c;
    ASSERT_NE(kind, nullptr) << "no choice list of the three kinds";
    // The add/delete button, a skinned speed button, sits on the hot-key
    // control's row.
    RECT keyRect{};
    GetWindowRect(hotKeyControls[0], &keyRect);
    HWND button = nullptr;
    for (HWND b : ChildrenOfClass(dialog, L"VantorelPanel")) {
        RECT r{};
        GetWindowRect(b, &r);
        int mid = (r.top + r.bottom) / 2;
        if (r.left >= keyRect.right && mid > keyRect.top && mid < keyRect.bottom) button = b;
    }
    ASSERT_NE(button, nullptr) << "no add/delete button beside the hot-key control";

    SendMessageW(kind, CB_SETCURSEL, 0, 0);
    SendMessageW(GetParent(kind), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(kind), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(kind));
    SendMessageW(hotKeyControls[0], HKM_SETHOTKEY, MAKEWORD('A', HOTKEYF_CONTROL | HOTKEYF_ALT), 0);
    RECT face{};
    GetClientRect(button, &face);
    const LPARAM middle = MAKELPARAM(face.right / 2, face.bottom / 2);
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(button, WM_LBUTTONUP, 0, middle);
    Acknowledge(p.Pid(), L"信息", L"热键注册成功.");
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }));

    PressKeys({VK_CONTROL, VK_MENU, 'A'});
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main); })) << "the hot key did not hide the window";
    // The second press only once the launcher has handled all of the first
    // (its key releases included): under emulation they come slowly.
    ASSERT_TRUE(PassMessageLoop(main));
    PressKeys({VK_CONTROL, VK_MENU, 'A'});
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; })) << "the hot key did not show it again";

    // Stored in memory only until the exit writes the file.
    EXPECT_FALSE(Config().ValueExists(L"Hotkey", L"SHWindow"));
    Exit(p, main);
    EXPECT_EQ(Config().ReadString(L"Hotkey", L"SHWindow", L""), L"Ctrl+Alt+A");

    // The next start registers it again.
    Process again;
    main = StartShown(again);
    ASSERT_NE(main, nullptr);
    PressKeys({VK_CONTROL, VK_MENU, 'A'});
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main); })) << "not registered at the next start";
    Exit(again, main);
}

TEST_F(HotKeysViewE2E, RibbonRollUpStaysAfterARestart) {
    Process p;
    HWND main = StartShown(p);
    ASSERT_NE(main, nullptr) << "the main window did not show";
    // The ribbon rolled up by its button's fixed id.
    HWND group = FindChild(main, L"创建-添加");
    ASSERT_NE(group, nullptr);
    HWND ribbon = GetParent(GetParent(group));
    RECT open{};
    GetWindowRect(ribbon, &open);
    PostMessageW(main, WM_COMMAND, vr::kCmdRibbonRollUp, 0);
    EXPECT_TRUE(WaitUntil([&] { return Config().ReadInteger(L"View", L"RibbonRollup", 0) == 18; }));
    // The choice is written before the ribbon takes its new height: wait for
    // the height too, or a slow machine reads the ribbon still open.
    RECT rolled{};
    EXPECT_TRUE(WaitUntil([&] {
        GetWindowRect(ribbon, &rolled);
        return rolled.bottom - rolled.top < open.bottom - open.top;
    })) << "the ribbon did not roll up";
    Exit(p, main);

    Process again;
    main = StartShown(again);
    ASSERT_NE(main, nullptr);
    ribbon = GetParent(GetParent(FindChild(main, L"创建-添加")));
    RECT after{};
    GetWindowRect(ribbon, &after);
    EXPECT_EQ(after.bottom - after.top, rolled.bottom - rolled.top) << "the ribbon opened again";
    Exit(again, main);
    EXPECT_EQ(Config().ReadInteger(L"View", L"RibbonRollup", 0), 18);
}

}  // namespace
