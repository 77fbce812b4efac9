#include "launcher/app/main_window.h"

#include <shlobj.h>

#include "kq_nvcp.h"
#include "kq_units.h"
#include "launcher/app/command_actions.h"
#include "launcher/settings/config_ini.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "skin/icon_index.h"
#include "skin/icons.h"
#include "ui/app_menu.h"
#include "ui/dialogs.h"
#include "ui/extras.h"
#include "ui/image_list.h"
#include "ui/list_view.h"
#include "ui/panels.h"
#include "ui/ribbon.h"

namespace vr {

TForm_Vantorel* Form_Vantorel = nullptr;

namespace {

int CategoryImage(unsigned kind) {
    switch (kind) {
        case kApplication: return skin::kIconCatApp;
        case kWeb: return skin::kIconCatWeb;
        default: return skin::kIconCatDir;
    }
}

// A shell folder with its trailing backslash; empty when there is none.
std::wstring ShellFolder(int csidl) {
    std::wstring f = KqUnits::GetSpecialFolderPath(csidl);
    return f.empty() ? f : rt::IncludeTrailingBackslash(f);
}

}  // namespace

// What the add-item and new-list dialogs ask of the window; also where the
// item store reports.
class TForm_Vantorel::DialogRole : public AddDialogHost, public StoreWarnings {
public:
    DialogRole(const MainParts& p, const chrome::CommandTable& commands) : p_(p), commands_(commands) {}
    ItemStore& Store() override { return *p_.store; }
    ItemRows* RowsFor(const std::wstring& list) override { return p_.view->RowsFor(list); }
    std::wstring DefaultBrowser() override { return p_.settings->DefaultBrowser(); }
    bool AskMain(const std::wstring& text) override { return p_.messages->Ask(text); }
    void WarnMain(const std::wstring& text) override { p_.messages->ShowWarning(text); }
    void InformMain(const std::wstring& text) override { p_.messages->ShowInformation(text); }
    void ShowAddedBalloon() override {
        p_.tray->Icon().ShowBalloon(L"添加完成", L"您可以继续添加.", ui::BalloonKind::Info);
    }
    void ShowNewListDialog() override { commands_.Run(kCmdNewItems); }
    void AddCategoryPage(unsigned kind, const std::wstring& list, const std::wstring& iconFile,
                         const std::wstring& note) override {
        p_.pages->Add(kind, list, iconFile, note);
    }
    void ShowWarning(std::wstring_view text) override { p_.warn(text); }

private:
    const MainParts& p_;
    const chrome::CommandTable& commands_;
};

AddDialogHost& TForm_Vantorel::DialogHost() { return *dialogRole_; }

// ============================================================== creation

std::wstring TForm_Vantorel::DefaultConfigFolder() { return rt::ProgramFolder() + L"Config\\"; }

StartConfig::StartConfig(const std::wstring& configFile)
    : configIni_(configFile), settings_(LoadSettings(configIni_)) {}

TForm_Vantorel::TForm_Vantorel(std::wstring configFolder)
    : StartConfig(rt::IncludeTrailingBackslash(configFolder) + L"Config.ini"),
      ui::SkinnedForm(L"TForm_Vantorel"),
      configFolder_(rt::IncludeTrailingBackslash(configFolder)) {
    Name = L"Form_Vantorel";
    parts_.form = this;
    parts_.config = &configIni_;
    parts_.settings = &settings_;
    parts_.saveConfig = [this] { return SaveConfig(); };
    parts_.warn = [this](std::wstring_view text) { ShowWarning(text); };
    parts_.settingsDialog = [this]() -> TForm_Settings& { return SettingsDialog(); };
    parts_.floating = &floating_;
    parts_.companions = &companions_;

    // A command code may arrive while the controls are built (the shell
    // pumps messages): the queue and the exit exist first.
    commandQueue_ = std::make_unique<CommandQueue>([this] { return ModalOpen(); });
    parts_.commandQueue = commandQueue_.get();
    lifecycle_ = std::make_unique<app::Lifecycle>(parts_, this);
    app::BindCommandCodes(*commandQueue_, parts_, *lifecycle_);
    app::BindCommands(commandTable_, parts_, *lifecycle_);
    dialogRole_ = std::make_unique<DialogRole>(parts_, commandTable_);

    SetText(kCaption);
    // A fixed frame without system buttons: hiding goes through quick
    // button 0, ending through the tray menu.
    ShowClose = false;
    ShowMinimize = false;
    Position = ui::FormPosition::Default;
    HICON big = skin::LoadAppIcon(32), small = skin::LoadAppIcon(16);
    if (big || small) SetIcon(big, small);

    Icon_16 = ui::CreateSkinImages(this, 16);
    Icon_32 = ui::CreateSkinImages(this, 32);
    Icon_48 = ui::CreateSkinImages(this, 48);
    Icon_16->Name = L"Icon_16";
    Icon_32->Name = L"Icon_32";
    Icon_48->Name = L"Icon_48";
    CaptionImages = Icon_16;
    kqMessageBox = new KqNVCp::TkqMessageBox(this);
    OpenDialog = new ui::OpenDialog(this);
    parts_.messages = kqMessageBox;
    parts_.openDialog = OpenDialog;

    AddQuickButton({skin::kIconMinToTray, L"最小化到托盘.", true,
                    [this](ui::SkinnedForm&, int) { commandTable_.Run(kCmdHideOrShow); }});
    // SkinFormQuickButtons0Click and SkinFormChangeRollUpState.
    AddQuickButton({skin::kIconRollUp, L"卷起 | 还原", true, [this](ui::SkinnedForm&, int) { SetRolledUp(!RolledUp()); }});
    OnRollUp = [this](ui::SkinnedForm&, bool) {
        SetQuickButtonImage(1, QuickButtonAt(1).image == skin::kIconRollUp ? skin::kIconRolledUp : skin::kIconRollUp);
    };

    // The run log joins once the tools feature that owns it exists.
    launcher_ = std::make_unique<launching::Launcher>(nullptr, &companions_);
    parts_.launcher = launcher_.get();

    // Top to bottom: ribbon, tab bar, item area; status bar at the bottom.
    BuildRibbon();
    BuildAppMenu();
    HeaderControl = new ui::HeaderTabs(this);
    HeaderControl->Name = L"HeaderControl";
    HeaderControl->ShowHint = true;  // the bar's name shows when the mouse rests on it
    HeaderControl->SetHint(L"快速栏");
    HeaderControl->SetBounds(0, 0, ui::Scale(kClientWidth), ui::Scale(24));
    HeaderControl->SetAlign(ui::Align::Top);
    BuildStatusBar();
    BuildMainPanel();
    CreateItemView();
    CreateItemViewParts();
    tray_ = std::make_unique<chrome::Tray>(*this, Icon_16, commandTable_, [this] {
        // A double-click while the window starts waits for its end.
        auto toggle = [this] { commandTable_.Run(kCmdHideOrShow); };
        if (!commandQueue_->DeferWhileFirstShowing(toggle)) toggle();
    });
    parts_.tray = tray_.get();

    CreateItemMenu();
    view_ = std::make_unique<ViewOptionsFeature>(
        configIni_, ViewParts{this, StatusBar, ExPanel_SearchItem, HeaderControl, FileList, Ribbon, PM_View,
                              tabs_->Menu(), [this] { SaveConfig(); }});
    parts_.viewOptions = view_.get();

    SetContentSize(ui::Scale(kClientWidth), ui::Scale(kClientHeight));
    OnFirstShow = [this](ui::Form&) { lifecycle_->FirstShowing(); };
    // No close request ends the launcher: it goes to the tray.
    OnCloseQuery = [this](ui::Form&, bool& canClose) {
        canClose = false;
        ToggleMainWindow();
    };

    // FormCreate.
    CreateHotKeys();
    companions_.SetWatchEdit(Edit_Path_ML->Handle());
    // A changed setting reaches its owner and Config.ini, whoever changed it.
    keeper_ = std::make_unique<SettingsKeeper>(
        settings_, configIni_,
        SettingsKeeper::Owners{&companions_, &companions_, &floating_, [this] {
                                   return settingsDialog_ && settingsDialog_->Visible() ? settingsDialog_->Handle()
                                                                                        : Handle();
                               }});
    parts_.keeper = keeper_.get();
    CreateTools();
    CreateEditing();
    CreatePlugins();
    CreatePrompt();
    if (!Form_Vantorel) Form_Vantorel = this;
}

TForm_Vantorel::~TForm_Vantorel() {
    if (Form_Vantorel == this) Form_Vantorel = nullptr;
    // The dialog reaches the registry, the floating client and the settings.
    settingsDialog_.reset();
    itemView_.reset();
    // The registrations and atom references go while the window still exists.
    hotKeys_.reset();
    DestroyComponents();
}

// ============================================================== layout

void TForm_Vantorel::BuildRibbon() {
    Ribbon = new ui::Ribbon(this);
    Ribbon->Name = L"Ribbon";
    Ribbon->Images = Icon_48;
    Ribbon->SmallImages = Icon_16;
    Ribbon->HintTitle = kRibbonHintTitle;  // above each button's hint
    parts_.ribbon = Ribbon;
    PM_View = new ui::PopupMenu(this);
    PM_View->Name = L"PM_View";
    PM_View->Images = Icon_16;
    chrome::BuildRibbon(*Ribbon, commandTable_, chrome::LauncherRibbonLayout(), chrome::LauncherSideButtons());
    Ribbon->SetActivePageIndex(0);
}

void TForm_Vantorel::BuildAppMenu() {
    AppMenu = new ui::AppMenu(this);
    AppMenu->Name = L"AppMenu";
    AppMenu->PageImages = Icon_32;
    Ribbon->ApplicationMenu = AppMenu;
    ui::PageListBox** boxes[] = {&AppPageListBox, &WebPageListBox, &DirPageListBox};
    const wchar_t* names[] = {L"AppPageListBox", L"WebPageListBox", L"DirPageListBox"};
    for (unsigned kind = kApplication; kind <= kDirectory; ++kind) {
        ui::AppMenuPage* page = AppMenu->AddPage(CategoryLabel(kind), CategoryImage(kind));
        ui::PageListBox& box = page->ListBox();
        box.Images = Icon_32;
        box.Header = CategoryLabel(kind);
        box.Name = names[kind - 1];
        *boxes[kind - 1] = &box;
    }
}

void TForm_Vantorel::BuildStatusBar() {
    StatusBar = new ui::SkinStatusBar(this);
    StatusBar->Name = L"StatusBar";
    StatusBar->SetBounds(0, 0, ui::Scale(kClientWidth), ui::Scale(28));
    StatusBar->SetAlign(ui::Align::Bottom);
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
    Edit_Path->SetBounds(ui::Scale(206), ui::Scale(3), ui::Scale(250), ui::Scale(22));
    Edit_Path->SetHint(L"路径");
    ui::SkinEdit(Edit_Path->EditBox());
    Lab_Arg = label(L"Lab_Arg", 464);
}

void TForm_Vantorel::BuildMainPanel() {
    Panel_Main = new ui::Panel(this);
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
    FileList->SetLargeImages(&ui::ImageList::System(32));
    FileList->SetSmallImages(&ui::ImageList::System(16));
    ui::SkinListView(*FileList);

    // Never visible: the desktop watcher writes new shortcuts' paths here.
    Edit_Path_ML = new ui::Edit(Panel_Main);
    Edit_Path_ML->Name = L"Edit_Path_ML";
    Edit_Path_ML->SetBounds(0, 0, 0, 0);
    Edit_Path_ML->Hide();
    parts_.watchEdit = Edit_Path_ML;
}

HWND TForm_Vantorel::PathEdit() const { return Edit_Path_ML->Handle(); }

// ============================================================== features

// The item store in memory and the item view over it.
void TForm_Vantorel::CreateItemView() {
    // Both stores live in memory from now on; a missing file gives an empty
    // store. Neither is read from its file again.
    store_ = std::make_unique<ItemStore>(configFolder_ + L"Lists.ini");
    store_->SetWarnings(dialogRole_.get());
    store_->SetDefaultBrowser([this] { return settings_.DefaultBrowser(); });
    // A file another program held at start is said once; once it reads, the
    // pages show what it holds.
    if (configIni_.State() == rt::LoadState::Unreadable) ShowWarning(cfg::UnreadableText(configIni_.FileName()));
    store_->SayIfUnreadable();
    store_->OnReloaded = [this] {
        if (pages_) pages_->Build();
    };
    parts_.store = store_.get();
    pages::ItemViewWiring w;
    w.defaultBrowser = [this] { return settings_.DefaultBrowser(); };
    itemView_ = std::make_unique<pages::ItemView>(
        *store_, pages::ItemViewParts{FileList, LAB_Itemsname, Lab_Listname, Edit_Path, Lab_Arg}, std::move(w));
    parts_.view = itemView_.get();
    PM_VIEWITEMS = app::BuildCategoryMenu(this, Icon_16, *itemView_);
    PM_VIEWITEMS->Name = L"PM_VIEWITEMS";
    parts_.categoryMenu = PM_VIEWITEMS;
}

// The pages, the tabs, the search panel and the launch entry points around
// the item view: page and tab clicks choose a list in it.
void TForm_Vantorel::CreateItemViewParts() {
    pages_ = std::make_unique<pages::CategoryPages>(
        std::array<ui::PageListBox*, 3>{AppPageListBox, WebPageListBox, DirPageListBox}, Icon_32, *itemView_);
    tabs_ = std::make_unique<pages::ListTabs>(*HeaderControl, this, *itemView_);
    parts_.pages = pages_.get();
    parts_.tabs = tabs_.get();
    pages_->OnListChosen = [this](unsigned kind, const std::wstring& list) {
        tabs_->Add(list);
        itemView_->ChooseList(list, kind, settings_.MenuSound());
    };
    tabs_->OnListChosen = [this](const std::wstring& list) { itemView_->ChooseList(list, 0, settings_.TabSound()); };
    search::SearchPanelWiring sw;
    sw.view = itemView_.get();
    sw.warn = [this](const std::wstring& text) { ShowWarning(text); };
    sw.inform = [this](const std::wstring& text) { kqMessageBox->ShowInformation(text); };
    search_ = std::make_unique<search::SearchPanel>(*ExPanel_SearchItem, std::move(sw));
    launching::LaunchActionsWiring lw;
    lw.launcher = launcher_.get();
    lw.settings = &settings_;
    lw.view = itemView_.get();
    lw.pathBox = Edit_Path;
    lw.argumentLabel = Lab_Arg;
    lw.defaultBrowser = [this] { return settings_.DefaultBrowser(); };
    lw.toggleMainWindow = [this] { ToggleMainWindow(); };
    launch_ = std::make_unique<launching::LaunchActions>(std::move(lw));
    parts_.launch = launch_.get();
}

// The tools window with the run log, the recycle bin and the timed tasks.
void TForm_Vantorel::CreateTools() {
    // The log's setting: stored as a click on its box does; withdrawn while
    // the log cannot be written.
    ToolsWiring w;
    w.logEnabled = [this] { return settings_.On(Flag::WriteLog); };
    w.setLogEnabled = [this](bool on) { settings_.Set(Flag::WriteLog, on); };
    w.setLogBoxEnabled = [this](bool e) { settings_.SetAvailable(Flag::WriteLog, e); };
    w.withdrawLogForThisRun = [this] { keeper_->WithdrawForThisRun(Flag::WriteLog); };
    w.recycleBinEnabled = [this] { return settings_.On(Flag::EnableRecycleBin); };
    w.balloon = [this](const std::wstring& title, const std::wstring& text, bool warning) {
        tray_->Icon().ShowBalloon(title, text, warning ? ui::BalloonKind::Warning : ui::BalloonKind::Info);
    };
    tools_ = std::make_unique<ToolsFeature>(*store_, std::move(w));
    TForm_Process& form = tools_->Form();
    form.CurrentList = [this] { return itemView_->CurrentList(); };
    form.CurrentRows = [this] { return itemView_->RowsFor(itemView_->CurrentList()); };
    form.OpenDialog = OpenDialog;
    form.AttachShowLists(configIni_, store_->FListsIni());
    if (auto* editor = form.ShowListEditor()) editor->Save = [this] { return SaveConfig(); };
    form.LaunchTask = [this](const std::wstring& path, const std::wstring& arguments) {
        launch_->LaunchItem(nullptr, path, arguments, SW_SHOW);
    };
    form.InfoBalloon = [this](const std::wstring& title, const std::wstring& text) {
        tray_->Icon().ShowBalloon(title, text, ui::BalloonKind::Info);
    };
    form.DefaultBrowser = [this] { return settings_.DefaultBrowser(); };
    // The one re-created list gets its page entry (and its log row).
    tools_->Bin().OnListCreated = [this](unsigned kind, const std::wstring& list) {
        pages_->Add(kind, list, L"", L"");
    };
    store_->SetRunLog(&tools_->StoreLog());
    store_->SetRecycleBin(&tools_->Bin());
    parts_.tools = tools_.get();
    SetRunLog(nullptr);  // launching and the pages write VrLog.db too
}

void TForm_Vantorel::CreateEditing() {
    editing::MenuWiring e;
    e.owner = this;
    e.ownerWindow = [this] { return Handle(); };
    e.view = itemView_.get();
    e.pages = {AppPageListBox, WebPageListBox, DirPageListBox};
    e.tabs = HeaderControl;
    e.removeListTab = [this](const std::wstring& list) { tabs_->Remove(list); };
    e.config = &configIni_;
    e.saveConfig = [this] { return SaveConfig(); };
    e.loadPageIcon = [this](const std::wstring& file) { return pages_->LoadPageIcon(file); };
    e.ask = [this](const std::wstring& q) { return kqMessageBox->Ask(q); };
    e.openDialog = OpenDialog;
    e.setAsShownList = [this] { app::AddPageListToShownLists(parts_); };  // SetAsList1Click
    e.warnings = dialogRole_.get();
    editing_ = std::make_unique<editing::EditingMenus>(*store_, std::move(e));
    editing_->Edit().SetRunLog(&tools_->StoreLog());
    editing_->Edit().SetRecycleBin(&tools_->Bin());
    itemMenu_->JoinEditing(*editing_);
    editing_->BuildPageMenu();
    parts_.editing = editing_.get();
}

void TForm_Vantorel::CreatePlugins() {
    PluginWiring p;
    p.application = rt::Application::Instance().Handle();
    p.programFolder = rt::ProgramFolder();
    p.config = &configIni_;
    p.saveConfig = [this] { return SaveConfig(); };
    p.menu = itemMenu_->Plugins1;
    p.icons = Icon_16;
    p.view = FileList;
    p.rowImage = [this](int row) { return itemView_->RowImage(row); };
    p.category = [this] { return itemView_->CategoryLabel(); };
    p.log = [this] { return parts_.runLog; };
    p.openDialog = OpenDialog;
    p.messages = kqMessageBox;
    plugins_ = std::make_unique<PluginFeature>(std::move(p));
    parts_.plugins = plugins_.get();
    // The editor panel's controls are made when it is first opened: the
    // start does not wait for them.
    tools_->Form().OnShowPluginEditor = [this] {
        if (!plugins_->Plug_List) plugins_->BuildEditor(tools_->Form().Panel_Plug);
        plugins_->FillPluginList();
        plugins_->Plug_ListChange();
    };
}

void TForm_Vantorel::CreatePrompt() {
    PromptWiring pw;
    pw.promptSound = [this] { return settings_.PromptSound(); };
    pw.addBatchRow = [this](const std::wstring& name, const KqOaFile::LINK_FILE_INFO& link) {
        tools_->Form().AddBatchRow(name, link);
    };
    pw.toolsShowing = [this] { return tools_->Form().Showing(); };
    pw.showBatchAddPanel = [this] { tools_->Form().ShowBatchAddPanel(); };
    prompt_ = std::make_unique<ShortcutPrompt>(std::move(pw));
    parts_.prompt = prompt_.get();
}

void TForm_Vantorel::CreateItemMenu() {
    itemmenu::Wiring w;
    w.owner = this;
    w.images = Icon_16;
    w.view = itemView_.get();
    w.ownerWindow = [this] { return Handle(); };
    w.viewItems = PM_VIEWITEMS;
    w.runSelected = [this](int show) { launch_->RunSelected(show); };
    w.inform = [this](const std::wstring& text) { kqMessageBox->ShowInformation(text); };
    w.setAsShownList = [this] { app::AddCurrentListToShownLists(parts_); };  // SetAsList2Click
    // The editing entries join when the editing feature is made.
    w.showFileInfo = [this](const std::vector<std::wstring>& paths) { tools_->Form().ShowFilesInfo(paths); };
    w.showTimedTask = [this](const TCutData& row) { tools_->Form().ShowTimedTasks(row); };
    w.desktopFolder = [] { return ShellFolder(CSIDL_DESKTOPDIRECTORY); };
    w.sendToFolder = [] { return ShellFolder(CSIDL_SENDTO); };
    itemMenu_ = std::make_unique<itemmenu::ItemMenu>(std::move(w));
    parts_.itemMenu = itemMenu_.get();
}

void TForm_Vantorel::SetRunLog(RunLog* log) {
    parts_.runLog = log ? log : &tools_->StoreLog();
    launcher_->SetRunLog(parts_.runLog);
    itemView_->SetRunLog(parts_.runLog);
    pages_->SetRunLog(parts_.runLog);
}

// ============================================================== hot keys

void TForm_Vantorel::CreateHotKeys() {
    hotKeys_ = std::make_unique<HotKeyRegistry>();
    hotKeys_->SetWindow(Handle());
    // A refused hot key simply does not work.
    hotKeys_->LoadHotKeys(configIni_);
}

void TForm_Vantorel::WMHotKey(WPARAM id) {
    if (commandQueue_->DeferWhileFirstShowing([this, id] { WMHotKey(id); })) return;
    hotKeys_->Dispatch(id, {[this] { ToggleMainWindow(); }, [this] { launch_->RunHotKeyFile(); },
                            [this] { CallFloatingWindow(); }});
}

// The CALLFLOATING hot key calls up the floating window.
void TForm_Vantorel::CallFloatingWindow() {
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // V2 = 0: the box "显示悬浮窗" applied again, as its click does.
    floating_.CallUp(work.right - work.left, [this] { keeper_->ReapplyShowFloating(); });
}

// ============================================================== window messages

LRESULT TForm_Vantorel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_USERPRO:
            commandQueue_->Receive(wp, lp);
            return 0;
        case WM_QUERYENDSESSION:
            lifecycle_->Exit();
            return TRUE;
        case WM_HOTKEY:
            WMHotKey(wp);
            return 0;
        case WM_COMMAND:
            // The ribbon, its side buttons, the tray menu and the editing
            // entries by their fixed ids, also from outside.
            if (commandTable_.Dispatch(wp, lp)) return 0;
            break;
        case WM_PAINT: {
            LRESULT r = ui::SkinnedForm::WndProc(msg, wp, lp);
            // FormPaint: the icons keep their arrangement.
            if (FileList && FileList->Handle()) PostMessageW(FileList->Handle(), LVM_ARRANGE, LVA_DEFAULT, 0);
            return r;
        }
    }
    return ui::SkinnedForm::WndProc(msg, wp, lp);
}

bool TForm_Vantorel::ModalOpen() const {
    HWND app = rt::Application::Instance().Handle();
    if (Handle() && !IsWindowEnabled(Handle())) return true;
    if (app && !IsWindowEnabled(app)) return true;
    for (ui::Form* f : ui::Forms())
        if (f->Modal()) return true;
    return false;
}

// ============================================================== settings

TForm_Settings& TForm_Vantorel::SettingsDialog() {
    if (!settingsDialog_) {
        SettingsDialogParts p;
        p.config = &configIni_;
        p.settings = &settings_;
        p.hotKeys = hotKeys_.get();
        p.floating = &floating_;
        p.mainWindow = [this] { return Handle(); };
        p.extendTitle = [this](const std::wstring& text) { SetText(Text() + L" " + text); };
        settingsDialog_ = std::make_unique<TForm_Settings>(std::move(p));
    }
    return *settingsDialog_;
}

void TForm_Vantorel::ShowWarning(std::wstring_view text) {
    rt::WarningBox(rt::Application::Instance().Handle(), std::wstring(text));
}

bool TForm_Vantorel::SaveConfig() {
    bool saved = cfg::SaveConfig(configIni_);
    std::wstring notice = cfg::SaveNotice(configIni_, saved, L"配置文件无法写入: " + configIni_.FileName());
    if (!notice.empty()) ShowWarning(notice);
    return saved;
}

}  // namespace vr
