#include "runtime/shell_icons.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "runtime/paths.h"
#include "runtime/registry.h"
#include "runtime/text.h"

namespace rt {

namespace {

// Files that carry their own icon whatever the registry says of their type
// (Wine registers no type for programs at all).
const wchar_t* const kOwnIconExts[] = {L".exe", L".lnk", L".ico", L".cur", L".ani",
                                       L".url", L".scr", L".pif", L".cpl", L".appref-ms"};

std::wstring DefaultValue(HKEY root, const std::wstring& path) {
    RegKey key;
    if (!key.Open(root, path, false, KEY_READ)) return {};
    return key.ReadString(L"").value_or(L"");
}

// A class (or extension) key that gives each file an icon of its own.
bool ClassGivesOwnIcons(HKEY root, const std::wstring& cls) {
    if (cls.empty()) return false;
    if (DefaultValue(root, cls + L"\\DefaultIcon").find(L"%1") != std::wstring::npos) return true;
    return RegKeyExists(root, cls + L"\\shellex\\IconHandler");
}

}  // namespace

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

bool ProgramShowsTypeIcon(const std::wstring& path) {
    if (!SameText(ExtractFileExt(path), L".exe")) return false;
    return ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0) == 0;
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

bool IconComesFromType(const std::wstring& ext, const FileTypeKeys& keys) {
    if (ext.size() < 2 || ext[0] != L'.' || ext.find_first_of(L"\\/:*?\"<>| ") != std::wstring::npos) return false;
    for (const wchar_t* own : kOwnIconExts)
        if (SameText(ext, own)) return false;
    // Every key the shell may take the icon from: the extension's own, its
    // class and that class's current version, the class the user chose,
    // and the associations of the extension and of its perceived type.
    std::vector<std::wstring> classes{ext};
    auto addClass = [&](const std::wstring& cls) {
        if (cls.empty()) return;
        classes.push_back(cls);
        std::wstring current = DefaultValue(keys.classes, cls + L"\\CurVer");
        if (!current.empty()) classes.push_back(current);
    };
    addClass(DefaultValue(keys.classes, ext));
    RegKey choice;
    if (choice.Open(keys.user, keys.userChoices + L"\\" + ext + L"\\UserChoice", false, KEY_READ))
        addClass(choice.ReadString(L"ProgId").value_or(L""));
    classes.push_back(L"SystemFileAssociations\\" + ext);
    RegKey extKey;
    if (extKey.Open(keys.classes, ext, false, KEY_READ)) {
        std::wstring perceived = extKey.ReadString(L"PerceivedType").value_or(L"");
        if (!perceived.empty()) classes.push_back(L"SystemFileAssociations\\" + perceived);
    }
    for (const std::wstring& cls : classes)
        if (ClassGivesOwnIcons(keys.classes, cls)) return false;
    return true;
}

}  // namespace rt
