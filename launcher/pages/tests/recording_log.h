#pragma once
// A run log that keeps its rows as "category|text", for the tests of what
// the pages, the item view and the main window write.
#include <string>
#include <string_view>
#include <vector>

#include "store/item_store.h"

namespace vtest {

class RecordingLog : public vr::RunLog {
public:
    std::vector<std::wstring> rows;
    bool LogEnabled() const override { return true; }
    void WriteRunLog(std::wstring_view category, std::wstring_view text) override {
        rows.push_back(std::wstring(category) + L"|" + std::wstring(text));
    }
    int Count(const std::wstring& category) const {
        int n = 0;
        for (const auto& r : rows)
            if (r.rfind(category + L"|", 0) == 0) ++n;
        return n;
    }
};

}  // namespace vtest
