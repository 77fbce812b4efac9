#pragma once
// What the add-item and new-list dialogs need of the main window: the item
// store, the rows of the list in view, the default browser, its message box
// and tray balloon, the category pages and the new-list dialog.
#include <string>

#include "launcher/store/item_store.h"

namespace vr {

class AddDialogHost {
public:
    virtual ~AddDialogHost() = default;
    virtual ItemStore& Store() = 0;
    // The item view's rows when list is the list in view, none otherwise.
    virtual ItemRows* RowsFor(const std::wstring& list) = 0;
    virtual std::wstring DefaultBrowser() = 0;
    // The main window's message box.
    virtual bool AskMain(const std::wstring& text) = 0;
    virtual void WarnMain(const std::wstring& text) = 0;
    virtual void InformMain(const std::wstring& text) = 0;
    // The tray balloon "添加完成" / "您可以继续添加.".
    virtual void ShowAddedBalloon() = 0;
    // Shows the new-list dialog without waiting for it.
    virtual void ShowNewListDialog() = 0;
    // A new list's entry on its category page (the page logs the creation).
    virtual void AddCategoryPage(unsigned kind, const std::wstring& list, const std::wstring& iconFile,
                                 const std::wstring& note) = 0;
};

}  // namespace vr
