/*
 * Makes a report list view editable in place: BeginEdit lays one lazily made CellEditor over a
 * cell's label rectangle, filled with the cell's text, and EndEdit hides it and, when accepting,
 * lets OnCellEdited refuse before writing the text back. The editor sends Enter, Esc and loss of
 * focus to EndEdit, and the grid commits before it scrolls. The ending_ flag stops EndEdit from
 * re-entering through the kill-focus that its own Hide and SetFocus cause.
 */
#include "ui/data_grid.h"

#include <commctrl.h>
#include <windowsx.h>

#include "ui/controls.h"

namespace ui {

namespace {

// The in-place editor: keeps Enter and Esc from the form's dialog keys and
// commits when it loses the focus.
class CellEditor : public Edit {
public:
    CellEditor(DataGrid* grid) : Edit(grid, ES_AUTOHSCROLL), grid_(grid) {}

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
        case WM_GETDLGCODE:
            // All keys are asked for, so the form's dialog handling does not take Enter and Esc
            // before this editor sees them.
            return DLGC_WANTALLKEYS | Edit::WndProc(msg, wp, lp);
        case WM_KEYDOWN:
            if (wp == VK_RETURN || wp == VK_ESCAPE) {
                grid_->EndEdit(wp == VK_RETURN);
                return 0;
            }
            break;
        case WM_CHAR:
            // The WM_CHAR that follows those keys (27 is Esc) is swallowed, so the edit does not
            // beep.
            if (wp == L'\r' || wp == 27) return 0;  // no beep
            break;
        case WM_KILLFOCUS:
            grid_->EndEdit(true);
            break;
        }
        return Edit::WndProc(msg, wp, lp);
    }

private:
    DataGrid* grid_;
};

}  // namespace

DataGrid::DataGrid(Control* parent) : ListView(parent) {
    SetViewStyle(ViewStyle::Report);
    SetRowSelect(true);
    SetGridLines(true);
}

int DataGrid::CellAt(int x, int y, int& column) const {
    LVHITTESTINFO hit{};
    hit.pt = {x, y};
    int row = ListView_SubItemHitTest(hwnd_, &hit);
    // iSubItem is read only on a hit, so column is -1 whenever row is.
    column = row >= 0 ? hit.iSubItem : -1;
    return row;
}

bool DataGrid::BeginEdit(int row, int column) {
    // Commits any open edit first, even when the new request is then refused.
    EndEdit(true);
    if (ReadOnly || row < 0 || row >= Count() || column < 0 || column >= ColumnCount()) return false;
    if (CanEditColumn && !CanEditColumn(*this, column)) return false;
    EnsureVisible(row);
    RECT r{};
    if (!ListView_GetSubItemRect(hwnd_, row, column, LVIR_LABEL, &r)) return false;
    if (column == 0) {  // the first column's label rectangle spans the row
        // Example: column 0 at 100 px with its label starting at x=4 gives an editor from 4 to
        // 104, not one across the whole row.
        r.right = r.left + ColumnWidth(0);
    }
    if (!editor_) editor_ = new CellEditor(this);
    editRow_ = row;
    editColumn_ = column;
    lastColumn_ = column;
    editor_->SetText(column == 0 ? Row(row).caption : SubItem(row, column));
    // One pixel above and two below the label: top 20 and bottom 37 give top 19 and height 20.
    editor_->SetBounds(r.left, r.top - 1, r.right - r.left, r.bottom - r.top + 3);
    editor_->Show();
    editor_->BringToFront();
    editor_->SetFocus();
    editor_->SelectAll();
    return true;
}

void DataGrid::EndEdit(bool accept) {
    if (editRow_ < 0 || ending_) return;
    ending_ = true;
    // Cleared before the handler runs, so OnCellEdited sees Editing() false and may start another
    // edit.
    const int row = editRow_, column = editColumn_;
    const std::wstring text = editor_->Text();
    editRow_ = editColumn_ = -1;
    bool focus = editor_->Focused();
    editor_->Hide();
    if (focus) SetFocus();
    // Count() is checked again after the handler, since the handler may delete rows.
    if (accept && row < Count()) {
        bool take = true;
        if (OnCellEdited) OnCellEdited(*this, row, column, text, take);
        if (take && row < Count()) {
            if (column == 0)
                SetCaption(row, text);
            else
                SetSubItem(row, column, text);
        }
    }
    ending_ = false;
}

LRESULT DataGrid::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_LBUTTONDBLCLK: {
        int column = -1;
        int row = CellAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), column);
        if (row >= 0 && BeginEdit(row, column)) return 0;
        break;
    }
    case WM_KEYDOWN:
        if (wp == VK_F2) {
            BeginEdit(ItemIndex(), lastColumn_);
            return 0;
        }
        if (wp == VK_DELETE && !ReadOnly && ItemIndex() >= 0 && OnDeleteRow) {
            // Drops any open edit, so its text is not written into the row being deleted.
            EndEdit(false);
            OnDeleteRow(*this, ItemIndex());
            return 0;
        }
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
        EndEdit(true);
        break;
    }
    return ListView::WndProc(msg, wp, lp);
}

}  // namespace ui
