/*
 * Puts the rules of view::ViewOptions onto the main window's controls. The constructor prepares
 * the details columns and builds the view menu from view::Entries, keeping each item in entries_
 * by tag. ApplyStored loads the View keys and shows, styles and arranges the parts; MenuClick and
 * RibbonButtons0Click run a ViewOptions call inside config_.Change and touch the controls only
 * when it succeeds, otherwise restoring the earlier options_. SyncChecks copies the checks of
 * options_ onto entries_ after the load and after each menu click.
 */
#include "launcher/viewoptions/view_menu.h"

#include <algorithm>

#include "skin/icon_index.h"
#include "ui/image_list.h"

namespace vr {

ViewOptionsFeature::ViewOptionsFeature(ConfigStore& config, ViewParts parts)
    : config_(config), parts_(std::move(parts)) {
    // The details view: three columns without headers, whole rows selected.
    if (ui::ListView* list = parts_.fileList) {
        if (list->ColumnCount() == 0) {
            list->AddColumn(L"", ui::Scale(100));
            list->AddColumn(L"", ui::Scale(260));
            list->AddColumn(L"", ui::Scale(100));
        }
        list->SetShowColumnHeaders(false);
        list->SetRowSelect(true);
    }
    BuildMenu();
    if (parts_.tabMenu) {
        // Runs at each popup, so the items follow the tab count at that moment; with no header
        // control they are all disabled.
        parts_.tabMenu->OnPopup = [this](ui::PopupMenu& m) {
            // Removing tabs means something only when there are tabs.
            bool any = parts_.headerControl && parts_.headerControl->Count() > 0;
            for (int i = 0; i < m.Items().Count(); ++i) m.Items().Item(i)->SetEnabled(any);
        };
    }
}

void ViewOptionsFeature::BuildMenu() {
    if (!parts_.menu) return;
    ui::MenuItem& root = parts_.menu->Items();
    // Indexed by the value of Group: Group::None is 0 and maps to the root, so ungrouped entries
    // go straight on the menu, while each sub-menu is made when its group's first entry comes up.
    ui::MenuItem* groups[4] = {&root, nullptr, nullptr, nullptr};
    for (const view::Entry& e : view::Entries()) {
        ui::MenuItem*& parent = groups[static_cast<int>(e.group)];
        if (!parent) {
            parent = root.Add(view::GroupCaption(e.group));
            parent->Name = view::GroupName(e.group);
        }
        ui::MenuItem* m = parent->Add(e.caption);
        m->Name = e.name;
        int tag = e.tag;
        m->OnClick = [this, tag](ui::MenuItem&) { MenuClick(tag); };
        entries_[e.tag] = m;
    }
    if (groups[1]) groups[1]->SetImageIndex(skin::kIconCategoryView);
}

ui::MenuItem* ViewOptionsFeature::EntryOf(int tag) const {
    return tag >= 1 && tag <= 10 ? entries_[tag] : nullptr;
}

void ViewOptionsFeature::SyncChecks() {
    for (const view::Entry& e : view::Entries())
        if (entries_[e.tag]) entries_[e.tag]->SetChecked(options_.Checked(e.tag));
}

void ViewOptionsFeature::ShowPart(int tag, bool visible) {
    switch (tag) {
        case view::kStatusBar:
            if (parts_.statusBar) parts_.statusBar->SetVisible(visible);
            break;
        case view::kSearch:
            if (parts_.searchPanel) parts_.searchPanel->SetVisible(visible);
            break;
        case view::kHeaderControl:
            if (parts_.headerControl) parts_.headerControl->SetVisible(visible);
            break;
        case view::kRollupButton:
            // The roll-up entry drives quick button 1 and the tray entry quick button 0.
            if (parts_.form) parts_.form->SetQuickButtonVisible(1, visible);
            break;
        case view::kTrayButton:
            if (parts_.form) parts_.form->SetQuickButtonVisible(0, visible);
            break;
    }
}

void ViewOptionsFeature::SetStyle(view::Style style) {
    if (!parts_.fileList) return;
    parts_.fileList->SetViewStyle(style == view::Style::Icon   ? ui::ViewStyle::Icon
                                  : style == view::Style::List ? ui::ViewStyle::List
                                                               : ui::ViewStyle::Report);
}

void ViewOptionsFeature::SetViewImageList(int size) {
    // The size is recorded even without a list, so a later arrangement click passes it on; 0 sets
    // the System(32) list as large images, any other value the System(16) list as small images.
    options_.SetImageListSize(size);
    if (!parts_.fileList) return;
    if (size == 0)
        parts_.fileList->SetLargeImages(&ui::ImageList::System(32));
    else
        parts_.fileList->SetSmallImages(&ui::ImageList::System(16));
}

void ViewOptionsFeature::ApplyStored() {
    view::Applied a = options_.Load(config_.Ini());
    SyncChecks();
    for (int tag = view::kStatusBar; tag <= view::kTrayButton; ++tag) ShowPart(tag, a.visible[tag]);
    if (parts_.fileList) parts_.fileList->SetAlignLeft(a.alignLeft);
    // With no style stored, the list's style and image list are left as designed.
    if (a.styleSet) {
        SetStyle(a.style);
        SetViewImageList(view::ImageListSizeOf(a.style));
    }
    if (parts_.ribbon) {
        parts_.ribbon->SetSideButtonImage(kRollUpButton, a.ribbonImage);
        // Rolled up at load means shrinking by rollUpAmount_, so a zero amount leaves the height
        // unchanged.
        if (a.ribbonRolledUp) parts_.ribbon->SetHeight(parts_.ribbon->Height() - rollUpAmount_);
    }
}

void ViewOptionsFeature::MenuClick(int tag) {
    // A copy taken before the click, since Click changes options_ before the file's answer is
    // known.
    view::ViewOptions before = options_;
    view::Change c;
    if (!config_.Change([&](rt::IniStore& ini) { c = options_.Click(tag, ini); })) {
        options_ = before;  // the window stays as the file holds it
        SyncChecks();
        return;
    }
    // Checks are synced for every outcome, including None, where a clicked style or arrangement
    // has been re-checked.
    SyncChecks();
    switch (c.what) {
        case view::Change::What::Visibility: ShowPart(c.tag, c.visible); break;
        case view::Change::What::Style:
            SetStyle(c.style);
            SetViewImageList(c.imageListSize);
            // A new style makes a new list-view window state: files are
            // taken again.
            if (parts_.fileList) parts_.fileList->SetAcceptFiles(true);
            break;
        case view::Change::What::Arrangement:
            if (parts_.fileList) parts_.fileList->SetAlignLeft(c.alignLeft);
            // The current style's image list is set again, e.g. after details (size 1) a Left
            // click passes 1 and keeps the small list.
            SetViewImageList(c.imageListSize);
            break;
        case view::Change::What::None: break;
    }
}

void ViewOptionsFeature::RibbonButtons0Click() {
    view::ViewOptions before = options_;
    bool rolledUp = false;
    if (!config_.Change([&](rt::IniStore& ini) { rolledUp = options_.ClickRibbonButton(ini); })) {
        options_ = before;
        return;
    }
    if (ui::Ribbon* r = parts_.ribbon) {
        r->SetSideButtonImage(kRollUpButton, options_.RibbonImage());
        int amount = rollUpAmount_;
        // Rolling down never makes the ribbon taller than its design height
        // (a stored image other than 18 or 19 leaves it open).
        int height = rolledUp ? r->Height() - amount : std::min(r->Height() + amount, r->FullHeight());
        // The tab row stays visible even if the amount exceeds the current height.
        r->SetHeight(std::max(height, r->TabRowHeight()));
    }
}

void ViewOptionsFeature::RibbonButtons1Click() {
    if (!parts_.menu || !parts_.form) return;
    RECT r{};
    GetWindowRect(parts_.form->Handle(), &r);
    parts_.menu->Popup(r.right, r.top);
}

}  // namespace vr
