/*
 * Fills the three category page boxes from the store's lists ini and turns presses and clicks on
 * them into the item view's current kind and an OnListChosen call. The boxes sit at index kind
 * minus one, and every lookup by kind goes through Box, which gives nullptr for a kind outside
 * kApplication to kDirectory. Add gives each entry the image of its own icon file, or -1 where
 * there is none.
 */
#include "pages/category_pages.h"

#include "runtime/paths.h"

namespace vr::pages {

CategoryPages::CategoryPages(std::array<ui::PageListBox*, 3> boxes, ui::ImageList* images, ItemView& view)
    : boxes_(boxes), images_(images), view_(view) {
    for (unsigned kind = kApplication; kind <= kDirectory; ++kind) {
        ui::PageListBox& box = *boxes_[kind - 1];
        // Left and right button choose the page's kind (the page menu acts
        // on it); the middle button leaves it.
        box.OnMouseDown = [this, kind](ui::PageListBox& b, ui::MouseButton button, unsigned, int x, int y) {
            if (button != ui::MouseButton::Middle) view_.SetCurrentKind(static_cast<unsigned char>(kind));
            // ItemAt may give -1 for a press below the last entry; SelectedList and EntryClicked
            // both treat an index out of range as no selection.
            b.SetItemIndex(b.ItemAt(x, y));
        };
        box.OnItemClick = [this, kind](ui::PageListBox&, int) { EntryClicked(kind); };
    }
}

ui::PageListBox* CategoryPages::Box(unsigned kind) const {
    return kind >= kApplication && kind <= kDirectory ? boxes_[kind - 1] : nullptr;
}

void CategoryPages::Build() {
    for (ui::PageListBox* box : boxes_) box->Clear();
    for (unsigned kind = kApplication; kind <= kDirectory; ++kind)
        for (const PageEntryData& e : CategoryPageEntries(view_.Store().FListsIni(), kind))
            Add(kind, e.list, e.icon, e.note);
}

void CategoryPages::Add(unsigned kind, const std::wstring& list, const std::wstring& iconFile,
                        const std::wstring& note) {
    ui::PageListBox* box = Box(kind);
    if (!box) return;
    // Entries added by Build during start are logged only once LogNewLists(true) has been called
    // and a run log is set and enabled.
    if (logNewLists_ && log_ && log_->LogEnabled()) log_->WriteRunLog(kLogListCreated, ListCreatedText(kind, list));
    box->Add(list, note, LoadPageIcon(iconFile));
}

int CategoryPages::LoadPageIcon(const std::wstring& iconFile) {
    // The cheap tests come first, so a missing or empty path never reaches the image list.
    if (iconFile.empty() || !rt::FileExists(iconFile) || !images_) return -1;
    // A file that is no readable icon gives no image either.
    return images_->AddFile(iconFile);
}

std::wstring CategoryPages::SelectedList() const {
    ui::PageListBox* box = Box(view_.CurrentKind());
    if (!box) return {};
    int i = box->ItemIndex();
    if (i < 0 || i >= box->Count()) return {};
    return box->Entry(i).title;
}

void CategoryPages::EntryClicked(unsigned kind) {
    view_.SetCurrentKind(static_cast<unsigned char>(kind));
    ui::PageListBox* box = Box(kind);
    int i = box->ItemIndex();
    // An entry with an empty title raises nothing, though the kind has already become current.
    if (i < 0 || i >= box->Count() || box->Entry(i).title.empty()) return;
    if (OnListChosen) OnListChosen(kind, box->Entry(i).title);
}

}  // namespace vr::pages
