#pragma once
// Helpers of the end-to-end tests: the install record saved and
// restored, windows of another process, a staged installation and a started
// process.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "contracts/install_record.h"
#include "contracts/launcher_window.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/registry.h"
#include "runtime/text.h"

namespace e2e {

inline constexpr const wchar_t* kRecordKey = vr::kInstallKey;
inline constexpr UINT kCommand = vr::WM_USERPRO;
inline constexpr DWORD kWaitMs = 30000;

// --- the install record, saved and restored --------------------------------

struct SavedValue {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
};

struct SavedRecord {
    bool existed = false;
    std::vector<SavedValue> values;
};

inline SavedRecord SaveRecord() {
    SavedRecord saved;
    rt::RegKey key;
    if (!key.Open(HKEY_CURRENT_USER, kRecordKey, false, KEY_READ)) return saved;
    saved.existed = true;
    for (DWORD i = 0;; ++i) {
        wchar_t name[512];
        DWORD nameLen = 512, type = 0, size = 0;
        if (RegEnumValueW(key.Handle(), i, name, &nameLen, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            break;
        SavedValue v{name, type, std::vector<BYTE>(size)};
        nameLen = 512;
        RegEnumValueW(key.Handle(), i, name, &nameLen, nullptr, &type, v.data.data(), &size);
        saved.values.push_back(std::move(v));
    }
    return saved;
}

inline void RestoreRecord(const SavedRecord& saved) {
    rt::DeleteRegTree(HKEY_CURRENT_USER, kRecordKey);
    if (!saved.existed) return;
    rt::RegKey key;
    if (!key.Open(HKEY_CURRENT_USER, kRecordKey, true)) return;
    for (const SavedValue& v : saved.values)
        RegSetValueExW(key.Handle(), v.name.c_str(), 0, v.type, v.data.data(),
                       static_cast<DWORD>(v.data.size()));
}

inline void WriteRecord(const std::wstring& path, std::optional<DWORD> versionInt) {
    rt::DeleteRegTree(HKEY_CURRENT_USER, kRecordKey);
    rt::RegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, kRecordKey, true));
    ASSERT_TRUE(key.WriteString(L"Path", path));
    ASSERT_TRUE(key.WriteString(L"Filename", L"Kq-Vantorel.exe"));
    ASSERT_TRUE(key.WriteString(L"Version", L"1.0"));
    if (versionInt) {
        ASSERT_TRUE(key.WriteDword(L"VersionInt", *versionInt));
    }
}

struct Record {
    std::wstring path, filename, version;
    DWORD versionInt = 0;
};

inline std::optional<Record> ReadRecord() {
    rt::RegKey key;
    if (!key.Open(HKEY_CURRENT_USER, kRecordKey, false, KEY_READ)) return std::nullopt;
    return Record{key.ReadString(L"Path").value_or(L""), key.ReadString(L"Filename").value_or(L""),
                  key.ReadString(L"Version").value_or(L""), key.ReadDword(L"VersionInt").value_or(0)};
}

// --- windows of another process ---------------------------------------------

struct WindowQuery {
    DWORD pid;  // 0: any process
    const wchar_t* className;
    const wchar_t* caption;  // nullptr: any
    std::vector<HWND> found;
};

inline BOOL CALLBACK CollectWindow(HWND h, LPARAM p) {
    auto* q = reinterpret_cast<WindowQuery*>(p);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (q->pid && pid != q->pid) return TRUE;
    wchar_t cls[128] = {}, text[256] = {};
    GetClassNameW(h, cls, 128);
    if (wcscmp(cls, q->className) != 0) return TRUE;
    if (q->caption) {
        GetWindowTextW(h, text, 256);
        if (wcscmp(text, q->caption) != 0) return TRUE;
    }
    q->found.push_back(h);
    return TRUE;
}

inline std::vector<HWND> FindWindows(DWORD pid, const wchar_t* className, const wchar_t* caption = nullptr) {
    WindowQuery q{pid, className, caption, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

inline HWND WaitForWindow(DWORD pid, const wchar_t* className, const wchar_t* caption, HANDLE process) {
    for (DWORD waited = 0; waited < kWaitMs; waited += 100) {
        auto found = FindWindows(pid, className, caption);
        if (!found.empty()) return found.front();
        if (WaitForSingleObject(process, 100) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

inline BOOL CALLBACK CollectStaticText(HWND h, LPARAM p) {
    wchar_t cls[64] = {}, text[512] = {};
    GetClassNameW(h, cls, 64);
    if (_wcsicmp(cls, L"Static") == 0 && GetWindowTextW(h, text, 512) > 0)
        *reinterpret_cast<std::wstring*>(p) += text;
    return TRUE;
}

inline std::wstring MessageBoxText(HWND box) {
    std::wstring text;
    EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&text));
    return text;
}

// --- a staged installation --------------------------------------------------

inline std::wstring BinFolder() { return rt::ProgramFolder(); }
// The tested copies of the programs that take the test hooks (runtime/test_hooks.h).
inline std::wstring TestedFolder() { return BinFolder() + L"tested\\"; }
inline std::wstring InstallFolder() { return rt::IncludeTrailingBackslash(rt::FullPathName(BinFolder() + L"..\\install")); }

inline bool CopyFolderFiles(const std::wstring& from, const std::wstring& to) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((from + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        ok = CopyFileW((from + fd.cFileName).c_str(), (to + fd.cFileName).c_str(), FALSE) && ok;
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return ok;
}

// Copies the installed programs into a fresh temporary folder of their own,
// once no launcher runs: the folder (with its backslash), empty on failure,
// with the reason in `why`.
inline std::wstring StageInstall(const wchar_t* prefix, std::string& why) {
    if (!rt::FileExists(InstallFolder() + L"Kq-Vantorel.exe")) {
        why = "install the build first (cmake --install)";
        return {};
    }
    if (!FindWindows(0, vr::kMainWindowClass).empty()) {
        why = "a launcher is already running";
        return {};
    }
    std::wstring folder = rt::IncludeTrailingBackslash(rt::MakeTempFolder(prefix));
    if (!CopyFolderFiles(InstallFolder(), folder)) {
        why = "the installed files could not be copied";
        return {};
    }
    return folder;
}

struct Process {
    PROCESS_INFORMATION pi{};
    ~Process() {
        if (pi.hProcess) {
            if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
            WaitForSingleObject(pi.hProcess, 5000);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
    DWORD Pid() const { return pi.dwProcessId; }
    // Exit code, or nullopt when it did not end in time.
    std::optional<DWORD> WaitExit(DWORD ms = kWaitMs) {
        if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
};

// --- waiting and files ------------------------------------------------------

// Polls done() every 100 ms until it holds or ms have passed.
inline bool WaitUntil(const std::function<bool()>& done, DWORD ms = kWaitMs) {
    for (DWORD waited = 0; waited < ms; waited += 100) {
        if (done()) return true;
        Sleep(100);
    }
    return done();
}

inline HWND WaitForVisibleWindow(DWORD pid, const wchar_t* className, const wchar_t* caption = nullptr) {
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND h : FindWindows(pid, className, caption))
            if (IsWindowVisible(h)) {
                found = h;
                return true;
            }
        return false;
    });
    return found;
}

// Proves that the message loop of w's thread has passed what was due by
// now: after periodMs (a timer's period) the loop answers one round trip
// while it waits for its next message, and the next one only once it has
// handled what that wait returned. False when the window did not answer.
inline bool PassMessageLoop(HWND w, DWORD periodMs = 0) {
    if (periodMs) Sleep(periodMs);
    for (int i = 0; i < 2; ++i)
        if (!SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, nullptr)) return false;
    return true;
}

// The full path of a process's program, empty when unknown.
inline std::wstring ProcessImage(DWORD pid) {
    std::wstring path;
    if (HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
        wchar_t buf[MAX_PATH * 2];
        DWORD size = MAX_PATH * 2;
        if (QueryFullProcessImageNameW(h, 0, buf, &size)) path.assign(buf, size);
        CloseHandle(h);
    }
    return path;
}

// Whether a process runs a program from folder (with its backslash).
inline bool RunsFrom(DWORD pid, const std::wstring& folder) {
    std::wstring image = ProcessImage(pid);
    return image.size() > folder.size() && rt::SameText(image.substr(0, folder.size()), folder);
}

// A shown window of that class (and caption) in a process that runs a
// program from folder: for the windows of processes that other processes
// started, without taking a test's own elsewhere.
inline HWND WaitForVisibleWindowIn(const std::wstring& folder, const wchar_t* className,
                                   const wchar_t* caption = nullptr) {
    HWND found = nullptr;
    WaitUntil([&] {
        for (HWND h : FindWindows(0, className, caption)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(h, &pid);
            if (IsWindowVisible(h) && RunsFrom(pid, folder)) {
                found = h;
                return true;
            }
        }
        return false;
    });
    return found;
}

// Ends every launcher window's process by its exit code and waits for the
// processes to be gone, so that their files can be removed.
inline void EndLaunchers() {
    std::vector<HANDLE> ending;
    for (HWND w : FindWindows(0, vr::kMainWindowClass)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid)) ending.push_back(h);
        SendMessageTimeoutW(w, kCommand, 0, 0, SMTO_NORMAL, 5000, nullptr);
    }
    for (HANDLE h : ending) {
        WaitForSingleObject(h, 5000);
        CloseHandle(h);
    }
}

// The processes that run a program from folder.
inline std::vector<DWORD> ProcessesFrom(const std::wstring& folder) {
    std::vector<DWORD> pids;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return pids;
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof pe;
    for (BOOL more = Process32FirstW(snap, &pe); more; more = Process32NextW(snap, &pe))
        if (pe.th32ProcessID != GetCurrentProcessId() && RunsFrom(pe.th32ProcessID, folder))
            pids.push_back(pe.th32ProcessID);
    CloseHandle(snap);
    return pids;
}

struct ChildQuery {
    const wchar_t* text;
    HWND found = nullptr;
};

inline BOOL CALLBACK FindChildByText(HWND h, LPARAM p) {
    auto* q = reinterpret_cast<ChildQuery*>(p);
    wchar_t text[256] = {};
    GetWindowTextW(h, text, 256);
    if (wcscmp(text, q->text) == 0 && IsWindowVisible(h)) {
        q->found = h;
        return FALSE;
    }
    return TRUE;
}

// The first shown child window of parent whose text is text (hidden panels
// of the same window may hold controls of the same text).
inline HWND FindChild(HWND parent, const wchar_t* text) {
    ChildQuery q{text};
    EnumChildWindows(parent, FindChildByText, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

// The first child window of parent of that class (and text, when given;
// only a shown one with shownOnly, where hidden panels share texts).
struct ClassChildQuery {
    const wchar_t *cls, *text;
    bool shownOnly;
    HWND found;
};

inline BOOL CALLBACK FindChildByClass(HWND h, LPARAM p) {
    auto* q = reinterpret_cast<ClassChildQuery*>(p);
    wchar_t c[64] = {}, t[128] = {};
    GetClassNameW(h, c, 64);
    GetWindowTextW(h, t, 128);
    if (_wcsicmp(c, q->cls) == 0 && (!q->text || wcscmp(t, q->text) == 0) && (!q->shownOnly || IsWindowVisible(h))) {
        q->found = h;
        return FALSE;
    }
    return TRUE;
}

inline HWND FindChildOfClass(HWND parent, const wchar_t* cls, const wchar_t* text = nullptr, bool shownOnly = false) {
    ClassChildQuery q{cls, text, shownOnly, nullptr};
    EnumChildWindows(parent, FindChildByClass, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

// The child windows of parent of a class, in the order the system lists them
// (only the shown ones with shownOnly).
struct ClassChildrenQuery {
    const wchar_t* cls;
    bool shownOnly;
    std::vector<HWND> found;
};

inline BOOL CALLBACK CollectChildOfClass(HWND h, LPARAM p) {
    auto* q = reinterpret_cast<ClassChildrenQuery*>(p);
    wchar_t c[64] = {};
    GetClassNameW(h, c, 64);
    if (_wcsicmp(c, q->cls) == 0 && (!q->shownOnly || IsWindowVisible(h))) q->found.push_back(h);
    return TRUE;
}

inline std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* cls, bool shownOnly = false) {
    ClassChildrenQuery q{cls, shownOnly, {}};
    EnumChildWindows(parent, CollectChildOfClass, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

// Memory in the launcher's process for messages that carry a pointer.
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
    bool WriteAt(size_t offset, const void* data, size_t size) {
        SIZE_T n = 0;
        return WriteProcessMemory(process_, static_cast<char*>(p_) + offset, data, size, &n) && n == size;
    }
    bool ReadAt(size_t offset, void* data, size_t size) {
        SIZE_T n = 0;
        return ReadProcessMemory(process_, static_cast<char*>(p_) + offset, data, size, &n) && n == size;
    }

private:
    HANDLE process_;
    void* p_;
};


inline std::wstring ReadText(const std::wstring& path) {
    std::string bytes;
    if (!rt::ReadFileBytes(path, bytes)) return L"";
    rt::TextEncoding e;
    return rt::DecodeText(bytes, e);
}

inline void WriteText(const std::wstring& path, const std::wstring& text) {
    ASSERT_TRUE(rt::WriteFileAtomic(path, rt::EncodeText(text, rt::TextEncoding::Ansi)));
}

}  // namespace e2e
