// End-to-end run of the plug-ins in the installed launcher under Wine: a
// test plug-in is added through the plug-in editor (moved into "Plugins\"
// and recorded in Config.ini), run from the item menu on two rows, and
// loaded again at the next start.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "launcher/app/main_window.h"
#include "launcher_e2e.h"
#include "plugin_fixture.h"
#include "runtime/ini_store.h"
#include "runtime/text.h"

namespace {

using namespace e2e;

// Panels of other tools share texts ("添加"): only what is shown counts.
HWND FindShown(HWND parent, const wchar_t* cls, const wchar_t* text = nullptr) {
    return FindChildOfClass(parent, cls, text, true);
}

HWND WaitVisible(DWORD pid, const wchar_t* cls) {
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND h : FindWindows(pid, cls))
            if (IsWindowVisible(h)) found = h;
        return found != nullptr;
    });
    return found;
}

class PluginsE2E : public LauncherE2E {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StageFolder(L"vr-plugins-e2e"));
        // Rows whose files are missing are dropped: two that exist.
        ASSERT_TRUE(rt::ForceDirectories(folder_ + L"tools"));
        ASSERT_TRUE(rt::WriteFileAtomic(folder_ + L"tools\\a.exe", "x"));
        ASSERT_TRUE(rt::WriteFileAtomic(folder_ + L"tools\\b.exe", "x"));
        ASSERT_NO_FATAL_FAILURE(WriteConfig(std::wstring(kQuietSettings) + L"Log=0\r\n[ShowList]\r\n工具=工具\r\n",
                                            L"[Application]\r\n工具=工具\r\n[工具]\r\n记事本=" + folder_ +
                                                L"tools\\a.exe\r\n写字板=" + folder_ + L"tools\\b.exe\r\n"));
        // The plug-in to add waits outside; its settings wait where it goes.
        calls_ = folder_ + L"calls.txt";
        ASSERT_FALSE(plugtest::Stage(folder_ + L"incoming\\", L"VrPlugRecorder", L"Rec.dll").empty());
        ASSERT_TRUE(rt::ForceDirectories(folder_ + L"Plugins"));
        ASSERT_TRUE(rt::WriteFileAtomic(folder_ + L"Plugins\\Rec.dll.ini",
                                        rt::ToAnsi(L"[Plugin]\r\nName=行记录\r\nLog=" + calls_ + L"\r\n")));
        WriteRecord(folder_, vr::kVersionInt);
    }

    void Start(Process& p) {
        ASSERT_NO_FATAL_FAILURE(LauncherE2E::Start(p));
        main_ = WaitVisible(p.Pid(), L"TForm_Vantorel");
        ASSERT_NE(main_, nullptr) << "the main window did not show";
        list_ = FindShown(main_, WC_LISTVIEWW);
        ASSERT_NE(list_, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0) == 2; }))
            << "the shown list was not loaded: " << SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0);
    }
    std::vector<std::string> Runs() {
        std::vector<std::string> r;
        for (auto& line : plugtest::Calls(calls_))
            if (line.rfind("PlugExecute", 0) == 0) r.push_back(line);
        return r;
    }

    std::wstring calls_;
    HWND main_ = nullptr, list_ = nullptr;
};

TEST_F(PluginsE2E, APluginAddedInTheEditorRunsOnTwoRowsAndIsLoadedAgainAtTheNextStart) {
    {
        Process p;
        Start(p);
        if (HasFatalFailure()) return;

        // The editor, from its ribbon command (modal: posted).
        PostMessageW(main_, WM_COMMAND, vr::kCmdShowEditPlug, 0);
        HWND tools = WaitVisible(p.Pid(), L"TForm_Process");
        ASSERT_NE(tools, nullptr) << "the plug-in editor did not open";
        HWND add = FindShown(tools, L"Button", L"添加");
        ASSERT_NE(add, nullptr);
        PostMessageW(add, BM_CLICK, 0, 0);
        HWND dialog = WaitVisible(p.Pid(), L"#32770");
        ASSERT_NE(dialog, nullptr) << "the file dialog did not open";
        std::wstring chosen = folder_ + L"incoming\\Rec.dll";
        // The file name box: edt1 in Wine's dialog, cmb13 in Windows'.
        SetDlgItemTextW(dialog, 0x480, chosen.c_str());
        SetDlgItemTextW(dialog, 0x47C, chosen.c_str());
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);

        ASSERT_TRUE(WaitUntil([&] {
            return Config().ReadString(L"Plugins", L"Rec.dll", L"") == L"行记录";
        })) << "the plug-in's key was not written";
        EXPECT_TRUE(rt::FileExists(folder_ + L"Plugins\\Rec.dll")) << "moved into the plug-in folder";
        EXPECT_FALSE(rt::FileExists(chosen));
        HWND combo = FindShown(tools, L"ComboBox");
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 1);
        PostMessageW(tools, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(tools); }));

        // Both rows selected, then the item menu's "插件" and its one entry.
        HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, p.Pid());
        ASSERT_NE(process, nullptr);
        void* remote = VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        SIZE_T n = 0;
        ASSERT_TRUE(WriteProcessMemory(process, remote, &item, sizeof item, &n));
        SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(remote));
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
        CloseHandle(process);
        EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0), 2);
        PostMessageW(list_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list_), static_cast<LPARAM>(-1));
        HWND menu = WaitVisible(p.Pid(), L"#32768");
        ASSERT_NE(menu, nullptr) << "the item menu did not open";
        // "插件" is the fifteenth entry that is no separator (arrow keys pass
        // over separators, not over greyed entries); then its first entry.
        const int downs = 15;
        for (int i = 0; i < downs; ++i) PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(menu, WM_KEYDOWN, VK_RIGHT, 0);
        // The submenu is a second menu window; the key goes to it once shown.
        HWND submenu = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            for (HWND m : FindWindows(p.Pid(), L"#32768"))
                if (m != menu && IsWindowVisible(m)) submenu = m;
            return submenu != nullptr;
        })) << "the plug-in submenu did not open";
        PostMessageW(submenu, WM_KEYDOWN, VK_RETURN, 0);
        ASSERT_TRUE(WaitUntil([&] { return Runs().size() == 2; })) << "the plug-in did not run on both rows";
        auto first = plugtest::Fields(Runs()[0]), second = plugtest::Fields(Runs()[1]);
        EXPECT_EQ(first["RowIndex"], "0");
        EXPECT_EQ(second["RowIndex"], "1");
        EXPECT_EQ(first["Name"], plugtest::HexOf(rt::ToAnsi(L"记事本")));
        EXPECT_EQ(second["Name"], plugtest::HexOf(rt::ToAnsi(L"写字板")));
        EXPECT_EQ(first["Path"], plugtest::HexOf(rt::ToAnsi(folder_ + L"tools\\a.exe")));

        SendExit(main_);
        ASSERT_TRUE(p.WaitExit().has_value()) << "the launcher did not end";
    }
    auto destroys = plugtest::Calls(calls_);
    EXPECT_EQ(destroys.back().rfind("DestroyPlug", 0), 0u) << "the exit unloads the plug-in";

    // The next start loads it from its key.
    Process again;
    Start(again);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil([&] {
        int creates = 0;
        for (auto& line : plugtest::Calls(calls_)) creates += line.rfind("CreateVrPlug", 0) == 0;
        return creates == 2;
    })) << "not loaded at the next start";
}

}  // namespace
