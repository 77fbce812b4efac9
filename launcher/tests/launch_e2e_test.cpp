// End-to-end launching under Wine: the installed launcher starts with a
// prepared store whose shown list holds a test program; the program is
// launched by a double-click on its row, from the run menu and from the path
// box, each run recording its command line and current folder; after code 0
// the run records are read back from Config.ini. With the log on, a launch
// writes its row into VrLog.db; three launches fill the floating bar's three
// slots, read back through the bar's hint.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "floatingbar/hx_bar.h"
#include "launcher_e2e.h"
#include "launcher/tests/runlog_e2e.h"
#include "runtime/ini_store.h"
#include "runtime/text.h"

namespace {

using namespace e2e;

std::vector<std::wstring> RecordedRuns(const std::wstring& file) {
    std::string bytes;
    std::vector<std::wstring> lines;
    if (!rt::ReadFileBytes(file, bytes)) return lines;
    std::wstring text = rt::FromUtf8(bytes);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(L"\r\n", pos);
        if (end == std::wstring::npos) end = text.size();
        if (end > pos) lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// Selects only the row, then double-clicks it where the control says it is
// (the list view's NM_DBLCLK).
void DoubleClickRow(HANDLE process, HWND list, int row) {
    RemoteBlock block(process, 4096);
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    ASSERT_TRUE(block.Write(item));
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), block.Address());
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ASSERT_TRUE(block.Write(item));
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), block.Address());
    RECT r{};
    r.left = LVIR_BOUNDS;
    ASSERT_TRUE(block.Write(r));
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), block.Address()));
    r = block.Read<RECT>();
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
}

std::wstring RowCaption(HANDLE process, HWND list, int row) {
    RemoteBlock block(process, 4096);
    LVITEMW item{};
    item.iSubItem = 0;
    item.cchTextMax = 200;
    item.pszText = reinterpret_cast<wchar_t*>(block.Address() + 512);
    if (!block.Write(item)) return L"";
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), block.Address());
    wchar_t text[200] = {};
    SIZE_T n = 0;
    ReadProcessMemory(process, item.pszText, text, sizeof(text) - sizeof(wchar_t), &n);
    return text;
}

class LaunchE2E : public LauncherE2E {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StageFolder(L"vr-launch-e2e"));
        tools_ = folder_ + L"tools dir\\";
        ASSERT_TRUE(rt::ForceDirectories(tools_));
        ASSERT_TRUE(CopyFileW((BinFolder() + L"e2e-stubs\\argrec.exe").c_str(), (tools_ + L"argrec.exe").c_str(), FALSE));
        ASSERT_NO_FATAL_FAILURE(WriteConfig(std::wstring(kQuietSettings) + L"DbClick=1\r\nExecuteAutoHide=0\r\nEnabledHX=1\r\n"
                                                                              L"[ShowList]\r\n工具=工具\r\n",
                                            L"[Application]\r\n工具=工具\r\n[工具]\r\n记录=" + tools_ +
                                                L"argrec.exe\r\nA-记录=--row \"two words\"\r\n"));
        WriteRecord(folder_, vr::kVersionInt);
    }

    // Starts the staged launcher; its main window once shown with the item
    // view holding `rows` rows.
    void Start(Process& p, int rows) {
        ASSERT_NO_FATAL_FAILURE(LauncherE2E::Start(p));
        main_ = WaitForVisibleWindow(p.Pid(), L"TForm_Vantorel");
        ASSERT_NE(main_, nullptr) << "the main window did not show";
        list_ = FindChildOfClass(main_, WC_LISTVIEWW);
        ASSERT_NE(list_, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0) == rows; }))
            << "the shown list was not loaded";
    }

    std::wstring tools_;
    HWND main_ = nullptr, list_ = nullptr;
};

TEST_F(LaunchE2E, DoubleClickRunMenuAndPathBoxStartTheItemAndTheRecordsAreSaved) {
    Process p;
    ASSERT_NO_FATAL_FAILURE(Start(p, 1));
    HWND main = main_, list = list_;

    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, p.Pid());
    ASSERT_NE(process, nullptr);
    DoubleClickRow(process, list, 0);
    CloseHandle(process);
    std::wstring record = tools_ + L"launched.txt";
    ASSERT_TRUE(WaitUntil([&] { return RecordedRuns(record).size() == 1; })) << "the double-click started nothing";

    // The run menu: its first entry "执行".
    PostMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), static_cast<LPARAM>(-1));
    HWND menu = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        auto menus = FindWindows(p.Pid(), L"#32768");
        for (HWND m : menus)
            if (IsWindowVisible(m)) menu = m;
        return menu != nullptr;
    })) << "the run menu did not open";
    PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(WaitUntil([&] { return RecordedRuns(record).size() == 2; })) << "the run menu started nothing";

    // The path box holds the selected row's value; its button starts it.
    HWND button = FindChildOfClass(main, L"Button", L"...");
    ASSERT_NE(button, nullptr);
    HWND edit = FindChildOfClass(GetParent(button), L"Edit");
    ASSERT_NE(edit, nullptr);
    wchar_t shown[MAX_PATH] = {};
    SendMessageW(edit, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(std::wstring(shown), tools_ + L"argrec.exe");
    SendMessageW(button, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return RecordedRuns(record).size() == 3; })) << "the path box started nothing";

    for (const std::wstring& run : RecordedRuns(record)) {
        size_t tab = run.find(L'\t');
        ASSERT_NE(tab, std::wstring::npos);
        std::wstring commandLine = run.substr(0, tab), cwd = run.substr(tab + 1);
        EXPECT_NE(commandLine.find(L"argrec.exe"), std::wstring::npos) << rt::ToUtf8(commandLine);
        EXPECT_TRUE(rt::EndsWith(commandLine, L" --row \"two words\"")) << rt::ToUtf8(commandLine);
        // The program's own folder is its working folder.
        EXPECT_TRUE(rt::SameText(rt::IncludeTrailingBackslash(cwd), tools_)) << rt::ToUtf8(cwd);
    }

    Exit(p, main);
    rt::IniStore config = Config();
    EXPECT_EQ(config.ReadString(L"Settings", L"HXFnameInfo1", L""),
              L"记录|" + tools_ + L"argrec.exe|--row \"two words\"|");
    // The second launch of the same item moved nothing; the path box none.
    EXPECT_FALSE(config.ValueExists(L"Settings", L"HXFnameInfo2"));
    EXPECT_FALSE(config.ValueExists(L"Settings", L"HXFnameInfo3"));
}

TEST_F(LaunchE2E, WithTheLogOnALaunchWritesItsRowIntoVrLogDb) {
    WriteConfig(std::wstring(kQuietSettings) + L"DbClick=1\r\n"
                L"ExecuteAutoHide=0\r\nEnabledHX=0\r\nLog=1\r\n[ShowList]\r\n工具=工具\r\n",
                L"[Application]\r\n工具=工具\r\n[工具]\r\n记录=" + tools_ + L"argrec.exe\r\nA-记录=--row \"two words\"\r\n");
    Process p;
    ASSERT_NO_FATAL_FAILURE(Start(p, 1));
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, p.Pid());
    ASSERT_NE(process, nullptr);
    DoubleClickRow(process, list_, 0);
    CloseHandle(process);
    ASSERT_TRUE(WaitUntil([&] { return RecordedRuns(tools_ + L"launched.txt").size() == 1; }))
        << "the double-click started nothing";

    // The row, read back by a connection of our own: the launch category,
    // the path and the argument.
    const std::wstring expected = L";执行启动项目 → " + tools_ + L"argrec.exe --row \"two words\"";
    std::vector<std::wstring> memos;
    EXPECT_TRUE(WaitUntil([&] {
        memos = TodaysMemos(folder_ + L"VrLog.db");
        return std::count(memos.begin(), memos.end(), expected) == 1;
    })) << "the launch is not in today's table once (" << memos.size() << " rows)";
}

TEST_F(LaunchE2E, ThreeLaunchesFillTheFloatingBarsThreeSlots) {
    // Three items of one program; their names tell the slots apart.
    std::wstring lists = L"[Application]\r\n工具=工具\r\n[工具]\r\n";
    for (const wchar_t* name : {L"甲", L"乙", L"丙"}) lists += std::wstring(name) + L"=" + tools_ + L"argrec.exe\r\n";
    WriteConfig(std::wstring(kQuietSettings) + L"DbClick=1\r\n"
                L"ExecuteAutoHide=0\r\nEnabledHX=1\r\nLog=0\r\n[ShowList]\r\n工具=工具\r\n",
                lists);
    Process p;
    ASSERT_NO_FATAL_FAILURE(Start(p, 3));
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, p.Pid());
    ASSERT_NE(process, nullptr);
    std::vector<std::wstring> launched;
    for (int row = 0; row < 3; ++row) {
        launched.push_back(RowCaption(process, list_, row));
        DoubleClickRow(process, list_, row);
        ASSERT_TRUE(WaitUntil([&] { return RecordedRuns(tools_ + L"launched.txt").size() == size_t(row + 1); }))
            << "launch " << row + 1 << " started nothing";
    }
    CloseHandle(process);
    std::vector<std::wstring> names = launched;
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::wstring>{L"丙", L"乙", L"甲"}));

    // The bar is a window of the launcher's process, shown.
    HWND bar = WaitForVisibleWindow(p.Pid(), L"THxForm");
    ASSERT_NE(bar, nullptr) << "the floating bar is not shown";
    // A pointer over a slot shows that slot's name in the hint: the item
    // started last is in slot 1.
    for (int slot = 1; slot <= 3; ++slot) {
        const RECT& hit = hx::kSlots[slot - 1].hit;
        PostMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM((hit.left + hit.right) / 2, (hit.top + hit.bottom) / 2));
        const std::wstring& expected = launched[3 - slot];
        std::wstring text;
        EXPECT_TRUE(WaitUntil([&] {
            for (HWND h : FindWindows(p.Pid(), L"THintForm")) {
                wchar_t t[128] = {};
                GetWindowTextW(h, t, 128);
                text = t;
            }
            return text == expected;
        }, 10000)) << "slot " << slot << " shows \"" << rt::ToUtf8(text) << "\"";
    }
}

}  // namespace
