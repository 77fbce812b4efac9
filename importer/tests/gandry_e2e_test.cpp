// The first-run hand-over end to end: with no install record, the installed
// launcher starts Gandry.exe and ends; the import button is pressed by
// message over fixture folders (the test prefix's own shell folders pointed
// at them in its registry, as a user's can be), the summary closed, the
// window closed, and the launcher comes up with the imported lists as its
// tabs.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gd_fixture.h"
#include "e2e_support.h"

namespace {

using namespace e2e;

struct ChildQuery {
    const wchar_t* className;
    const wchar_t* text;  // nullptr: any
    std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND h, LPARAM p) {
    auto* q = reinterpret_cast<ChildQuery*>(p);
    wchar_t cls[64] = {}, text[256] = {};
    GetClassNameW(h, cls, 64);
    GetWindowTextW(h, text, 256);
    if (_wcsicmp(cls, q->className) == 0 && (!q->text || wcscmp(text, q->text) == 0)) q->found.push_back(h);
    return TRUE;
}

std::vector<HWND> Children(HWND parent, const wchar_t* className, const wchar_t* text = nullptr) {
    ChildQuery q{className, text, {}};
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

// The sections of a header control of another process, read through memory
// lent in that process.
std::vector<std::wstring> HeaderSections(HWND header) {
    std::vector<std::wstring> out;
    DWORD pid = 0;
    GetWindowThreadProcessId(header, &pid);
    HANDLE p = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                           FALSE, pid);
    if (!p) return out;
    constexpr int kChars = 260;
    const SIZE_T size = sizeof(HDITEMW) + kChars * sizeof(wchar_t);
    char* remote = static_cast<char*>(VirtualAllocEx(p, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    if (remote) {
        int n = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            HDITEMW it{};
            it.mask = HDI_TEXT;
            it.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(HDITEMW));
            it.cchTextMax = kChars;
            wchar_t text[kChars] = {};
            WriteProcessMemory(p, remote, &it, sizeof(it), nullptr);
            WriteProcessMemory(p, it.pszText, text, sizeof(text), nullptr);
            SendMessageW(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(remote));
            ReadProcessMemory(p, it.pszText, text, sizeof(text), nullptr);
            text[kChars - 1] = L'\0';
            out.push_back(text);
        }
        VirtualFreeEx(p, remote, 0, MEM_RELEASE);
    }
    CloseHandle(p);
    return out;
}

// The tab bar: the header control that is no list view's own.
HWND TabBar(HWND main) {
    for (HWND h : Children(main, L"SysHeader32")) {
        wchar_t cls[64] = {};
        GetClassNameW(GetParent(h), cls, 64);
        if (_wcsicmp(cls, L"SysListView32") != 0) return h;
    }
    return nullptr;
}

// Shell folders of this prefix's user pointed at other folders through the
// registry's User Shell Folders, as a user's can be; every value touched
// (there and in Shell Folders, which the shell writes after it) is put back.
class RedirectedShellFolders {
public:
    // value: the registry name ("Desktop", "Favorites", "My Music").
    bool Point(const std::wstring& value, const std::wstring& folder) {
        for (const wchar_t* key : {kUserKey, kShellKey}) Save(key, value);
        rt::RegKey key;
        return key.Open(HKEY_CURRENT_USER, kUserKey, true) && key.WriteString(value, folder);
    }
    ~RedirectedShellFolders() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            rt::RegKey key;
            if (!key.Open(HKEY_CURRENT_USER, it->key, true)) continue;
            if (!it->existed)
                key.DeleteValue(it->name);
            else
                RegSetValueExW(key.Handle(), it->name.c_str(), 0, it->type, it->data.data(),
                               static_cast<DWORD>(it->data.size()));
        }
    }

private:
    static constexpr const wchar_t* kUserKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    static constexpr const wchar_t* kShellKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    struct Saved {
        const wchar_t* key;
        std::wstring name;
        bool existed = false;
        DWORD type = 0;
        std::vector<BYTE> data;
    };
    void Save(const wchar_t* path, const std::wstring& name) {
        Saved s{path, name};
        rt::RegKey key;
        DWORD size = 0;
        if (key.Open(HKEY_CURRENT_USER, path, false, KEY_READ) &&
            RegQueryValueExW(key.Handle(), name.c_str(), nullptr, &s.type, nullptr, &size) == ERROR_SUCCESS) {
            s.data.resize(size);
            s.existed = RegQueryValueExW(key.Handle(), name.c_str(), nullptr, &s.type, s.data.data(), &size) ==
                        ERROR_SUCCESS;
        }
        saved_.push_back(std::move(s));
    }
    std::vector<Saved> saved_;
};

// How many of the importer's special folders the shell has a folder for.
int ShellFolderCount() {
    int n = 0;
    for (int id : gd::kSpecialFolders) {
        wchar_t path[MAX_PATH] = {};
        if (SHGetSpecialFolderPathW(nullptr, path, id, TRUE) && path[0]) ++n;
    }
    return n;
}

class GandryHandOver : public testing::Test {
protected:
    static void SetUpTestSuite() {
        CoInitialize(nullptr);  // the fixture's shortcuts
        saved_ = SaveRecord();
    }
    static void TearDownTestSuite() {
        RestoreRecord(saved_);
        CoUninitialize();
    }

    void SetUp() override {
        std::string why;
        folder_ = StageInstall(L"gd-e2e", why);
        ASSERT_FALSE(folder_.empty()) << why;
        ASSERT_TRUE(CopyFileW((BinFolder() + L"Gandry.exe").c_str(), (folder_ + L"Gandry.exe").c_str(), FALSE));
        DeleteFileW((folder_ + L"backup.exe").c_str());
        ASSERT_TRUE(rt::ForceDirectories(folder_ + L"Config"));
        // No updater, desktop watcher or floating window in a test run.
        ASSERT_TRUE(rt::WriteFileAtomic(folder_ + L"Config\\Config.ini",
                                        "[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=0\r\nShowFloating=0\r\n"));
        ASSERT_TRUE(rt::WriteFileAtomic(folder_ + L"Config\\Lists.ini", ""));
    }
    void TearDown() override {
        // A closed importer starts the launcher: the importers end first,
        // then every launcher, until no program of the staged copy runs.
        std::vector<HANDLE> importers;
        for (HWND w : FindWindows(0, L"TForm_GD")) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (!RunsFrom(pid, folder_)) continue;
            if (HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid)) importers.push_back(h);
            PostMessageW(w, WM_CLOSE, 0, 0);
        }
        for (HANDLE h : importers) {
            WaitForSingleObject(h, kWaitMs);
            CloseHandle(h);
        }
        EXPECT_TRUE(WaitUntil([&] {
            EndLaunchers();
            return ProcessesFrom(folder_).empty();
        })) << "a program of the staged copy still runs";
        rt::RemoveTree(folder_);
    }

    std::wstring folder_;
    static SavedRecord saved_;
};

SavedRecord GandryHandOver::saved_;

TEST_F(GandryHandOver, FirstStartImportsAndTheLauncherShowsTheListsAsTabs) {
    gdtest::Fixture fx;
    fx.Shortcut(fx.desktop + L"记事本.lnk", fx.Target(L"编辑器.exe"), L"-n");
    fx.Favourite(fx.favorites + L"新闻.url", L"http://news.example/");
    rt::ForceDirectories(fx.root + L"音乐");
    RedirectedShellFolders shell;
    ASSERT_TRUE(shell.Point(L"Desktop", rt::ExcludeTrailingBackslash(fx.desktop)));
    ASSERT_TRUE(shell.Point(L"Favorites", rt::ExcludeTrailingBackslash(fx.favorites)));
    ASSERT_TRUE(shell.Point(L"My Music", fx.root + L"音乐"));
    // The system's folders (Windows, Program Files...) are the prefix's own.
    const int folders = ShellFolderCount();

    rt::DeleteRegTree(HKEY_CURRENT_USER, kRecordKey);
    Process launcher;
    std::wstring cmd = L"\"" + folder_ + L"Kq-Vantorel.exe\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si,
                               &launcher.pi));
    EXPECT_EQ(launcher.WaitExit(), std::optional<DWORD>(0));

    HWND gd = WaitForVisibleWindowIn(folder_, L"TForm_GD", L"Kq-Vantorel     一键导入");
    ASSERT_NE(gd, nullptr) << "the importer did not start";
    DWORD gdPid = 0;
    GetWindowThreadProcessId(gd, &gdPid);
    HANDLE gdProcess = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, gdPid);
    ASSERT_NE(gdProcess, nullptr);

    auto start = Children(gd, L"Button", L"一键导入");
    ASSERT_EQ(start.size(), 1u);
    PostMessageW(start[0], BM_CLICK, 0, 0);
    HWND box = WaitForVisibleWindow(gdPid, L"#32770", L"信息");
    ASSERT_NE(box, nullptr) << "no summary";
    std::wstring summary = MessageBoxText(box);
    EXPECT_NE(summary.find(L"共添加文件: 1 个."), std::wstring::npos) << summary;
    EXPECT_NE(summary.find(L"共添加网页: 1 个."), std::wstring::npos) << summary;
    EXPECT_NE(summary.find(L"共添加目录: " + std::to_wstring(folders) + L" 个."), std::wstring::npos) << summary;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));

    PostMessageW(gd, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(gdProcess, kWaitMs), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(gdProcess);

    // The launcher, started by the importer, passes the record it wrote.
    HWND main = WaitForVisibleWindowIn(folder_, vr::kMainWindowClass);
    ASSERT_NE(main, nullptr) << "the launcher did not start after the import";
    HWND tabs = TabBar(main);
    ASSERT_NE(tabs, nullptr);
    std::vector<std::wstring> expected{L"软件", L"收藏夹", L"系统目录"};
    EXPECT_TRUE(WaitUntil([&] { return HeaderSections(tabs) == expected; }, 10000));
    EXPECT_EQ(HeaderSections(tabs), expected);

    rt::IniStore lists(folder_ + L"Config\\Lists.ini");
    EXPECT_EQ(lists.ReadString(L"软件", L"记事本", L""), fx.targets + L"编辑器.exe");
    EXPECT_EQ(lists.ReadString(L"收藏夹", L"新闻", L""), L"http://news.example/");
    EXPECT_EQ(lists.ReadString(L"系统目录", L"音乐", L""), fx.root + L"音乐");
    EXPECT_EQ(lists.ReadString(L"系统目录", L"收藏夹", L""), rt::ExcludeTrailingBackslash(fx.favorites));
    auto record = ReadRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(rt::SameText(record->path, folder_));

    SendMessageTimeoutW(main, kCommand, 0, 0, SMTO_NORMAL, 10000, nullptr);
}

}  // namespace
