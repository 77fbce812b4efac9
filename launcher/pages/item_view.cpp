/*
 * Shows the rows of one list, of a whole category or of search hits in a list view, and keeps the
 * store, the labels and the path box in step with it. ChooseList hands the list to a ListSwitch
 * whose OnSwitch calls ShowList; LoadList reads the rows without testing their files, adds them
 * with icons looked up on demand, and leaves the hunt for gone items to a worker started after the
 * paint. A generation counter, raised by each new list or fill, lets a fill that pumps messages
 * notice it has been replaced. Rows of several lists carry a key into rowLists_, so each row can
 * name its own list.
 */
#include "pages/item_view.h"

#include <unordered_set>

#include "dropadd/dropadd.h"
#include "pages/view_item.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/shell_icons.h"
#include "runtime/startup_trace.h"
#include "runtime/text.h"
#include "ui/image_list.h"

namespace vr::pages {

ItemView::ItemView(ItemStore& store, ItemViewParts parts, ItemViewWiring wiring)
    : store_(store), parts_(parts), wiring_(std::move(wiring)) {
    // LoadList passes this folder to the reader and to the gone check, so it must be set before
    // any list is loaded.
    if (wiring_.programFolder.empty()) wiring_.programFolder = rt::ProgramFolder();
    IconLookups lookups;
    // A supplied file lookup brings its type lookup with it; without one, both come from the
    // shell.
    if (wiring_.iconLookup) {
        lookups.file = wiring_.iconLookup;
        lookups.type = wiring_.typeIconLookup;
    } else {
        lookups.file = [](const std::wstring& p) { return ui::SystemIconIndex(p); };
        lookups.type = [](const std::wstring& ext) { return ui::TypeIconIndex(ext); };
    }
    lookups.fromType = wiring_.iconFromType ? wiring_.iconFromType
                                            : [](const std::wstring& ext) { return rt::IconComesFromType(ext); };
    lookups.showsTypeIcon = wiring_.showsTypeIcon
                                ? wiring_.showsTypeIcon
                                : [](const std::wstring& path) { return rt::ProgramShowsTypeIcon(path); };
    // The cache sits between RowImage and these lookups.
    icons_ = std::make_unique<IconCache>(std::move(lookups), Files());
    goneCheck_ = std::make_unique<GoneItemCheck>(wiring_.files);
    switch_ = std::make_unique<ListSwitch>();
    // The switch does the loading later, through ShowList, not within ChooseList.
    switch_->OnSwitch = [this](const std::wstring& list) { ShowList(list); };
    // The label's text at start is kept so that SetCategoryLabel has a value to replace.
    if (parts_.categoryLabel) categoryLabel_ = parts_.categoryLabel->Text();

    ui::ListView& v = *parts_.list;
    v.SetAcceptFiles(true);
    v.OnDropFiles = [this](ui::ListView&, const std::vector<std::wstring>& files, POINT) { DropFiles(files); };
    v.OnSelectItem = [this](ui::ListView&, int row, bool selected) {
        ShowSelectedRow();
        // dragStart_ is the last row selected, which DragDrop takes as the dragged row.
        if (selected && row >= 0) dragStart_ = row;
    };
    // Rows dragged inside the view change places.
    v.DragRows = true;
    v.OnDragOver = [this](ui::ListView&, int, int, bool&) { DragOver(); };
    v.OnDragDrop = [this](ui::ListView&, int, int target) { DragDrop(target); };
    // Rows carry kImageOnDemand, so the view asks here for each row as it first paints it.
    v.OnRowImage = [this](ui::ListView&, int row) { return RowImage(row); };
}

ItemView::~ItemView() {
    // The switch and the check deliver nothing to a view that is gone.
    switch_.reset();
    goneCheck_.reset();
    // The list view is not owned here; its handlers capture this and are cleared so it cannot call
    // a view that is gone.
    if (parts_.list) {
        parts_.list->OnDropFiles = nullptr;
        parts_.list->OnSelectItem = nullptr;
        parts_.list->OnDragOver = nullptr;
        parts_.list->OnDragDrop = nullptr;
        parts_.list->OnRowImage = nullptr;
    }
}

FileTests& ItemView::Files() const { return wiring_.files ? *wiring_.files : RealFileTests(); }

void ItemView::SetText(ui::Label* label, const std::wstring& text) {
    if (label) label->SetText(text);
}

void ItemView::SetCategoryLabel(const std::wstring& text) {
    categoryLabel_ = text;
    SetText(parts_.categoryLabel, text);
}

// ---- ItemRows ----------------------------------------------------------------

int ItemView::AddRow(const TCutData& item, int imageIndex) {
    parts_.list->AddRow(item.Name, {item.Path, item.Argument, item.Icon}, imageIndex);
    // The count after the add, that is the new row's index plus one: into an empty view it gives
    // 1.
    return parts_.list->Count();
}

void ItemView::RemoveRow(int index) {
    if (index < 0 || index >= parts_.list->Count()) return;
    parts_.list->DeleteRow(index);
    // Arrange runs after each single removal.
    parts_.list->Arrange();
}

int ItemView::SysIconIndex(const std::wstring& path) { return icons_->IndexOf(path); }

int ItemView::RowOf(std::wstring_view name) {
    for (int i = 0; i < parts_.list->Count(); ++i)
        if (rt::SameText(parts_.list->Row(i).caption, name)) return i;
    return -1;
}

// Only the list shown gets this view; callers changing any other list touch the store alone.
ItemRows* ItemView::RowsFor(const std::wstring& list) { return list == currentList_ ? this : nullptr; }

// ---- list chosen -----------------------------------------------------------------

void ItemView::ChooseList(const std::wstring& list, unsigned kind, const std::wstring& soundFile) {
    // An order dragged but not yet saved is saved for the list being left, before currentList_
    // changes.
    if (orderChanged_) SaveListOrder(currentList_);
    // A fill still letting messages through stops here.
    ++generation_;
    currentList_ = list;
    // A known kind sets the label from the kind; otherwise the label comes from the store and sets
    // the kind only when it names a category, and the list label is set here too.
    if (kind >= kApplication && kind <= kDirectory) {
        currentKind_ = static_cast<unsigned char>(kind);
        SetCategoryLabel(vr::CategoryLabel(kind));
    } else {
        std::wstring label = GetListCategoryLabel(store_.FListsIni(), list);
        SetCategoryLabel(label);
        if (CategoryKind k = CategoryKindOfLabel(label)) currentKind_ = static_cast<unsigned char>(k);
        SetText(parts_.listLabel, list);
    }
    // Nothing is shown yet; the switch decides when ShowList runs.
    switch_->Start(list, soundFile);
}

void ItemView::OpenList(const std::wstring& list) {
    // Unlike ChooseList, this loads at once without the switch and without clearing the view
    // first.
    currentList_ = list;
    std::wstring label = GetListCategoryLabel(store_.FListsIni(), list);
    SetCategoryLabel(label);
    if (CategoryKind k = CategoryKindOfLabel(label)) currentKind_ = static_cast<unsigned char>(k);
    SetText(parts_.listLabel, list);
    LoadList(list);
}

int ItemView::ShowList(const std::wstring& list) {
    parts_.list->Clear();
    SetText(parts_.listLabel, list);
    return LoadList(list);
}

int ItemView::LoadList(const std::wstring& list) {
    // A category fill pumping messages sees this change and stops adding rows.
    ++generation_;
    mode_ = ViewMode::List;
    // shownList_ is what RemoveGoneRows matches the worker's answer against, which may differ from
    // currentList_ by then.
    shownList_ = list;
    LoadListContext ctx;
    ctx.programFolder = wiring_.programFolder;
    ctx.defaultBrowser = DefaultBrowser();
    ctx.files = wiring_.files;
    ctx.log = log_;
    // The rows show first; their files are looked for on a worker once they
    // are painted.
    UncheckedRows read = ReadListRowsUnchecked(store_, list, ctx);
    rt::StartupMark(L"  list: rows read");
    AddViewRows(std::move(read.rows));
    rt::StartupMark(L"  list: rows added to the view");
    // The list name is captured so that an answer for a list no longer shown thins only the store.
    goneCheck_->StartAfterPaint(std::move(read.checks), ctx.programFolder,
                                [this, list](std::vector<ItemCheck> gone) { RemoveGoneRows(list, gone); });
    // Arranging and painting run before the worker begins, since the check waits for the timer's
    // message.
    parts_.list->Arrange();
    rt::StartupMark(L"  list: arranged");
    return parts_.list->Count();
}

// The worker's answer for the list still shown: the gone items leave the
// store (with their log rows) and the view.
void ItemView::RemoveGoneRows(const std::wstring& list, const std::vector<ItemCheck>& gone) {
    // The store loses the gone items even when the view has moved on.
    std::vector<std::wstring> removed = RemoveGoneItems(store_, list, gone, log_);
    // Rows of another view (a search) stay.
    if (removed.empty() || mode_ != ViewMode::List || shownList_ != list) return;
    std::unordered_set<std::wstring> names(removed.begin(), removed.end());
    ui::ListView& v = *parts_.list;
    v.BeginUpdate();
    // Deleting from the end keeps the indices still to be visited valid; the update bracket keeps
    // these deletions in one repaint.
    for (int i = v.Count() - 1; i >= 0; --i)
        if (names.count(v.Row(i).caption)) v.DeleteRow(i);
    v.EndUpdate();
    v.Arrange();
}

// ---- the whole category and search hits -------------------------------------------

unsigned long long ItemView::BeginFill(ViewMode mode) {
    // The generation returned lets the caller find out later whether its fill still owns the view.
    ++generation_;
    // A list chosen before, still on its way, and the check of the list
    // shown before would replace or thin these rows.
    switch_->Cancel();
    goneCheck_->Drop();
    mode_ = mode;
    orderChanged_ = false;
    // Keys restart with each fill, so a key from an earlier fill means nothing after this.
    rowLists_.clear();
    rowListKeys_.clear();
    parts_.list->Clear();
    SetCategoryLabel(L"");
    SetText(parts_.listLabel, L"");
    SetText(parts_.argumentLabel, L"");
    if (parts_.pathBox) parts_.pathBox->SetText(L"");
    return generation_;
}

void ItemView::ShowWholeCategory(const std::wstring& sectionHint) {
    const unsigned long long fill = BeginFill(ViewMode::WholeCategory);
    std::wstring section = rt::Trim(sectionHint);
    for (const std::wstring& list : CategoryListKeys(store_.FListsIni(), section)) {
        // Messages are pumped before each list, so a large category keeps the window responsive,
        // and any choice made meanwhile is caught just below.
        if (wiring_.pumpMessages) wiring_.pumpMessages();
        else rt::Application::Instance().ProcessMessages();
        // A list chosen or another view begun meanwhile owns the view now.
        if (fill != generation_) return;
        AddViewRows(CategoryListRows(store_.FListsIni(), list, DefaultBrowser()), RowListKey(list));
        // One log line is written for each list added, all with the same section text.
        if (log_ && log_->LogEnabled()) log_->WriteRunLog(kLogCategoryViewed, CategoryViewedText(section));
    }
    parts_.list->Arrange();
}

unsigned long long ItemView::BeginSearchRows() { return BeginFill(ViewMode::Search); }

void ItemView::AddSearchRows(std::vector<ListedItem> hits) {
    std::vector<ui::ListRow> rows;
    rows.reserve(hits.size());
    for (ListedItem& hit : hits) {
        // Each row names its own list, so the item menu's commands reach it.
        rows.push_back(ViewListRow(std::move(hit.item), RowListKey(hit.list)));
    }
    parts_.list->AddRows(std::move(rows));
}

void ItemView::EndSearchRows() { parts_.list->Arrange(); }

// ---- rows --------------------------------------------------------------------------

intptr_t ItemView::RowListKey(const std::wstring& list) {
    // Keys start at 1 so that 0 stays free for rows without a list of their own: "A" gets 1, "B"
    // gets 2, "A" again gets 1.
    auto [it, added] = rowListKeys_.try_emplace(list, static_cast<intptr_t>(rowLists_.size() + 1));
    if (added) rowLists_.push_back(list);
    return it->second;
}

std::wstring ItemView::RowList(int row) const {
    intptr_t tag = parts_.list->Row(row).data;
    // A tag of 0 or beyond the known lists falls back to the list currently chosen.
    if (tag > 0 && static_cast<size_t>(tag) <= rowLists_.size()) return rowLists_[tag - 1];
    return currentList_;
}

TCutData ItemView::ItemAt(int row) const { return ItemOfRow(*parts_.list, row); }

std::vector<TCutData> ItemView::SelectedItems() const {
    std::vector<TCutData> items;
    for (int i : parts_.list->SelectedRows()) items.push_back(ItemAt(i));
    return items;
}

ui::ListRow ItemView::ViewListRow(TCutData item, intptr_t listKey) {
    ui::ListRow row;
    row.caption = std::move(item.Name);
    row.subItems = {std::move(item.Path), std::move(item.Argument), std::move(item.Icon)};
    // Icons are looked up when a row is first painted, and cached.
    row.image = ui::kImageOnDemand;
    // The key is how RowList later finds the row's list.
    row.data = listKey;
    return row;
}

void ItemView::AddViewRows(std::vector<ViewRow> rows, intptr_t listKey) {
    std::vector<ui::ListRow> viewRows;
    viewRows.reserve(rows.size());
    for (ViewRow& r : rows) viewRows.push_back(ViewListRow(std::move(r.item), listKey));
    parts_.list->AddRows(std::move(viewRows));
}

int ItemView::RowImage(int index) {
    if (index < 0 || index >= parts_.list->Count()) return -1;
    TCutData item = ItemAt(index);
    // Search hits take their image from HitImageSource; the other modes choose among candidates,
    // and a whole category passes that to ImageCandidates.
    if (mode_ == ViewMode::Search) return icons_->IndexOf(HitImageSource(item, DefaultBrowser(), Files()));
    bool wholeCategory = mode_ == ViewMode::WholeCategory;
    return icons_->IndexOf(PickImageSource(ImageCandidates(item, wholeCategory, DefaultBrowser()), Files()));
}

void ItemView::ClearRows() { parts_.list->Clear(); }
void ItemView::Arrange() { parts_.list->Arrange(); }

void ItemView::ShowSelectedRow() {
    ui::ListView& v = *parts_.list;
    int i = v.ItemIndex();
    if (i < 0 || i >= v.Count()) return;
    // The path box gets the row's first sub-item (the path) and the argument label its second, in
    // the order ViewListRow stores them.
    if (parts_.pathBox) parts_.pathBox->SetText(v.SubItem(i, 1));
    // "....." is only the label's text before any row was chosen; a row
    // without an argument passes none.
    SetText(parts_.argumentLabel, v.SubItem(i, 2));
}

// ---- drags and drops ------------------------------------------------------------------

void ItemView::DragOver() {
    // Only the rows of one list have an order to keep.
    if (mode_ == ViewMode::List) orderChanged_ = true;
}

void ItemView::DragDrop(int target) {
    if (target < 0 || target >= parts_.list->Count()) return;
    // The two rows change places rather than the dragged row being moved, and the source is the
    // last row selected, not the one under the pointer at the start.
    parts_.list->SwapRows(dragStart_, target);
}

void ItemView::SaveListOrder(const std::wstring& list) {
    std::vector<TCutData> rows;
    rows.reserve(parts_.list->Count());
    for (int i = 0; i < parts_.list->Count(); ++i) rows.push_back(ItemAt(i));
    // An empty view saves nothing and leaves orderChanged_ set.
    if (rows.empty()) return;
    // The flag is cleared only when the save succeeds, so a failed save is tried again at the next
    // ChooseList.
    if (dropadd::SaveListOrder(store_, list, rows)) orderChanged_ = false;
}

void ItemView::DropFiles(const std::vector<std::wstring>& files) {
    dropadd::AddContext ctx{&store_, this, [this] { return DefaultBrowser(); }};
    // Dropped files go to currentList_ whatever the mode, and the view is arranged only when at
    // least one path was added.
    if (dropadd::AddDroppedPaths(ctx, currentList_, files) > 0) parts_.list->Arrange();
}

}  // namespace vr::pages
