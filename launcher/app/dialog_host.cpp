/*
 * Answers the dialogs' requests by forwarding each one to the matching part of the main window:
 * the store, the item view, the settings, the message boxes, the tray or the category pages.
 */
#include "launcher/app/dialog_host.h"

#include "kq_nvcp.h"
#include "launcher/chrome/tray.h"
#include "launcher/pages/category_pages.h"
#include "launcher/pages/item_view.h"
#include "launcher/settings/settings.h"

namespace vr::app {

ItemStore& MainDialogHost::Store() { return p_.store; }
ItemRows* MainDialogHost::RowsFor(const std::wstring& list) { return p_.view.RowsFor(list); }
std::wstring MainDialogHost::DefaultBrowser() { return p_.settings.DefaultBrowser(); }
bool MainDialogHost::AskMain(const std::wstring& text) { return p_.messages.Ask(text); }
void MainDialogHost::WarnMain(const std::wstring& text) { p_.messages.ShowWarning(text); }
void MainDialogHost::InformMain(const std::wstring& text) { p_.messages.ShowInformation(text); }

void MainDialogHost::ShowAddedBalloon() {
    p_.tray.Balloon(L"添加完成", L"您可以继续添加.", ui::BalloonKind::Info);
}

// Runs the command table's new-items command, so the dialog opens the same way it does from the
// main window.
void MainDialogHost::ShowNewListDialog() { commands_.Run(kCmdNewItems); }

void MainDialogHost::AddCategoryPage(unsigned kind, const std::wstring& list, const std::wstring& iconFile,
                                     const std::wstring& note) {
    p_.pages.Add(kind, list, iconFile, note);
}

}  // namespace vr::app
