#pragma once
// The install record under HKEY_CURRENT_USER: written by the launcher at
// start-up (and by the importer's hand-over through it), read by the
// launcher and by the updater. scripts/install-record.sh writes the same
// key and values.
#include <windows.h>

#include <optional>
#include <string>

namespace vr {

inline constexpr wchar_t kInstallKey[] = L"SOFTWARE\\Kq-Vantorel";
// Its values.
inline constexpr wchar_t kRecordPath[] = L"Path";              // REG_SZ: the folder
inline constexpr wchar_t kRecordFilename[] = L"Filename";      // REG_SZ: the program file's name
inline constexpr wchar_t kRecordVersion[] = L"Version";        // REG_SZ: display text
inline constexpr wchar_t kRecordVersionInt[] = L"VersionInt";  // REG_DWORD

// The program files of an installation, by the names the others start or
// load them by.
inline constexpr wchar_t kLauncherFile[] = L"Kq-Vantorel.exe";
inline constexpr wchar_t kImporterFile[] = L"Gandry.exe";
inline constexpr wchar_t kNewsFile[] = L"Brivel.exe";
inline constexpr wchar_t kUpdaterFile[] = L"Update.exe";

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
