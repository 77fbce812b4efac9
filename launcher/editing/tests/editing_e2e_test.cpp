// End-to-end run of the editing entries in the installed launcher under
// Wine: rows are selected through the list view's own messages, the entries
// run by their fixed command ids, the rename prompt is answered through its
// controls, and Config\Lists.ini is read back after each step; a deleted
// item comes back from the recycle bin.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "launcher/editing/editing_menus.h"
#include "launcher/app/main_window.h"
#include "launcher_e2e.h"

namespace {

using namespace e2e;

class EditingE2E : public LauncherE2E {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StageFolder(L"vr-editing-e2e"));
        files_ = folder_ + L"files\\";
        ASSERT_TRUE(rt::ForceDirectories(files_));
        for (const wchar_t* f : {L"a.exe", L"b.exe", L"c.exe", L"d.exe"}) WriteText(files_ + f, L"x");
        ASSERT_NO_FATAL_FAILURE(WriteConfig(std::wstring(kQuietSettings) + L"Log=0\r\nEnableRecycleBin=1\r\n"
                                                                              L"[ShowList]\r\n工具=工具\r\n备用=备用\r\n",
                                            L"[Application]\r\n工具=工具\r\n备用=备用\r\n[工具]\r\n甲=" + files_ +
                                                L"a.exe\r\nA-甲=-q\r\n乙=" + files_ + L"b.exe\r\n丙=" + files_ +
                                                L"c.exe\r\n[备用]\r\n丁=" + files_ + L"d.exe\r\n"));
        WriteRecord(folder_, vr::kVersionInt);
    }
    void TearDown() override {
        if (process_) CloseHandle(process_);
        LauncherE2E::TearDown();
    }
    rt::IniStore Lists() const { return ListsIni(); }
    std::vector<std::wstring> Items(const std::wstring& list) const {
        std::vector<std::wstring> r;
        for (auto& k : Lists().ReadSection(list))
            if (vr::IsItemKey(k)) r.push_back(k);
        return r;
    }
    int Rows() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }
    // The captions of the rows, asked of the list view.
    std::vector<std::wstring> Captions() {
        std::vector<std::wstring> out;
        RemoteBlock block(process_, 4096);
        const size_t textAt = 1024;
        for (int i = 0, n = Rows(); i < n; ++i) {
            LVITEMW item{};
            item.iSubItem = 0;
            item.cchTextMax = 256;
            item.pszText = reinterpret_cast<wchar_t*>(block.Address() + textAt);
            if (!block.Write(item)) return out;
            SendMessageW(list_, LVM_GETITEMTEXTW, i, block.Address());
            wchar_t text[256] = {};
            block.ReadAt(textAt, text, sizeof(text) - sizeof(wchar_t));
            out.push_back(text);
        }
        return out;
    }
    // Selects exactly these rows through the list view's own messages.
    void Select(std::initializer_list<int> rows) {
        RemoteBlock block(process_, 4096);
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = 0;
        ASSERT_TRUE(block.Write(item));
        SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), block.Address());
        for (int r : rows) {
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            ASSERT_TRUE(block.Write(item));
            SendMessageW(list_, LVM_SETITEMSTATE, r, block.Address());
        }
    }
    // Presses a tab of the tab bar where the bar says it is.
    void PressTab(int index) {
        HWND header = FindChildOfClass(main_, WC_HEADERW);
        ASSERT_NE(header, nullptr);
        RemoteBlock block(process_, 4096);
        ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, index, block.Address()));
        RECT r = block.Read<RECT>();
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(header, WM_LBUTTONUP, 0, at);
    }

    // Starts the launcher and waits for the shown list's three rows.
    void ShowLauncher(Process& p) {
        main_ = StartShown(p);
        ASSERT_NE(main_, nullptr) << "the main window did not show";
        list_ = FindChildOfClass(main_, WC_LISTVIEWW);
        ASSERT_NE(list_, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return Rows() == 3; })) << "the shown list was not loaded";
        if (process_) CloseHandle(process_);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, p.Pid());
        ASSERT_NE(process_, nullptr);
    }

    std::wstring files_;
    HANDLE process_ = nullptr;
    HWND main_ = nullptr, list_ = nullptr;
};

TEST_F(EditingE2E, RenameCutPasteDeleteAndRestoreFromTheBin) {
    Process p;
    ASSERT_NO_FATAL_FAILURE(ShowLauncher(p));

    // Rename the first row through the prompt's own controls.
    Select({0});
    PostMessageW(main_, WM_COMMAND, vr::editing::kCmdRename2, 0);
    HWND prompt = WaitForVisibleWindow(p.Pid(), L"VantorelInputBox");
    ASSERT_NE(prompt, nullptr) << "no rename prompt";
    HWND edit = FindChildOfClass(prompt, L"Edit");
    ASSERT_NE(edit, nullptr);
    wchar_t shown[64] = {};
    SendMessageW(edit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(shown));
    EXPECT_STREQ(shown, L"甲");
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"改名"));
    HWND ok = FindChildOfClass(prompt, L"Button", L"确定");
    ASSERT_NE(ok, nullptr);
    PostMessageW(ok, BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return Items(L"工具") == std::vector<std::wstring>{L"改名", L"乙", L"丙"}; }))
        << "the rename did not reach Lists.ini";
    EXPECT_EQ(Lists().ReadString(L"工具", L"A-改名", L""), L"-q");

    // Cut two rows, paste them into the other list of the category.
    Select({1, 2});
    PostMessageW(main_, WM_COMMAND, vr::editing::kCmdCut1, 0);
    ASSERT_TRUE(WaitUntil([&] { return Items(L"工具") == std::vector<std::wstring>{L"改名"}; })) << "the cut wrote nothing";
    ASSERT_TRUE(WaitUntil([&] { return Captions() == std::vector<std::wstring>{L"改名"}; }));
    PressTab(1);
    ASSERT_TRUE(WaitUntil([&] { return Captions() == std::vector<std::wstring>{L"丁"}; })) << "the tab did not open 备用";
    PostMessageW(main_, WM_COMMAND, vr::editing::kCmdPaste1, 0);
    ASSERT_TRUE(WaitUntil([&] { return Items(L"备用") == std::vector<std::wstring>{L"丁", L"乙", L"丙"}; }))
        << "the paste did not reach Lists.ini";
    ASSERT_TRUE(WaitUntil([&] { return Captions() == std::vector<std::wstring>{L"丁", L"乙", L"丙"}; }));

    // Delete the first row: it goes to the recycle bin with its origin.
    Select({0});
    PostMessageW(main_, WM_COMMAND, vr::editing::kCmdDelete1, 0);
    ASSERT_TRUE(WaitUntil([&] { return Items(L"备用") == std::vector<std::wstring>{L"乙", L"丙"}; }))
        << "the delete did not reach Lists.ini";
    EXPECT_EQ(Lists().ReadString(L"Recycle", L"IL-丁", L""), L"应用-启动项目|备用");

    // And back from the bin.
    HWND tools = nullptr;
    std::wstring report;
    ASSERT_NO_FATAL_FAILURE(RestoreFromTheBin(p.Pid(), main_, vr::kCmdRec, tools, report));
    ASSERT_TRUE(WaitUntil([&] { return Items(L"备用") == std::vector<std::wstring>{L"乙", L"丙", L"丁"}; }))
        << "the restore did not put the item back";
    EXPECT_TRUE(Lists().ReadSection(L"Recycle").empty());
    PostMessageW(tools, WM_CLOSE, 0, 0);
}

// Items cut and not pasted when the launcher is killed are back in their
// list at the next start.
TEST_F(EditingE2E, CutItemsComeBackAfterTheLauncherIsKilled) {
    {
        Process p;
        ASSERT_NO_FATAL_FAILURE(ShowLauncher(p));
        Select({1, 2});
        PostMessageW(main_, WM_COMMAND, vr::editing::kCmdCut1, 0);
        ASSERT_TRUE(WaitUntil([&] { return Items(L"工具") == std::vector<std::wstring>{L"甲"}; })) << "the cut wrote nothing";
        ASSERT_TRUE(TerminateProcess(p.pi.hProcess, 9));
        ASSERT_TRUE(p.WaitExit().has_value());
    }
    Process p;
    ASSERT_NO_FATAL_FAILURE(ShowLauncher(p));  // the cut items are shown in their list again
    EXPECT_EQ(Items(L"工具"), (std::vector<std::wstring>{L"甲", L"乙", L"丙"}));
    EXPECT_TRUE(Lists().ReadSection(L"Recycle").empty());
    EXPECT_FALSE(Lists().SectionExists(vr::editing::kCutSection));
    Exit(p, main_);
}

}  // namespace
