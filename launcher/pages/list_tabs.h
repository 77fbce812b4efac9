#pragma once
// The tab bar of the lists opened: one tab per list, added when a list is
// opened from a page, and its menu ("删除" the current list's tab, "清除"
// every tab). A click on a tab raises "list chosen".
#include <functional>
#include <string>
#include <vector>

#include "pages/item_view.h"
#include "ui/extras.h"
#include "ui/menu.h"

namespace vr::pages {

class ListTabs {
public:
    // Builds the tab menu PM_HeaderControl, owned by owner.
    ListTabs(ui::HeaderTabs& tabs, rt::TComponent* owner, ItemView& view);

    // A tab for the list unless it has one; the list is being opened, so its
    // tab is the highlighted one.
    void Add(const std::wstring& list);
    // A tab for each list without one, in order; linear in the tabs and
    // the lists (the shown lists at start-up may be many).
    void AddAll(const std::vector<std::wstring>& lists);
    void Remove(const std::wstring& list);
    // The tab menu's entries.
    void Delete3Click();
    void Clear3Click();
    ui::PopupMenu* Menu() const { return menu_; }
    ui::HeaderTabs& Bar() { return tabs_; }

    std::function<void(const std::wstring& list)> OnListChosen;

private:
    ui::HeaderTabs& tabs_;
    ItemView& view_;
    ui::PopupMenu* menu_ = nullptr;
};

}  // namespace vr::pages
