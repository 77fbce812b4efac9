#pragma once
// A report-style list view whose cells are edited in place: a double click
// (or F2 on the focused row) opens an edit box over the cell, Enter or a
// click elsewhere commits, Esc cancels. The Delete key asks the owner to
// delete the focused row. The owner keeps the data: OnCellEdited decides
// whether the new text is taken.
#include <functional>
#include <string>

#include "ui/list_view.h"

namespace ui {

class Edit;

class DataGrid : public ListView {
public:
    explicit DataGrid(Control* parent);

    bool ReadOnly = false;
    // Column 0 is the caption, column k sub-item k.
    std::function<bool(DataGrid&, int column)> CanEditColumn;
    std::function<void(DataGrid&, int row, int column, const std::wstring& text, bool& accept)> OnCellEdited;
    std::function<void(DataGrid&, int row)> OnDeleteRow;

    bool BeginEdit(int row, int column);
    // Commits (accept) or drops the text being edited; nothing when idle.
    void EndEdit(bool accept);
    bool Editing() const { return editRow_ >= 0; }
    int EditRow() const { return editRow_; }
    int EditColumn() const { return editColumn_; }
    Edit* Editor() const { return editor_; }
    // Row and column under a client point; -1 when none.
    int CellAt(int x, int y, int& column) const;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    Edit* editor_ = nullptr;
    int editRow_ = -1, editColumn_ = -1, lastColumn_ = 0;
    bool ending_ = false;
};

}  // namespace ui
