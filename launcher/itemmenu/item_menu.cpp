/*
 * Builds the item view's pop-up menu and runs its entries. The constructor adds the top-level
 * entries in the order of the Entry enum, so Update can address them by index; each click closure
 * reads the wiring when clicked, which lets JoinEditing set the editing callbacks after
 * construction. Each pop-up calls Update, which on the first pop-up appends a copy of the view
 * menu's entries and then applies ItemMenuEnabling to the current kind, selection and cut buffer.
 * The shell actions work on the selected rows taken from the view and report problems in a warning
 * box.
 */
#include "itemmenu/item_menu.h"
#include "launcher/pages/view_item.h"

#include <shlobj.h>

#include "kq_dialog.h"
#include "kq_units.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "skin/icon_index.h"

namespace vr::itemmenu {

namespace {

// Serves as the file test for icon extraction; an empty path counts as missing.
bool IsFile(const std::wstring& p) { return !p.empty() && rt::FileExists(p); }

// A click on an entry whose wiring function is empty does nothing.
void Call(const std::function<void()>& f) {
    if (f) f();
}

}  // namespace

ItemMenu::ItemMenu(Wiring wiring) : w_(std::move(wiring)) {
    menu_ = new ui::PopupMenu(w_.owner);
    menu_->Name = L"PM_FileList";
    menu_->Images = w_.images;
    // Entries must be added in the order of the Entry enum: twenty top-level entries ending with
    // SetAsList2 at kSetAsList, which Update relies on both for enabling by index and for spotting
    // the first pop-up.
    ui::MenuItem& root = menu_->Items();
    auto add = [](ui::MenuItem& parent, const wchar_t* name, const wchar_t* caption, int image,
                  std::function<void()> click) {
        ui::MenuItem* m = parent.Add(caption);
        m->Name = name;
        if (image >= 0) m->SetImageIndex(image);
        if (click) m->OnClick = [click](ui::MenuItem&) { click(); };
        return m;
    };
    // Builds one click closure per show mode; runSelected is checked when clicked, not when built.
    auto run = [this](int show) { return [this, show] { if (w_.runSelected) w_.runSelected(show); }; };
    add(root, L"Execute1", L"执行", skin::kIconRun, run(SW_SHOW));
    ui::MenuItem* how = add(root, L"RunShow1", L"执行方式", -1, nullptr);
    add(*how, L"SWHIDE1", L"隐藏运行", -1, run(SW_HIDE));
    add(*how, L"SWMAXIMIZE1", L"最大化运行", -1, run(SW_SHOWMAXIMIZED));
    add(*how, L"SWMINIMIZE1", L"最小化运行", -1, run(SW_MINIMIZE));
    add(root, L"OpenDir1", L"跳到目录", skin::kIconOpenFolder, [this] { OpenDir1Click(); });
    add(root, L"N1", L"-", -1, nullptr);
    add(root, L"Delete1", L"删除", skin::kIconDelete, [this] { Call(w_.deleteItems); });
    add(root, L"Clear1", L"清空", -1, [this] { Call(w_.clearList); });
    add(root, L"Cut1", L"剪切", skin::kIconCut, [this] { Call(w_.cut); });
    add(root, L"Paste1", L"粘贴", skin::kIconPaste, [this] { Call(w_.paste); });
    add(root, L"Rename2", L"重命名", skin::kIconEdit, [this] { Call(w_.rename); });
    add(root, L"ChangeArg1", kChangeArgCaption, -1, [this] { Call(w_.changeArgument); });
    ui::MenuItem* icon = add(root, L"ChangeIcon1", L"更改图标", -1, nullptr);
    add(*icon, L"Change1", L"更改", -1, [this] { Call(w_.changeIcon); });
    add(*icon, L"Reduction1", L"还原", -1, [this] { Call(w_.restoreIcon); });
    add(root, L"N2", L"-", -1, nullptr);
    add(root, L"FileInfo1", L"文件信息", -1, [this] { FileInfo1Click(); });
    add(root, L"Protected1", L"属性", skin::kIconProperties, [this] { Protected1Click(); });
    add(root, L"ExtractIcon1", L"提取图标", -1, [this] { ExtractIcon1Click(); });
    ui::MenuItem* sendTo = add(root, L"SendTo1", L"发送到...", -1, nullptr);
    // The two send entries are kept so that SetFolderHints can store their target folders in their
    // hints.
    STDesktop1 = add(*sendTo, L"STDesktop1", L"桌面", -1, [this] { STDesktop1Click(); });
    STSendTo1 = add(*sendTo, L"STSendTo1", L"发送到菜单", -1, [this] { STSendTo1Click(); });
    Plugins1 = add(root, L"Plugins1", L"插件", skin::kIconPlugins, nullptr);
    add(root, L"N3", L"-", -1, nullptr);
    add(root, L"AddToTimerRun1", L"定时运行", skin::kIconTimedTask, [this] { AddToTimerRun1Click(); });
    add(root, L"SetAsList2", L"设为启动显示", -1, [this] { Call(w_.setAsShownList); });
    // Enabling is recomputed at every pop-up, so it follows the selection at that moment.
    menu_->OnPopup = [this](ui::PopupMenu&) { Update(); };
    if (w_.view) w_.view->List().PopupMenu = menu_;
}

void ItemMenu::Update() {
    ui::MenuItem& root = menu_->Items();
    // Twenty entries means the whole-category entry is not there yet; once it is added Count is 21
    // and this block is skipped, so it runs once. Without a viewItems menu it is never added.
    if (root.Count() == kAllLists && w_.viewItems) {
        // The whole-category entries join at the first pop-up. They call the
        // view menu's own entries, which the ribbon's button keeps showing.
        ui::MenuItem* all = root.Add(L"分类所有列表");
        all->Name = L"ViewItems1";
        all->SetImageIndex(skin::kIconAllLists);
        ui::MenuItem& source = w_.viewItems->Items();
        for (int i = 0; i < source.Count(); ++i) {
            ui::MenuItem* from = source.Item(i);
            // Captions and images are copied once; a click forwards to the source entry, so the
            // action stays the one the view menu defines.
            ui::MenuItem* m = all->Add(from->Caption());
            m->SetImageIndex(from->ImageIndex());
            m->OnClick = [from](ui::MenuItem&) { from->Click(); };
        }
    }
    // With no view the kind is 0 and nothing counts as selected, and with no cut-buffer function
    // the buffer counts as empty, so every entry but Clear is switched off.
    unsigned kind = w_.view ? w_.view->CurrentKind() : 0;
    bool selected = w_.view && w_.view->List().SelCount() > 0;
    bool empty = w_.cutBufferEmpty ? w_.cutBufferEmpty() : true;
    Enabling e = ItemMenuEnabling(kind, selected, empty);
    // The Keep entry, Clear, is skipped; the bound on Count guards against a menu with fewer
    // entries.
    for (int i = 0; i < kSetEntries && i < root.Count(); ++i)
        if (e.entries[i] != State::Keep) root.Item(i)->SetEnabled(e.entries[i] == State::On);
    // An empty caption, given for a directory list with a selection, leaves entry 9's text as it
    // was.
    if (!e.changeArgCaption.empty()) root.Item(kChangeArg)->SetCaption(e.changeArgCaption);
}

void ItemMenu::JoinEditing(editing::EditingMenus& e) {
    // The editing menus are captured by reference, so they must outlive every click on these
    // entries.
    w_.deleteItems = [&e] { e.Delete1Click(); };
    w_.clearList = [&e] { e.Clear1Click(); };
    w_.cut = [&e] { e.Cut1Click(); };
    w_.paste = [&e] { e.Paste1Click(); };
    w_.rename = [&e] { e.Rename2Click(); };
    w_.changeArgument = [&e] { e.ChangeArg1Click(); };
    w_.changeIcon = [&e] { e.Change1Click(); };
    w_.restoreIcon = [&e] { e.Reduction1Click(); };
    // Items cut from a list with no category paste nowhere: the menu treats
    // the buffer as empty, so the next cut (which puts them back) is offered.
    w_.cutBufferEmpty = [&e] { return e.Edit().CutOffered(); };
    // Update is passed on so the editing feature can refresh the enabling itself.
    e.AttachItemEntries(*menu_, [this] { Update(); });
}

void ItemMenu::SetFolderHints() {
    // The hints double as the folders that SendSelectedToFolder writes to; an unset function
    // leaves an empty hint, and sending then does nothing.
    STDesktop1->Hint = w_.desktopFolder ? w_.desktopFolder() : std::wstring();
    STSendTo1->Hint = w_.sendToFolder ? w_.sendToFolder() : std::wstring();
}

TCutData ItemMenu::RowAt(int i) const { return w_.view->ItemAt(i); }

std::vector<TCutData> ItemMenu::SelectedRows() const {
    std::vector<TCutData> rows;
    // The list gives row indexes; each is turned into that row's data through the view.
    for (int i : w_.view->List().SelectedRows()) rows.push_back(RowAt(i));
    return rows;
}

void ItemMenu::Warn(const std::wstring& text) {
    // Without an owner-window function the box has no owner.
    rt::WarningBox(w_.ownerWindow ? w_.ownerWindow() : nullptr, text);
}

void ItemMenu::Protected1Click() {
    std::vector<TCutData> rows = SelectedRows();
    // Properties work on one row: more than one warns, none does nothing, and a web item warns
    // because it has no file to show.
    if (rows.size() > 1) return Warn(kNoMultiSelect);
    if (rows.empty()) return;
    if (IsWebValue(rows.front().Path)) return Warn(kNotFileOrFolder);
    KqUnits::ShowFileProperties(w_.ownerWindow ? w_.ownerWindow() : nullptr, rows.front().Path, L"");
}

void ItemMenu::OpenContainingFolder(const TCutData& row) {
    // Web items have no folder and are skipped without a warning.
    if (IsWebValue(row.Path)) return;
    rt::ShellOpen({L"open", L"explorer.exe", ExplorerSelectParameters(row.Path), L"", SW_SHOWNORMAL, nullptr});
}

void ItemMenu::OpenDir1Click() {
    if (!w_.view || w_.view->List().Count() == 0) return;
    // Each selected row opens its own Explorer window, since the parameters start with /n.
    for (const TCutData& row : SelectedRows()) OpenContainingFolder(row);
}

void ItemMenu::SendSelectedToFolder(ui::MenuItem& entry) {
    if (!w_.view || w_.view->List().Count() == 0) return;
    std::wstring folder = entry.Hint;
    std::vector<TCutData> rows = SelectedRows();
    // The folder comes from the entry's hint; nothing is sent when it is empty or not an existing
    // directory. A row whose shortcut fails to write is passed over.
    if (rows.empty() || folder.empty() || !rt::DirectoryExists(folder)) return;
    for (const TCutData& row : rows) WriteItemShortcut(rt::IncludeTrailingBackslash(folder), row);
}

void ItemMenu::ExtractIcon1Click() {
    if (!w_.view || w_.view->List().Count() == 0) return;
    std::vector<TCutData> rows = SelectedRows();
    if (rows.empty()) return;
    KqDialog::TkqDirectoryDialog picker;
    if (w_.ownerWindow) picker.Owner = w_.ownerWindow();
    // The folder is asked for before filtering, so the picker shows even when no selected row is
    // an .EXE or .DLL file.
    if (!picker.Execute()) return;
    std::vector<std::wstring> paths;
    for (const TCutData& row : rows)
        if (HasExtractableIcons(row.Path, IsFile)) paths.push_back(row.Path);
    IconReport r = ExtractIcons(paths, picker.DirectoryPath(), [](const std::wstring& p, const std::wstring& f) {
        return KqUnits::ExtractIconsToFolder(p, f);
    });
    HWND owner = w_.ownerWindow ? w_.ownerWindow() : nullptr;
    // The summary shows only when some icon was found; when every file had zero icons nothing
    // shows unless there were failures.
    if (r.total > 0) {
        // The wiring's information box is used when set; the message box is the fallback.
        if (w_.inform) w_.inform(r.message);
        else rt::SeamMessageBox(owner, r.message, L"信息", MB_OK | MB_ICONINFORMATION);
    }
    if (!r.failures.empty()) Warn(r.failures);
}

void ItemMenu::FileInfo1Click() {
    if (!w_.view || w_.view->List().Count() == 0) return;
    std::vector<std::wstring> paths;
    // Every selected row's path goes to the panel, web values included.
    for (const TCutData& row : SelectedRows()) paths.push_back(row.Path);
    if (!paths.empty() && w_.showFileInfo) w_.showFileInfo(paths);
}

void ItemMenu::AddToTimerRun1Click() {
    std::vector<TCutData> rows = SelectedRows();
    // A timed task takes exactly one row; with none selected nothing happens.
    if (rows.size() > 1) return Warn(kNoMultiSelectTask);
    if (rows.size() == 1 && w_.showTimedTask) w_.showTimedTask(rows.front());
}

}  // namespace vr::itemmenu
