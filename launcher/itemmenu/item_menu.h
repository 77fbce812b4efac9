#pragma once
// The item view's pop-up menu PM_FileList: its entries in their fixed
// order, their enabling by the selection at each pop-up, and the shell
// actions behind "跳到目录", "属性", "提取图标" and "发送到...". Entries
// whose work belongs to other features call the wiring's functions.
#include <functional>
#include <string>
#include <vector>

#include "itemmenu/item_actions.h"
#include "launcher/editing/editing_menus.h"
#include "launcher/pages/item_view.h"
#include "ui/list_view.h"
#include "ui/menu.h"

namespace vr::itemmenu {

struct Wiring {
    rt::TComponent* owner = nullptr;
    ui::ImageList* images = nullptr;
    pages::ItemView* view = nullptr;  // its rows, the current kind
    std::function<HWND()> ownerWindow;
    ui::PopupMenu* viewItems = nullptr;  // PM_VIEWITEMS, shown as the last entry
    std::function<void(int show)> runSelected;
    std::function<void(const std::wstring&)> inform;  // the information box
    std::function<void()> setAsShownList;
    // The editing feature's entries and its cut buffer.
    std::function<void()> deleteItems, clearList, cut, paste, rename, changeArgument, changeIcon, restoreIcon;
    std::function<bool()> cutBufferEmpty;
    // The tools window's panels.
    std::function<void(const std::vector<std::wstring>& paths)> showFileInfo;
    std::function<void(const TCutData& row)> showTimedTask;
    // The shell's folders for "发送到..." (with trailing backslash).
    std::function<std::wstring()> desktopFolder, sendToFolder;
};

class ItemMenu {
public:
    explicit ItemMenu(Wiring wiring);
    ui::PopupMenu* Menu() const { return menu_; }
    ui::MenuItem* Entry(int index) const { return menu_->Items().Item(index); }

    // PM_FileListPopup: sets entries 0 to 18 by the selection; the first
    // pop-up adds the whole-category entry.
    void Update();

    void Protected1Click();
    void OpenDir1Click();
    void STDesktop1Click() { SendSelectedToFolder(*STDesktop1); }
    void STSendTo1Click() { SendSelectedToFolder(*STSendTo1); }
    void ExtractIcon1Click();
    void FileInfo1Click();
    void AddToTimerRun1Click();
    // The editing entries run the editing feature's handlers, which take
    // the entries for their command ids and enable them through Update.
    void JoinEditing(editing::EditingMenus& editing);
    // Sets the export entries' hints to the desktop and Send To folders.
    void SetFolderHints();

    ui::MenuItem *STDesktop1 = nullptr, *STSendTo1 = nullptr, *Plugins1 = nullptr;

private:
    TCutData RowAt(int i) const;
    std::vector<TCutData> SelectedRows() const;
    void OpenContainingFolder(const TCutData& row);
    void SendSelectedToFolder(ui::MenuItem& entry);
    void Warn(const std::wstring& text);

    Wiring w_;
    ui::PopupMenu* menu_ = nullptr;
};

}  // namespace vr::itemmenu
