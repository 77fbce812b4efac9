// End-to-end adds under Wine: the installed launcher opens the add-item
// dialog from its ribbon for an application, a web page and a folder; the
// fields are filled and the add buttons pressed by message, found by their
// window ids; the items are then read back from Lists.ini and the new
// application row counted in the item view.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "launcher/dialogs/add_item_form.h"
#include "launcher/app/main_window.h"
#include "launcher_e2e.h"
#include "runtime/ini_store.h"
#include "runtime/text.h"

namespace {

using namespace e2e;

struct IdQuery {
    int id;
    HWND found;
};

BOOL CALLBACK MatchId(HWND h, LPARAM p) {
    auto* q = reinterpret_cast<IdQuery*>(p);
    if (GetDlgCtrlID(h) != q->id) return TRUE;
    q->found = h;
    return FALSE;
}

HWND ChildWithId(HWND parent, int id) {
    IdQuery q{id, nullptr};
    EnumChildWindows(parent, MatchId, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

class DialogsE2E : public LauncherE2E {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Stage(L"vr-dialogs-e2e", std::wstring(kQuietSettings) + L"[ShowList]\r\n工具=工具\r\n",
                                      L"[Application]\r\n工具=工具\r\n[Web]\r\n网站=网站\r\n[Directory]\r\n目录=目录\r\n"));
        ASSERT_TRUE(rt::ForceDirectories(folder_ + L"Places here"));
        ASSERT_NO_FATAL_FAILURE(WriteText(folder_ + L"tool.exe", L"x"));
    }

    // Opens a page by its ribbon command and returns the dialog's window.
    HWND OpenPage(DWORD pid, HWND main, UINT command) {
        PostMessageW(main, WM_COMMAND, command, 0);
        HWND dialog = nullptr;
        WaitUntil([&] {
            for (HWND h : FindWindows(pid, L"TForm_AddItem"))
                if (IsWindowVisible(h)) dialog = h;
            return dialog != nullptr;
        });
        return dialog;
    }
    static void SetText(HWND dialog, int id, const std::wstring& text) {
        HWND h = ChildWithId(dialog, id);
        ASSERT_NE(h, nullptr) << id;
        SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    static void Press(HWND dialog, int id) {
        HWND h = ChildWithId(dialog, id);
        ASSERT_NE(h, nullptr) << id;
        SendMessageW(h, BM_CLICK, 0, 0);
    }
    static void Close(HWND dialog) {
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        WaitUntil([&] { return !IsWindowVisible(dialog); });
    }

};

TEST_F(DialogsE2E, ApplicationWebPageAndFolderAddedThroughTheRibbon) {
    Process p;
    HWND main = StartShown(p);
    ASSERT_NE(main, nullptr) << "the main window did not show";
    HWND list = FindChildOfClass(main, WC_LISTVIEWW);
    ASSERT_NE(list, nullptr);

    HWND dialog = OpenPage(p.Pid(), main, vr::kCmdAddAppItem);
    ASSERT_NE(dialog, nullptr) << "the application page did not open";
    SetText(dialog, vr::kIdAppPath, folder_ + L"tool.exe");
    SetText(dialog, vr::kIdAppName, L"记事");
    SetText(dialog, vr::kIdAppArg, L"-a");
    Press(dialog, vr::kIdAppAdd);
    // The list in view shows the new row at once.
    EXPECT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }));
    Close(dialog);

    dialog = OpenPage(p.Pid(), main, vr::kCmdAddWebItem);
    ASSERT_NE(dialog, nullptr) << "the web page did not open";
    // The list in view is not a web list: the target is chosen by hand.
    SendMessageW(ChildWithId(dialog, vr::kIdWebList), CB_SETCURSEL, 0, 0);
    SetText(dialog, vr::kIdWebUrl, L"www.example.com");
    SetText(dialog, vr::kIdWebName, L"例子");
    Press(dialog, vr::kIdWebAdd);
    Close(dialog);

    dialog = OpenPage(p.Pid(), main, vr::kCmdAddDirItem);
    ASSERT_NE(dialog, nullptr) << "the folder page did not open";
    SendMessageW(ChildWithId(dialog, vr::kIdDirList), CB_SETCURSEL, 0, 0);
    SetText(dialog, vr::kIdDirPath, folder_ + L"Places here\\");
    SetText(dialog, vr::kIdDirName, L"地方");
    Press(dialog, vr::kIdDirAdd);
    Close(dialog);

    rt::IniStore lists = ListsIni();
    EXPECT_EQ(lists.ReadString(L"工具", L"记事", L""), folder_ + L"tool.exe");
    EXPECT_EQ(lists.ReadString(L"工具", L"A-记事", L""), L"-a");
    EXPECT_EQ(lists.ReadString(L"网站", L"例子", L""), L"http://www.example.com");
    EXPECT_EQ(lists.ReadString(L"目录", L"地方", L""), folder_ + L"Places here\\");

    SendExit(main);
    EXPECT_EQ(WaitForSingleObject(p.pi.hProcess, 30000), WAIT_OBJECT_0);
}

}  // namespace
