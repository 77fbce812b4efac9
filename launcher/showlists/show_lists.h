#pragma once
// The shown lists: the lists opened as tabs at start, in the order of the
// keys of section ShowList in Config.ini (ConfigStore keeps the section).
// The editor's rows and rules live here, free of windows; the tools window's
// panel shows them.
#include <string>
#include <vector>

#include "launcher/settings/config_store.h"
#include "runtime/ini_store.h"

namespace vr::showlists {

// "应用", "网页" or "目录" after the category section of the item store
// that has a key containing the name (the last of the three wins), or empty.
std::wstring GetListShortLabel(const rt::IniStore& lists, const std::wstring& name);

struct ShowListRow {
    std::wstring label;  // short label of the list's category
    std::wstring name;
};

class ShowListEditor {
public:
    // config: Config.ini's owner; lists: the item store's Lists.ini.
    ShowListEditor(ConfigStore& config, const rt::IniStore& lists) : config_(config), lists_(lists) {}

    // Rebuilds the rows from ShowList in stored order.
    void Load();
    const std::vector<ShowListRow>& Rows() const { return rows_; }
    bool OrderChanged() const { return orderChanged_; }

    // Exchanges two rows and marks the order as changed; false (nothing
    // changes) when either is no row.
    bool Swap(int a, int b);
    // Moves row i by one place; the row's new index, or -1 when it cannot
    // move (no row, or the first up, or the last down).
    int MoveUp(int i);
    int MoveDown(int i);
    // Removes row i and its key, and writes Config.ini at once. False when
    // there is no such row or the file could not be written (said by the
    // store; the row and the key stay).
    bool Remove(int i);
    // The tools window's closing: when the order changed, ShowList becomes
    // the rows in order and Config.ini is written. False when the write
    // failed (said by the store; the file's order stays).
    bool WriteBack();

private:
    ConfigStore& config_;
    const rt::IniStore& lists_;
    std::vector<ShowListRow> rows_;
    bool orderChanged_ = false;
};

}  // namespace vr::showlists
