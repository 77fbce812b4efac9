/*
 * Implements the add-item dialog: one window that shows one of four views, namely the application,
 * web and folder pages, or a two-tab super-add view holding a file search and a list of running
 * programs. New items are written through the host's item store. All controls are built once in
 * the constructor and start hidden. Each Show call fills that view's list choice from the store's
 * section; if the section is empty it returns without opening, otherwise it shows that view alone
 * and runs it modally. Search callbacks check a shared alive flag, so they do nothing once the
 * destructor has run. After a successful add the fields are cleared and the host shows a note.
 */
#include "launcher/dialogs/add_item_form.h"

#include <utility>

#include "runtime/paths.h"
#include "runtime/system_error.h"
#include "runtime/text.h"
#include "ui/image_list.h"

namespace vr {

// The first form made registers itself here; the destructor clears it only if it is still this
// form.
TForm_AddItem* Form_AddItem = nullptr;

namespace {

constexpr int kPageWidth = 440;
constexpr int kRowStep = 34;
constexpr int kTop = 14;
// Layout values are in unscaled units; every use passes through ui::Scale.
constexpr int kLabelLeft = 10, kLabelWidth = 56, kFieldLeft = 70, kFieldWidth = 356, kRowHeight = 24;
constexpr int kSuperWidth = 620, kSuperHeight = 400;

constexpr wchar_t kChooseList[] = L"请选择添加到的列表.";
constexpr wchar_t kWrongFile[] = L"选择的文件不正确.";
constexpr wchar_t kEmptyName[] = L"名称不能为空.";
constexpr wchar_t kChooseTarget[] = L"请选择需要添加到的列表内.";
constexpr wchar_t kNoFoundRows[] = L"未查找过文件,请先查找文件.";
constexpr wchar_t kChooseProcess[] = L"请选择一个进程后,进行添加.";
constexpr wchar_t kAdded[] = L"添加完成.";
constexpr wchar_t kBrowserPrompt[] = L"选择执行浏览器 → ";

// The icon files offered live beside the program, not in the current folder.
std::wstring IconsFolder() { return rt::ProgramFolder() + L"Icons\\"; }

// The top of a row before scaling is 14 + row × 34; for example, row 2 gives 82.
int Y(int row) { return ui::Scale(kTop + row * kRowStep); }

}  // namespace

TForm_AddItem::TForm_AddItem(AddDialogHost& host, rt::TComponent* owner)
    : ui::SkinnedForm(L"TForm_AddItem", owner), host_(host) {
    Name = L"Form_AddItem";
    Position = ui::FormPosition::ScreenCenter;
    ShowMinimize = false;
    kqMessageBox = new KqNVCp::TkqMessageBox(this);
    OpenDialog = new ui::OpenDialog(this);
    OpenPictureDialog = new ui::OpenDialog(this);
    OpenPictureDialog->Filter = L"Icon   File|*.ico";
    kqDirectoryDialog = new KqDialog::TkqDirectoryDialog(this);
    BuildAppPage();
    BuildWebPage();
    BuildDirPage();
    // Runs last, because it needs every field control to exist.
    BuildSuperAdd();
    SetControlIds();
    // Closing the window ends a search in progress.
    OnClose = [this](ui::Form&, ui::CloseAction&) {
        // A search still running when the window closes is stopped.
        if (kqFindfile->Searching()) kqFindfile->Stop();
    };
    if (!Form_AddItem) Form_AddItem = this;
}

TForm_AddItem::~TForm_AddItem() {
    *alive_ = false;
    if (Form_AddItem == this) Form_AddItem = nullptr;
}

// ---- building ----

ui::Panel* TForm_AddItem::NewPage(const wchar_t* name, int rows) {
    auto* page = new ui::Panel(this);
    page->Name = name;
    // The page height covers the rows plus 6; for 7 rows that is Y(7) = 14 + 238 = 252, plus 6,
    // before scaling.
    page->SetBounds(0, 0, ui::Scale(kPageWidth), Y(rows) + ui::Scale(6));
    // Pages start hidden; ShowView reveals one at a time.
    page->Hide();
    return page;
}

ui::Edit* TForm_AddItem::AddField(ui::Panel* page, const wchar_t* label, int row, ui::Edit* edit) {
    auto* l = new ui::Label(page);
    l->AutoSize = false;
    l->Alignment = ui::TextAlign::Right;
    l->SetText(label);
    // The label sits 4 below the row's top and is 6 shorter, right-aligned to end at 66, 4 short
    // of the field at 70.
    l->SetBounds(ui::Scale(kLabelLeft), Y(row) + ui::Scale(4), ui::Scale(kLabelWidth), ui::Scale(kRowHeight - 6));
    // A null edit places the label only, for rows whose control the caller sizes itself.
    if (edit) edit->SetBounds(ui::Scale(kFieldLeft), Y(row), ui::Scale(kFieldWidth), ui::Scale(kRowHeight));
    return edit;
}

ui::Image* TForm_AddItem::AddIconRow(ui::Panel* page, int row, const wchar_t* selectCaption, ui::Button*& select,
                                     ui::Button*& clear) {
    AddField(page, L"图标: ", row, nullptr);
    auto* frame = new ui::Panel(page);
    frame->SetBevel(ui::BevelStyle::Lowered);
    // The 44-high frame is taller than the 34 row step, so callers leave the next row empty: the
    // icon goes at row 3 and the list at row 5.
    frame->SetBounds(ui::Scale(kFieldLeft), Y(row), ui::Scale(44), ui::Scale(44));
    auto* picture = new ui::Image(frame);
    picture->Fit = ui::ImageFit::Center;
    picture->SetBounds(ui::Scale(2), ui::Scale(2), ui::Scale(40), ui::Scale(40));
    picture->ShowHint = true;
    select = new ui::Button(page, selectCaption);
    // The buttons sit 10 below the row's top, beside the middle of the frame.
    select->SetBounds(ui::Scale(kFieldLeft + 56), Y(row) + ui::Scale(10), ui::Scale(120), ui::Scale(kRowHeight));
    clear = new ui::Button(page, L"清除");
    clear->SetBounds(ui::Scale(kFieldLeft + 184), Y(row) + ui::Scale(10), ui::Scale(60), ui::Scale(kRowHeight));
    // The picture's hint holds the chosen icon file's path; the Add handlers pass Hint() to the
    // store, so an empty hint means no icon.
    select->OnClick = [this, picture](ui::Control&) { SelectIcon(picture); };
    clear->OnClick = [this, picture](ui::Control&) { ClearIcon(picture); };
    return picture;
}

ui::ComboBox* TForm_AddItem::AddListRow(ui::Panel* page, int row) {
    // A plain box: a category may hold thousands of lists.
    auto* choice = new ui::ComboBox(page, true, false);
    AddField(page, L"列表: ", row, nullptr);
    choice->SetBounds(ui::Scale(kFieldLeft), Y(row), ui::Scale(kFieldWidth - 90), ui::Scale(kRowHeight));
    return choice;
}

ui::Button* TForm_AddItem::AddAddButton(ui::Panel* page, int row) {
    auto* add = new ui::Button(page, L"添加");
    // The Add button ends at the field's right edge: 70 + 356 − 80 = 346.
    add->SetBounds(ui::Scale(kFieldLeft + kFieldWidth - 80), Y(row), ui::Scale(80), ui::Scale(kRowHeight + 2));
    return add;
}

void TForm_AddItem::BuildAppPage() {
    Panel_App = NewPage(L"Panel_App", 7);
    Edit_AppPath = new ui::ButtonEdit(Panel_App);
    AddField(Panel_App, L"路径: ", 0, nullptr);
    Edit_AppPath->SetBounds(ui::Scale(kFieldLeft), Y(0), ui::Scale(kFieldWidth), ui::Scale(kRowHeight));
    Edit_AppName = AddField(Panel_App, L"名称: ", 1, new ui::Edit(Panel_App));
    Edit_AppArg = AddField(Panel_App, L"参数: ", 2, new ui::Edit(Panel_App));
    IMG_APPICON = AddIconRow(Panel_App, 3, L"选择图标 32X32", Button_APPSelectIcon, Button_APPIMGCLEAR);
    AppItemsList = AddListRow(Panel_App, 5);
    Button_AppAdd = AddAddButton(Panel_App, 6);
    Edit_AppPath->OnButtonClick = [this](ui::Control&) { Edit_AppPathButtonClick(); };
    Button_AppAdd->OnClick = [this](ui::Control&) { Button_AppAddClick(); };
}

void TForm_AddItem::BuildWebPage() {
    Panel_Web = NewPage(L"Panel_Web", 7);
    Edit_URL = AddField(Panel_Web, L"URL: ", 0, new ui::Edit(Panel_Web));
    Edit_WebName = AddField(Panel_Web, L"名称: ", 1, new ui::Edit(Panel_Web));
    Edit_WebExecute = new ui::ButtonEdit(Panel_Web);
    // No label on this row: the field runs from the label column to the field's right edge, 426 −
    // 10 = 416 wide.
    Edit_WebExecute->SetBounds(ui::Scale(kLabelLeft), Y(2), ui::Scale(kFieldLeft + kFieldWidth - kLabelLeft),
                               ui::Scale(kRowHeight));
    // The prompt stays as text until a browser is chosen; browserChosen_ decides whether this text
    // is checked as a file.
    Edit_WebExecute->SetText(kBrowserPrompt);
    IMG_WEBICON = AddIconRow(Panel_Web, 3, L"选择图标 32X32", Button_WebSelecytImg, Button_WebIMGCLEAR);
    WebItemsList = AddListRow(Panel_Web, 5);
    Button_WebADD = AddAddButton(Panel_Web, 6);
    Edit_WebExecute->OnButtonClick = [this](ui::Control&) { Edit_WebExecuteButtonClick(); };
    Button_WebADD->OnClick = [this](ui::Control&) { Button_WebADDClick(); };
}

void TForm_AddItem::BuildDirPage() {
    Panel_Dir = NewPage(L"Panel_Dir", 6);
    Edit_DirPath = new ui::ButtonEdit(Panel_Dir);
    AddField(Panel_Dir, L"目录: ", 0, nullptr);
    Edit_DirPath->SetBounds(ui::Scale(kFieldLeft), Y(0), ui::Scale(kFieldWidth), ui::Scale(kRowHeight));
    Edit_DirName = AddField(Panel_Dir, L"名称: ", 1, new ui::Edit(Panel_Dir));
    IMG_DirIcon = AddIconRow(Panel_Dir, 2, L"选择图标 32X32", Button_DirSelectIcon, Button_DirIMGCLEAR);
    DirItemsList = AddListRow(Panel_Dir, 4);
    Button_DirAdd = AddAddButton(Panel_Dir, 5);
    Edit_DirPath->OnButtonClick = [this](ui::Control&) { Edit_DirPathButtonClick(); };
    Button_DirAdd->OnClick = [this](ui::Control&) { Button_DirAddClick(); };
}

void TForm_AddItem::BuildSuperAdd() {
    Page_FindApp = new ui::PageControl(this);
    Page_FindApp->Name = L"Page_FindApp";
    Page_FindApp->SetBounds(0, 0, ui::Scale(kSuperWidth), ui::Scale(kSuperHeight));
    Page_FindApp->Hide();
    Page_SearchFile = Page_FindApp->AddPage(L"查找文件");
    // Tab 0 is the search and tab 1 the processes; PageShown relies on this order.
    ProssesList = Page_FindApp->AddPage(L"进程列表");
    BuildSearchPage();
    BuildProcessPage();
    // Switching pages ends a search in progress; the page shown runs its
    // show step.
    Page_FindApp->OnChanging = [this](ui::PageControl&, bool&) {
        // OnChanging runs before the switch, so a search is stopped before the other tab shows.
        if (kqFindfile->Searching()) kqFindfile->Stop();
    };
    Page_FindApp->OnChange = [this](ui::Control&) { PageShown(); };
}

void TForm_AddItem::BuildSearchPage() {
    ui::TabSheet* p = Page_SearchFile;
    ExtList = new ui::ListView(p);
    ExtList->Name = L"ExtList";
    ExtList->SetViewStyle(ui::ViewStyle::Report);
    ExtList->SetShowColumnHeaders(false);
    ExtList->SetCheckBoxes(true);
    ExtList->AddColumn(L"", ui::Scale(110));
    ExtList->SetBounds(ui::Scale(8), ui::Scale(8), ui::Scale(130), ui::Scale(250));
    // The rows follow dialogs::kOfferedExtensions; the show step marks rows 0 and 1.
    for (const wchar_t* ext : dialogs::kOfferedExtensions) ExtList->AddRow(ext);
    ExtList->OnItemChecked = [this](ui::ListView&, int row) { ExtListClickCheck(row); };

    auto* l = new ui::Label(p);
    l->SetText(L"文件名称 ↓ ");
    l->SetBounds(ui::Scale(8), ui::Scale(266), ui::Scale(130), ui::Scale(18));
    Edit_Fname = new ui::Edit(p);
    Edit_Fname->SetBounds(ui::Scale(8), ui::Scale(286), ui::Scale(130), ui::Scale(kRowHeight));
    Button_Start = new ui::Button(p, L"开始查找");
    Button_Start->SetBounds(ui::Scale(8), ui::Scale(318), ui::Scale(62), ui::Scale(kRowHeight + 2));
    Button_Stop = new ui::Button(p, L"停止查找");
    Button_Stop->SetBounds(ui::Scale(76), ui::Scale(318), ui::Scale(62), ui::Scale(kRowHeight + 2));
    Button_Stop->SetEnabled(false);

    FileList = new ui::ListView(p);
    FileList->Name = L"FileList";
    FileList->SetViewStyle(ui::ViewStyle::Report);
    FileList->SetRowSelect(true);
    FileList->SetCheckBoxes(true);
    FileList->SetShowColumnHeaders(false);
    FileList->SetSmallImages(&ui::ImageList::System(16));
    FileList->AddColumn(L"", ui::Scale(368));
    // The three extra columns hold the path, argument and icon that SubItem(row, 1..3) read back.
    for (int i = 0; i < 3; ++i) FileList->AddColumn(L"", ui::Scale(120));
    FileList->SetBounds(ui::Scale(146), ui::Scale(8), ui::Scale(kSuperWidth - 162), ui::Scale(302));

    APPLIST = new ui::ComboBox(p, true, false);
    APPLIST->SetBounds(ui::Scale(146), ui::Scale(319), ui::Scale(170), ui::Scale(kRowHeight));
    Button_AddToAppList = new ui::Button(p, L"添加到列表");
    Button_AddToAppList->SetBounds(ui::Scale(324), ui::Scale(318), ui::Scale(90), ui::Scale(kRowHeight + 2));
    Button_Clear = new ui::Button(p, L"清空查找到的");
    Button_Clear->SetBounds(ui::Scale(420), ui::Scale(318), ui::Scale(100), ui::Scale(kRowHeight + 2));

    PM_FileList = new ui::PopupMenu(this);
    AddToFL1 = new ui::MenuItem(&PM_FileList->Items(), L"添加");
    Delete1 = new ui::MenuItem(&PM_FileList->Items(), L"删除");
    Clear1 = new ui::MenuItem(&PM_FileList->Items(), L"清空");
    FileList->PopupMenu = PM_FileList;
    PM_FileList->OnPopup = [this](ui::PopupMenu&) {
        bool row = FileList->ItemIndex() >= 0;
        // With no row selected, all three entries are disabled, including the one that clears the
        // list.
        for (ui::MenuItem* m : {AddToFL1, Delete1, Clear1}) m->SetEnabled(row);
    };
    AddToFL1->OnClick = [this](ui::MenuItem&) { AddToFL1Click(); };
    Delete1->OnClick = [this](ui::MenuItem&) { Delete1Click(); };
    Clear1->OnClick = [this](ui::MenuItem&) { Button_ClearClick(); };

    kqFindfile = new KqOaFile::TkqFindfile(this);
    kqFindfile->Subfolders = true;
    kqFindfile->EnabledThread = false;
    // Each callback checks both that the flag still exists and that it is still true.
    std::weak_ptr<bool> alive = alive_;
    kqFindfile->OnStart = [this, alive](rt::TObject*) {
        if (!alive.expired() && *alive.lock()) SearchStarted();
    };
    kqFindfile->OnFileMatch = [this, alive](const KqOaFile::TFileInfo& info) {
        if (!alive.expired() && *alive.lock()) FileMatched(info.FullPath);
    };
    kqFindfile->OnTerminate = [this, alive](int, std::uint32_t) {
        if (!alive.expired() && *alive.lock()) SearchEnded();
    };

    Button_Start->OnClick = [this](ui::Control&) { Button_StartClick(); };
    Button_Stop->OnClick = [this](ui::Control&) { Button_StopClick(); };
    Button_Clear->OnClick = [this](ui::Control&) { Button_ClearClick(); };
    Button_AddToAppList->OnClick = [this](ui::Control&) { Button_AddToAppListClick(); };
}

void TForm_AddItem::BuildProcessPage() {
    ui::TabSheet* p = ProssesList;
    ProsseList = new ui::ListView(p);
    ProsseList->Name = L"ProsseList";
    ProsseList->SetViewStyle(ui::ViewStyle::Report);
    ProsseList->SetRowSelect(true);
    ProsseList->SetSmallImages(&ui::ImageList::System(16));
    ProsseList->AddColumn(L"进程名", ui::Scale(138));
    ProsseList->AddColumn(L"路径", ui::Scale(368));
    ProsseList->SetBounds(ui::Scale(8), ui::Scale(8), ui::Scale(kSuperWidth - 24), ui::Scale(302));
    AppList_1 = new ui::ComboBox(p, true, false);
    AppList_1->SetBounds(ui::Scale(8), ui::Scale(319), ui::Scale(170), ui::Scale(kRowHeight));
    Button_AddToVr = new ui::Button(p, L"添加到列表");
    Button_AddToVr->SetBounds(ui::Scale(186), ui::Scale(318), ui::Scale(90), ui::Scale(kRowHeight + 2));
    button_Ref = new ui::Button(p, L"刷新");
    button_Ref->SetBounds(ui::Scale(282), ui::Scale(318), ui::Scale(70), ui::Scale(kRowHeight + 2));

    PM_PORLIST = new ui::PopupMenu(this);
    AddToVr1 = new ui::MenuItem(&PM_PORLIST->Items(), L"添加");
    Ref1 = new ui::MenuItem(&PM_PORLIST->Items(), L"刷新");
    ProsseList->PopupMenu = PM_PORLIST;
    PM_PORLIST->OnPopup = [this](ui::PopupMenu&) {
        bool row = ProsseList->ItemIndex() >= 0;
        AddToVr1->SetEnabled(row);
        Ref1->SetEnabled(row);
    };
    AddToVr1->OnClick = [this](ui::MenuItem&) { AddToVr1Click(); };
    Ref1->OnClick = [this](ui::MenuItem&) { ProssesListShow(); };
    Button_AddToVr->OnClick = [this](ui::Control&) { AddToVr1Click(); };
    button_Ref->OnClick = [this](ui::Control&) { ProssesListShow(); };

    kqProcessList = new TkqProcessList(this);
    // The rows are cleared when a read starts and refilled one process at a time.
    kqProcessList->OnReadStart = [this](rt::TObject*) { ProsseList->Clear(); };
    kqProcessList->OnReadChang = [this](const std::wstring& name, const std::wstring& path, uint32_t, uint32_t,
                                        uint32_t, uint32_t, int32_t icon) {
        // Programs whose file cannot be found cannot be added.
        if (rt::FileExists(path)) ProsseList->AddRow(name, {path}, icon);
    };
}

void TForm_AddItem::SetControlIds() {
    const std::pair<ui::Control*, int> ids[] = {
        {&Edit_AppPath->EditBox(), kIdAppPath}, {Edit_AppName, kIdAppName},       {Edit_AppArg, kIdAppArg},
        {AppItemsList, kIdAppList},            {Button_AppAdd, kIdAppAdd},       {Edit_URL, kIdWebUrl},
        {Edit_WebName, kIdWebName},            {&Edit_WebExecute->EditBox(), kIdWebBrowser},
        {WebItemsList, kIdWebList},            {Button_WebADD, kIdWebAdd},       {&Edit_DirPath->EditBox(), kIdDirPath},
        {Edit_DirName, kIdDirName},            {DirItemsList, kIdDirList},       {Button_DirAdd, kIdDirAdd},
    };
    // Each listed control gets its kId value as its window's control id; for the button-edits it
    // is the inner edit box that gets it.
    for (auto [control, id] : ids) SetWindowLongPtrW(control->Handle(), GWLP_ID, static_cast<LONG_PTR>(id));
}

// ---- opening ----

void TForm_AddItem::ShowView(ui::Control* view, const wchar_t* caption) {
    // Every view except the target is hidden.
    for (ui::Control* v : {static_cast<ui::Control*>(Panel_App), static_cast<ui::Control*>(Panel_Web),
                           static_cast<ui::Control*>(Panel_Dir), static_cast<ui::Control*>(Page_FindApp)})
        if (v != view) v->Hide();
    // Sized to the view, which then fills the area inside the skinned frame.
    ShowContent(*view, view->Width(), view->Height());
    active_ = view;
    SetCaption(caption);
}

void TForm_AddItem::ShowAddApp(const std::wstring& list) {
    // With no list in the category the dialog does not open, and the host may offer its new-list
    // dialog instead.
    if (!FillListCombo(dialogs::kChoiceApp, list)) return;
    ShowView(Panel_App, L"添加-应用Vantorel");
    ShowModal();
}

void TForm_AddItem::ShowAddWeb(const std::wstring& list) {
    if (!FillListCombo(dialogs::kChoiceWeb, list)) return;
    ShowView(Panel_Web, L"添加-网页Vantorel");
    ShowModal();
}

void TForm_AddItem::ShowAddDir(const std::wstring& list) {
    if (!FillListCombo(dialogs::kChoiceDir, list)) return;
    ShowView(Panel_Dir, L"添加-目录Vantorel");
    ShowModal();
}

void TForm_AddItem::ShowSuperAdd() {
    if (!FillListCombo(dialogs::kSuperAdd, L"")) return;
    // Rows found in an earlier opening are dropped each time the view opens.
    RemoveFoundRows();
    kqProcessList->AttachSysImageList(ProsseList->Handle());
    ShowView(Page_FindApp, L"应用启动项目超级添加");
    // The view reopens on the tab last used. PageShown is called directly so that tab's show step
    // runs on every opening.
    Page_FindApp->SetActivePageIndex(lastSuperPage_);
    PageShown();
    ShowModal();
}

ui::ComboBox* TForm_AddItem::ChoiceOf(unsigned kind) const {
    switch (kind) {
        case dialogs::kChoiceApp: return AppItemsList;
        case dialogs::kChoiceWeb: return WebItemsList;
        case dialogs::kChoiceDir: return DirItemsList;
        // Any other kind, including kSuperAdd, fills APPLIST.
        default: return APPLIST;
    }
}

bool TForm_AddItem::FillListCombo(unsigned kind, const std::wstring& list) {
    std::vector<std::wstring> keys = host_.Store().FListsIni().ReadSection(dialogs::SectionOfChoice(kind));
    ui::ComboBox* choice = ChoiceOf(kind);
    choice->Clear();
    if (keys.empty()) {
        if (host_.AskMain(L"该分类没有任何列表,是否现在创建一个?")) host_.ShowNewListDialog();
        return false;
    }
    // Super add passes no preferred list, so ListChoiceOf picks without one.
    dialogs::ListChoice c = dialogs::ListChoiceOf(keys, kind == dialogs::kSuperAdd ? std::wstring() : list);
    choice->SetItems(c.names, c.selected);
    return true;
}

std::wstring TForm_AddItem::ChosenList(const ui::ComboBox* choice) {
    int i = choice->ItemIndex();
    // An index of −1 gives an empty name, which every Add handler treats as no list chosen.
    return i >= 0 ? choice->Item(i) : std::wstring();
}

// ---- the three item pages ----

void TForm_AddItem::Edit_AppPathButtonClick() {
    OpenDialog->Filter = L"Exe  File|*.exe|All    File|*.*";
    OpenDialog->InitialDir.clear();
    OpenDialog->FileName.clear();
    OpenDialog->FollowShortcuts = false;
    bool chosen = OpenDialog->Execute(Handle());
    // Turned off only for this one run of the dialog, so other uses of OpenDialog keep following
    // shortcuts.
    OpenDialog->FollowShortcuts = true;
    if (!chosen) return;
    std::optional<dialogs::AppPageFill> fill;
    try {
        fill = dialogs::AppPageFromChoice(OpenDialog->FileName, Links);
    } catch (const std::exception& e) {
        // A shortcut the shell cannot read leaves the page as it was.
        kqMessageBox->ShowError(rt::Widen(e.what(), CP_UTF8));
        return;
    }
    // An empty result leaves every field as it was.
    if (!fill) return;
    Edit_AppPath->SetText(fill->path);
    Edit_AppName->SetText(fill->name);
    Edit_AppArg->SetText(fill->argument);
    // No icon in the result keeps the current picture; an empty icon clears it; any other value is
    // loaded as a file and kept as the hint.
    if (!fill->icon) return;
    if (fill->icon->empty()) {
        ClearIcon(IMG_APPICON);
    } else {
        IMG_APPICON->LoadFromFile(*fill->icon);
        IMG_APPICON->SetHint(*fill->icon);
    }
}

void TForm_AddItem::Edit_WebExecuteButtonClick() {
    OpenDialog->Filter = L"Exe  File|*.exe";
    OpenDialog->InitialDir.clear();
    OpenDialog->FileName.clear();
    // A cancelled dialog or an empty name leaves the field and the flag unchanged.
    if (!OpenDialog->Execute(Handle()) || OpenDialog->FileName.empty()) return;
    Edit_WebExecute->SetText(OpenDialog->FileName);
    browserChosen_ = true;
}

void TForm_AddItem::Edit_DirPathButtonClick() {
    kqDirectoryDialog->Owner = Handle();
    if (!kqDirectoryDialog->Execute()) return;
    Edit_DirPath->SetText(kqDirectoryDialog->DirectoryPath());
    Edit_DirName->SetText(kqDirectoryDialog->DirectoryName());
}

void TForm_AddItem::SelectIcon(ui::Image* picture) {
    // The dialog opens in the Icons folder each time, whatever folder was used before.
    OpenPictureDialog->InitialDir = IconsFolder();
    OpenPictureDialog->FileName.clear();
    if (!OpenPictureDialog->Execute(Handle()) || OpenPictureDialog->FileName.empty()) return;
    picture->LoadFromFile(OpenPictureDialog->FileName);
    picture->SetHint(OpenPictureDialog->FileName);
}

void TForm_AddItem::ClearIcon(ui::Image* picture) {
    picture->Clear();
    picture->SetHint(L"");
}

void TForm_AddItem::Button_AppAddClick() {
    std::wstring list = ChosenList(AppItemsList);
    // The checks run in order: list, then file, then name. The first to fail warns and returns;
    // returning the void call is legal C++.
    if (list.empty()) return kqMessageBox->ShowWarning(kChooseList);
    if (!rt::FileExists(Edit_AppPath->Text())) return kqMessageBox->ShowWarning(kWrongFile);
    if (Edit_AppName->Text().empty()) return kqMessageBox->ShowWarning(kEmptyName);
    ItemStore& store = host_.Store();
    // A refused name or a failed write was reported: the fields stay.
    if (!store.AddAppItem(list, Edit_AppPath->Text(), Edit_AppArg->Text(), IMG_APPICON->Hint(), host_.RowsFor(list),
                          Edit_AppName->Text())
             .Added())
        return;
    Edit_AppPath->SetText(L"");
    Edit_AppName->SetText(L"");
    Edit_AppArg->SetText(L"");
    ClearIcon(IMG_APPICON);
    host_.ShowAddedBalloon();
}

void TForm_AddItem::Button_WebADDClick() {
    std::wstring list = ChosenList(WebItemsList);
    if (list.empty()) return kqMessageBox->ShowWarning(kChooseList);
    // The browser path is checked only after one was chosen through the dialog.
    if (browserChosen_ && !rt::FileExists(Edit_WebExecute->Text()))
        return kqMessageBox->ShowWarning(kWrongFile);
    if (Edit_WebName->Text().empty()) return kqMessageBox->ShowWarning(kEmptyName);
    ItemStore& store = host_.Store();
    // The URL goes through WebAddress before it is stored.
    if (!store.AddWebItem(list, Edit_WebName->Text(), dialogs::WebAddress(Edit_URL->Text()), IMG_WEBICON->Hint(),
                          host_.RowsFor(list), Edit_WebExecute->Text())
             .Added())
        return;
    Edit_URL->SetText(L"");
    Edit_WebName->SetText(L"");
    browserChosen_ = false;
    // The prompt and the flag are reset together, so the next Add skips the file check again.
    Edit_WebExecute->SetText(kBrowserPrompt);
    ClearIcon(IMG_WEBICON);
    host_.ShowAddedBalloon();
}

void TForm_AddItem::Button_DirAddClick() {
    std::wstring list = ChosenList(DirItemsList);
    if (list.empty()) return kqMessageBox->ShowWarning(kChooseList);
    if (Edit_DirName->Text().empty()) return kqMessageBox->ShowWarning(kEmptyName);
    ItemStore& store = host_.Store();
    // The folder path is not checked for existence, unlike the application path.
    if (!store.AddDirItem(list, Edit_DirName->Text(), Edit_DirPath->Text(), IMG_DirIcon->Hint(), host_.RowsFor(list))
             .Added())
        return;
    Edit_DirPath->SetText(L"");
    Edit_DirName->SetText(L"");
    ClearIcon(IMG_DirIcon);
    host_.ShowAddedBalloon();
}

// ---- super add: the file search ----

void TForm_AddItem::PageShown() {
    // Remembered so the next ShowSuperAdd opens on this tab.
    lastSuperPage_ = Page_FindApp->ActivePageIndex();
    if (lastSuperPage_ == 0)
        Page_SearchFileShow();
    else
        ProssesListShow();
}

void TForm_AddItem::Page_SearchFileShow() {
    // Marks set here are no click: "*.*" and the others keep theirs.
    markingInCode_ = true;
    ExtList->SetChecked(0, true);
    ExtList->SetChecked(1, true);
    markingInCode_ = false;
    // The first list is preselected when there is one.
    if (APPLIST->Count() > 0) APPLIST->SetItemIndex(0);
    Edit_Fname->SetText(L"");
}

void TForm_AddItem::ExtListClickCheck(int clicked) {
    if (clicked < 0 || markingInCode_) return;
    // Only a mark that went on excludes the others; the changes made here
    // raise this event again and end at once.
    if (!ExtList->Checked(clicked)) return;
    std::vector<bool> marks(ExtList->Count());
    for (int i = 0; i < ExtList->Count(); ++i) marks[i] = ExtList->Checked(i);
    dialogs::KeepAllFilesApart(marks, static_cast<size_t>(clicked));
    // Only rows whose mark changed are rewritten, so each raised event is for a real change.
    for (int i = 0; i < ExtList->Count(); ++i)
        if (ExtList->Checked(i) != marks[i]) ExtList->SetChecked(i, marks[i]);
}

void TForm_AddItem::Button_StartClick() {
    // One search at a time.
    if (kqFindfile->Searching()) return;
    kqDirectoryDialog->Owner = Handle();
    if (!kqDirectoryDialog->Execute()) return;
    StartFileSearch(kqDirectoryDialog->DirectoryPath());
}

void TForm_AddItem::StartSearch(const std::wstring& folder) {
    // The same one-at-a-time rule as the button, but with the folder given and no dialog.
    if (kqFindfile->Searching()) return;
    StartFileSearch(folder);
}

void TForm_AddItem::StartFileSearch(const std::wstring& folder) {
    std::vector<bool> marks(ExtList->Count());
    for (int i = 0; i < ExtList->Count(); ++i) marks[i] = ExtList->Checked(i);
    // The extensions are taken from the marks when the search starts; changing marks during a
    // search has no effect on it.
    kqFindfile->SetExtlist(dialogs::ExtensionsFromMarks(marks));
    kqFindfile->Location = folder;
    kqFindfile->Start();
}

void TForm_AddItem::Button_StopClick() { kqFindfile->Stop(); }

void TForm_AddItem::SearchStarted() {
    // Old rows are cleared, and Start and Stop swap state until SearchEnded swaps them back.
    RemoveFoundRows();
    Button_Start->SetEnabled(false);
    Button_Stop->SetEnabled(true);
}

void TForm_AddItem::FileMatched(const std::wstring& path) {
    // The name filter is read from the edit at each match, so editing it during a search affects
    // later matches.
    if (!dialogs::NameFilterKeeps(Edit_Fname->Text(), path)) return;
    std::optional<TCutData> row;
    try {
        row = dialogs::FoundFileRow(path, Links, host_.DefaultBrowser());
    } catch (const std::exception&) {
        return;  // a shortcut the shell cannot read is not listed
    }
    // A path that yields no row is not listed.
    if (row) AddFoundRow(*row);
}

void TForm_AddItem::AddFoundRow(const TCutData& row) {
    ui::ListRow r;
    r.caption = row.Name;
    r.subItems = {row.Path, row.Argument, row.Icon};
    // The row's picture is the system icon index of the icon column's file.
    r.image = ui::SystemIconIndex(row.Icon);
    r.checked = true;
    FileList->AddRow(std::move(r));
}

void TForm_AddItem::SearchEnded() {
    // The count note shows only when something was found.
    if (FileList->Count() > 0) kqMessageBox->ShowInformation(dialogs::FoundCountText(FileList->Count()));
    Button_Start->SetEnabled(true);
    Button_Stop->SetEnabled(false);
}

void TForm_AddItem::RemoveFoundRows() { FileList->Clear(); }

void TForm_AddItem::AddToFL1Click() {
    int row = FileList->ItemIndex();
    if (row < 0) return;
    std::wstring list = ChosenList(APPLIST);
    if (list.empty()) return kqMessageBox->ShowWarning(kChooseTarget);
    // SubItem 1 to 3 are the path, argument and icon that AddFoundRow set, and the caption is the
    // name.
    StoreResult r = host_.Store()
                        .AddAppItem(list, FileList->SubItem(row, 1), FileList->SubItem(row, 2),
                                    FileList->SubItem(row, 3), host_.RowsFor(list), FileList->Row(row).caption)
                        .result;
    // A row that names no file leaves silently; a refused or unwritten one
    // stays (the store has said why).
    if (r == StoreResult::Done || r == StoreResult::Skipped) FileList->DeleteRow(row);
}

void TForm_AddItem::Delete1Click() {
    int row = FileList->ItemIndex();
    if (row >= 0) FileList->DeleteRow(row);
}

void TForm_AddItem::Button_ClearClick() { RemoveFoundRows(); }

void TForm_AddItem::Button_AddToAppListClick() {
    std::wstring list = ChosenList(APPLIST);
    if (list.empty()) return kqMessageBox->ShowWarning(kChooseTarget);
    if (FileList->Count() == 0) return kqMessageBox->ShowWarning(kNoFoundRows);
    ItemStore& store = host_.Store();
    ItemRows* rows = host_.RowsFor(list);
    // Every row goes in as an application item, all in one write; one that
    // names no file is turned away silently and leaves all the same. Rows
    // refused or not written stay, and the success note needs an added row.
    std::vector<StoreResult> results;
    // Batch writes once for all rows; `written` is the batch's result. A row counts as added only
    // when both the batch and its own result are Done.
    StoreResult written = store.Batch([&](rt::IniStore&) {
        for (int i = 0; i < FileList->Count(); ++i)
            results.push_back(store.AddAppItem(list, FileList->SubItem(i, 1), FileList->SubItem(i, 2),
                                               FileList->SubItem(i, 3), rows, FileList->Row(i).caption)
                                  .result);
    });
    std::vector<ui::ListRow> stay;
    bool any = false;
    for (size_t i = 0; i < results.size(); ++i) {
        bool added = written == StoreResult::Done && results[i] == StoreResult::Done;
        any = any || added;
        // For example, with the batch Done and rows giving Done, Skipped and a refusal, the first
        // and second rows leave, the third stays, and the note shows. If the batch fails, Done
        // rows stay too.
        if (!added && results[i] != StoreResult::Skipped) stay.push_back(FileList->Row(static_cast<int>(i)));
    }
    // The list is rebuilt from the rows that stay, in their order.
    FileList->SetRows(std::move(stay));
    if (any) kqMessageBox->ShowInformation(kAdded);
}

// ---- super add: the running programs ----

void TForm_AddItem::ProssesListShow() {
    std::vector<std::wstring> names = APPLIST->Items();
    // The process tab's list choice copies APPLIST and preselects the first name; an empty copy
    // selects none.
    AppList_1->SetItems(names, names.empty() ? -1 : 0);
    kqProcessList->Refresh();
}

void TForm_AddItem::AddToVr1Click() {
    std::wstring list = ChosenList(AppList_1);
    if (list.empty()) return kqMessageBox->ShowWarning(kChooseTarget);
    int row = ProsseList->ItemIndex();
    if (row < 0) return kqMessageBox->ShowWarning(kChooseProcess);
    // Column 1 is the path that OnReadChang stored, given only for files that exist.
    std::wstring path = ProsseList->SubItem(row, 1);
    // The program's path is passed both as the item's path and as its icon, with an empty argument
    // and name.
    if (host_.Store().AddAppItem(list, path, L"", path, host_.RowsFor(list), L"").Added())
        kqMessageBox->ShowInformation(kAdded);
}

}  // namespace vr
