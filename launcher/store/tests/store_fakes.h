#pragma once
// The store's warnings, kept instead of shown, for tests of the store and
// of what edits it.
#include <string>
#include <string_view>
#include <vector>

#include "store/item_store.h"

namespace vtest {

struct FakeWarnings : vr::StoreWarnings {
    std::vector<std::wstring> shown;
    void ShowWarning(std::wstring_view t) override { shown.emplace_back(t); }
};

}  // namespace vtest
