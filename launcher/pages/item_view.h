#pragma once
// The item view: the main window's list view, what it shows and its state.
// It shows the rows of one list (handed over by the list switch), of a whole
// category, or the hits of a search. It keeps the current list and kind,
// the list of each row while rows of several lists show, whether a drag
// changed the order of the shown list's rows, and the row a drag starts
// from. Every fill takes a new generation: the whole-category fill, which
// lets messages through between its lists, stops as soon as a newer fill
// or a list choice has begun, so rows of two fills never mix and a drag
// never saves another list's rows into the current one.
//
// The status bar's labels and path box show what the view shows: the
// category label, the list name, the path and the argument of the selected
// row.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "pages/gone_check.h"
#include "pages/list_switch.h"
#include "pages/pages.h"
#include "store/item_store.h"
#include "ui/controls.h"
#include "ui/list_view.h"

namespace vr::pages {

enum class ViewMode {
    List,           // the rows of the current list
    WholeCategory,  // every list of a category, each row naming its list
    Search,         // search hits, each row naming its list
};

// The window's controls the view drives; any but the list may be missing.
struct ItemViewParts {
    ui::ListView* list = nullptr;        // FileList
    ui::Label* categoryLabel = nullptr;  // LAB_Itemsname
    ui::Label* listLabel = nullptr;      // Lab_Listname
    ui::ButtonEdit* pathBox = nullptr;   // Edit_Path
    ui::Label* argumentLabel = nullptr;  // Lab_Arg
};

struct ItemViewWiring {
    std::function<std::wstring()> defaultBrowser;
    std::wstring programFolder;  // with its backslash; empty: the program's own
    // What the images and the gone-item check ask; nullptr: the file system.
    // It must be safe to use from the check's worker.
    FileTests* files = nullptr;
    // A path's index in the system image list; empty: the system's.
    std::function<int(const std::wstring& path)> iconLookup;
    // The index of a type's icon (".txt"): with iconLookup wired, types are
    // looked up this way only when this is wired too; else the system's.
    std::function<int(const std::wstring& ext)> typeIconLookup;
    // Whether a type's files all show its icon; empty: the registry's word.
    std::function<bool(const std::wstring& ext)> iconFromType;
    // Whether a program file has no icon of its own; empty: the file's word.
    std::function<bool(const std::wstring& path)> showsTypeIcon;
    // Lets waiting messages through during the whole-category fill; empty:
    // the application's pump.
    std::function<void()> pumpMessages;
};

class ItemView : public ItemRows {
public:
    ItemView(ItemStore& store, ItemViewParts parts, ItemViewWiring wiring = {});
    ~ItemView() override;
    ItemView(const ItemView&) = delete;
    ItemView& operator=(const ItemView&) = delete;

    ui::ListView& List() { return *parts_.list; }
    const ui::ListView& List() const { return *parts_.list; }
    ItemStore& Store() { return store_; }

    // ---- state ----
    ViewMode Mode() const { return mode_; }
    // The list new items go to and the tab bar marks; it stays while the
    // whole category or search hits show.
    const std::wstring& CurrentList() const { return currentList_; }
    void SetCurrentList(std::wstring list) { currentList_ = std::move(list); }
    // The category of the page pressed last, or of the list opened by a tab.
    unsigned char CurrentKind() const { return currentKind_; }
    void SetCurrentKind(unsigned char kind) { currentKind_ = kind; }
    // The category label shown (LAB_Itemsname): empty while the whole
    // category or search hits show.
    const std::wstring& CategoryLabel() const { return categoryLabel_; }
    // A drag changed the order of the shown list's rows: the order is saved
    // when another list is chosen.
    bool OrderChanged() const { return orderChanged_; }
    // The row selected last: the source of a row drag.
    int DragStart() const { return dragStart_; }
    // Goes up with every fill and list choice.
    unsigned long long Generation() const { return generation_; }

    // ---- ItemRows: the store's adds and removals ----
    int AddRow(const TCutData& item, int imageIndex) override;
    void RemoveRow(int index) override;
    int SysIconIndex(const std::wstring& path) override;
    int RowOf(std::wstring_view name) override;
    // The view's rows when list is the current list (an add or removal then
    // shows at once), none otherwise.
    ItemRows* RowsFor(const std::wstring& list);

    // ---- list chosen ----
    // A page entry of category kind or a tab (kind 0) chose a list: a
    // changed order of the rows shown is saved, the list becomes the
    // current one, and the list switch shows it with the sound file.
    void ChooseList(const std::wstring& list, unsigned kind, const std::wstring& soundFile);
    // Shows a list at once, as a tab click does but without the switch (the
    // shown lists at start).
    void OpenList(const std::wstring& list);
    // The switch's step: empties the view, shows the list's name and loads
    // its rows. Returns the number of rows.
    int ShowList(const std::wstring& list);
    // Appends the list's rows (callers empty the view first); returns the
    // number of rows afterwards. The items whose file is gone leave the
    // view, the store and the log a moment later (GoneCheck(), started once
    // the rows are painted).
    int LoadList(const std::wstring& list);

    // ---- the whole category and search hits ----
    // Every list of a category section ("Application", ...), each row
    // tagged with its list; one log row per list.
    void ShowWholeCategory(const std::wstring& section);
    // Empties the view for search hits and returns the fill's generation;
    // AddSearchRows appends hits (each row naming its list) at once,
    // EndSearchRows lets the icons arrange.
    unsigned long long BeginSearchRows();
    void AddSearchRows(std::vector<ListedItem> hits);
    void EndSearchRows();

    // ---- rows ----
    TCutData ItemAt(int row) const;
    // The list a row belongs to: its own while rows of several lists show,
    // else the current list.
    std::wstring RowList(int row) const;
    std::vector<TCutData> SelectedItems() const;
    // The image of a row: a search hit's icon or the first of its
    // candidates that exists.
    int RowImage(int row);
    void ClearRows();
    void Arrange();

    // ---- drags and drops ----
    void DragOver();
    void DragDrop(int target);
    // Writes the rows' order as the list's; the order counts as saved then.
    void SaveListOrder(const std::wstring& list);
    // Files dropped from the shell join the current list.
    void DropFiles(const std::vector<std::wstring>& files);

    ListSwitch& Switch() { return *switch_; }
    GoneItemCheck& GoneCheck() { return *goneCheck_; }
    IconCache& Icons() { return *icons_; }
    // The run log of the loaded lists and the category view (may be null).
    void SetRunLog(RunLog* log) { log_ = log; }

private:
    // A fill begins: a new generation, a pending switch and check dropped,
    // the view emptied, its labels and the path box cleared.
    unsigned long long BeginFill(ViewMode mode);
    static ui::ListRow ViewListRow(TCutData item, intptr_t listKey);
    void AddViewRows(std::vector<ViewRow> rows, intptr_t listKey = 0);
    intptr_t RowListKey(const std::wstring& list);
    void RemoveGoneRows(const std::wstring& list, const std::vector<ItemCheck>& gone);
    void ShowSelectedRow();
    void SetCategoryLabel(const std::wstring& text);
    void SetText(ui::Label* label, const std::wstring& text);
    std::wstring DefaultBrowser() const { return wiring_.defaultBrowser ? wiring_.defaultBrowser() : std::wstring(); }
    FileTests& Files() const;

    ItemStore& store_;
    ItemViewParts parts_;
    ItemViewWiring wiring_;
    RunLog* log_ = nullptr;
    ViewMode mode_ = ViewMode::List;
    std::wstring currentList_;
    std::wstring shownList_;  // the list whose rows LoadList put in
    unsigned char currentKind_ = 0;
    std::wstring categoryLabel_;
    bool orderChanged_ = false;
    int dragStart_ = -1;
    unsigned long long generation_ = 0;
    // Row data n > 0 names rowLists_[n - 1]; 0 the current list.
    std::vector<std::wstring> rowLists_;
    std::unordered_map<std::wstring, intptr_t> rowListKeys_;
    std::unique_ptr<IconCache> icons_;
    std::unique_ptr<GoneItemCheck> goneCheck_;
    std::unique_ptr<ListSwitch> switch_;
};

}  // namespace vr::pages
