#pragma once
// Files a test lays down byte for byte, in a temporary folder or elsewhere.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "runtime/paths.h"
#include "runtime/text.h"
#include "temp_folder.h"

namespace vtest {

// Writes these bytes as the whole file at path, in place (an existing file
// is emptied first), its folders made as needed; fails the test (ASSERT)
// when it cannot.
inline void WriteBytes(const std::wstring& path, const std::string& bytes) {
    rt::ForceDirectories(rt::ExtractFilePath(path));
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << "could not write " << rt::ToUtf8(path);
    DWORD n = 0;
    const BOOL written = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
    CloseHandle(h);
    ASSERT_TRUE(written && n == bytes.size()) << "could not write " << rt::ToUtf8(path);
}

}  // namespace vtest
