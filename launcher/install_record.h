#pragma once
// The install record under HKEY_CURRENT_USER: written by the launcher at
// start-up, read by the launcher and by the updater.
#include <windows.h>

#include <optional>
#include <string>

namespace vr {

inline constexpr wchar_t kInstallKey[] = L"SOFTWARE\\Kq-Vantorel";

struct InstallRecord {
    std::wstring path;      // "Path": the folder, as stored
    std::wstring filename;  // "Filename"
    std::wstring version;   // "Version": display text
    // "VersionInt"; nullopt when missing or not an integer value.
    std::optional<DWORD> versionInt;
    bool hasVersionInt = false;  // a value of that name exists, of any type
};

// Reads the record under root\keyPath without creating it; nullopt when the
// key cannot be opened.
std::optional<InstallRecord> ReadInstallRecordAt(HKEY root, const std::wstring& keyPath);

}  // namespace vr
