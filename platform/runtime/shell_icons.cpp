#include "runtime/shell_icons.h"

#include <windows.h>
#include <shellapi.h>

#include "runtime/paths.h"
#include "runtime/text.h"

namespace rt {

bool ShellMissesOwnIcon(const std::wstring& path) {
    if (!SameText(ExtractFileExt(path), L".exe")) return false;
    if (ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0) == 0) return false;  // none of its own
    SHFILEINFOW fi{};
    if (!SHGetFileInfoW(path.c_str(), 0, &fi, sizeof(fi), SHGFI_ICONLOCATION)) return true;
    wchar_t given[MAX_PATH] = {}, own[MAX_PATH] = {};
    if (!GetLongPathNameW(fi.szDisplayName, given, MAX_PATH)) lstrcpynW(given, fi.szDisplayName, MAX_PATH);
    if (!GetLongPathNameW(path.c_str(), own, MAX_PATH)) lstrcpynW(own, path.c_str(), MAX_PATH);
    return lstrcmpiW(given, own) != 0;
}

int OwnSystemIconIndex(const std::wstring& path) {
    if (!ShellMissesOwnIcon(path)) return -1;
    // Taken by its ordinal: every shell32 has ordinal 72 (wide on NT), while
    // the named wide export is missing or a stub in some (64-bit Wine aborts).
    using CachedIndex = int(WINAPI*)(const wchar_t*, int, UINT);
    static const auto cachedIndex = [] {
        HMODULE shell = GetModuleHandleW(L"shell32.dll");
        return shell ? reinterpret_cast<CachedIndex>(reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(72))))
                     : nullptr;
    }();
    return cachedIndex ? cachedIndex(path.c_str(), 0, 0) : -1;
}

}  // namespace rt
