#pragma once
// The editing entries of the item menu (delete, clear, cut, paste, rename,
// argument, icon) and the page menu of the category pages (delete, clear,
// note, rename, icon, up, down): their dialogs, their enabling and what they
// change in the item view, the pages and the tabs. The rules live in Editor;
// the item view tells which list each row belongs to; the main window hands
// in the pages, the tabs and a few calls (MenuWiring).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/editing/editing.h"
#include "launcher/pages/item_view.h"
#include "ui/app_menu.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/extras.h"
#include "ui/list_view.h"
#include "ui/menu.h"

namespace vr::editing {

// Fixed command ids of the editing entries: WM_COMMAND with the id in
// wParam (lParam 0) sent to the main window runs the entry as a click does,
// when the menu would offer it; also from another process. Ids never change.
enum EditingCommand : UINT {
    kCmdDelete1 = 0xF201,
    kCmdClear1,
    kCmdCut1,
    kCmdPaste1,
    kCmdRename2,
    kCmdChangeArg1,
    kCmdChange1,
    kCmdReduction1,
    kCmdDelete2,
    kCmdClear2,
    kCmdEditNote1,
    kCmdRename1,
    kCmdRepIcon1,
    kCmdUpMove1,
    kCmdDownMove1,
    kCmdEditingLast = kCmdDownMove1,
};

struct MenuWiring {
    rt::TComponent* owner = nullptr;   // owns the menus and dialogs made here
    std::function<HWND()> ownerWindow;
    pages::ItemView* view = nullptr;
    std::array<ui::PageListBox*, 3> pages{};  // application, web, directory
    ui::HeaderTabs* tabs = nullptr;
    std::function<void(const std::wstring& list)> removeListTab;
    ConfigStore* config = nullptr;  // Config.ini's owner: the shown lists
    std::function<int(const std::wstring& iconFile)> loadPageIcon;
    std::function<bool(const std::wstring& question)> ask;  // yes/no, "询问"
    ui::OpenDialog* openDialog = nullptr;  // the main window's file dialog (browsers)
    std::function<void()> setAsShownList;  // the page menu's "设为启动显示"
    std::function<std::wstring()> programFolder;
    StoreWarnings* warnings = nullptr;  // the warning box
};

class EditingMenus {
public:
    EditingMenus(ItemStore& store, MenuWiring wiring);
    Editor& Edit() { return editor_; }

    // Takes the editing entries of the item menu, which the item menu
    // builds in its own order, by their names, and the routine that enables
    // them as the menu's pop-up does (RunCommand enables first).
    void AttachItemEntries(ui::PopupMenu& menu, std::function<void()> updateItemMenu);
    // Builds PM_ItemsList and gives it to the three pages.
    ui::PopupMenu* BuildPageMenu();
    ui::PopupMenu* PM_ItemsList = nullptr;

    // Runs the entry of a fixed id after the enabling its menu's pop-up
    // would do; false for an id that is not one of them.
    bool RunCommand(UINT id);

    // ---- the item menu ----
    void Delete1Click();
    void Clear1Click();
    void Cut1Click();
    void Paste1Click();
    void Rename2Click() { EditSelectedItems(1); }
    void ChangeArg1Click() { EditSelectedItems(2); }
    void Change1Click() { EditSelectedItems(3); }
    void Reduction1Click();

    // ---- the page menu ----
    void Rename1Click();
    void EditNote1Click();
    void RepIcon1Click();
    void UpMove1Click() { MoveList(true); }
    void DownMove1Click() { MoveList(false); }
    void Delete2Click();
    void Clear2Click();
    void UpdatePageMenu();

    ui::MenuItem *Delete1 = nullptr, *Clear1 = nullptr, *Cut1 = nullptr, *Paste1 = nullptr,
                 *Rename2 = nullptr, *ChangeArg1 = nullptr, *ChangeIcon1 = nullptr, *Change1 = nullptr,
                 *Reduction1 = nullptr;

private:
    void EditSelectedItems(int mode);
    // The text of the input box or the browser of the file dialog.
    bool AskItemInput(const Row* row, int mode, bool web, std::wstring& text);
    bool AskIcon(std::wstring& file);
    Row RowAt(int i) const;
    std::vector<Row> SelectedRows(std::vector<int>* indexes = nullptr) const;
    // The list shown in the item view; empty in the whole-category view,
    // after a search and after the list was cleared.
    std::wstring ShownList() const;
    // Takes rows out of the view: the list shown is read again, rows of
    // several lists are removed one by one.
    void RemoveRows(const std::vector<int>& indexes);
    // After a command refused because rows name items their lists no longer
    // hold: the view shows the store again (the list reloaded, or those rows
    // taken out of the rows of several lists).
    void ShowGoneRows();
    void RefreshImage(int row);
    ui::PageListBox* SelectedPage(int& index) const;
    void MoveList(bool up);

    MenuWiring w_;
    Editor editor_;
    ui::OpenDialog* pictureDialog_ = nullptr;
    std::function<void()> updateItemMenu_;
};

}  // namespace vr::editing
