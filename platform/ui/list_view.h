#pragma once
// The list view: icon, small-icon, list and report styles, columns and
// sub-items, multi-select, check boxes, dropped files and row dragging.
// Rows live here and the control shows them on demand (owner data), so tens
// of thousands of rows are filled and replaced at once.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class ImageList;

enum class ViewStyle { Icon, SmallIcon, List, Report };

// A row image looked up only when the row is first painted (OnRowImage).
inline constexpr int kImageOnDemand = -100;

struct ListRow {
    std::wstring caption;
    std::vector<std::wstring> subItems;  // column 1 on
    int image = -1;  // kImageOnDemand: asked of OnRowImage once, when first painted
    bool checked = false;
    intptr_t data = 0;
};

class ListView : public Control {
public:
    explicit ListView(Control* parent);

    void SetViewStyle(ViewStyle v);
    ViewStyle GetViewStyle() const { return style_; }
    void SetMultiSelect(bool v);
    void SetCheckBoxes(bool v);
    bool CheckBoxes() const { return checkBoxes_; }
    void SetRowSelect(bool v);
    void SetGridLines(bool v);
    void SetShowColumnHeaders(bool v);
    void SetAlignLeft(bool v);  // icons arranged in columns from the left edge
    void SetLargeImages(ImageList* images);  // icon style
    void SetSmallImages(ImageList* images);  // the other styles
    ImageList* LargeImages() const { return large_; }
    ImageList* SmallImages() const { return small_; }
    void Arrange();

    // Columns (report style).
    int AddColumn(const std::wstring& caption, int width, TextAlign align = TextAlign::Left);
    void ClearColumns();
    int ColumnCount() const { return columns_; }
    std::wstring ColumnCaption(int i) const;
    int ColumnWidth(int i) const;

    // Rows.
    int Count() const { return static_cast<int>(rows_.size()); }
    const ListRow& Row(int i) const { return rows_.at(i); }
    const std::vector<ListRow>& Rows() const { return rows_; }
    int AddRow(ListRow row);
    int AddRow(const std::wstring& caption, std::vector<std::wstring> subItems = {}, int image = -1);
    // Appends rows at once: one change of the count, and drawing paused
    // only for a number of rows worth it.
    void AddRows(std::vector<ListRow> rows);
    void InsertRow(int index, ListRow row);
    void DeleteRow(int index);
    void Clear();
    // Replaces every row at once (selection cleared).
    void SetRows(std::vector<ListRow> rows);
    void SetCaption(int row, const std::wstring& caption);
    // column >= 1; sub-item k is column k.
    void SetSubItem(int row, int column, const std::wstring& text);
    std::wstring SubItem(int row, int column) const;
    void SetImage(int row, int image);
    void SetData(int row, intptr_t data);
    bool Checked(int row) const;
    void SetChecked(int row, bool v);  // OnItemChecked on a change
    void MoveRow(int from, int to);
    // Swaps two rows with their selected and focused states.
    void SwapRows(int a, int b);
    // Changes between these two are shown once at the end.
    void BeginUpdate();
    void EndUpdate();

    // Selection.
    int SelCount() const;
    std::vector<int> SelectedRows() const;  // in view order
    int ItemIndex() const;                  // focused row, else first selected, else -1
    void SetItemIndex(int row);             // selects and focuses only this row
    bool Selected(int row) const;
    void SetSelected(int row, bool v);
    void SelectAll();
    void ClearSelection();
    void EnsureVisible(int row);
    int TopIndex() const;
    int ItemAt(int x, int y) const;  // client point -> row, -1 when none
    RECT RowRect(int row) const;

    // Files dropped from the shell.
    void SetAcceptFiles(bool v);
    std::function<void(ListView&, const std::vector<std::wstring>& files, POINT at)> OnDropFiles;
    std::function<void(ListView&, int row, bool selected)> OnSelectItem;
    std::function<void(ListView&, int row)> OnItemChecked;
    std::function<void(ListView&, int column)> OnColumnClick;
    // The image of a row whose image is kImageOnDemand; the answer is kept.
    std::function<int(ListView&, int row)> OnRowImage;
    // Row dragging inside the view: drag-over decides whether a drop on
    // target is accepted; the drop gets source and target rows.
    bool DragRows = false;
    std::function<void(ListView&, int source, int target, bool& accept)> OnDragOver;
    std::function<void(ListView&, int source, int target)> OnDragDrop;
    bool Dragging() const { return dragSource_ >= 0; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool HandleNotify(NMHDR* nm, LRESULT& result) override;

private:
    void SetExStyle(DWORD mask, bool on);
    void TakeImages(ImageList* images, int which);
    void TakeWaitingImages();
    // The icon styles' placing of the rows (the control's arrange).
    void PlaceIcons();
    // Drawing off while many rows are placed; false when it stays on
    // (hidden, or inside BeginUpdate). ResumeDrawing turns it on again if
    // paused and invalidates the view.
    bool PauseDrawing();
    void ResumeDrawing(bool paused);
    void SyncCount(bool keepScroll);
    void Redraw(int from, int to);
    void ToggleCheck(int row);
    std::vector<ListRow> rows_;
    ViewStyle style_ = ViewStyle::Icon;
    bool checkBoxes_ = false;
    int columns_ = 0;
    int updating_ = 0;
    bool updatePaused_ = false;
    ImageList* large_ = nullptr;
    ImageList* small_ = nullptr;
    bool imagesWaiting_ = false;  // an image list is taken at the first paint
    int dragSource_ = -1;
};

}  // namespace ui
