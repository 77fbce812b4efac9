/*
 * Queries, deletes or writes the per-user start-with-Windows registry value, depending on the
 * argument.
 */
#include "launcher/settings/vr_units_settings.h"

#include "runtime/paths.h"
#include "runtime/registry.h"

namespace vr {

std::wstring AutoRunCommand(const std::wstring& path) { return L"\"" + path + L"\""; }

bool SetAutoRun(const std::wstring& fileName) {
    rt::RegKey key;
    if (fileName == L"R") {
        // The query opens the key read-only without creating it, so a missing key reads as no
        // value.
        return key.Open(HKEY_CURRENT_USER, kAutoRunKey, false, KEY_READ) && key.ValueExists(kAutoRunValue);
    }
    if (fileName.empty()) {
        // Deletion is tried only when the key opens; the result is false either way.
        if (key.Open(HKEY_CURRENT_USER, kAutoRunKey, false, KEY_READ | KEY_WRITE)) key.DeleteValue(kAutoRunValue);
        return false;
    }
    if (!rt::FileExists(fileName)) return false;
    // The per-user Run key may be missing on a fresh profile: create it.
    if (!key.Open(HKEY_CURRENT_USER, kAutoRunKey, true, KEY_READ | KEY_WRITE)) return false;
    return key.WriteString(kAutoRunValue, AutoRunCommand(fileName));
}

}  // namespace vr
