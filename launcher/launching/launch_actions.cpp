/*
 * Turns the main window's inputs into launches. The constructor hooks the list's click and
 * double-click, and the path box's button when there is one. Each handler reads the settings
 * afresh through CurrentSettings and hands the rows or the box's path to the Launcher, and a run
 * of rows may then call the tray toggle.
 */
#include "launcher/launching/launch_actions.h"

namespace vr::launching {

LaunchActions::LaunchActions(LaunchActionsWiring wiring) : w_(std::move(wiring)) {
    ui::ListView& list = w_.view->List();
    list.OnClick = [this](ui::Control&) { FileListClick(); };
    list.OnDblClick = [this](ui::Control&) { FileListDblClick(); };
    if (w_.pathBox) w_.pathBox->OnButtonClick = [this](ui::Control&) { Edit_PathButtonClick(); };
}

// Read on every call, so a settings change applies to the next click; EnabledHX comes from the
// RunRecords flag.
LaunchSettings LaunchActions::CurrentSettings() const {
    LaunchSettings s;
    s.dbClick = w_.settings->On(Flag::DbClick);
    s.executeAutoHide = w_.settings->On(Flag::ExecuteAutoHide);
    s.enabledHX = w_.settings->On(Flag::RunRecords);
    s.defaultBrowser = w_.defaultBrowser ? w_.defaultBrowser() : std::wstring();
    return s;
}

void LaunchActions::LaunchItem(const TCutData* row, const std::wstring& path, const std::wstring& argument,
                               int show) {
    w_.launcher->LaunchItem(row, path, argument, show, CurrentSettings());
}

void LaunchActions::RunSelected(int show) {
    std::vector<TCutData> selected = w_.view->SelectedItems();
    if (w_.launcher->RunSelected(w_.view->List().Count(), selected, show, CurrentSettings()) && w_.toggleMainWindow)
        w_.toggleMainWindow();
}

void LaunchActions::FileListClick() {
    // With DbClick off only the single click runs, and FileListDblClick mirrors it, so exactly one
    // of the two acts.
    if (!CurrentSettings().dbClick) RunSelected(SW_SHOW);
}

void LaunchActions::FileListDblClick() {
    if (CurrentSettings().dbClick) RunSelected(SW_SHOW);
}

void LaunchActions::Edit_PathButtonClick() {
    std::wstring path = w_.pathBox ? w_.pathBox->Text() : std::wstring();
    std::wstring argument = w_.argumentLabel ? w_.argumentLabel->Text() : std::wstring();
    // With a null row the launch makes no run record.
    LaunchItem(nullptr, path, argument, SW_SHOW);
}

void LaunchActions::RunHotKeyFile() {
    if (w_.view->List().SelCount() == 0)
        Edit_PathButtonClick();
    else
        RunSelected(SW_SHOW);
}

}  // namespace vr::launching
