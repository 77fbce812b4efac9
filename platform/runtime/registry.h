#pragma once
// Registry helper: REG_SZ and REG_DWORD values under a root and key path.
#include <windows.h>

#include <optional>
#include <string>

namespace rt {

class RegKey {
public:
    RegKey() = default;
    ~RegKey();
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    // Opens an existing key (create=false) or opens/creates it.
    bool Open(HKEY root, const std::wstring& path, bool create, REGSAM access = KEY_READ | KEY_WRITE);
    void Close();
    bool IsOpen() const { return key_ != nullptr; }
    HKEY Handle() const { return key_; }

    bool ValueExists(const std::wstring& name) const;
    std::optional<std::wstring> ReadString(const std::wstring& name) const;
    std::optional<DWORD> ReadDword(const std::wstring& name) const;
    bool WriteString(const std::wstring& name, const std::wstring& value);
    bool WriteDword(const std::wstring& name, DWORD value);
    bool DeleteValue(const std::wstring& name);

private:
    HKEY key_ = nullptr;
};

bool RegKeyExists(HKEY root, const std::wstring& path);
// Deletes a key with all its subkeys; true when it is gone afterwards.
bool DeleteRegTree(HKEY root, const std::wstring& path);

}  // namespace rt
