#include "monitoring/desktop_watch.h"

#include <shlobj.h>

#include <atomic>
#include <vector>

namespace monitoring {

namespace {

// A send to a launcher that does not answer in this time is given up.
constexpr UINT kSendTimeoutMs = 60000;
// A shortcut still open for writing is waited for this long, in steps.
constexpr int kSettleSteps = 40;
constexpr DWORD kSettleStepMs = 50;
constexpr DWORD kStartTimeoutMs = 5000;

bool EndsWithNoCase(std::wstring_view text, std::wstring_view tail) {
    if (text.size() < tail.size()) return false;
    return CompareStringOrdinal(text.data() + text.size() - tail.size(), static_cast<int>(tail.size()), tail.data(),
                                static_cast<int>(tail.size()), TRUE) == CSTR_EQUAL;
}

// A reference on the module this code lives in when that is a DLL, so that
// the library stays loaded until the thread has left it; null in a program.
HMODULE TakeModuleReference() {
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&TakeModuleReference), &self))
        return nullptr;
    if (self == GetModuleHandleW(nullptr)) {
        FreeLibrary(self);
        return nullptr;
    }
    return self;
}

}  // namespace

struct Watch::Shared {
    std::wstring folder;
    HWND edit = nullptr;
    HANDLE dir = INVALID_HANDLE_VALUE;
    HANDLE stop = nullptr;  // manual-reset: set once, stays set
    HANDLE ready = nullptr; // set once the first read is under way
    std::atomic<long> begun{0};

    ~Shared() {
        if (dir != INVALID_HANDLE_VALUE) CloseHandle(dir);
        if (stop) CloseHandle(stop);
        if (ready) CloseHandle(ready);
    }
    bool Stopped() const { return WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; }

    enum class Settle { Ready, Gone, Stopped };
    // Waits while another program still writes the file.
    Settle SettleFile(const std::wstring& path) const {
        for (int i = 0; i < kSettleSteps; ++i) {
            DWORD attributes = GetFileAttributesW(path.c_str());
            if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Settle::Gone;
            HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                CloseHandle(h);
                return Settle::Ready;
            }
            if (WaitForSingleObject(stop, kSettleStepMs) == WAIT_OBJECT_0) return Settle::Stopped;
        }
        return Settle::Ready;  // still busy: the launcher tests the path itself
    }

    // Hands one path to the launcher; false when the watch is to end.
    bool Report(const std::wstring& path) {
        if (Stopped()) return false;
        switch (SettleFile(path)) {
        case Settle::Stopped: return false;
        case Settle::Gone: return true;
        case Settle::Ready: break;
        }
        if (Stopped()) return false;
        ++begun;
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_NORMAL,
                                 kSendTimeoutMs, &result))
            return IsWindow(edit) && !Stopped();
        // Stopped while the text was on its way: the user no longer wants prompts.
        if (Stopped()) return false;
        HWND main = GetAncestor(edit, GA_ROOT);
        if (!main) return false;
        SendMessageTimeoutW(main, kCommandMessage, 0, kNewShortcutCode, SMTO_NORMAL, kSendTimeoutMs, &result);
        return !Stopped();
    }

    void Run() {
        // DWORD-aligned, as the notifications must be.
        std::vector<DWORD> buffer(16 * 1024 / sizeof(DWORD));
        const DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(DWORD));
        OVERLAPPED ov{};
        ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!ov.hEvent) return;
        for (bool going = true; going;) {
            ResetEvent(ov.hEvent);
            if (!ReadDirectoryChangesW(dir, buffer.data(), bytes, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &ov,
                                       nullptr))
                break;
            SetEvent(ready);
            HANDLE waits[2] = {stop, ov.hEvent};
            DWORD got = 0;
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) {
                CancelIo(dir);
                GetOverlappedResult(dir, &ov, &got, TRUE);
                break;
            }
            if (!GetOverlappedResult(dir, &ov, &got, FALSE)) break;
            // 0 bytes: more changes than the buffer holds; those names are lost.
            std::vector<std::wstring> found;
            for (DWORD offset = 0; got > 0 && offset + sizeof(FILE_NOTIFY_INFORMATION) <= got;) {
                auto* n = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(reinterpret_cast<const char*>(buffer.data()) +
                                                                          offset);
                std::wstring_view name(n->FileName, n->FileNameLength / sizeof(wchar_t));
                if ((n->Action == FILE_ACTION_ADDED || n->Action == FILE_ACTION_RENAMED_NEW_NAME) &&
                    IsShortcutName(name))
                    found.push_back(folder + std::wstring(name));
                if (n->NextEntryOffset == 0) break;
                offset += n->NextEntryOffset;
            }
            for (const std::wstring& path : found)
                if (!Report(path)) {
                    going = false;
                    break;
                }
        }
        CloseHandle(ov.hEvent);
    }
};

namespace {

struct ThreadStart {
    std::shared_ptr<Watch::Shared> shared;
    HMODULE module;
};

DWORD WINAPI WatchThread(void* arg) {
    HMODULE module = nullptr;
    {
        std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(arg));
        module = start->module;
        try {
            start->shared->Run();
        } catch (...) {
            // Nothing may leave the thread; the watch simply ends.
        }
    }
    if (module) FreeLibraryAndExitThread(module, 0);
    return 0;
}

}  // namespace

bool IsShortcutName(std::wstring_view name) { return EndsWithNoCase(name, L".lnk") || EndsWithNoCase(name, L".url"); }

std::wstring UserDesktopFolder() {
    wchar_t path[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

std::unique_ptr<Watch> Watch::Start(const std::wstring& folder, HWND edit) {
    if (folder.empty() || !IsWindow(edit)) return nullptr;
    auto shared = std::make_shared<Shared>();
    shared->folder = folder;
    if (shared->folder.back() != L'\\' && shared->folder.back() != L'/') shared->folder += L'\\';
    shared->edit = edit;
    // The folder itself, without a closing backslash (Wine opens no "dir\").
    std::wstring open = shared->folder.substr(0, shared->folder.size() - 1);
    if (open.size() == 2 && open[1] == L':') open += L'\\';  // a drive's root keeps it
    shared->dir = CreateFileW(open.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (shared->dir == INVALID_HANDLE_VALUE) return nullptr;
    shared->stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    shared->ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!shared->stop || !shared->ready) return nullptr;
    auto* start = new ThreadStart{shared, TakeModuleReference()};
    HANDLE thread = CreateThread(nullptr, 0, WatchThread, start, 0, nullptr);
    if (!thread) {
        if (start->module) FreeLibrary(start->module);
        delete start;
        return nullptr;
    }
    // Changes count from the first read on: a shortcut made right after the
    // start must not be missed. A thread that ends instead has failed.
    HANDLE waits[2] = {shared->ready, thread};
    if (WaitForMultipleObjects(2, waits, FALSE, kStartTimeoutMs) != WAIT_OBJECT_0) {
        SetEvent(shared->stop);
        CloseHandle(thread);
        return nullptr;
    }
    return std::unique_ptr<Watch>(new Watch(std::move(shared), thread));
}

Watch::Watch(std::shared_ptr<Shared> shared, HANDLE thread) : shared_(std::move(shared)), thread_(thread) {}

Watch::~Watch() {
    Stop();
    if (thread_) CloseHandle(thread_);
}

void Watch::Stop() {
    if (shared_) SetEvent(shared_->stop);
}

bool Watch::WaitEnded(DWORD ms) const {
    const ULONGLONG until = GetTickCount64() + ms;
    for (;;) {
        ULONGLONG now = GetTickCount64();
        DWORD left = now >= until ? 0 : static_cast<DWORD>(until - now);
        DWORD got = MsgWaitForMultipleObjects(1, &thread_, FALSE, left, QS_ALLINPUT);
        if (got == WAIT_OBJECT_0) return true;
        if (got != WAIT_OBJECT_0 + 1) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

long Watch::ReportsBegun() const { return shared_ ? shared_->begun.load() : 0; }

}  // namespace monitoring
