#pragma once
// The store's warnings, kept instead of shown, and the run log, kept instead
// of written, for tests of the store and of what uses it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/item_store.h"

namespace vtest {

struct FakeWarnings : vr::StoreWarnings {
    std::vector<std::wstring> shown;
    void ShowWarning(std::wstring_view t) override { shown.emplace_back(t); }
};

// The run log's rows (category, text) in the order written.
struct FakeLog : vr::RunLog {
    using Row = std::pair<std::wstring, std::wstring>;
    bool enabled = true;  // the write-log setting
    std::vector<Row> rows;
    bool LogEnabled() const override { return enabled; }
    void WriteRunLog(std::wstring_view category, std::wstring_view text) override {
        rows.emplace_back(std::wstring(category), std::wstring(text));
    }
    // The rows as "category|text".
    std::vector<std::wstring> Lines() const {
        std::vector<std::wstring> lines;
        for (const Row& r : rows) lines.push_back(r.first + L"|" + r.second);
        return lines;
    }
    // How many rows of the category.
    int Count(std::wstring_view category) const {
        int n = 0;
        for (const Row& r : rows) n += r.first == category;
        return n;
    }
};

}  // namespace vtest
