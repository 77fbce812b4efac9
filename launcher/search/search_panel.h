#pragma once
// The search panel's controls (name box, case box, scope box and the search
// button) inside the main window's expanding panel; a search shows its hits
// through the item view and its count in the information box.
//
// A large store is searched in steps of a few tens of milliseconds, with the
// window's messages served between them: the first hits show at once, the
// later ones in batches, and the count once the search has ended. A small
// search ends inside the click. A list chosen or another view filled
// meanwhile ends the search (without its count).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/pages/item_view.h"
#include "launcher/search/search.h"
#include "ui/controls.h"
#include "ui/panels.h"

namespace vr::search {

struct SearchPanelWiring {
    pages::ItemView* view = nullptr;
    std::function<void(const std::wstring&)> warn;    // the warning box
    std::function<void(const std::wstring&)> inform;  // the information box
};

class SearchPanel {
public:
    // Builds the controls into the panel, under its header.
    SearchPanel(ui::ExpandPanel& panel, SearchPanelWiring wiring);

    // Searches the name box's text in the scope chosen and shows the hits:
    // a small search at once, a large one from its first step on.
    void Button_StartSearchClick();
    // A search still finding hits.
    bool Searching() const { return run_ != nullptr; }
    // The time a step searches for once it has done its first pieces of
    // work (30 ms).
    void SetStepTime(std::chrono::milliseconds t) { stepTime_ = t; }

    ui::Edit* Edit_Search = nullptr;  // named "Edit_SearchName"
    ui::CheckBox* Check_CaseUpp = nullptr;
    ui::ComboBox* SelectSearchItems = nullptr;
    ui::GlassButton* Button_StartSearch = nullptr;

private:
    using Clock = std::chrono::steady_clock;
    // One step of the running search; the next waits for the timer, which
    // fires only once the window's input and painting have been served.
    void SearchOn();
    void ShowPending();
    void EndSearch();

    SearchPanelWiring w_;
    std::unique_ptr<SearchRun> run_;
    unsigned long long fill_ = 0;  // the view's fill the search shows in
    std::vector<Hit> pending_;      // found, not shown yet
    bool shownAny_ = false;
    Clock::time_point lastShown_;
    std::unique_ptr<ui::Timer> steps_;
    std::chrono::milliseconds stepTime_{30};
};

}  // namespace vr::search
