#pragma once
// The store's warnings, kept instead of shown, for tests of the store and of
// what uses it (with the run log's fake beside them).
#include <string>
#include <string_view>
#include <vector>

#include "fake_log.h"
#include "launcher/store/item_store.h"

namespace vtest {

struct FakeWarnings : vr::StoreWarnings {
    std::vector<std::wstring> shown;
    void ShowWarning(std::wstring_view t) override { shown.emplace_back(t); }
};

}  // namespace vtest
