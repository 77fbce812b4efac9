/*
 * Builds the launcher's main window and wires its parts together. The constructor creates the
 * ribbon, the application-menu pages, the status bar, the item area and the tray icon. It then
 * makes the feature objects (item store, item view, pages, tabs, search, launching, tools,
 * editing, plug-ins, prompt), connected by lambdas that call back into the window and read
 * settings_ at call time. The order of construction matters, because each feature takes controls
 * or features made before it. The first showing runs once, while the command queue defers hot keys
 * and tray double clicks, and the exit runs a fixed table of steps once before EndProcess. WndProc
 * hands the private command message to the queue and routes WM_COMMAND ids to ribbon buttons,
 * editing entries and the two side buttons.
 */
#include "launcher/main_window.h"
#include "launcher/pages/view_item.h"

#include <unordered_set>
#include <shlobj.h>

#include "kq_units.h"
#include "launcher/app/secondary_forms.h"
#include "launcher/floating/about_form.h"
#include "launcher/dialogs/add_item_form.h"
#include "launcher/dialogs/new_list_form.h"
#include "launcher/dropadd/dropadd.h"
#include "launcher/search/search.h"
#include "launcher/search/search_panel.h"
#include "launcher/settings/config_ini.h"
#include "launcher/hotkeys/hotkey_text.h"
#include "launcher/vr_startup.h"
#include "runtime/application.h"
#include "runtime/handles.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/server.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"
#include "skin/icon_index.h"
#include "skin/icons.h"

namespace vr {

// The first window built; the destructor clears it only while it still points at that window.
TForm_Vantorel* Form_Vantorel = nullptr;

// The addresses that the home, feedback and demo buttons open, each a path on the server that
// rt::MakerServerUrl builds.
std::wstring HomePageUrl() { return rt::MakerServerUrl(L"/"); }
std::wstring FeedbackPageUrl() { return rt::MakerServerUrl(L"/uploads/VR/FWEIBO.htm"); }
std::wstring DemoPageUrl() { return rt::MakerServerUrl(L"//uploads/VR/Demo.html"); }

namespace {

constexpr wchar_t kBackupMissing[] = L"备份文件丢失,可去本软件网站下载.";
constexpr wchar_t kSkinFilter[] = L"Skn  File|*.skn";

// Application and web have their own category icons; any other kind, directory included, gets the
// directory icon.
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

// ============================================================== roles

class TForm_Vantorel::ReportRole : public StoreWarnings {
public:
    // Passes the item store's warnings on to the window's warning box.
    explicit ReportRole(TForm_Vantorel& w) : w_(w) {}
    void ShowWarning(std::wstring_view text) override { w_.ShowWarning(text); }

private:
    TForm_Vantorel& w_;
};

// What the add-item and new-list dialogs ask of the window.
class TForm_Vantorel::DialogRole : public AddDialogHost {
public:
    explicit DialogRole(TForm_Vantorel& w) : w_(w) {}
    // Dereferences store_, so a dialog may ask for it only once CreateItemView has run.
    ItemStore& Store() override { return *w_.store_; }
    ItemRows* RowsFor(const std::wstring& list) override { return w_.itemView_->RowsFor(list); }
    std::wstring DefaultBrowser() override { return w_.settings_.DefaultBrowser(); }
    bool AskMain(const std::wstring& text) override { return w_.kqMessageBox->Ask(text); }
    void WarnMain(const std::wstring& text) override { w_.kqMessageBox->ShowWarning(text); }
    void InformMain(const std::wstring& text) override { w_.kqMessageBox->ShowInformation(text); }
    void ShowAddedBalloon() override {
        w_.TrayIcon->ShowBalloon(L"添加完成", L"您可以继续添加.", ui::BalloonKind::Info);
    }
    // Opens the new-list form by the same path as the ribbon's new-list button.
    void ShowNewListDialog() override { w_.Button_NewItemsClick(); }
    void AddCategoryPage(unsigned kind, const std::wstring& list, const std::wstring& iconFile,
                         const std::wstring& note) override {
        // A list made in a dialog gets its entry on the matching category page.
        w_.pages_->Add(kind, list, iconFile, note);
    }

private:
    TForm_Vantorel& w_;
};

// Both roles are made in the constructor's initializer list, so these references exist before the
// body builds the store that takes StoreReports.
AddDialogHost& TForm_Vantorel::DialogHost() { return *dialogRole_; }
StoreWarnings& TForm_Vantorel::StoreReports() { return *reportRole_; }

// ============================================================== creation

std::wstring TForm_Vantorel::DefaultConfigFolder() { return rt::ProgramFolder() + L"Config\\"; }

// Opens the given file and reads the settings from it; settings_ is loaded from configIni_, so
// configIni_ has to be built first.
StartConfig::StartConfig(const std::wstring& configFile)
    : configIni_(configFile), settings_(LoadSettings(configIni_)) {}

// The config folder gets its trailing backslash and Config.ini is looked for inside it; the
// command queue is given ModalOpen as its test for an open modal window.
TForm_Vantorel::TForm_Vantorel(std::wstring configFolder)
    : StartConfig(rt::IncludeTrailingBackslash(configFolder) + L"Config.ini"),
      ui::SkinnedForm(L"TForm_Vantorel"),
      configFolder_(rt::IncludeTrailingBackslash(configFolder)),
      commands_(std::make_unique<CommandQueue>([this] { return ModalOpen(); })),
      reportRole_(std::make_unique<ReportRole>(*this)),
      dialogRole_(std::make_unique<DialogRole>(*this)) {
    Name = L"Form_Vantorel";
    // Fills the queue's code-to-action table right after commands_ was made in the initializer
    // list.
    BuildCommandQueue();
    SetText(kCaption);
    // A fixed frame without system buttons: hiding goes through quick
    // button 0, ending through the tray menu.
    ShowClose = false;
    ShowMinimize = false;
    Position = ui::FormPosition::Default;
    // The icons are set when at least one of the two sizes loaded; the other may be null.
    HICON big = skin::LoadAppIcon(32), small = skin::LoadAppIcon(16);
    if (big || small) SetIcon(big, small);

    Icon_16 = ui::CreateSkinImages(this, 16);
    Icon_32 = ui::CreateSkinImages(this, 32);
    Icon_48 = ui::CreateSkinImages(this, 48);
    // The caption uses the same 16-pixel images as the menus.
    CaptionImages = Icon_16;
    kqMessageBox = new KqNVCp::TkqMessageBox(this);
    OpenDialog = new ui::OpenDialog(this);

    // Quick button 0 hides the window to the tray and quick button 1 rolls it up; a roll-up then
    // swaps button 1's image through SkinFormChangeRollUpState.
    AddQuickButton({skin::kIconMinToTray, L"最小化到托盘.", true,
                    [this](ui::SkinnedForm&, int) { TrayIconDblClick(); }});
    AddQuickButton({skin::kIconRollUp, L"卷起 | 还原", true,
                    [this](ui::SkinnedForm&, int) { SkinFormQuickButtons0Click(); }});
    OnRollUp = [this](ui::SkinnedForm&, bool) { SkinFormChangeRollUpState(); };

    // The window exists from here on, and a command code may arrive while
    // the controls are built: the parts it reaches come first.
    // The run log joins once the tools feature that owns it exists.
    launcher_ = std::make_unique<launching::Launcher>(nullptr, &companions_);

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
    // The item view must exist before its parts: pages, tabs, search and launching each take
    // *itemView_.
    CreateItemView();
    CreateItemViewParts();
    BuildTrayIcon();

    // BuildItemMenus needs itemView_ and PM_VIEWITEMS from BuildRibbon, and it provides Plugins1,
    // which CreatePlugins passes on as the plug-ins' menu.
    BuildItemMenus();
    // The view options take tabs_->Menu(), so they come after CreateItemViewParts; the ribbon's
    // side buttons reach view_ only when clicked.
    view_ = std::make_unique<ViewOptionsFeature>(
        configIni_, ViewParts{this, StatusBar, ExPanel_SearchItem, HeaderControl, FileList, Ribbon, PM_View,
                              tabs_->Menu(), [this] { SaveConfig(); }});

    // Both timers switch themselves off on their first tick, so each handler runs once after its
    // interval.
    Timer = new ui::Timer(this, 90000);
    Timer->OnTimer = [this](ui::Timer&) { TimerTimer(); };
    Timer_Update = new ui::Timer(this, 18000);
    Timer_Update->OnTimer = [this](ui::Timer&) { Timer_UpdateTimer(); };

    SetContentSize(ui::Scale(kClientWidth), ui::Scale(kClientHeight));
    OnFirstShow = [this](ui::Form&) { FormShow(); };
    OnCloseQuery = [this](ui::Form&, bool& canClose) { FormCloseQuery(canClose); };

    // FormCreate runs after every control and the item view exist, since it uses Edit_Path_ML,
    // store_, itemView_, pages_ and launch_; the timers start only after it.
    FormCreate();
    Timer->SetEnabled(true);
    Timer_Update->SetEnabled(true);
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

// The item store in memory and the item view over it.
void TForm_Vantorel::CreateItemView() {
    // Both stores live in memory from now on; a missing file gives an empty
    // store. Neither is read from its file again.
    store_ = std::make_unique<ItemStore>(configFolder_ + L"Lists.ini");
    store_->SetWarnings(&StoreReports());
    // These lambdas read settings_ at each call, so a default browser changed later in the
    // settings reaches the store, the view and the launch actions without new wiring.
    store_->SetDefaultBrowser([this] { return settings_.DefaultBrowser(); });
    pages::ItemViewWiring w;
    w.defaultBrowser = [this] { return settings_.DefaultBrowser(); };
    itemView_ = std::make_unique<pages::ItemView>(
        *store_, pages::ItemViewParts{FileList, LAB_Itemsname, Lab_Listname, Edit_Path, Lab_Arg}, std::move(w));
}

// The pages, the tabs, the search panel and the launch entry points around
// the item view: page and tab clicks choose a list in it.
void TForm_Vantorel::CreateItemViewParts() {
    // The list boxes go in category order: application, web, directory.
    pages_ = std::make_unique<pages::CategoryPages>(
        std::array<ui::PageListBox*, 3>{AppPageListBox, WebPageListBox, DirPageListBox}, Icon_32, *itemView_);
    tabs_ = std::make_unique<pages::ListTabs>(*HeaderControl, this, *itemView_);
    // A list chosen on a page also gets a tab and opens with the page's kind and the menu sound; a
    // tab passes kind 0 and the tab sound.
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
    // The launch actions share launcher_ with the window and get the status bar's path box and
    // argument label.
    launching::LaunchActionsWiring lw;
    lw.launcher = launcher_.get();
    lw.settings = &settings_;
    lw.view = itemView_.get();
    lw.pathBox = Edit_Path;
    lw.argumentLabel = Lab_Arg;
    lw.defaultBrowser = [this] { return settings_.DefaultBrowser(); };
    // Lets the launch actions hide or show the main window.
    lw.toggleMainWindow = [this] { ToggleMainWindow(); };
    launch_ = std::make_unique<launching::LaunchActions>(std::move(lw));
}

void TForm_Vantorel::FormCreate() {
    // Hot keys are registered against Handle(), so this runs only once the window exists.
    LoadHotKey();
    // A changed setting reaches its owner and Config.ini, whoever changed it.
    companions_.SetWatchEdit(Edit_Path_ML->Handle());
    // The keeper gets companions_ in two owner roles and floating_. It also gets a lambda that
    // picks the parent for its messages: the settings dialog while it exists and is visible,
    // otherwise the main window.
    keeper_ = std::make_unique<SettingsKeeper>(
        settings_, configIni_,
        SettingsKeeper::Owners{&companions_, &companions_, &floating_, [this] {
                                   return settingsDialog_ && settingsDialog_->Visible() ? settingsDialog_->Handle()
                                                                                        : Handle();
                               }});
    // The log's setting: stored as a click on its box does; withdrawn while
    // the log cannot be written.
    ToolsWiring w;
    w.logEnabled = [this] { return settings_.On(Flag::WriteLog); };
    w.setLogEnabled = [this](bool on) { settings_.Set(Flag::WriteLog, on); };
    w.setLogBoxEnabled = [this](bool e) { settings_.SetAvailable(Flag::WriteLog, e); };
    w.withdrawLogForThisRun = [this] { keeper_->WithdrawForThisRun(Flag::WriteLog); };
    w.recycleBinEnabled = [this] { return settings_.On(Flag::EnableRecycleBin); };
    w.balloon = [this](const std::wstring& title, const std::wstring& text, bool warning) {
        TrayIcon->ShowBalloon(title, text, warning ? ui::BalloonKind::Warning : ui::BalloonKind::Info);
    };
    // The tools feature provides the store log and the recycle bin that the store, the editing
    // feature and SetRunLog take from it below.
    tools_ = std::make_unique<ToolsFeature>(*store_, std::move(w));
    tools_->Form().CurrentList = [this] { return itemView_->CurrentList(); };
    tools_->Form().CurrentRows = [this] { return itemView_->RowsFor(itemView_->CurrentList()); };
    tools_->Form().OpenDialog = OpenDialog;
    tools_->Form().AttachShowLists(configIni_, store_->FListsIni());
    // The show-list editor saves through SaveConfig, which warns on a failed write.
    if (auto* editor = tools_->Form().ShowListEditor()) editor->Save = [this] { return SaveConfig(); };
    tools_->Form().LaunchTask = [this](const std::wstring& path, const std::wstring& arguments) {
        // Timed tasks start through the launch actions with no row and a normal window.
        launch_->LaunchItem(nullptr, path, arguments, SW_SHOW);
    };
    tools_->Form().InfoBalloon = [this](const std::wstring& title, const std::wstring& text) {
        TrayIcon->ShowBalloon(title, text, ui::BalloonKind::Info);
    };
    tools_->Form().DefaultBrowser = [this] { return settings_.DefaultBrowser(); };
    // The one re-created list gets its page entry (and its log row).
    tools_->Bin().OnListCreated = [this](unsigned kind, const std::wstring& list) {
        pages_->Add(kind, list, L"", L"");
    };
    store_->SetRunLog(&tools_->StoreLog());
    store_->SetRecycleBin(&tools_->Bin());
    // A null log selects the tools' store log; SetRunLog needs tools_, launcher_, itemView_ and
    // pages_ to exist, so it runs here.
    SetRunLog(nullptr);  // launching and the pages write VrLog.db too
    // Editing takes the tools' log and bin and joins itemMenu_, plug-ins take Plugins1, and the
    // prompt adds rows to the tools form: each depends on what was made before it.
    CreateEditing();
    CreatePlugins();
    CreatePrompt();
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
    e.setAsShownList = [this] { SetAsList1Click(); };
    e.warnings = &StoreReports();
    editing_ = std::make_unique<editing::EditingMenus>(*store_, std::move(e));
    editing_->Edit().SetRunLog(&tools_->StoreLog());
    editing_->Edit().SetRecycleBin(&tools_->Bin());
    // The item menu gains the editing entries, and the page menu comes from the editing feature.
    itemMenu_->JoinEditing(*editing_);
    PM_ItemsList = editing_->BuildPageMenu();
}

void TForm_Vantorel::CreatePlugins() {
    PluginWiring p;
    p.application = rt::Application::Instance().Handle();
    p.programFolder = rt::ProgramFolder();
    p.config = &configIni_;
    p.saveConfig = [this] { return SaveConfig(); };
    p.menu = Plugins1;
    p.icons = Icon_16;
    p.view = FileList;
    p.rowImage = [this](int row) { return itemView_->RowImage(row); };
    p.category = [this] { return itemView_->CategoryLabel(); };
    // Returns runLog_ at each call, so plug-ins see whichever log SetRunLog last set.
    p.log = [this] { return runLog_; };
    p.openDialog = OpenDialog;
    p.messages = kqMessageBox;
    plugins_ = std::make_unique<PluginFeature>(std::move(p));
    // The editor panel's controls are made when it is first opened: the
    // start does not wait for them.
    tools_->Form().OnShowPluginEditor = [this] {
        // The editor's controls are built only while Plug_List is still null; the list is refilled
        // on every opening.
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
}

void TForm_Vantorel::BuildRibbon() {
    Ribbon = new ui::Ribbon(this);
    Ribbon->Name = L"Ribbon";
    Ribbon->Images = Icon_48;
    Ribbon->SmallImages = Icon_16;
    Ribbon->HintTitle = kRibbonHintTitle;  // above each button's hint

    // One ribbon button: the field that keeps it, its fixed command id, its image, its hint and
    // its click handler.
    struct ButtonDef {
        ui::SpeedButton** field;
        RibbonCommand id;
        int image;
        const wchar_t* hint;
        void (TForm_Vantorel::*handler)();
    };
    auto group = [this](ui::RibbonPage* page, const wchar_t* caption, std::initializer_list<ButtonDef> buttons) {
        ui::RibbonGroup* g = page->AddGroup(caption);
        g->SetText(caption);  // also as the window's text, for tools that read it
        for (const ButtonDef& s : buttons) {
            ui::SpeedButton* b = g->AddButton(s.image, s.hint);
            // The command id is set as the button's control id; WndProc routes WM_COMMAND ids in
            // the command range to the ribbon's button for that id.
            SetWindowLongPtrW(b->Handle(), GWLP_ID, static_cast<LONG_PTR>(s.id));
            auto handler = s.handler;
            // The member handler is copied into the lambda, so the definitions may go once the
            // group is built.
            b->OnClick = [this, handler](ui::Control&) { (this->*handler)(); };
            *s.field = b;
        }
    };
    using F = TForm_Vantorel;
    ui::RibbonPage* start = Ribbon->AddPage(L"开始");
    group(start, L"创建-添加",
          {{&Button_NewItems, kCmdNewItems, skin::kIconNewList, L"创建一个新的列表.", &F::Button_NewItemsClick},
           {&Button_AddAppItem, kCmdAddAppItem, skin::kIconAddApp, L"添加应用启动项目.", &F::Button_AddAppItemClick},
           {&Button_AddWebItem, kCmdAddWebItem, skin::kIconAddWeb, L"添加网页启动项目.", &F::Button_AddWebItemClick},
           {&Button_AddDirItem, kCmdAddDirItem, skin::kIconAddDir, L"添加目录启动项目.", &F::Button_AddDirItemClick},
           {&Button_FindAppItem, kCmdFindAppItem, skin::kIconSuperAdd, L"应用启动项目超级添加.",
            &F::Button_FindAppItemClick}});
    group(start, L"设置",
          {{&Button_WindowSet, kCmdWindowSet, skin::kIconSettings, L" 软件的基础设置.", &F::Button_WindowSetClick},
           {&Button_FB, kCmdFB, skin::kIconFloating, L"悬浮窗设置.", &F::Button_FBClick},
           {&Button_Skins, kCmdSkins, skin::kIconSkins, L"更换皮肤.", &F::Button_SkinsClick}});
    ui::RibbonPage* tools = Ribbon->AddPage(L"工具");
    group(tools, L"......",
          {{&Button_Rec, kCmdRec, skin::kIconRecycleBin, L"启动项目回收站.", &F::Button_RecClick},
           {&Button_Logs, kCmdLogs, skin::kIconRunLog, L"日志列表.", &F::Button_LogsClick},
           {&Button_SelectItems, kCmdSelectItems, skin::kIconShowList, L"启动软件显示的列表编辑.",
            &F::Button_SelectItemsClick},
           {&Button_INIBACK, kCmdINIBACK, skin::kIconBackup, L"备份Vantorel,启动项目配置文件.",
            &F::Button_INIBACKClick},
           {&Button_View, kCmdView, skin::kIconCategoryView, L"列举启动项目整个分类.", &F::Button_ViewClick},
           {&Button_TimerTask, kCmdTimerTask, skin::kIconTimedTask, L"启动项目定时任务.", &F::Button_TimerTaskClick},
           {&Button_ShowEditPlug, kCmdShowEditPlug, skin::kIconPlugins, L"插件编辑.", &F::Button_ShowEditPlugClick}});
    ui::RibbonPage* help = Ribbon->AddPage(L"帮助");
    group(help, L"信息 ",
          {{&Button_Home, kCmdHome, skin::kIconHome, L"作者主页.", &F::Button_HomeClick},
           {&Button_Break, kCmdBreak, skin::kIconFeedback, L"意见返回.", &F::Button_BreakClick},
           {&Button_About, kCmdAbout, skin::kIconAbout, L"软件关于信息.", &F::Button_AboutClick}});
    group(help, L"帮助",
          {{&Button_Demo, kCmdDemo, skin::kIconDemo, L"操作演示视频.", &F::Button_DemoClick},
           {&Button_Chm, kCmdChm, skin::kIconHelpDoc, L"帮助文档.", &F::Button_ChmClick}});
    Ribbon->SetActivePageIndex(0);

    // The two side buttons: roll-up and the view menu; both belong to the
    // view options.
    PM_View = new ui::PopupMenu(this);
    PM_View->Images = Icon_16;
    Ribbon->AddSideButton({skin::kIconRibbonOpen, L"收起 | 展开",
                           [this](ui::Ribbon&, int) { view_->RibbonButtons0Click(); }});
    Ribbon->AddSideButton({skin::kIconWindowView, L"窗口查看.",
                           [this](ui::Ribbon&, int) { view_->RibbonButtons1Click(); }});

    PM_VIEWITEMS = new ui::PopupMenu(this);
    PM_VIEWITEMS->Images = Icon_16;
    // kind counts up from kApplication with each caption, so the captions must stay in kind order.
    // Each item's hint holds its category's section name, which the click passes to
    // ShowWholeCategory.
    int kind = kApplication;
    for (const wchar_t* caption : {L"应用分类", L"网页分类", L"目录分类"}) {
        ui::MenuItem* m = PM_VIEWITEMS->Items().Add(caption);
        m->SetImageIndex(CategoryImage(static_cast<unsigned>(kind)));
        m->Hint = CategorySection(static_cast<unsigned>(kind));
        m->OnClick = [this](ui::MenuItem& item) { itemView_->ShowWholeCategory(item.Hint); };
        ++kind;
    }
}

void TForm_Vantorel::BuildAppMenu() {
    AppMenu = new ui::AppMenu(this);
    AppMenu->Name = L"AppMenu";
    AppMenu->PageImages = Icon_32;
    Ribbon->ApplicationMenu = AppMenu;
    // Indexed by kind - 1: the loop relies on the kinds running 1, 2, 3 from kApplication to
    // kDirectory, so that each box pointer lands in its own field.
    ui::PageListBox** boxes[] = {&AppPageListBox, &WebPageListBox, &DirPageListBox};
    for (unsigned kind = kApplication; kind <= kDirectory; ++kind) {
        ui::AppMenuPage* page = AppMenu->AddPage(CategoryLabel(kind), CategoryImage(kind));
        ui::PageListBox& box = page->ListBox();
        box.Images = Icon_32;
        box.Header = CategoryLabel(kind);
        *boxes[kind - 1] = &box;
    }
    AppPageListBox->Name = L"AppPageListBox";
    WebPageListBox->Name = L"WebPageListBox";
    DirPageListBox->Name = L"DirPageListBox";
}

void TForm_Vantorel::BuildStatusBar() {
    StatusBar = new ui::SkinStatusBar(this);
    StatusBar->Name = L"StatusBar";
    StatusBar->SetBounds(0, 0, ui::Scale(kClientWidth), ui::Scale(28));
    StatusBar->SetAlign(ui::Align::Bottom);
    // Each status label uses the skin font, sits at a scaled x with top 6 and starts with a
    // placeholder text.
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
    // The path box sits between the list label and the argument label and is 250 scaled pixels
    // wide.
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
    // Multiple selection lets RunSelected receive several rows; the icons come from the system
    // image lists.
    FileList->SetMultiSelect(true);
    FileList->SetLargeImages(&ui::ImageList::System(32));
    FileList->SetSmallImages(&ui::ImageList::System(16));
    ui::SkinListView(*FileList);

    // Never visible: the desktop watcher writes new shortcuts' paths here.
    Edit_Path_ML = new ui::Edit(Panel_Main);
    Edit_Path_ML->Name = L"Edit_Path_ML";
    Edit_Path_ML->SetBounds(0, 0, 0, 0);
    Edit_Path_ML->Hide();
}

void TForm_Vantorel::BuildTrayIcon() {
    PM_TrayIcon = new ui::PopupMenu(this);
    PM_TrayIcon->Images = Icon_16;
    ui::MenuItem& root = PM_TrayIcon->Items();
    // Adds a named entry under a parent; a negative image index leaves the entry without an image.
    auto entry = [](ui::MenuItem& parent, const wchar_t* name, const wchar_t* caption, int image) {
        ui::MenuItem* m = parent.Add(caption);
        m->Name = name;
        if (image >= 0) m->SetImageIndex(image);
        return m;
    };
    HideOrShow1 = entry(root, L"HideOrShow1", L"隐藏", skin::kIconHide);
    HideOrShow1->OnClick = [this](ui::MenuItem&) { TrayIconDblClick(); };
    // Settings1 and Help1 only open submenus and have no click handler.
    Settings1 = entry(root, L"Settings1", L"设置...", skin::kIconSettings);
    WindowSet1 = entry(*Settings1, L"WindowSet1", L"基础设置", skin::kIconSettings);
    WindowSet1->OnClick = [this](ui::MenuItem&) { Button_WindowSetClick(); };
    Floading1 = entry(*Settings1, L"Floading1", L"悬浮窗设置", skin::kIconFloating);
    Floading1->OnClick = [this](ui::MenuItem&) { Button_FBClick(); };
    MenuHome1 = entry(root, L"MenuHome1", L"主页...", skin::kIconHome);
    MenuHome1->OnClick = [this](ui::MenuItem&) { Button_HomeClick(); };
    MenuBreak1 = entry(root, L"MenuBreak1", L"意见...", skin::kIconFeedback);
    MenuBreak1->OnClick = [this](ui::MenuItem&) { Button_BreakClick(); };
    About1 = entry(root, L"About1", L"关于...", skin::kIconAbout);
    About1->OnClick = [this](ui::MenuItem&) { Button_AboutClick(); };
    Help1 = entry(root, L"Help1", L"帮助...", skin::kIconHelpDoc);
    Demo1 = entry(*Help1, L"Demo1", L"演示视频", skin::kIconDemo);
    Demo1->OnClick = [this](ui::MenuItem&) { Button_DemoClick(); };
    Chm1 = entry(*Help1, L"Chm1", L"帮助文档", skin::kIconHelpDoc);
    Chm1->OnClick = [this](ui::MenuItem&) { Button_ChmClick(); };
    Exit1 = entry(root, L"Exit1", L"退出", skin::kIconExit);
    Exit1->OnClick = [this](ui::MenuItem&) { Exit1Click(); };

    TrayIcon = new ui::TrayIcon(this);
    TrayIcon->Name = L"TrayIcon";
    TrayIcon->SetIcon(skin::LoadTrayIcon(16));
    TrayIcon->SetHint(L"Kq-Vantorel");
    TrayIcon->Menu = PM_TrayIcon;
    TrayIcon->OnDblClick = [this](ui::TrayIcon&) {
        // During the first showing the queue keeps the double click and runs it afterwards; the
        // double click runs at once when DeferWhileFirstShowing reports that nothing was deferred.
        if (!commands_->DeferWhileFirstShowing([this] { TrayIconDblClick(); })) TrayIconDblClick();
    };
    TrayIcon->SetVisible(true);
}

// ============================================================== tray toggle

void TForm_Vantorel::ToggleMainWindow(bool& shown) {
    // Hiding sets shown to false and turns the tray entry into Show. Showing restores a minimized
    // window, brings it to the front and turns the entry back into Hide.
    if (shown) {
        shown = false;
        HideOrShow1->SetCaption(L"显示");
        HideOrShow1->SetImageIndex(skin::kIconShow);
        Hide();
    } else {
        Show();
        if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
        SetForegroundWindow(Handle());
        shown = true;
        HideOrShow1->SetCaption(L"隐藏");
        HideOrShow1->SetImageIndex(skin::kIconHide);
    }
}

void TForm_Vantorel::FormCloseQuery(bool& canClose) {
    // No close request ends the launcher: it goes to the tray.
    canClose = false;
    ToggleMainWindow();
}

void TForm_Vantorel::PopupTrayMenu(int x, int y) { PM_TrayIcon->Popup(x, y); }

// ============================================================== first showing

void TForm_Vantorel::FormShow() {
    // Steps below pump messages: the sequence runs once, and what arrives
    // meanwhile waits for its end.
    if (Tag != 0 || commands_->FirstShowingRuns()) return;
    // From here the queue defers hot keys and tray double clicks until EndFirstShowing.
    commands_->BeginFirstShowing();
    // The tray menu is taken off for the whole sequence, so it cannot open while the steps run; it
    // is put back at the end.
    trayMenuHeld_ = TrayIcon->Menu;
    TrayIcon->Menu = nullptr;
    ApplyStoredSkin();
    SetRibbonRollUpAmount();
    FWindowShown = true;
    pages_->Build();
    pages_->LogNewLists(true);  // from here on a page added is a new list
    // Tag 1 also stops a second run of this sequence at its first check.
    Tag = 1;
    itemMenu_->SetFolderHints();
    // The size is restored first because RestoreWindowPosition fits the current Width() and
    // Height() onto a monitor.
    RestoreWindowSize();
    ApplyViewOptions();
    StartDesktopMonitoringIfOn();
    OpenRunLogAndRecycleBin();
    RestoreWindowPosition();
    ApplyTitleExtension();
    OpenShownLists();
    ShowFloatingWindowIfOn();
    StartConfigProgram();
    LoadPlugins();
    PushRunRecordsIfOn();
    TrimWorkingSet();
    TrayIcon->Menu = trayMenuHeld_;
    commands_->EndFirstShowing();
}

// The stored skin stays unless SkinPath names a skin file.
void TForm_Vantorel::ApplyStoredSkin() {
    // The stored path is tried as given and then through KqUnits::GetFullPath; a load error is
    // ignored and the current skin stays.
    std::wstring skinPath = cfg::Read(configIni_, cfg::SkinPath);
    if (!rt::FileExists(skinPath)) skinPath = KqUnits::GetFullPath(skinPath);
    if (rt::FileExists(skinPath)) {
        std::wstring error;
        ui::LoadSkin(skinPath, error);
    }
}

// The roll-up amount is kept in Ribbon->Tag: the height of the first group on the first page plus
// 5, so a group 90 high gives 95.
void TForm_Vantorel::SetRibbonRollUpAmount() { Ribbon->Tag = Ribbon->Page(0)->Group(0)->Height() + 5; }

void TForm_Vantorel::RestoreWindowSize() {
    // Only when the config's WindowSize flag is set; the stored width and height apply at the
    // current left and top.
    if (cfg::Read(configIni_, cfg::WindowSize))
        SetBounds(Left(), Top(), cfg::Read(configIni_, cfg::MainFormWidth), cfg::Read(configIni_, cfg::MainFormHeight));
}

void TForm_Vantorel::ApplyViewOptions() { view_->ApplyStored(); }

// The settings were read before the window existed; the watcher starts here.
void TForm_Vantorel::StartDesktopMonitoringIfOn() { keeper_->StartMonitoringIfOn(); }

// After the settings: a failed open unticks and disables the log box.
void TForm_Vantorel::OpenRunLogAndRecycleBin() { tools_->FirstShow(); }

void TForm_Vantorel::RestoreWindowPosition() {
    if (!cfg::Read(configIni_, cfg::WindowPosition)) return;
    // A position on a monitor that is gone puts the window on the nearest one.
    int left = cfg::Read(configIni_, cfg::MainFormLeft), top = cfg::Read(configIni_, cfg::MainFormTop);
    RECT r = ui::KeepOnMonitor(RECT{left, top, left + Width(), top + Height()});
    SetBounds(r.left, r.top, Width(), Height());
}

void TForm_Vantorel::ApplyTitleExtension() {
    // A non-empty extension is appended to the caption after a blank.
    if (!settings_.TitleExtension().empty()) SetText(Text() + L" " + settings_.TitleExtension());
}

// The shown lists as tabs; the first becomes the current list.
void TForm_Vantorel::OpenShownLists() {
    std::vector<std::wstring> shown = configIni_.ReadSection(cfg::kShowList);
    tabs_->AddAll(shown);
    if (!shown.empty()) {
        HeaderControl->SetActive(0);
        itemView_->OpenList(shown.front());
    }
}

void TForm_Vantorel::ShowFloatingWindowIfOn() {
    if (!settings_.On(Flag::ShowFloating)) return;
    LoadFloatingWindow();
    // A null floating window handle after loading counts as a failed load and gives a warning
    // balloon.
    if (!floating_.FloatingWindowHandle())
        TrayIcon->ShowBalloon(L"警告", L"悬浮窗加载失败.", ui::BalloonKind::Warning);
}

void TForm_Vantorel::StartConfigProgram() {
    std::wstring configExe = KqUnits::GetFullPath(L"Config.exe");
    // Config.exe is started only if present; DeleteConfigProgram at exit removes the same path.
    if (rt::FileExists(configExe)) rt::ShellOpen({L"open", configExe, L"", L"", SW_SHOWNORMAL, nullptr});
}

void TForm_Vantorel::LoadPlugins() {
    if (plugins_) plugins_->LoadPlugins();
}

void TForm_Vantorel::PushRunRecordsIfOn() {
    if (!settings_.On(Flag::RunRecords)) return;
    // The records are read with the current default browser, which web slots take, and then handed
    // to companions_.
    launcher_->Records().Load(configIni_, settings_.DefaultBrowser());
    companions_.ShowRunRecords(launcher_->Records());
}

// Gives the memory of the start-up back to the system at once.
void TForm_Vantorel::TrimWorkingSet() {
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    rt::Application::Instance().ProcessMessages();
}

void TForm_Vantorel::TimerTimer() {
    Timer->SetEnabled(false);
    // The Windows 7 note shows once: its flag is written and saved, so later starts skip it.
    if (vr::IsWindows7() == 7 && !cfg::Read(configIni_, cfg::Win7Info)) {
        TrayIcon->ShowBalloon(L"信息", L"您的操作系统是Win7,如果运行不正常请使用管理员身份运行.",
                              ui::BalloonKind::Info);
        cfg::Write(configIni_, cfg::Win7Info, true);
        SaveConfig();
    }
    std::wstring brivel = KqUnits::GetFullPath(L"Brivel.exe");
    // Brivel.exe is started with the argument Start when the file is present.
    if (rt::FileExists(brivel)) rt::ShellOpen({L"Open", brivel, L"Start", L"", SW_SHOWNORMAL, nullptr});
}

void TForm_Vantorel::Timer_UpdateTimer() {
    Timer_Update->SetEnabled(false);
    std::wstring update = KqUnits::GetFullPath(L"Update.exe");
    // The update program runs only when the CheckUpdate flag is on and the file exists.
    if (settings_.On(Flag::CheckUpdate) && rt::FileExists(update))
        rt::ShellOpen({L"open", update, L"", L"", SW_SHOWNORMAL, nullptr});
}

// ============================================================== exit

void TForm_Vantorel::Exit1Click() {
    // Windows may ask again while the sequence runs; it runs once.
    if (exiting_) return;
    exiting_ = true;
    using Step = void (TForm_Vantorel::*)();
    // Plug-ins may call into the stores until they are unloaded: they go
    // first; every file is written before the process ends.
    static const std::pair<const wchar_t*, Step> kSteps[] = {
        {L"HideTrayIcon", &TForm_Vantorel::HideTrayIcon},
        {L"UnloadPlugins", &TForm_Vantorel::UnloadPlugins},
        {L"RememberWindowPosition", &TForm_Vantorel::RememberWindowPosition},
        {L"RememberWindowSize", &TForm_Vantorel::RememberWindowSize},
        {L"RememberFloatingPosition", &TForm_Vantorel::RememberFloatingPosition},
        {L"SaveRunRecords", &TForm_Vantorel::SaveRunRecords},
        {L"WriteConfigFile", &TForm_Vantorel::WriteConfigFile},
        {L"ReleaseTimedTasks", &TForm_Vantorel::ReleaseTimedTasks},
        {L"KeepCutItems", &TForm_Vantorel::KeepCutItems},
        {L"ReleaseStores", &TForm_Vantorel::ReleaseStores},
        {L"DeleteConfigProgram", &TForm_Vantorel::DeleteConfigProgram},
    };
    // The steps run in table order; afterwards EndProcess, when set, ends the process with code 0.
    for (const auto& step : kSteps) (this->*step.second)();
    if (EndProcess) EndProcess(0);
}

void TForm_Vantorel::HideTrayIcon() {
    if (TrayIcon) TrayIcon->SetVisible(false);
}

void TForm_Vantorel::RememberWindowPosition() {
    if (!settings_.On(Flag::WindowPosition)) return;
    cfg::Write(configIni_, cfg::MainFormLeft, Left());
    cfg::Write(configIni_, cfg::MainFormTop, Top());
}

// A rolled-up window keeps the stored height.
void TForm_Vantorel::RememberWindowSize() {
    if (!settings_.On(Flag::WindowSize)) return;
    if (!RolledUp()) cfg::Write(configIni_, cfg::MainFormHeight, ClientHeight());
    cfg::Write(configIni_, cfg::MainFormWidth, ClientWidth());
}

void TForm_Vantorel::RememberFloatingPosition() {
    // The floating window's place is written only when the setting asks for it.
    if (settings_.On(Flag::RememberFloatingPlace)) floating_.SavePosition(configIni_);
}

// A failed write is said once, before the settings are lost with the process.
void TForm_Vantorel::WriteConfigFile() { SaveConfig(); }
// The exit may be asked for while the window is still being built (a code
// that arrives while the shell pumps messages): each step skips a feature
// that does not exist yet, so the process always ends.
void TForm_Vantorel::ReleaseTimedTasks() {
    if (tools_) tools_->Form().ReleaseTimedTasks();
}
// Removes the Config.exe started at the first showing; a failed delete is ignored.
void TForm_Vantorel::DeleteConfigProgram() { DeleteFileW(KqUnits::GetFullPath(L"Config.exe").c_str()); }
void TForm_Vantorel::UnloadPlugins() {
    if (plugins_) plugins_->FreeHost();
}
// Items cut and never pasted go to the recycle bin, or back to their lists.
void TForm_Vantorel::KeepCutItems() {
    if (editing_) editing_->Edit().ReleaseCutBuffer();
}
// Every edit has already written the item store, and the settings file is
// written: nothing in memory is lost when the process ends.
void TForm_Vantorel::ReleaseStores() {}

// A session end runs the whole exit sequence; WndProc then answers TRUE.
void TForm_Vantorel::WMQueryEndSession() { Exit1Click(); }

// ============================================================== command message

// The code -> action table of the command message.
void TForm_Vantorel::BuildCommandQueue() {
    // Each code of the private command message maps to one action, which the queue runs when the
    // code arrives.
    commands_->SetAction(UP_EXIT, [this] { RunExitSequence(); });
    commands_->SetAction(UP_SHOW, [this] { ShowIfHidden(); });
    commands_->SetAction(UP_NEWSHORTCUT, [this] { PromptNewShortcut(); });
    commands_->SetAction(UP_ADDLIST, [this] { ProcessAddListMailbox(); });
    commands_->SetAction(UP_REBUILDPAGES, [this] { RebuildCategoryPages(); });
    commands_->SetAction(UP_RUNBARFAILED, [this] { TurnOffFailedBar(); });
}

// Counts as modal when the main window or the application window is disabled, as a modal dialog
// leaves its owner, or when any form reports itself modal.
bool TForm_Vantorel::ModalOpen() const {
    HWND app = rt::Application::Instance().Handle();
    if (Handle() && !IsWindowEnabled(Handle())) return true;
    if (app && !IsWindowEnabled(app)) return true;
    for (ui::Form* f : ui::Forms())
        if (f->Modal()) return true;
    return false;
}

void TForm_Vantorel::ShowIfHidden() {
    // Acts only while the window is hidden; a window already shown stays as it is.
    if (!FWindowShown) ToggleMainWindow();
}

// The prompt gets the new shortcut's path from the hidden edit.
void TForm_Vantorel::PromptNewShortcut() { prompt_->ShowShortcutPrompt(Edit_Path_ML->Text()); }

void TForm_Vantorel::ProcessAddListMailbox() {
    // Items waiting in the drop-add mailbox go into the current list; the icons are then arranged
    // again.
    dropadd::ProcessMailbox(*store_, itemView_->CurrentList(), itemView_.get());
    itemView_->Arrange();
}

void TForm_Vantorel::RebuildCategoryPages() {
    // The store in memory wins over the file; the pages come from memory.
    store_->WriteAll();  // a failed write is reported by the store
    pages_->Build();
}

void TForm_Vantorel::TurnOffFailedBar() {
    // The dialog follows the withdrawn setting: its box unticks, which runs
    // the box's handler (the bar hides and EnabledHX = 0 is written at once),
    // and is disabled. The bar then stays off for this run, but is on again
    // at the next start.
    settings_.Withdraw(Flag::RunRecords);
    cfg::Write(configIni_, cfg::EnabledHX, true);
}

// ============================================================== window messages

LRESULT TForm_Vantorel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_USERPRO:
            // Both message parameters go to the command queue, which looks up the action.
            commands_->Receive(wp, lp);
            return 0;
        case WM_QUERYENDSESSION:
            // Answers TRUE after the exit sequence, so the session may end.
            WMQueryEndSession();
            return TRUE;
        case WM_HOTKEY:
            WMHotKey(wp);
            return 0;
        case WM_COMMAND:
            // The ribbon's buttons by their fixed ids, also from outside.
            if (lp == 0 && HIWORD(wp) == 0 && LOWORD(wp) >= kCmdNewItems && LOWORD(wp) <= kCmdLast) {
                // A disabled button ignores the command, but the message is still taken.
                if (ui::SpeedButton* b = Ribbon->ButtonByCommand(LOWORD(wp)); b && b->Enabled()) b->Click();
                return 0;
            }
            // The editing entries of the item and page menus by their fixed ids.
            if (lp == 0 && HIWORD(wp) == 0 && editing_ && editing_->RunCommand(LOWORD(wp))) return 0;
            if (lp == 0 && HIWORD(wp) == 0 && (LOWORD(wp) == kCmdRibbonRollUp || LOWORD(wp) == kCmdViewMenu)) {
                // kCmdRibbonRollUp clicks side button 0 and kCmdViewMenu clicks side button 1.
                Ribbon->ClickSideButton(LOWORD(wp) == kCmdRibbonRollUp ? 0 : 1);
                return 0;
            }
            break;
        case WM_PAINT: {
            // The base paints first; the arrange is posted, so the list view handles it after the
            // paint has returned.
            LRESULT r = ui::SkinnedForm::WndProc(msg, wp, lp);
            // FormPaint: the icons keep their arrangement.
            if (FileList && FileList->Handle()) PostMessageW(FileList->Handle(), LVM_ARRANGE, LVA_DEFAULT, 0);
            return r;
        }
    }
    return ui::SkinnedForm::WndProc(msg, wp, lp);
}

// ============================================================== hot keys

void TForm_Vantorel::LoadHotKey() {
    hotKeys_ = std::make_unique<HotKeyRegistry>();
    // The registry is bound to this window, which receives the WM_HOTKEY messages.
    hotKeys_->SetWindow(Handle());
    // A refused hot key simply does not work.
    hotKeys_->LoadHotKeys(configIni_);
}

void TForm_Vantorel::WMHotKey(WPARAM id) {
    // During the first showing the id is kept, and WMHotKey runs again with it afterwards.
    if (commands_->DeferWhileFirstShowing([this, id] { WMHotKey(id); })) return;
    // The three actions given to Dispatch are: toggle the main window, run the hot-key file, and
    // call up the floating window.
    hotKeys_->Dispatch(id, {[this] { ToggleMainWindow(); }, [this] { launch_->RunHotKeyFile(); },
                            [this] { CallFloatingWindow(); }});
}

void TForm_Vantorel::CallFloatingWindow() {
    // The full screen size is the fallback if SPI_GETWORKAREA fails; the work area's width goes to
    // the floating window.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // V2 = 0: the box "显示悬浮窗" applied again, as its click does.
    floating_.CallUp(work.right - work.left, [this] { keeper_->ReapplyShowFloating(); });
}

// ============================================================== settings

TForm_Settings& TForm_Vantorel::SettingsDialog() {
    // Made on first use and kept until the destructor resets it, before the item view and the hot
    // keys go.
    if (!settingsDialog_) {
        SettingsDialogParts p;
        p.config = &configIni_;
        p.settings = &settings_;
        p.hotKeys = hotKeys_.get();
        p.floating = &floating_;
        p.mainWindow = [this] { return Handle(); };
        // Appends the text after a blank to the current caption.
        p.extendTitle = [this](const std::wstring& text) { SetText(Text() + L" " + text); };
        settingsDialog_ = std::make_unique<TForm_Settings>(std::move(p));
    }
    return *settingsDialog_;
}

void TForm_Vantorel::LoadFloatingWindow() { floating_.LoadFloatingWindow(settings_.FloatingDllPath()); }

void TForm_Vantorel::ShowWarning(std::wstring_view text) {
    rt::WarningBox(rt::Application::Instance().Handle(), std::wstring(text));
}

bool TForm_Vantorel::SaveConfig() {
    // Returns false after a warning that names the file, so callers need not report the failure
    // themselves.
    if (cfg::SaveConfig(configIni_)) return true;
    ShowWarning(L"配置文件无法写入: " + configIni_.FileName());
    return false;
}

// ============================================================== pages and item view

void TForm_Vantorel::SetRunLog(RunLog* log) {
    // A null log selects the tools' store log, so tools_ must exist; launching, the item view and
    // the pages then share that one log.
    runLog_ = log ? log : &tools_->StoreLog();
    launcher_->SetRunLog(runLog_);
    itemView_->SetRunLog(runLog_);
    pages_->SetRunLog(runLog_);
}

bool TForm_Vantorel::IsShownList(const std::wstring& list) const { return pages::IsShownList(configIni_, list); }

void TForm_Vantorel::SetAsList1Click() {
    // The list selected on a page is added to the shown lists under its own name unless it is
    // already there. The config is saved either way, and the log row is written whenever the log
    // is on.
    std::wstring name = pages_->SelectedList();
    if (name.empty()) return;
    if (!IsShownList(name)) configIni_.WriteString(pages::kShowListSection, name, name);
    SaveConfig();
    if (runLog_->LogEnabled()) runLog_->WriteRunLog(pages::kLogAddedToShown, pages::ShownListText(name));
}

void TForm_Vantorel::SetAsList2Click() {
    const std::wstring& list = itemView_->CurrentList();
    // An empty current list, or one already shown, ends here without saving or logging.
    if (list.empty() || IsShownList(list)) return;
    configIni_.WriteString(pages::kShowListSection, list, list);
    SaveConfig();
    if (runLog_->LogEnabled()) runLog_->WriteRunLog(pages::kLogAddedToShown, pages::ShownListText(list));
}

// ============================================================== the item menu

void TForm_Vantorel::BuildItemMenus() {
    itemmenu::Wiring w;
    w.owner = this;
    w.images = Icon_16;
    w.view = itemView_.get();
    w.ownerWindow = [this] { return Handle(); };
    w.viewItems = PM_VIEWITEMS;
    // The item menu's launches go through the launch actions with the chosen show command.
    w.runSelected = [this](int show) { launch_->RunSelected(show); };
    w.inform = [this](const std::wstring& text) { kqMessageBox->ShowInformation(text); };
    w.setAsShownList = [this] { SetAsList2Click(); };
    // The editing entries join when the editing feature is made.
    w.showFileInfo = [this](const std::vector<std::wstring>& paths) { tools_->Form().ShowFilesInfo(paths); };
    w.showTimedTask = [this](const TCutData& row) { tools_->Form().ShowTimedTasks(row); };
    w.desktopFolder = [] { return ShellFolder(CSIDL_DESKTOPDIRECTORY); };
    w.sendToFolder = [] { return ShellFolder(CSIDL_SENDTO); };
    itemMenu_ = std::make_unique<itemmenu::ItemMenu>(std::move(w));
    // The item menu builds its own menu and plug-ins entry; the window keeps pointers to them.
    PM_FileList = itemMenu_->Menu();
    Plugins1 = itemMenu_->Plugins1;
}

// ============================================================== buttons

void TForm_Vantorel::Button_NewItemsClick() {
    // A form getter may return null, and the button then does nothing.
    if (TForm_New* f = NewListForm()) f->Show();
}
void TForm_Vantorel::Button_AddAppItemClick() {
    if (TForm_AddItem* f = AddItemForm()) f->ShowAddApp(itemView_->CurrentList());
}
void TForm_Vantorel::Button_AddWebItemClick() {
    if (TForm_AddItem* f = AddItemForm()) f->ShowAddWeb(itemView_->CurrentList());
}
void TForm_Vantorel::Button_AddDirItemClick() {
    if (TForm_AddItem* f = AddItemForm()) f->ShowAddDir(itemView_->CurrentList());
}
void TForm_Vantorel::Button_FindAppItemClick() {
    if (TForm_AddItem* f = AddItemForm()) f->ShowSuperAdd();
}

void TForm_Vantorel::Button_WindowSetClick() { SettingsDialog().ShowProgramSettings(); }

void TForm_Vantorel::Button_FBClick() { SettingsDialog().ShowFloatingSettings(); }

void TForm_Vantorel::Button_SkinsClick() {
    // Only .skn files are offered, starting in the Skin folder that KqUnits::GetFullPath resolves.
    OpenDialog->Filter = kSkinFilter;
    OpenDialog->InitialDir = KqUnits::GetFullPath(L"Skin\\");
    if (!OpenDialog->Execute(Handle())) return;
    std::wstring path = OpenDialog->FileName;
    std::wstring error;
    // A file that is no skin is reported and not remembered: the next
    // start would only fall back to the stored skin.
    if (!ui::LoadSkin(path, error)) {
        ShowWarning(error.empty() ? path : error);
        return;
    }
    cfg::Write(configIni_, cfg::SkinPath, path);
    SaveConfig();
}

void TForm_Vantorel::Button_RecClick() { tools_->Form().ShowRecycleBin(); }
void TForm_Vantorel::Button_LogsClick() { tools_->Form().ShowLogViewer(); }
void TForm_Vantorel::Button_SelectItemsClick() { tools_->Form().ShowShowListEditor(); }

void TForm_Vantorel::Button_INIBACKClick() {
    // A missing backup program gives a warning instead of starting anything.
    if (!StartOwnProgram(L"backup.exe")) ShowWarning(kBackupMissing);
}

void TForm_Vantorel::Button_ViewClick() {
    // The category menu opens at the mouse position.
    POINT p{};
    GetCursorPos(&p);
    PM_VIEWITEMS->Popup(p.x, p.y);
}

void TForm_Vantorel::Button_TimerTaskClick() { tools_->Form().ShowTimedTasks(); }

void TForm_Vantorel::Button_ShowEditPlugClick() { tools_->Form().ShowPluginEditor(); }
void TForm_Vantorel::Button_HomeClick() { OpenWebPage(HomePageUrl()); }
void TForm_Vantorel::Button_BreakClick() { OpenWebPage(FeedbackPageUrl()); }
void TForm_Vantorel::Button_AboutClick() {
    if (TForm_About* f = AboutForm()) f->ShowModal();
}
void TForm_Vantorel::Button_DemoClick() { OpenWebPage(DemoPageUrl()); }
// The help program's absence is not reported; StartOwnProgram's result is ignored here.
void TForm_Vantorel::Button_ChmClick() { StartOwnProgram(L"Help.exe"); }

void TForm_Vantorel::OpenWebPage(const std::wstring& url) {
    rt::ShellOpen({L"open", url, L"", L"", SW_SHOWNORMAL, nullptr});
}

bool TForm_Vantorel::StartOwnProgram(const wchar_t* fileName) {
    std::wstring path = KqUnits::GetFullPath(fileName);
    // Returns false without starting anything when the file is missing.
    if (!rt::FileExists(path)) return false;
    rt::ShellOpen({L"open", path, L"", L"", SW_SHOWNORMAL, nullptr});
    return true;
}

// Flips the roll-up state; the roll-up event then swaps the button image.
void TForm_Vantorel::SkinFormQuickButtons0Click() { SetRolledUp(!RolledUp()); }

void TForm_Vantorel::SkinFormChangeRollUpState() {
    // Quick button 1 alternates between the roll-up and rolled-up images.
    SetQuickButtonImage(1, QuickButtonAt(1).image == skin::kIconRollUp ? skin::kIconRolledUp : skin::kIconRollUp);
}

// Keeps each call's name in stubCalls_ and writes it to the debugger output.
void TForm_Vantorel::Stub(const wchar_t* name) {
    stubCalls_.emplace_back(name);
    OutputDebugStringW((std::wstring(L"Vantorel: not built yet: ") + name + L"\n").c_str());
}

}  // namespace vr
