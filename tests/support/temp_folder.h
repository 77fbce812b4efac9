#pragma once
// A fresh temporary folder for one test, removed with everything in it at
// the end.
#include <string>
#include <string_view>

#include "runtime/paths.h"

namespace vtest {

struct TempFolder {
    explicit TempFolder(std::wstring_view prefix = L"vt-") : path(rt::MakeTempFolder(prefix)) {}
    ~TempFolder() { rt::RemoveTree(path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::wstring path;  // with its trailing backslash
};

}  // namespace vtest
