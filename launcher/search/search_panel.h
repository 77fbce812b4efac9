#pragma once
// The search panel's controls (name box, case box, scope box and the search
// button) inside the main window's expanding panel; a search shows its hits
// through the item view and its count in the information box.
#include <functional>
#include <string>

#include "launcher/pages/item_view.h"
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

    // Searches the name box's text in the scope chosen, then shows the hits.
    void Button_StartSearchClick();

    ui::Edit* Edit_Search = nullptr;  // named "Edit_SearchName"
    ui::CheckBox* Check_CaseUpp = nullptr;
    ui::ComboBox* SelectSearchItems = nullptr;
    ui::GlassButton* Button_StartSearch = nullptr;

private:
    SearchPanelWiring w_;
};

}  // namespace vr::search
