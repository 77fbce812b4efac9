/*
 * Path and folder helpers over the Win32 API: module and current folder names, existence checks,
 * creating and removing folder trees, a unique temporary folder, and splitting of path strings at
 * "\", "/" and ":". The string helpers never touch the disk. ForceDirectories and RemoveTree
 * recurse through ExtractFilePath and ExcludeTrailingBackslash, so those two decide where the
 * recursion stops. Empty input gives an empty string or false.
 */
#include "runtime/paths.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "runtime/text.h"

namespace rt {

std::wstring ModuleFileName(void* module) {
    std::vector<wchar_t> buf(MAX_PATH + 1);
    for (;;) {
        DWORD n = GetModuleFileNameW(static_cast<HMODULE>(module), buf.data(),
                                     static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        // A name that fills the buffer may be cut short, so the buffer doubles (261, 522, ...)
        // until the name fits with room to spare.
        if (n < buf.size() - 1) return std::wstring(buf.data(), n);
        buf.resize(buf.size() * 2);
    }
}

std::wstring ProgramFolder() { return ExtractFilePath(ModuleFileName()); }

std::wstring CurrentDirectory() {
    // The first call gives the size including the terminating null. The second gives the length
    // without it, which resize keeps.
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring s(n, L'\0');
    n = GetCurrentDirectoryW(n, s.data());
    s.resize(n);
    return s;
}

bool SetCurrentDirectoryPath(const std::wstring& dir) { return SetCurrentDirectoryW(dir.c_str()) != 0; }

std::wstring FullPathName(const std::wstring& path) {
    if (path.empty()) return {};
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return {};
    std::wstring s(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, s.data(), nullptr);
    if (n == 0) return {};
    s.resize(n);
    return s;
}

bool FileExists(const std::wstring& path) {
    if (path.empty()) return false;
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) {
    if (path.empty()) return false;
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool ForceDirectories(const std::wstring& path) {
    std::wstring p = ExcludeTrailingBackslash(path);
    if (p.empty()) return false;
    if (DirectoryExists(p)) return true;
    std::wstring parent = ExcludeTrailingBackslash(ExtractFilePath(p));
    // Recursion stops at an empty parent, at a parent equal to the path, and at a bare drive such
    // as "C:". For "C:\a\b" it goes to "C:\a", then to "C:\", which exists.
    if (!parent.empty() && parent != p && !(parent.size() == 2 && parent[1] == L':'))
        if (!ForceDirectories(parent)) return false;
    // The create may fail because another process made the folder meanwhile; the folder then
    // exists and this still counts as success.
    return CreateDirectoryW(p.c_str(), nullptr) || DirectoryExists(p);
}

static size_t LastDelimiter(std::wstring_view path, std::wstring_view delims) {
    size_t i = path.find_last_of(delims);
    return i;
}

std::wstring ExtractFileName(std::wstring_view path) {
    // ":" counts as a separator, so "C:file.txt" gives "file.txt".
    size_t i = LastDelimiter(path, L"\\/:");
    return std::wstring(i == std::wstring_view::npos ? path : path.substr(i + 1));
}

std::wstring ExtractFilePath(std::wstring_view path) {
    size_t i = LastDelimiter(path, L"\\/:");
    return i == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, i + 1));
}

std::wstring ExtractFileExt(std::wstring_view path) {
    // The separators are searched too, so a dot in a folder name is never taken: "a.b\c" has no
    // extension, while "a\c.txt" gives ".txt".
    size_t i = LastDelimiter(path, L".\\/:");
    if (i == std::wstring_view::npos || path[i] != L'.') return {};
    return std::wstring(path.substr(i));
}

std::wstring ChangeFileExt(std::wstring_view path, std::wstring_view ext) {
    std::wstring old = ExtractFileExt(path);
    return std::wstring(path.substr(0, path.size() - old.size())) + std::wstring(ext);
}

std::wstring IncludeTrailingBackslash(std::wstring_view path) {
    std::wstring s(path);
    if (s.empty() || s.back() != L'\\') s += L'\\';
    return s;
}

std::wstring ExcludeTrailingBackslash(std::wstring_view path) {
    std::wstring s(path);
    // A lone separator and a drive root stay, so "C:\\" becomes "C:\", not "C:".
    while (s.size() > 1 && (s.back() == L'\\' || s.back() == L'/') &&
           !(s.size() == 3 && s[1] == L':'))
        s.pop_back();
    return s;
}

bool IsReservedDeviceName(std::wstring_view part) {
    // The stem ends at the first "." or ":", with trailing spaces dropped, so "CON .txt" and
    // "NUL:" both count as devices.
    std::wstring_view stem = part.substr(0, part.find_first_of(L".:"));
    while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
    for (std::wstring_view name : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (SameTextAscii(stem, name)) return true;
    if (stem.size() != 4) return false;
    // Windows takes the superscripts of Latin-1 for digits here.
    const wchar_t n = stem[3];
    const bool number = (n >= L'0' && n <= L'9') || n == L'\u00B9' || n == L'\u00B2' || n == L'\u00B3';
    return number && (SameTextAscii(stem.substr(0, 3), L"COM") || SameTextAscii(stem.substr(0, 3), L"LPT"));
}

std::wstring MakeTempFolder(std::wstring_view prefix) {
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, base);
    // Shared by all threads and raised atomically, so two calls in the same tick still get
    // different names; after 1000 taken names the result is empty.
    static LONG counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::wstring dir = std::wstring(base) + std::wstring(prefix) +
                           std::to_wstring(GetCurrentProcessId()) + L"-" +
                           std::to_wstring(GetTickCount()) + L"-" +
                           std::to_wstring(InterlockedIncrement(&counter));
        if (CreateDirectoryW(dir.c_str(), nullptr)) return dir + L"\\";
    }
    return {};
}

bool RemoveTree(const std::wstring& path) {
    std::wstring dir = ExcludeTrailingBackslash(path);
    // A path that is not a folder counts as removed only when no file stands there either.
    if (!DirectoryExists(dir)) return !FileExists(dir);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = dir + L"\\" + name;
            // Attributes are reset first, so read-only entries can be deleted.
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                    RemoveDirectoryW(full.c_str());  // a junction: never follow it
                else
                    RemoveTree(full);
            } else {
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    // Single deletions are not checked; the result only tells whether the folder is gone in the
    // end.
    RemoveDirectoryW(dir.c_str());
    return !DirectoryExists(dir);
}

}  // namespace rt
