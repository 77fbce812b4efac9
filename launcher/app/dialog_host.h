#pragma once
// What the add-item and new-list dialogs ask of the main window, answered by
// its parts; also where the item store reports.
#include "launcher/app/main_parts.h"
#include "launcher/chrome/commands.h"
#include "launcher/dialogs/dialog_host.h"

namespace vr::app {

class MainDialogHost : public AddDialogHost, public StoreWarnings {
public:
    MainDialogHost(const MainParts& parts, const chrome::CommandTable& commands) : p_(parts), commands_(commands) {}

    // AddDialogHost
    ItemStore& Store() override;
    ItemRows* RowsFor(const std::wstring& list) override;
    std::wstring DefaultBrowser() override;
    bool AskMain(const std::wstring& text) override;
    void WarnMain(const std::wstring& text) override;
    void InformMain(const std::wstring& text) override;
    void ShowAddedBalloon() override;
    void ShowNewListDialog() override;
    void AddCategoryPage(unsigned kind, const std::wstring& list, const std::wstring& iconFile,
                         const std::wstring& note) override;
    // StoreWarnings
    void ShowWarning(std::wstring_view text) override;

private:
    const MainParts& p_;
    const chrome::CommandTable& commands_;
};

}  // namespace vr::app
