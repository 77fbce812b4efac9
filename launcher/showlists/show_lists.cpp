/*
 * Builds the shown-list editor's rows from the ConfigStore's ShownLists, each with a short
 * category label looked up in the item store, and lets the rows be swapped, moved or removed. A
 * removal goes to Config.ini at once through the store, while moves only mark the order; WriteBack
 * writes the whole order only when that mark is set.
 */
#include "launcher/showlists/show_lists.h"

#include <utility>

#include "runtime/text.h"

namespace vr::showlists {

// Each category section is searched in turn and the break leaves only the inner loop, so a match
// in a later section overwrites an earlier one: 软件, a key of Application and part of Web's 常用软件,
// gives 网页.
std::wstring GetListShortLabel(const rt::IniStore& lists, const std::wstring& name) {
    static const struct {
        const wchar_t* section;
        const wchar_t* label;
    } kinds[] = {{L"Application", L"应用"}, {L"Web", L"网页"}, {L"Directory", L"目录"}};
    std::wstring label;
    for (const auto& k : kinds)
        for (const auto& key : lists.ReadSection(k.section))
            if (rt::Contains(key, name)) {
                label = k.label;
                break;
            }
    return label;
}

void ShowListEditor::Load() {
    rows_.clear();
    for (auto& key : config_.ShownLists()) rows_.push_back({GetListShortLabel(lists_, key), key});
}

bool ShowListEditor::Swap(int a, int b) {
    const int n = static_cast<int>(rows_.size());
    if (a < 0 || b < 0 || a >= n || b >= n) return false;
    orderChanged_ = true;
    std::swap(rows_[a], rows_[b]);
    return true;
}

// With three rows, MoveUp(2) swaps rows 2 and 1 and returns 1; MoveUp(0) returns -1 without
// marking the order.
int ShowListEditor::MoveUp(int i) { return i > 0 && Swap(i, i - 1) ? i - 1 : -1; }

int ShowListEditor::MoveDown(int i) {
    return i >= 0 && i + 1 < static_cast<int>(rows_.size()) && Swap(i, i + 1) ? i + 1 : -1;
}

bool ShowListEditor::Remove(int i) {
    if (i < 0 || i >= static_cast<int>(rows_.size())) return false;
    // The key is removed first, and the row is erased only when the store reports success, so rows
    // and file stay alike.
    if (!config_.RemoveShownList(rows_[i].name)) return false;
    rows_.erase(rows_.begin() + i);
    return true;
}

bool ShowListEditor::WriteBack() {
    if (!orderChanged_) return true;
    // The mark is cleared before writing, so after a failed write the next WriteBack returns true
    // unless another move marks the order again.
    orderChanged_ = false;
    std::vector<std::wstring> names;
    for (auto& r : rows_) names.push_back(r.name);
    return config_.SetShownLists(names);
}

}  // namespace vr::showlists
