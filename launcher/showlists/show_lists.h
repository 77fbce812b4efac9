#pragma once
// The shown lists: the lists opened as tabs at start, in the order of the
// keys of section ShowList in Config.ini (key and value both the list's
// name). The editor's rows and rules live here, free of windows; the tools
// window's panel shows them.
#include <functional>
#include <string>
#include <vector>

#include "runtime/ini_store.h"

namespace vr::showlists {

inline constexpr wchar_t kSection[] = L"ShowList";

// "应用", "网页" or "目录" after the category section of the item store
// that has a key containing the name (the last of the three wins), or empty.
std::wstring GetListShortLabel(const rt::IniStore& lists, const std::wstring& name);

struct ShowListRow {
    std::wstring label;  // short label of the list's category
    std::wstring name;
};

class ShowListEditor {
public:
    // config: Config.ini in memory; lists: the item store's Lists.ini.
    ShowListEditor(rt::IniStore& config, const rt::IniStore& lists) : config_(config), lists_(lists) {}
    // The owner's write of Config.ini (which reports a failure); the file's
    // own write when not set.
    std::function<bool()> Save;

    // Rebuilds the rows from ShowList in stored order.
    void Load();
    const std::vector<ShowListRow>& Rows() const { return rows_; }
    bool OrderChanged() const { return orderChanged_; }
    const std::wstring& ConfigFile() const { return config_.FileName(); }

    // Exchanges two rows and marks the order as changed; false (nothing
    // changes) when either is no row.
    bool Swap(int a, int b);
    // Moves row i by one place; the row's new index, or -1 when it cannot
    // move (no row, or the first up, or the last down).
    int MoveUp(int i);
    int MoveDown(int i);
    // Removes row i and its key, and writes Config.ini at once. False when
    // there is no such row or the file could not be written (the key is
    // gone from memory all the same).
    bool Remove(int i);
    // The tools window's closing: when the order changed, ShowList becomes
    // the rows in order and Config.ini is written. False when the write failed.
    bool WriteBack();

private:
    rt::IniStore& config_;
    const rt::IniStore& lists_;
    std::vector<ShowListRow> rows_;
    bool orderChanged_ = false;
};

}  // namespace vr::showlists
