#pragma once
// What the add-item and new-list dialogs ask of the main window, answered by
// its parts; and where the item store and the editing report.
#include <functional>
#include <string_view>

#include "launcher/app/main_parts.h"
#include "launcher/chrome/commands.h"
#include "launcher/dialogs/dialog_host.h"

namespace vr::app {

// The store's and the editing's warnings in the application window's box.
class WarningBoxSink : public StoreWarnings {
public:
    explicit WarningBoxSink(std::function<void(std::wstring_view)> warn) : warn_(std::move(warn)) {}
    void ShowWarning(std::wstring_view text) override { warn_(text); }

private:
    std::function<void(std::wstring_view)> warn_;
};

class MainDialogHost : public AddDialogHost {
public:
    MainDialogHost(const MainParts& parts, const chrome::CommandTable& commands) : p_(parts), commands_(commands) {}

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

private:
    const MainParts& p_;
    const chrome::CommandTable& commands_;
};

}  // namespace vr::app
