#pragma once
// The item a row of the item view shows: its caption is the name, columns 1
// to 3 hold the value, the argument and the icon file. Every feature that
// reads the view's rows takes them through here.
#include "store/item_store.h"
#include "ui/list_view.h"

namespace vr::pages {

inline TCutData ItemOfRow(const ui::ListView& view, int row) {
    return {view.Row(row).caption, view.SubItem(row, 1), view.SubItem(row, 2), view.SubItem(row, 3)};
}

}  // namespace vr::pages
