/*
 * Wraps one registry key handle in RegKey: Open obtains the handle, creating the key when asked,
 * the value methods act on it, and Close or the destructor releases it. Every value method first
 * checks that a key is open and otherwise returns false or nothing, so calls on a closed key fail
 * without touching the registry. String reads accept REG_SZ and REG_EXPAND_SZ without expanding
 * them, and DWORD reads accept only REG_DWORD. The free functions open a short-lived key to test
 * whether a key exists, and judge a tree deletion by whether the key can still be opened.
 */
#include "runtime/registry.h"

#include <vector>

namespace rt {

RegKey::~RegKey() { Close(); }

bool RegKey::Open(HKEY root, const std::wstring& path, bool create, REGSAM access) {
    // Closing first makes a reopened object release its earlier handle instead of overwriting it.
    Close();
    LONG r;
    if (create)
        r = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                            nullptr, &key_, nullptr);
    else
        r = RegOpenKeyExW(root, path.c_str(), 0, access, &key_);
    // Resetting on any failure keeps key_ null whenever the call did not succeed, so IsOpen and
    // the value methods follow the result.
    if (r != ERROR_SUCCESS) key_ = nullptr;
    return key_ != nullptr;
}

void RegKey::Close() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
}

bool RegKey::ValueExists(const std::wstring& name) const {
    return key_ && RegQueryValueExW(key_, name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                       ERROR_SUCCESS;
}

std::optional<std::wstring> RegKey::ReadString(const std::wstring& name) const {
    if (!key_) return std::nullopt;
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // Any other type, such as REG_DWORD or REG_MULTI_SZ, counts as no string.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    // A stored string may lack its terminating null, so two spare characters are added; a 10-byte
    // value gives 5 + 2 = 7 characters.
    std::vector<wchar_t> buf(size / sizeof(wchar_t) + 2, L'\0');
    // The last element is kept back for the terminator written below: 7 characters offer 12 bytes.
    DWORD bytes = static_cast<DWORD>((buf.size() - 1) * sizeof(wchar_t));
    // If the value grew after the size query and no longer fits, this call fails and the result is
    // nothing.
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(buf.data()), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    // Ends the text at the byte count actually returned, so a value stored without its null still
    // ends there.
    buf[bytes / sizeof(wchar_t)] = L'\0';
    return std::wstring(buf.data());
}

std::optional<DWORD> RegKey::ReadDword(const std::wstring& name) const {
    if (!key_) return std::nullopt;
    // Because the buffer is exactly one DWORD, a larger value makes the query fail.
    DWORD type = 0, value = 0, size = sizeof(value);
    if (RegQueryValueExW(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return value;
}

// The byte count includes the terminating null.
bool RegKey::WriteString(const std::wstring& name, const std::wstring& value) {
    return key_ &&
           RegSetValueExW(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RegKey::WriteDword(const std::wstring& name, DWORD value) {
    return key_ && RegSetValueExW(key_, name.c_str(), 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&value), sizeof(value)) == ERROR_SUCCESS;
}

bool RegKey::DeleteValue(const std::wstring& name) {
    return key_ && RegDeleteValueW(key_, name.c_str()) == ERROR_SUCCESS;
}

bool RegKeyExists(HKEY root, const std::wstring& path) {
    RegKey k;
    return k.Open(root, path, false, KEY_READ);
}

// The result of RegDeleteTreeW is not used; success means the key cannot be opened afterwards, so
// a key that never existed also counts as deleted.
bool DeleteRegTree(HKEY root, const std::wstring& path) {
    ::RegDeleteTreeW(root, path.c_str());
    return !RegKeyExists(root, path);
}

}  // namespace rt
