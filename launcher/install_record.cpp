/*
 * Opens the record's key for reading without creating it and copies its three strings, a missing
 * one read as empty; VersionInt is read only when a value of that name exists.
 */
#include "launcher/install_record.h"

#include "runtime/registry.h"

namespace vr {

std::optional<InstallRecord> ReadInstallRecordAt(HKEY root, const std::wstring& keyPath) {
    rt::RegKey key;
    if (!key.Open(root, keyPath, false, KEY_READ)) return std::nullopt;
    InstallRecord r;
    r.path = key.ReadString(L"Path").value_or(L"");
    r.filename = key.ReadString(L"Filename").value_or(L"");
    r.version = key.ReadString(L"Version").value_or(L"");
    r.hasVersionInt = key.ValueExists(L"VersionInt");
    if (r.hasVersionInt) r.versionInt = key.ReadDword(L"VersionInt");
    return r;
}

}  // namespace vr
