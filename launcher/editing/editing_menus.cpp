/*
 * Turns clicks on the item menu and on the category pages' menu into Editor commands, then brings
 * the item view, the page boxes and the tabs in line with what was written. Each item command
 * reads the selected rows as Row values (list plus item), asks its dialog, calls the Editor and
 * changes the view only when the Editor returns true. When the Editor refuses because a row's item
 * is gone, ShowGoneRows reloads the view. RunCommand lets fixed command ids run the same entries,
 * after the enabling their menus would do on pop-up.
 */
#include "launcher/editing/editing_menus.h"
#include "launcher/pages/view_item.h"

#include <algorithm>

#include "runtime/paths.h"

namespace vr::editing {

EditingMenus::EditingMenus(ItemStore& store, MenuWiring wiring) : w_(std::move(wiring)), editor_(store) {
    pictureDialog_ = new ui::OpenDialog(w_.owner);
    pictureDialog_->Filter = kIconFilter;
    editor_.SetWarnings(w_.warnings);
}

// The list comes from the view per row: rows of the whole-category view and of search results come
// from different lists.
Row EditingMenus::RowAt(int i) const { return Row{w_.view->RowList(i), w_.view->ItemAt(i)}; }

std::vector<Row> EditingMenus::SelectedRows(std::vector<int>* indexes) const {
    std::vector<Row> rows;
    std::vector<int> sel = w_.view->List().SelectedRows();
    for (int i : sel) rows.push_back(RowAt(i));
    if (indexes) *indexes = sel;
    return rows;
}

// A view without a category label (whole-category view or search results) counts as showing no
// list, even if CurrentList is set.
std::wstring EditingMenus::ShownList() const {
    return w_.view->CategoryLabel().empty() ? std::wstring() : w_.view->CurrentList();
}

// When every removed row has data 0 and a list is shown, the list is read again from the store
// instead of deleting rows. Otherwise rows go one by one from the highest index down, so each
// deletion leaves the indexes still to come unchanged: for {1, 3}, row 3 goes first, then row 1.
void EditingMenus::RemoveRows(const std::vector<int>& indexes) {
    ui::ListView& v = w_.view->List();
    bool allShown = std::all_of(indexes.begin(), indexes.end(), [&](int i) { return v.Row(i).data == 0; });
    if (allShown && !ShownList().empty()) {
        v.Clear();
        w_.view->LoadList(w_.view->CurrentList());
        return;
    }
    std::vector<int> sorted = indexes;
    std::sort(sorted.rbegin(), sorted.rend());
    for (int i : sorted) v.DeleteRow(i);
    v.Arrange();
}

// Does nothing unless the last Editor command failed for a gone item. Any other refusal leaves the
// view as it is.
void EditingMenus::ShowGoneRows() {
    if (!editor_.ItemsGone()) return;
    ui::ListView& v = w_.view->List();
    if (w_.view->Mode() == pages::ViewMode::List && !ShownList().empty()) {
        v.Clear();
        w_.view->LoadList(w_.view->CurrentList());
        return;
    }
    // Rows of several lists: those whose item is no longer in their list go.
    for (int i = v.Count() - 1; i >= 0; --i)
        if (!editor_.Holds(RowAt(i))) v.DeleteRow(i);
    v.Arrange();
}

// Marks the row's image to be fetched again, so a changed icon or argument is shown.
void EditingMenus::RefreshImage(int row) { w_.view->List().SetImage(row, ui::kImageOnDemand); }

// --- menus ---------------------------------------------------------------------

void EditingMenus::AttachItemEntries(ui::PopupMenu& menu, std::function<void()> updateItemMenu) {
    // Only the direct children of parent are searched, by Name. Nullptr when none matches, and
    // every later use checks for that.
    auto find = [](ui::MenuItem& parent, const wchar_t* name) -> ui::MenuItem* {
        for (int i = 0; i < parent.Count(); ++i)
            if (parent.Item(i)->Name == name) return parent.Item(i);
        return nullptr;
    };
    ui::MenuItem& root = menu.Items();
    Delete1 = find(root, L"Delete1");
    Clear1 = find(root, L"Clear1");
    Cut1 = find(root, L"Cut1");
    Paste1 = find(root, L"Paste1");
    Rename2 = find(root, L"Rename2");
    ChangeArg1 = find(root, L"ChangeArg1");
    ChangeIcon1 = find(root, L"ChangeIcon1");
    // The change and restore icon entries are children of ChangeIcon1, not of the menu root.
    Change1 = ChangeIcon1 ? find(*ChangeIcon1, L"Change1") : nullptr;
    Reduction1 = ChangeIcon1 ? find(*ChangeIcon1, L"Reduction1") : nullptr;
    updateItemMenu_ = std::move(updateItemMenu);
}

ui::PopupMenu* EditingMenus::BuildPageMenu() {
    PM_ItemsList = new ui::PopupMenu(w_.owner);
    struct Entry {
        const wchar_t *name, *caption;
        std::function<void()> click;
    };
    // The last entry has no command id: RunCommand's name table stops at DownMove1.
    for (const Entry& e : {Entry{L"Delete2", L"删除", [this] { Delete2Click(); }},
                           Entry{L"Clear2", L"清空", [this] { Clear2Click(); }},
                           Entry{L"EditNote1", L"更改注释", [this] { EditNote1Click(); }},
                           Entry{L"Rename1", L"重命名", [this] { Rename1Click(); }},
                           Entry{L"RepIcon1", L"更改图标", [this] { RepIcon1Click(); }},
                           Entry{L"UpMove1", L"上移", [this] { UpMove1Click(); }},
                           Entry{L"DownMove1", L"下移", [this] { DownMove1Click(); }},
                           Entry{L"SetAsList1", L"设为启动显示", [this] { if (w_.setAsShownList) w_.setAsShownList(); }}}) {
        ui::MenuItem* m = PM_ItemsList->Items().Add(e.caption);
        m->Name = e.name;
        m->OnClick = [click = e.click](ui::MenuItem&) { click(); };
    }
    // The page menu is enabled afresh on every pop-up.
    PM_ItemsList->OnPopup = [this](ui::PopupMenu&) { UpdatePageMenu(); };
    for (ui::PageListBox* box : w_.pages)
        if (box) box->PopupMenu = PM_ItemsList;
    return PM_ItemsList;
}

// All entries are enabled or disabled together. They are on only when the current kind has a page
// with an entry selected.
void EditingMenus::UpdatePageMenu() {
    int i = -1;
    ui::PageListBox* box = SelectedPage(i);
    bool on = box && box->Count() > 0;
    ui::MenuItem& root = PM_ItemsList->Items();
    for (int k = 0; k < root.Count(); ++k) root.Item(k)->SetEnabled(on);
}

// False for ids outside the range, and for every id while BuildPageMenu has not run. Item ids map
// to entries by their offset: kCmdChange1 (0xF207) minus kCmdDelete1 (0xF201) gives 6, which is
// Change1. An id in range returns true even when its entry is missing or disabled, so the command
// counts as handled.
bool EditingMenus::RunCommand(UINT id) {
    if (id < kCmdDelete1 || id > kCmdEditingLast || !PM_ItemsList) return false;
    ui::MenuItem* entry = nullptr;
    if (id <= kCmdReduction1) {
        if (updateItemMenu_) updateItemMenu_();
        ui::MenuItem* items[] = {Delete1, Clear1, Cut1, Paste1, Rename2, ChangeArg1, Change1, Reduction1};
        entry = items[id - kCmdDelete1];
        if (!entry) return true;
        // The submenu entries also need their parent to be enabled, as the menu itself would
        // require.
        if (entry->Parent() == ChangeIcon1 && !ChangeIcon1->Enabled()) return true;
    } else {
        UpdatePageMenu();
        // Indexed by id - kCmdDelete2, in the same order as the enum: kCmdUpMove1 gives index 5,
        // "UpMove1".
        const wchar_t* names[] = {L"Delete2", L"Clear2", L"EditNote1", L"Rename1", L"RepIcon1", L"UpMove1", L"DownMove1"};
        ui::MenuItem& root = PM_ItemsList->Items();
        for (int i = 0; i < root.Count(); ++i)
            if (root.Item(i)->Name == names[id - kCmdDelete2]) entry = root.Item(i);
    }
    if (entry && entry->Enabled()) entry->Click();
    return true;
}

// --- item commands -------------------------------------------------------------------

bool EditingMenus::AskItemInput(const Row* row, int mode, bool web, std::wstring& text) {
    HWND owner = w_.ownerWindow ? w_.ownerWindow() : nullptr;
    if (mode == 2 && web) {
        if (!w_.openDialog) return false;
        w_.openDialog->Filter = kBrowserFilter;
        w_.openDialog->InitialDir.clear();
        if (!w_.openDialog->Execute(owner)) return false;
        text = w_.openDialog->FileName;
        return !text.empty();
    }
    if (mode == 1) {
        text = row ? row->item.Name : std::wstring();
        if (!ui::InputQuery(kRenameCaption, kRenameItemPrompt, text, owner)) return false;
    } else {
        text = row ? row->item.Argument : std::wstring();
        if (!ui::InputQuery(kArgumentCaption, kArgumentPrompt, text, owner)) return false;
    }
    return !text.empty();
}

// The dialog always opens in the Icons folder under the program folder. The wiring's programFolder
// replaces rt::ProgramFolder when it is given.
bool EditingMenus::AskIcon(std::wstring& file) {
    pictureDialog_->InitialDir = (w_.programFolder ? w_.programFolder() : rt::ProgramFolder()) + L"Icons\\";
    pictureDialog_->FileName.clear();
    if (!pictureDialog_->Execute(w_.ownerWindow ? w_.ownerWindow() : nullptr)) return false;
    file = pictureDialog_->FileName;
    return !file.empty();
}

// Mode 1 renames, mode 2 sets the argument, mode 3 sets the icon. In the view, column 2 holds the
// argument and column 3 the icon file.
void EditingMenus::EditSelectedItems(int mode) {
    ui::ListView& v = w_.view->List();
    if (v.Count() == 0) return;
    std::vector<int> idx;
    std::vector<Row> rows = SelectedRows(&idx);
    if (rows.empty()) return;
    // A web list asks for a browser program: the rows' own category tells.
    bool web = editor_.Store().ListCategory(rows[0].list) == kWeb;
    std::wstring text;
    // A single row is changed without the several-rows question.
    if (rows.size() == 1) {
        int i = idx[0];
        if (mode == 3) {
            if (!AskIcon(text)) return;
            if (!editor_.SetIcon(rows, text)) return ShowGoneRows();
            v.SetSubItem(i, 3, text);
            RefreshImage(i);
        } else if (!AskItemInput(&rows[0], mode, web, text)) {
            return;
        } else if (mode == 1) {
            if (!editor_.RenameItem(rows[0], text)) return ShowGoneRows();
            v.SetCaption(i, text);
        } else {
            if (!editor_.SetArgument(rows, text)) return ShowGoneRows();
            v.SetSubItem(i, 2, text);
            // Only rows without an existing icon file of their own get their image fetched again.
            if (web && !rt::FileExists(rows[0].item.Icon)) RefreshImage(i);
        }
        return;
    }
    // Several rows are confirmed first, and one value is then asked for all of them.
    const wchar_t* question = mode == 1 ? kAskRenameSeveral : mode == 2 ? kAskArgumentSeveral : kAskIconSeveral;
    if (!w_.ask(question)) return;
    if (mode == 3 ? !AskIcon(text) : !AskItemInput(nullptr, mode, web, text)) return;
    if (mode == 1) {
        std::vector<std::wstring> names;
        if (!editor_.RenameNumbered(rows, text, &names)) return ShowGoneRows();
        // names comes back in row order, and rows were built in idx order, so names[k] belongs to
        // row idx[k].
        for (size_t k = 0; k < idx.size(); ++k) v.SetCaption(idx[k], names[k]);
    } else if (mode == 2) {
        if (!editor_.SetArgument(rows, text)) return ShowGoneRows();
        for (size_t k = 0; k < idx.size(); ++k) {
            v.SetSubItem(idx[k], 2, text);
            if (web && !rt::FileExists(rows[k].item.Icon)) RefreshImage(idx[k]);
        }
    } else {
        if (!editor_.SetIcon(rows, text)) return ShowGoneRows();
        for (int i : idx) {
            v.SetSubItem(i, 3, text);
            RefreshImage(i);
        }
    }
}

// Only the first selected row has its icon restored, even when several are selected.
void EditingMenus::Reduction1Click() {
    int i = -1;
    std::vector<int> sel = w_.view->List().SelectedRows();
    if (sel.empty()) return;
    i = sel[0];
    if (!editor_.RestoreDefaultIcon(RowAt(i))) return ShowGoneRows();
    w_.view->List().SetSubItem(i, 3, L"");
    RefreshImage(i);
}

void EditingMenus::Delete1Click() {
    if (w_.view->List().Count() == 0) return;
    std::vector<int> idx;
    std::vector<Row> rows = SelectedRows(&idx);
    if (rows.empty()) return;
    if (!editor_.DeleteRows(rows, w_.view->CategoryLabel())) return ShowGoneRows();
    // A single deleted row is removed directly, with no reload of the shown list.
    if (rows.size() == 1) {
        w_.view->List().DeleteRow(idx[0]);
        w_.view->Arrange();
        return;
    }
    RemoveRows(idx);
}

// The rows leave the view before the store is touched. If DeleteList fails, the list is loaded
// again, so the view matches the store.
void EditingMenus::Clear1Click() {
    const std::wstring list = w_.view->CurrentList();
    if (w_.view->List().Count() == 0 || list.empty()) return;
    if (!w_.ask(kAskClearList)) return;
    w_.view->ClearRows();
    // The whole-category view and search results show no label: nothing of
    // the store goes then.
    if (CategoryKind kind = CategoryKindOfLabel(w_.view->CategoryLabel())) {
        if (!editor_.DeleteList(kind, list, w_.config)) {
            w_.view->LoadList(list);  // nothing was removed: show it again
            return;
        }
        if (w_.removeListTab) w_.removeListTab(list);
    }
    w_.view->SetCurrentList(L"");
}

void EditingMenus::Cut1Click() {
    if (w_.view->List().Count() == 0) return;
    std::vector<int> idx;
    std::vector<Row> rows = SelectedRows(&idx);
    if (rows.empty()) return;
    if (!editor_.Cut(rows)) return ShowGoneRows();
    RemoveRows(idx);
}

void EditingMenus::Paste1Click() {
    std::wstring list = ShownList();
    // A refused paste leaves the buffer and the view unchanged. On success the list is read back
    // from the store, so the pasted items show in stored order.
    if (!editor_.Paste(list)) return;
    w_.view->ClearRows();
    w_.view->LoadList(list);
}

// --- page commands -------------------------------------------------------------------

ui::PageListBox* EditingMenus::SelectedPage(int& index) const {
    unsigned kind = w_.view->CurrentKind();
    if (kind < kApplication || kind > kDirectory) return nullptr;
    ui::PageListBox* box = w_.pages[kind - 1];
    if (!box) return nullptr;
    index = box->ItemIndex();
    if (index < 0 || index >= box->Count()) return nullptr;
    return box;
}

void EditingMenus::Rename1Click() {
    int i = -1;
    ui::PageListBox* box = SelectedPage(i);
    if (!box) return;
    std::wstring old = box->Entry(i).title, name = old;
    HWND owner = w_.ownerWindow ? w_.ownerWindow() : nullptr;
    if (!ui::InputQuery(kRenameCaption, kRenameListPrompt, name, owner) || name.empty()) return;
    if (!editor_.RenameList(w_.view->CurrentKind(), old, name)) return;
    box->SetTitle(i, name);
    // When the renamed list is the one shown, the view's current list and the first tab whose
    // section carries the old name follow the new name.
    if (old == w_.view->CurrentList()) {
        w_.view->SetCurrentList(name);
        for (int t = 0; w_.tabs && t < w_.tabs->Count(); ++t)
            if (w_.tabs->Section(t) == old) {
                w_.tabs->SetSection(t, name);
                break;
            }
    }
}

void EditingMenus::EditNote1Click() {
    int i = -1;
    ui::PageListBox* box = SelectedPage(i);
    if (!box || box->Entry(i).title.empty()) return;
    std::wstring list = box->Entry(i).title, note = box->Entry(i).caption;
    HWND owner = w_.ownerWindow ? w_.ownerWindow() : nullptr;
    // An empty note counts as a cancel, so this entry cannot clear a note.
    if (!ui::InputQuery(kNoteCaption, NotePrompt(list), note, owner) || note.empty()) return;
    if (!editor_.SetListNote(w_.view->CurrentKind(), list, note)) return;
    box->SetCaption(i, note);
}

void EditingMenus::RepIcon1Click() {
    int i = -1;
    ui::PageListBox* box = SelectedPage(i);
    if (!box) return;
    std::wstring file;
    if (!AskIcon(file)) return;
    if (!editor_.SetListIcon(w_.view->CurrentKind(), box->Entry(i).title, file)) return;
    // -1 is used as the image index when no icon loader is wired.
    box->SetImageIndex(i, w_.loadPageIcon ? w_.loadPageIcon(file) : -1);
}

void EditingMenus::MoveList(bool up) {
    int i = -1;
    ui::PageListBox* box = SelectedPage(i);
    if (!box) return;
    std::vector<std::wstring> order;
    // The order is taken from the page's titles as shown, not from the store.
    for (int k = 0; k < box->Count(); ++k) order.push_back(box->Entry(k).title);
    if (!MoveInOrder(order, i, up)) return;
    int j = up ? i - 1 : i + 1;
    // The store is written before the page changes, so a failed write leaves the page as it was.
    if (!editor_.SaveCategoryOrder(w_.view->CurrentKind(), order)) return;
    box->Swap(i, j);
    box->SetItemIndex(i);  // the place stays selected, now showing the neighbour
}

void EditingMenus::Delete2Click() {
    int i = -1;
    ui::PageListBox* box = SelectedPage(i);
    if (!box) return;
    if (!w_.ask(kAskDeleteList)) return;
    std::wstring list = box->Entry(i).title;
    if (!editor_.DeleteList(w_.view->CurrentKind(), list, w_.config)) return;
    if (w_.removeListTab) w_.removeListTab(list);
    box->Delete(i);
    if (list == w_.view->CurrentList()) w_.view->ClearRows();
}

void EditingMenus::Clear2Click() {
    unsigned kind = w_.view->CurrentKind();
    if (kind < kApplication || kind > kDirectory) return;
    ui::PageListBox* box = w_.pages[kind - 1];
    if (!box || box->Count() == 0) return;
    if (!w_.ask(AskClearCategory(kind))) return;
    std::vector<std::wstring> lists = editor_.ClearCategory(kind);
    if (!editor_.LastWarning().empty()) return;  // the write failed: nothing changed
    // Only when the cleared lists include the current list are the view's rows cleared. A tab is
    // removed for every cleared list.
    for (const std::wstring& list : lists) {
        if (list == w_.view->CurrentList()) w_.view->ClearRows();
        if (w_.removeListTab) w_.removeListTab(list);
    }
    box->Clear();
}

}  // namespace vr::editing
