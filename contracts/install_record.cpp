/*
 * Reads the install record's values from an existing registry key into an InstallRecord, opening
 * the key for reading only.
 */
#include "contracts/install_record.h"

#include "runtime/registry.h"

namespace vr {

std::optional<InstallRecord> ReadInstallRecordAt(HKEY root, const std::wstring& keyPath) {
    rt::RegKey key;
    if (!key.Open(root, keyPath, false, KEY_READ)) return std::nullopt;
    InstallRecord r;
    // A missing string value becomes empty text.
    r.path = key.ReadString(kRecordPath).value_or(L"");
    r.filename = key.ReadString(kRecordFilename).value_or(L"");
    r.version = key.ReadString(kRecordVersion).value_or(L"");
    r.hasVersionInt = key.ValueExists(kRecordVersionInt);
    if (r.hasVersionInt) r.versionInt = key.ReadDword(kRecordVersionInt);
    return r;
}

}  // namespace vr
