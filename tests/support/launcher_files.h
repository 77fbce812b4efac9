#pragma once
// The launcher's own files (Lists.ini, Config.ini) as a test lays them: in a
// fresh temporary folder, written in the ANSI code page as the launcher
// itself writes them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "runtime/ini_store.h"
#include "runtime/text.h"
#include "temp_folder.h"

namespace vtest {

// Writes text to path in the ANSI code page (ASSERT_TRUE it).
inline testing::AssertionResult WriteAnsiFile(const std::wstring& path, const std::wstring& text) {
    if (rt::WriteFileAtomic(path, rt::EncodeText(text, rt::TextEncoding::Ansi))) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "could not write " << rt::ToUtf8(path);
}

// A temporary folder for a test of the launcher's files, removed with them.
struct LauncherFolder : TempFolder {
    explicit LauncherFolder(std::wstring_view prefix) : TempFolder(prefix) {
        if (path.empty()) ADD_FAILURE() << "no temporary folder";
    }
    std::wstring Lists() const { return path + L"Lists.ini"; }
    std::wstring Config() const { return path + L"Config.ini"; }
    // A small file at name in the folder (a program, an icon); its path.
    std::wstring Touch(const std::wstring& name) const {
        const std::wstring file = path + name;
        EXPECT_TRUE(rt::WriteFileAtomic(file, "x")) << rt::ToUtf8(file);
        return file;
    }
};

}  // namespace vtest
