// End-to-end launching under Wine: the installed launcher starts with a
// prepared store whose shown list holds a test program; the program is
// launched by a double-click on its row, from the run menu and from the path
// box, each run recording its command line and current folder; after code 0
// the run records are read back from Config.ini.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/tests/e2e_support.h"
#include "runtime/ini_store.h"
#include "runtime/text.h"

namespace {

using namespace e2e;

HWND FindChildOfClass(HWND parent, const wchar_t* cls, const wchar_t* text = nullptr) {
    struct Q {
        const wchar_t *cls, *text;
        HWND found;
    } q{cls, text, nullptr};
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM p) -> BOOL {
            auto* q = reinterpret_cast<Q*>(p);
            wchar_t c[64] = {}, t[64] = {};
            GetClassNameW(h, c, 64);
            GetWindowTextW(h, t, 64);
            if (_wcsicmp(c, q->cls) == 0 && (!q->text || wcscmp(t, q->text) == 0)) {
                q->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&q));
    return q.found;
}

// A block of memory in the launcher's process for messages that carry a
// pointer.
class RemoteBlock {
public:
    RemoteBlock(HANDLE process, size_t size) : process_(process) {
        p_ = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
    ~RemoteBlock() {
        if (p_) VirtualFreeEx(process_, p_, 0, MEM_RELEASE);
    }
    template <typename T>
    bool Write(const T& value) {
        SIZE_T n = 0;
        return WriteProcessMemory(process_, p_, &value, sizeof(T), &n) && n == sizeof(T);
    }
    template <typename T>
    T Read() {
        T value{};
        SIZE_T n = 0;
        ReadProcessMemory(process_, p_, &value, sizeof(T), &n);
        return value;
    }
    LPARAM Address() const { return reinterpret_cast<LPARAM>(p_); }

private:
    HANDLE process_;
    void* p_;
};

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

class LaunchE2E : public testing::Test {
protected:
    static void SetUpTestSuite() { saved_ = SaveRecord(); }
    static void TearDownTestSuite() { RestoreRecord(saved_); }

    void SetUp() override {
        std::string why;
        folder_ = StageInstall(L"vr-launch-e2e", why);
        ASSERT_FALSE(folder_.empty()) << why;
        tools_ = folder_ + L"tools dir\\";
        ASSERT_TRUE(rt::ForceDirectories(tools_));
        ASSERT_TRUE(CopyFileW((BinFolder() + L"e2e-stubs\\argrec.exe").c_str(), (tools_ + L"argrec.exe").c_str(), FALSE));
        ASSERT_TRUE(rt::ForceDirectories(folder_ + L"Config"));
        auto write = [](const std::wstring& path, const std::wstring& text) {
            return rt::WriteFileAtomic(path, rt::EncodeText(text, rt::TextEncoding::Ansi));
        };
        ASSERT_TRUE(write(folder_ + L"Config\\Config.ini",
                          L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=0\r\nShowFloating=0\r\nDbClick=1\r\n"
                          L"ExecuteAutoHide=0\r\nEnabledHX=1\r\n[ShowList]\r\n工具=工具\r\n"));
        ASSERT_TRUE(write(folder_ + L"Config\\Lists.ini",
                          L"[Application]\r\n工具=工具\r\n[工具]\r\n记录=" + tools_ +
                              L"argrec.exe\r\nA-记录=--row \"two words\"\r\n"));
        WriteRecord(folder_, 20019);
    }
    void TearDown() override {
        for (HWND w : FindWindows(0, L"TForm_Vantorel"))
            SendMessageTimeoutW(w, kCommand, 0, 0, SMTO_NORMAL, 5000, nullptr);
        Sleep(200);
        rt::RemoveTree(folder_);
    }

    std::wstring folder_, tools_;
    static SavedRecord saved_;
};

SavedRecord LaunchE2E::saved_;

TEST_F(LaunchE2E, DoubleClickRunMenuAndPathBoxStartTheItemAndTheRecordsAreSaved) {
    Process p;
    std::wstring cmd = L"\"" + folder_ + L"Kq-Vantorel.exe\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si, &p.pi));
    HWND main = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND h : FindWindows(p.Pid(), L"TForm_Vantorel"))
            if (IsWindowVisible(h)) main = h;
        return main != nullptr;
    })) << "the main window did not show";
    HWND list = FindChildOfClass(main, WC_LISTVIEWW);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }))
        << "the shown list was not loaded";

    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, p.Pid());
    ASSERT_NE(process, nullptr);
    {
        // Select the row, then double-click it (the list view's NM_DBLCLK).
        RemoteBlock block(process, 4096);
        LVITEMW item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        ASSERT_TRUE(block.Write(item));
        SendMessageW(list, LVM_SETITEMSTATE, 0, block.Address());
        // The row's place, asked of the control; a double-click there.
        RECT r{};
        r.left = LVIR_BOUNDS;
        ASSERT_TRUE(block.Write(r));
        ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 0, block.Address()));
        r = block.Read<RECT>();
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(list, WM_LBUTTONUP, 0, at);
    }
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

    SendMessageTimeoutW(main, kCommand, 0, 0, SMTO_NORMAL, 10000, nullptr);
    EXPECT_EQ(p.WaitExit(), std::optional<DWORD>(0));
    rt::IniStore config(folder_ + L"Config\\Config.ini");
    EXPECT_EQ(config.ReadString(L"Settings", L"HXFnameInfo1", L""),
              L"记录|" + tools_ + L"argrec.exe|--row \"two words\"|");
    // The second launch of the same item moved nothing; the path box none.
    EXPECT_FALSE(config.ValueExists(L"Settings", L"HXFnameInfo2"));
    EXPECT_FALSE(config.ValueExists(L"Settings", L"HXFnameInfo3"));
}

}  // namespace
