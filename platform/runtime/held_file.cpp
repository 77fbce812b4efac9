#include "runtime/held_file.h"

#include <windows.h>

#include <cwchar>
#include <utility>
#include <vector>

#include "runtime/handles.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace rt {

namespace {

// Another program's write or read is over within a moment, as a rule.
constexpr DWORD kWaitMs = 1000;
constexpr DWORD kRetryMs = 20;

std::function<void(const std::wstring&)>& Hook() {
    static std::function<void(const std::wstring&)> hook;
    return hook;
}

// "<path>.~<process id>-<n><ext>": a name no other program takes, which a
// later start tells from the user's own files.
std::wstring SideName(const std::wstring& path, const wchar_t* ext) {
    static LONG counter = 0;
    return path + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(InterlockedIncrement(&counter)) + ext;
}

FileStamp StampOf(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info)) return {};
    return {(static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
            (static_cast<unsigned long long>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                info.ftLastWriteTime.dwLowDateTime};
}

bool WriteAll(HANDLE h, std::string_view bytes) { return rt::WriteAll(h, bytes.data(), bytes.size()); }

// The file's time is set here, not left to the file system at the close,
// so that the stamp taken from the handle is the file's for good.
bool StampNow(HANDLE h) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return SetFileTime(h, nullptr, nullptr, &now);
}

// Writes the whole file through the handle, flushed to the disk.
bool WriteInPlace(HANDLE h, std::string_view bytes, FileStamp* stamp) {
    LARGE_INTEGER zero{};
    bool ok = SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) && WriteAll(h, bytes) && SetEndOfFile(h) &&
              StampNow(h) && FlushFileBuffers(h);
    if (ok && stamp) *stamp = StampOf(h);
    return ok;
}

bool ReadAll(HANDLE h, std::string& bytes) {
    bytes.clear();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size) || size.QuadPart >= 0x40000000) return false;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (bytes.empty()) return true;
    if (ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size()) return true;
    bytes.clear();
    return false;
}

// Opens the file for reading and writing, letting other programs only read
// it; waits a moment while another program has it open.
HANDLE Hold(const std::wstring& path, DWORD disposition, DWORD& error) {
    for (DWORD waited = 0;; waited += kRetryMs) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        error = GetLastError();
        bool busy = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
        if (!busy || waited >= kWaitMs) return INVALID_HANDLE_VALUE;
        Sleep(kRetryMs);
    }
}

}  // namespace

bool ProcessRunning(unsigned long pid) {
    HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!p) return false;
    bool running = WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
    CloseHandle(p);
    return running;
}

void SetRewriteHook(std::function<void(const std::wstring&)> hook) { Hook() = std::move(hook); }

HeldFile::~HeldFile() {
    if (handle_) CloseHandle(handle_);
}

std::wstring WriteTempBeside(const std::wstring& path, std::string_view bytes) {
    std::wstring tmp = SideName(path, L".tmp");
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    bool ok = WriteAll(h, bytes);
    ok = FlushFileBuffers(h) && ok;
    CloseHandle(h);
    if (ok) return tmp;
    DeleteFileW(tmp.c_str());
    return {};
}

bool RewriteHeldFile(const std::wstring& path, const std::function<bool(const HeldFile&, std::string&)>& compose,
                     FileStamp* written) {
    // A read-only file stays as it is, as Windows refuses to replace one.
    DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    // A file made meanwhile is a rare moment; a path that keeps turning up
    // a file it cannot open is given up.
    for (int round = 0; round < 8; ++round) {
        HeldFile file;
        file.madeMeanwhile_ = round > 0;
        DWORD error = 0;
        HANDLE held = Hold(path, OPEN_EXISTING, error);
        if (held != INVALID_HANDLE_VALUE) {
            file.handle_ = held;
            file.status_ = ReadStatus::Ok;
            file.stamp_ = StampOf(held);
            if (!ReadAll(held, file.bytes_)) return false;
        } else if (error != ERROR_FILE_NOT_FOUND) {
            return false;  // held by another program, or no folder
        }
        std::string bytes;
        if (!compose(file, bytes)) return false;
        if (Hook()) Hook()(path);
        if (file.status_ == ReadStatus::Missing) {
            // A new file is made held; one another program made meanwhile
            // holds what it wrote, and is read in turn.
            UniqueHandle made(Hold(path, CREATE_NEW, error));
            if (!made) {
                if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
                return false;
            }
            if (WriteInPlace(made.Get(), bytes, written)) return true;
            // Nothing stood there before: an empty file stands for none.
            LARGE_INTEGER zero{};
            if (SetFilePointerEx(made.Get(), zero, nullptr, FILE_BEGIN)) SetEndOfFile(made.Get());
            return false;
        }
        // The old bytes are kept beside the file until the new ones are on
        // the disk; the name says they are whole.
        std::wstring tmp = WriteTempBeside(path, file.bytes_);
        if (tmp.empty()) return false;
        std::wstring kept = SideName(path, L".old");
        if (!MoveFileExW(tmp.c_str(), kept.c_str(), MOVEFILE_WRITE_THROUGH)) {
            DeleteFileW(tmp.c_str());
            return false;
        }
        bool ok = WriteInPlace(held, bytes, written);
        // A write cut short (a full disk) puts the old bytes back, which fit
        // where they stood; failing that, the copy replaces the file.
        bool whole = ok || WriteInPlace(held, file.bytes_, nullptr);
        CloseHandle(std::exchange(file.handle_, nullptr));
        if (whole) DeleteFileW(kept.c_str());
        else MoveFileExW(kept.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        return ok;
    }
    return false;
}

std::vector<std::wstring> LeftOverBeside(const std::wstring& path, const wchar_t* ext) {
    std::vector<std::wstring> left;
    std::wstring folder = ExtractFilePath(path);
    std::wstring prefix = ExtractFileName(path) + L".~";
    size_t tail = std::wcslen(ext);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((path + L".~*" + ext).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return left;
    do {
        std::wstring name = fd.cFileName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (name.size() <= prefix.size() + tail || !SameText(name.substr(0, prefix.size()), prefix)) continue;
        std::wstring middle = name.substr(prefix.size(), name.size() - prefix.size() - tail);
        size_t dash = middle.find(L'-');
        if (dash == std::wstring::npos || dash == 0 || dash + 1 == middle.size()) continue;
        if (middle.find_first_not_of(L"0123456789-") != std::wstring::npos) continue;
        unsigned long pid = std::wcstoul(middle.substr(0, dash).c_str(), nullptr, 10);
        // A write of a running program (this one included) is left alone.
        if (pid == GetCurrentProcessId() || ProcessRunning(pid)) continue;
        left.push_back(folder + name);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return left;
}

void RestoreInterruptedRewrite(const std::wstring& path) {
    // One rewrite runs at a time: one copy is left at most. One that cannot
    // be put back now stays for the next start.
    for (const std::wstring& kept : LeftOverBeside(path, L".old"))
        MoveFileExW(kept.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

}  // namespace rt
