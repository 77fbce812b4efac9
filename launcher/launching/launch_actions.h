#pragma once
// What the main window's inputs start: a click or a double-click on the
// item view (which of them by the DbClick setting), the path box's button,
// and the Runfile hot key. Each goes to the launcher with the settings of
// the moment.
#include <functional>
#include <string>

#include "launcher/launching/launching.h"
#include "launcher/pages/item_view.h"
#include "launcher/settings/settings.h"
#include "ui/controls.h"

namespace vr::launching {

struct LaunchActionsWiring {
    Launcher* launcher = nullptr;
    const Settings* settings = nullptr;
    pages::ItemView* view = nullptr;
    ui::ButtonEdit* pathBox = nullptr;    // Edit_Path: the path launched by its button
    ui::Label* argumentLabel = nullptr;   // Lab_Arg: the argument passed with it
    std::function<std::wstring()> defaultBrowser;
    // The tray toggle, when a run hides the main window.
    std::function<void()> toggleMainWindow;
};

class LaunchActions {
public:
    // Takes the item view's click and double-click and the path box's button.
    explicit LaunchActions(LaunchActionsWiring wiring);

    LaunchSettings CurrentSettings() const;
    void LaunchItem(const TCutData* row, const std::wstring& path, const std::wstring& argument, int show);
    // Starts the selected rows; a run with the auto-hide setting hides the
    // window (also a click on an empty spot).
    void RunSelected(int show);
    void FileListClick();
    void FileListDblClick();
    void Edit_PathButtonClick();
    // The Runfile hot key: the selected rows, or the path box when no row
    // is selected.
    void RunHotKeyFile();

private:
    LaunchActionsWiring w_;
};

}  // namespace vr::launching
