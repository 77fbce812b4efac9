#pragma once
// The run log kept instead of written: its rows (category, text) in the
// order written, for the tests of everything that logs.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/store/item_store.h"

namespace vtest {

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
    // The last row as "category|text" (empty when nothing was written).
    std::wstring LastLine() const {
        return rows.empty() ? std::wstring() : rows.back().first + L"|" + rows.back().second;
    }
    // How many rows of the category.
    int Count(std::wstring_view category) const {
        int n = 0;
        for (const Row& r : rows) n += r.first == category;
        return n;
    }
};

}  // namespace vtest
