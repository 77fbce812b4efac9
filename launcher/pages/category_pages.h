#pragma once
// The three category pages of the application menu (application, web,
// directory): their entries from the item store, a new list's entry, and a
// click on an entry, which raises "list chosen". A press with the left or
// right button makes the page's category the item view's current kind (the
// page menu acts on it).
#include <array>
#include <functional>
#include <string>

#include "pages/item_view.h"
#include "ui/app_menu.h"
#include "ui/image_list.h"

namespace vr::pages {

class CategoryPages {
public:
    // boxes by kind - 1; images: where the lists' own icons are added.
    CategoryPages(std::array<ui::PageListBox*, 3> boxes, ui::ImageList* images, ItemView& view);

    // Fills the pages from the store, in stored order.
    void Build();
    // A list's entry; logged as a new list once LogNewLists is on.
    void Add(unsigned kind, const std::wstring& list, const std::wstring& iconFile, const std::wstring& note);
    // The image of a list's icon file; -1 when it is missing or no icon.
    int LoadPageIcon(const std::wstring& iconFile);
    // The pages built at start are no new lists: logging starts afterwards.
    void LogNewLists(bool on) { logNewLists_ = on; }
    void SetRunLog(RunLog* log) { log_ = log; }
    ui::PageListBox* Box(unsigned kind) const;
    // The selected entry's list of the current kind's page; empty when none.
    std::wstring SelectedList() const;

    // An entry clicked: its category and list.
    std::function<void(unsigned kind, const std::wstring& list)> OnListChosen;

private:
    void EntryClicked(unsigned kind);

    std::array<ui::PageListBox*, 3> boxes_;
    ui::ImageList* images_;
    ItemView& view_;
    RunLog* log_ = nullptr;
    bool logNewLists_ = false;
};

}  // namespace vr::pages
