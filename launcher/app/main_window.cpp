#include "launcher/app/main_window.h"

#include "kq_nvcp.h"
#include "launcher/app/command_actions.h"
#include "launcher/app/feature_wiring.h"
#include "launcher/settings/config_ini.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/startup_trace.h"
#include "skin/icon_index.h"
#include "skin/icons.h"
#include "ui/dialogs.h"

namespace vr {

TForm_Vantorel* Form_Vantorel = nullptr;

namespace {

// The warning box owned by the application window.
void ShowWarning(std::wstring_view text) {
    rt::WarningBox(rt::Application::Instance().Handle(), std::wstring(text));
}

}  // namespace

// ============================================================== creation

std::wstring TForm_Vantorel::DefaultConfigFolder() { return rt::ProgramFolder() + L"Config\\"; }

StartConfig::StartConfig(const std::wstring& configFile)
    : config_(configFile), settings_(LoadSettings(config_.Ini())) {}

TForm_Vantorel::TForm_Vantorel(std::wstring configFolder)
    : StartConfig(rt::IncludeTrailingBackslash(configFolder) + L"Config.ini"),
      ui::SkinnedForm(L"TForm_Vantorel"),
      configFolder_(rt::IncludeTrailingBackslash(configFolder)),
      commandQueue_(std::make_unique<CommandQueue>([this] { return ModalWindowOpen(Handle()); })),
      warnings_(&ShowWarning) {
    // The shell pumps messages while the controls are built: every input
    // that arrives from now on waits until the window is ready.
    constructionHold_.emplace(*commandQueue_);
    try {
        MakeParts();
    } catch (...) {
        ForgetHeldInputs();
        throw;
    }
    built_ = true;
    if (!Form_Vantorel) Form_Vantorel = this;
    // What waited runs from the message loop, never inside the constructor.
    PostMessageW(Handle(), kReadyMessage, 0, 0);
}

// Each part is handed those made before it.
void TForm_Vantorel::MakeParts() {
    Name = L"Form_Vantorel";
    // Over the window the user works in (the settings dialog, the tools
    // window), else over the application's.
    config_.SetWarnings([](const std::wstring& text) {
        HWND active = GetActiveWindow();
        rt::WarningBox(active ? active : rt::Application::Instance().Handle(), text);
    });
    SetText(kCaption);
    // A fixed frame without system buttons: hiding goes through quick
    // button 0, ending through the tray menu.
    ShowClose = false;
    ShowMinimize = false;
    Position = ui::FormPosition::Default;
    HICON big = skin::LoadAppIcon(32), small = skin::LoadAppIcon(16);
    if (big || small) SetIcon(big, small);
    rt::StartupMark(L"  made: window and icons");
    layout_.BuildImages(*this);
    rt::StartupMark(L"  made: skin image lists");
    messages_ = new KqNVCp::TkqMessageBox(this);
    openDialog_ = new ui::OpenDialog(this);
    rt::StartupMark(L"  made: message box, open dialog");
    AddQuickButtons();
    rt::StartupMark(L"  made: quick buttons");
    layout_.Build(*this, commandTable_);
    rt::StartupMark(L"  made: ribbon, menus, bars, panels");
    SetContentSize(ui::Scale(chrome::MainLayout::kClientWidth), ui::Scale(chrome::MainLayout::kClientHeight));

    // The tray icon shows once the window is painted; its menu and its
    // double-click wait with the other inputs.
    tray_ = std::make_unique<chrome::Tray>(*this, layout_.Icon_16, commandTable_, [this] {
        commandQueue_->Take([this] { commandTable_.Run(kCmdHideOrShow); });
    });
    tray_->HoldMenu(true);
    commandQueue_->OnHoldChanged = [this](bool held) { tray_->HoldMenu(held); };
    rt::StartupMark(L"  made: tray");

    // The item store and what shows it. Page clicks and tab clicks choose a
    // list in the item view.
    store_ = app::MakeStore(configFolder_, settings_, warnings_);
    itemView_ = app::MakeItemView(*store_, settings_, layout_);
    rt::StartupMark(L"  made: store and item view");
    layout_.BuildCategoryMenu(*this, *itemView_);
    pages_ = std::make_unique<pages::CategoryPages>(layout_.PageBoxes(), layout_.Icon_32, *itemView_);
    tabs_ = std::make_unique<pages::ListTabs>(*layout_.HeaderControl, this, *itemView_);
    pages_->OnListChosen = [this](unsigned kind, const std::wstring& list) {
        tabs_->Add(list);
        itemView_->ChooseList(list, kind, settings_.MenuSound());
    };
    tabs_->OnListChosen = [this](const std::wstring& list) { itemView_->ChooseList(list, 0, settings_.TabSound()); };
    // A file another program held at start: once it reads, the pages show
    // what it holds.
    store_->OnReloaded = [this] { pages_->Build(); };
    rt::StartupMark(L"  made: category menu, pages, tabs");
    search_ = app::MakeSearchPanel(layout_, *itemView_, &ShowWarning, *messages_);
    rt::StartupMark(L"  made: search panel");

    // Launching; the run log joins once the tools feature that owns it exists.
    launcher_ = std::make_unique<launching::Launcher>(nullptr, &companions_);
    launch_ = app::MakeLaunchActions(layout_, *launcher_, settings_, *itemView_, *tray_);

    // FormCreate: the hot keys; the settings' owners.
    hotKeys_ = app::MakeHotKeys(config_.Ini(), Handle());
    companions_.SetWatchEdit(layout_.Edit_Path_ML->Handle());
    // A changed setting reaches its owner and Config.ini, whoever changed it.
    SettingsKeeper::Owners owners{&companions_, &companions_, &floating_};
    keeper_ = std::make_unique<SettingsKeeper>(settings_, config_, owners);
    rt::StartupMark(L"  made: launching, hot keys, settings keeper");

    // The tools with the run log; its window, made at its first use, asks
    // for the parts (all made by then: only a command or a menu opens it).
    tools_ = app::MakeTools({*store_, settings_, *keeper_, *tray_, *launch_, *pages_,
                             [this](TForm_Process& form) { app::WireToolsWindow(form, *parts_); }});
    SetRunLog(nullptr);  // launching and the pages write VrLog.db too
    rt::StartupMark(L"  made: tools");
    auto runLog = [this]() -> RunLog& { return *runLog_; };
    app::ShownLists shownLists{config_, runLog};
    itemMenu_ = app::MakeItemMenu({*this, layout_, *itemView_, *launch_, *messages_, *tools_, shownLists});
    view_ = app::MakeViewOptions(*this, layout_, config_, *tabs_);
    // Each file picker has its own dialog, so that none proposes another's
    // last file; openDialog_ is the skin chooser's.
    editing_ = app::MakeEditing({*this, layout_, *store_, *itemView_, *pages_, *tabs_, *itemMenu_, *tools_,
                                 *new ui::OpenDialog(this), *messages_, warnings_, shownLists});
    plugins_ = app::MakePlugins(
        {layout_, config_, *itemView_, *itemMenu_, *new ui::OpenDialog(this), *messages_, runLog});
    prompt_ = app::MakePrompt(settings_, *tools_);
    rt::StartupMark(L"  made: item menu, view, editing, plug-ins, prompt");

    // Every part exists: what reaches them is bound now.
    parts_ = std::make_unique<MainParts>(MainParts{
        *this, config_, settings_, &ShowWarning, [this]() -> TForm_Settings& { return SettingsDialog(); },
        runLog, *layout_.Ribbon, *openDialog_, *messages_, *layout_.PM_VIEWITEMS, *layout_.Edit_Path_ML,
        *commandQueue_, *tray_, *store_, *itemView_, *pages_, *tabs_, *launcher_, *launch_, *hotKeys_, *keeper_,
        *tools_, *itemMenu_, *view_, *editing_, *plugins_, *prompt_, floating_, companions_});
    dialogHost_ = std::make_unique<app::MainDialogHost>(*parts_, commandTable_);
    steps_ = std::make_unique<app::MainSteps>(*parts_);
    lifecycle_ = std::make_unique<app::Lifecycle>(*commandQueue_, *steps_);
    app::BindCommandCodes(*commandQueue_, *parts_, *lifecycle_);
    app::BindCommands(commandTable_, *parts_, *lifecycle_);
    // A step that fails is reported; the window goes on without it.
    OnFirstShow = [this](ui::Form&) { rt::GuardedVoid([this] { lifecycle_->FirstShowing(); }); };
    // No close request ends the launcher: it goes to the tray.
    OnCloseQuery = [this](ui::Form&, bool& canClose) {
        canClose = false;
        ToggleMainWindow();
    };
}

// What waits and never ran goes with the window: nothing runs into a window
// being taken apart.
void TForm_Vantorel::ForgetHeldInputs() {
    commandQueue_->OnHoldChanged = nullptr;
    commandQueue_->DropHeld();
    constructionHold_.reset();
}

TForm_Vantorel::~TForm_Vantorel() {
    if (Form_Vantorel == this) Form_Vantorel = nullptr;
    ForgetHeldInputs();
    lifecycle_.reset();
    // The dialog reaches the registry, the floating client and the settings.
    settingsDialog_.reset();
    itemView_.reset();
    // The registrations and atom references go while the window still exists.
    hotKeys_.reset();
    DestroyComponents();
}

void TForm_Vantorel::AddQuickButtons() {
    AddQuickButton({skin::kIconMinToTray, L"最小化到托盘.", true,
                    [this](ui::SkinnedForm&, int) { commandTable_.Run(kCmdHideOrShow); }});
    // SkinFormQuickButtons0Click and SkinFormChangeRollUpState.
    AddQuickButton(
        {skin::kIconRollUp, L"卷起 | 还原", true, [this](ui::SkinnedForm&, int) { SetRolledUp(!RolledUp()); }});
    OnRollUp = [this](ui::SkinnedForm&, bool) {
        SetQuickButtonImage(1, QuickButtonAt(1).image == skin::kIconRollUp ? skin::kIconRolledUp : skin::kIconRollUp);
    };
}

void TForm_Vantorel::SetRunLog(RunLog* log) {
    runLog_ = log ? log : &tools_->StoreLog();
    launcher_->SetRunLog(runLog_);
    itemView_->SetRunLog(runLog_);
    pages_->SetRunLog(runLog_);
}

TForm_Settings& TForm_Vantorel::SettingsDialog() {
    if (!settingsDialog_) settingsDialog_ = app::MakeSettingsDialog(*parts_);
    return *settingsDialog_;
}

void TForm_Vantorel::BecomeReady() {
    if (ready_) return;
    ready_ = true;
    lifecycle_->StartTimers();
    // The inputs held since the window's creation run now, in their order
    // (or at the end of a first showing under way).
    constructionHold_.reset();
}

// ============================================================== window messages

LRESULT TForm_Vantorel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case kReadyMessage:
            if (built_) BecomeReady();
            return 0;
        case WM_USERPRO: commandQueue_->Receive(wp, lp); return 0;
        case WM_QUERYENDSESSION:
            commandQueue_->Take([this] { lifecycle_->Exit(); });
            return TRUE;
        case WM_ENDSESSION:
            // The session ends when this returns: an exit still waiting runs
            // now. A window still being made has nothing to keep yet.
            if (wp && built_) lifecycle_->Exit();
            return 0;
        case WM_HOTKEY: commandQueue_->Take([this, wp] { app::RunHotKey(*parts_, wp); }); return 0;
        case WM_COMMAND:
            // The ribbon, its side buttons, the tray menu and the editing
            // entries by their fixed ids, also from outside.
            if (commandTable_.Takes(wp, lp)) {
                commandQueue_->Take([this, wp, lp] { commandTable_.Dispatch(wp, lp); });
                return 0;
            }
            break;
        case WM_PAINT: {
            LRESULT r = ui::SkinnedForm::WndProc(msg, wp, lp);
            // FormPaint: the icons keep their arrangement.
            if (layout_.FileList && layout_.FileList->Handle())
                PostMessageW(layout_.FileList->Handle(), LVM_ARRANGE, LVA_DEFAULT, 0);
            return r;
        }
    }
    return ui::SkinnedForm::WndProc(msg, wp, lp);
}

}  // namespace vr
