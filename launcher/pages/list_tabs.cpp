/*
 * Keeps the tab bar of opened lists: a tab click raises OnListChosen with that tab's list name,
 * Add and AddAll put in tabs sized by ListTabWidth, and the popup menu's two entries drop the
 * current list's tab or every tab.
 */
#include "pages/list_tabs.h"

#include <unordered_set>

#include "ui/skinned.h"

namespace vr::pages {

ListTabs::ListTabs(ui::HeaderTabs& tabs, rt::TComponent* owner, ItemView& view) : tabs_(tabs), view_(view) {
    tabs_.OnSectionClick = [this](ui::HeaderTabs&, int i) {
        // A click outside the sections is ignored.
        if (i < 0 || i >= tabs_.Count()) return;
        if (OnListChosen) OnListChosen(tabs_.Section(i));
    };
    menu_ = new ui::PopupMenu(owner);
    ui::MenuItem* del = menu_->Items().Add(L"删除");
    del->Name = L"Delete3";
    del->OnClick = [this](ui::MenuItem&) { Delete3Click(); };
    ui::MenuItem* clear = menu_->Items().Add(L"清除");
    clear->Name = L"Clear3";
    clear->OnClick = [this](ui::MenuItem&) { Clear3Click(); };
    tabs_.PopupMenu = menu_;
}

void ListTabs::Add(const std::wstring& list) {
    // A list that already has a tab only becomes active, so no list gets two tabs.
    for (int i = 0; i < tabs_.Count(); ++i)
        if (tabs_.Section(i) == list) {
            tabs_.SetActive(i);
            return;
        }
    tabs_.SetActive(tabs_.Add(list, ui::Scale(ListTabWidth(list))));
}

void ListTabs::AddAll(const std::vector<std::wstring>& lists) {
    std::unordered_set<std::wstring> have;
    // Existing names go into a set first, so a name repeated in lists is added once.
    for (int i = 0, n = tabs_.Count(); i < n; ++i) have.insert(tabs_.Section(i));
    for (const std::wstring& list : lists)
        if (have.insert(list).second) tabs_.Add(list, ui::Scale(ListTabWidth(list)));
}

void ListTabs::Remove(const std::wstring& list) {
    for (int i = 0; i < tabs_.Count(); ++i)
        if (tabs_.Section(i) == list) {
            tabs_.Delete(i);
            return;
        }
}

// Nothing happens when the current list has no tab.
void ListTabs::Delete3Click() { Remove(view_.CurrentList()); }
void ListTabs::Clear3Click() { tabs_.Clear(); }

}  // namespace vr::pages
