/*
 * Creates the main window's controls on the form and keeps raw pointers to them in MainLayout's
 * fields, each named so FindComponent can reach it. BuildImages must come first, because every
 * later step assigns Icon_16, Icon_32 or Icon_48. Build then makes the ribbon before the
 * application menu, which attaches itself to Ribbon, and then adds the header, the status bar and
 * the main panel. BuildCategoryMenu is separate and runs once an ItemView exists, which must
 * outlive the menu.
 */
#include "launcher/chrome/main_layout.h"

#include "launcher/pages/item_view.h"
#include "launcher/store/item_store.h"
#include "skin/icon_index.h"

namespace vr::chrome {

namespace {

// Any kind other than kApplication or kWeb gets the directory image.
int CategoryImage(unsigned kind) {
    switch (kind) {
        case kApplication: return skin::kIconCatApp;
        case kWeb: return skin::kIconCatWeb;
        default: return skin::kIconCatDir;
    }
}

}  // namespace

void MainLayout::BuildImages(ui::SkinnedForm& form) {
    Icon_16 = ui::CreateSkinImages(&form, 16);
    Icon_32 = ui::CreateSkinImages(&form, 32);
    Icon_48 = ui::CreateSkinImages(&form, 48);
    Icon_16->Name = L"Icon_16";
    Icon_32->Name = L"Icon_32";
    Icon_48->Name = L"Icon_48";
    form.CaptionImages = Icon_16;
}

void MainLayout::Build(ui::SkinnedForm& form, const CommandTable& commands) {
    BuildRibbon(form, commands);
    BuildAppMenu(form);
    BuildHeader(form);
    BuildStatusBar(form);
    BuildMainPanel(form);
}

// The three captions pair with kinds counted up from kApplication, so this relies on the kinds
// being consecutive in that order.
void MainLayout::BuildCategoryMenu(ui::SkinnedForm& form, pages::ItemView& view) {
    PM_VIEWITEMS = new ui::PopupMenu(&form);
    PM_VIEWITEMS->Name = L"PM_VIEWITEMS";
    PM_VIEWITEMS->Images = Icon_16;
    unsigned kind = kApplication;
    for (const wchar_t* caption : {L"应用分类", L"网页分类", L"目录分类"}) {
        ui::MenuItem* m = PM_VIEWITEMS->Items().Add(caption);
        m->SetImageIndex(CategoryImage(kind));
        // The click reads the section name back from the item's Hint instead of capturing kind,
        // whose value keeps changing while the loop runs.
        m->Hint = CategorySection(kind);
        m->OnClick = [v = &view](ui::MenuItem& item) { v->ShowWholeCategory(item.Hint); };
        ++kind;
    }
}

// PM_View is only created and given images here.
void MainLayout::BuildRibbon(ui::SkinnedForm& form, const CommandTable& commands) {
    Ribbon = new ui::Ribbon(&form);
    Ribbon->Name = L"Ribbon";
    Ribbon->Images = Icon_48;
    Ribbon->SmallImages = Icon_16;
    Ribbon->HintTitle = kRibbonHintTitle;  // above each button's hint
    PM_View = new ui::PopupMenu(&form);
    PM_View->Name = L"PM_View";
    PM_View->Images = Icon_16;
    // Qualified because this member's own name hides the free function chrome::BuildRibbon.
    chrome::BuildRibbon(*Ribbon, commands, LauncherRibbonLayout(), LauncherSideButtons());
    Ribbon->SetActivePageIndex(0);
}

void MainLayout::BuildAppMenu(ui::SkinnedForm& form) {
    AppMenu = new ui::AppMenu(&form);
    AppMenu->Name = L"AppMenu";
    AppMenu->PageImages = Icon_32;
    Ribbon->ApplicationMenu = AppMenu;
    // Pointers to the fields, so the loop can store each page's list box in its field.
    ui::PageListBox** boxes[] = {&AppPageListBox, &WebPageListBox, &DirPageListBox};
    const wchar_t* names[] = {L"AppPageListBox", L"WebPageListBox", L"DirPageListBox"};
    for (unsigned kind = kApplication; kind <= kDirectory; ++kind) {
        ui::AppMenuPage* page = AppMenu->AddPage(CategoryLabel(kind), CategoryImage(kind));
        ui::PageListBox& box = page->ListBox();
        box.Images = Icon_32;
        box.Header = CategoryLabel(kind);
        // Indexing with kind - 1 over three entries requires kApplication to be 1 and kDirectory
        // 3.
        box.Name = names[kind - 1];
        *boxes[kind - 1] = &box;
    }
}

void MainLayout::BuildHeader(ui::SkinnedForm& form) {
    HeaderControl = new ui::HeaderTabs(&form);
    HeaderControl->Name = L"HeaderControl";
    HeaderControl->ShowHint = true;  // the bar's name shows when the mouse rests on it
    HeaderControl->SetHint(L"快速栏");
    // Sizes are design pixels passed through ui::Scale; the width matches kClientWidth, which is
    // 570.
    HeaderControl->SetBounds(0, 0, ui::Scale(kClientWidth), ui::Scale(24));
    HeaderControl->SetAlign(ui::Align::Top);
}

void MainLayout::BuildStatusBar(ui::SkinnedForm& form) {
    StatusBar = new ui::SkinStatusBar(&form);
    StatusBar->Name = L"StatusBar";
    StatusBar->SetBounds(0, 0, ui::Scale(kClientWidth), ui::Scale(28));
    StatusBar->SetAlign(ui::Align::Bottom);
    // Every label sits at design top 6 and differs only in its left edge, for example 104 for
    // Lab_Listname.
    auto label = [this](const wchar_t* name, int x) {
        auto* l = new ui::Label(StatusBar);
        l->Name = name;
        l->SetFont(ui::SkinFont());
        l->SetText(L".....");
        l->SetLeft(ui::Scale(x));
        l->SetTop(ui::Scale(6));
        return l;
    };
    LAB_Itemsname = label(L"LAB_Itemsname", 8);
    Lab_Listname = label(L"Lab_Listname", 104);
    Edit_Path = new ui::ButtonEdit(StatusBar);
    Edit_Path->Name = L"Edit_Path";
    // Spans design x 206 to 456 (206 + 250), so Lab_Arg starts just after it at 464.
    Edit_Path->SetBounds(ui::Scale(206), ui::Scale(3), ui::Scale(250), ui::Scale(22));
    Edit_Path->SetHint(L"路径");
    ui::SkinEdit(Edit_Path->EditBox());
    Lab_Arg = label(L"Lab_Arg", 464);
}

void MainLayout::BuildMainPanel(ui::SkinnedForm& form) {
    Panel_Main = new ui::Panel(&form);
    Panel_Main->Name = L"Panel_Main";
    Panel_Main->SetAlign(ui::Align::Client);

    ExPanel_SearchItem = new ui::ExpandPanel(Panel_Main, L"搜索");
    ExPanel_SearchItem->Name = L"ExPanel_SearchItem";
    ExPanel_SearchItem->Images = Icon_16;
    ExPanel_SearchItem->ImageIndex = skin::kIconSearch;
    ExPanel_SearchItem->SetBounds(0, 0, ui::Scale(kClientWidth), ui::Scale(60));
    ExPanel_SearchItem->SetAlign(ui::Align::Top);

    FileList = new ui::ListView(Panel_Main);
    FileList->Name = L"FileList";
    FileList->SetAlign(ui::Align::Client);
    FileList->SetFont(ui::SkinFont());
    FileList->SetViewStyle(ui::ViewStyle::Icon);
    FileList->SetMultiSelect(true);
    // The shell's system image lists, so an item's image index refers to a system icon.
    FileList->SetLargeImages(&ui::ImageList::System(32));
    FileList->SetSmallImages(&ui::ImageList::System(16));
    ui::SkinListView(*FileList);

    Edit_Path_ML = new ui::Edit(Panel_Main);
    Edit_Path_ML->Name = L"Edit_Path_ML";
    // Zero size and hidden: the control only holds text and is never shown.
    Edit_Path_ML->SetBounds(0, 0, 0, 0);
    Edit_Path_ML->Hide();
}

}  // namespace vr::chrome
