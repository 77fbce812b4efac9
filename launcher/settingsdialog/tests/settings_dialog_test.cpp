/*
 * Runs the settings dialog against a temporary Config.ini. Open writes the file and opens the
 * ConfigStore; Load then reads the Settings with a faked start-with-Windows switch, ties a
 * SettingsKeeper to FakeHost, starts the watcher and only then builds TForm_Settings, so Open must
 * come before Load, and Load before any use of the form. Clicks go through BM_CLICK. Modal windows
 * and open dialogs take the answers queued in rt::ModalSeam and are recorded there. FakeHost
 * records each owner call as a string, so tests compare whole ordered call lists.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "kq_units.h"
#include "launcher/settings/config_ini.h"
#include "launcher/settings/load_settings.h"
#include "launcher/settings/vr_units_settings.h"
#include "launcher/settingsdialog/settings_unit.h"
#include "runtime/application.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/registry.h"
#include "runtime/text.h"
#include "ui/skinned.h"

namespace cfg = vr::cfg;

namespace {

// The owners the dialog and the settings reach (the hot-key registry, the
// floating client, the desktop watcher, the bar, the main window's caption):
// every call recorded, in order.
class FakeHost : public vr::DesktopWatcher,
                 public vr::RunBar,
                 public vr::FloatingControl,
                 public vr::hotkey_page::Registrar {
public:
    // The one Settings object: the keeper and the dialog both get its address, so a change made
    // through either shows in the other.
    vr::Settings settings;
    std::vector<std::wstring> calls;
    // What Register returns; a test sets it false to act out a hot key the system refuses.
    bool registerResult = true;
    // Called when the monitoring starts.
    std::function<void()> onStartMonitoring;

    // Records first and then runs the hook, so a test can inspect the settings and the form at the
    // moment the watcher starts.
    void StartMonitoring() override {
        calls.push_back(L"StartMonitoring");
        if (onStartMonitoring) onStartMonitoring();
    }
    // Recorded as "ExitMonitoring", not by the method's name; the expected call lists use that
    // string.
    void StopMonitoring() override { calls.push_back(L"ExitMonitoring"); }
    // Recorded as HXShowOrHide(1) or HXShowOrHide(0), the strings the tests compare against.
    void ShowRunBar(bool show) override { calls.push_back(show ? L"HXShowOrHide(1)" : L"HXShowOrHide(0)"); }
    bool Register(vr::HotKeyKind kind, const std::wstring& text) override {
        // The kind is written as its integer; the first entry of the hot-key list registers as
        // "Register0:" followed by the key text.
        calls.push_back(L"Register" + std::to_wstring(static_cast<int>(kind)) + L":" + text);
        return registerResult;
    }
    bool Unregister(vr::HotKeyKind kind) override {
        calls.push_back(L"Unregister" + std::to_wstring(static_cast<int>(kind)));
        return true;
    }
    // No window is made; only the path is recorded, and the null handle goes back to the caller.
    HWND LoadFloatingWindow(const std::wstring& path) override {
        calls.push_back(L"LoadFloating:" + path);
        return nullptr;
    }
    void UnloadFloatingWindow() override { calls.push_back(L"UnloadFloating"); }
    void SetFloatingAlpha(int v) override { calls.push_back(L"Alpha:" + std::to_wstring(v)); }
    void LoadFloatingImage(const std::wstring& p) override { calls.push_back(L"Image:" + p); }
};

// Creates an empty file, or empties an existing one. An ASSERT failure here returns from Touch
// alone, although gtest still marks the test failed.
void Touch(const std::wstring& file) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InitUi();
        // Any exception the application reports is collected; TearDown fails the test if there was
        // one.
        rt::Application::Instance().OnException = [this](const std::wstring& m) { errors.push_back(m); };
        folder = rt::MakeTempFolder(L"vrset");
        // The Config subfolder is made only when Open gets text, so an empty text leaves the file
        // and its folder missing.
        configFile = folder + L"Config\\Config.ini";
    }
    void TearDown() override {
        // The form goes first because its parts hold raw pointers to the store and the settings.
        // The keeper goes next because it holds the settings and the store, and the store goes
        // last.
        form.reset();
        keeper.reset();
        config.reset();
        // Clears the read-only mark that the failed-write test sets; otherwise the folder could
        // not be removed.
        SetFileAttributesW(configFile.c_str(), FILE_ATTRIBUTE_NORMAL);
        // Drops any queued answers and the show hook, so the next test starts with an empty seam.
        // Pending messages are processed before the folder is deleted.
        rt::ModalSeam::Disarm();
        ui::Form::SeamHook = nullptr;
        rt::Application::Instance().ProcessMessages();
        rt::RemoveTree(folder);
        // The ternary keeps front() from being called on an empty vector.
        EXPECT_TRUE(errors.empty()) << rt::ToUtf8(errors.empty() ? L"" : errors.front());
    }
    // Writes Config.ini and opens the store as the main window does; the
    // start-with-Windows switch is faked unless real is asked.
    void Open(const std::wstring& text, bool realAutoRun = false) {
        // With empty text nothing is written, which is how the missing-file case is set up.
        if (!text.empty()) {
            rt::ForceDirectories(folder + L"Config");
            // The text is converted with ToAnsi, so the file holds ANSI bytes, not UTF-16.
            ASSERT_TRUE(rt::WriteFileAtomic(configFile, rt::ToAnsi(text)));
        }
        config = std::make_unique<vr::ConfigStore>(configFile);
        // As the main window says them: a warning box.
        config->SetWarnings([](const std::wstring& t) { rt::WarningBox(nullptr, t); });
        realAutoRun_ = realAutoRun;
    }
    // What the launcher does: the settings read before any window, kept in
    // step with the file and the owners, the watcher started at the first
    // showing; `beforeDialog` runs then; the dialog is made when first shown.
    void Load(const std::function<void()>& beforeDialog = {}) {
        // The fake switch: "R" reads autoRunValue; an empty argument clears it and returns false;
        // any other argument sets it only while autoRunWritable is true and returns the new state.
        // For example, with autoRunWritable false and the value false, passing the program path
        // leaves it false and returns false.
        auto fakeSwitch = [this](const std::wstring& arg) {
            autoRunCalls.push_back(arg);
            if (arg == L"R") return autoRunValue;
            if (arg.empty()) autoRunValue = false;
            else if (autoRunWritable) autoRunValue = true;
            return autoRunValue && !arg.empty();
        };
        // Without the real switch, the load reads the state through fakeSwitch("R"), which is why
        // "R" is the first entry in autoRunCalls.
        if (realAutoRun_)
            host.settings = vr::LoadSettings(config->Ini());
        else
            host.settings = vr::LoadSettings(config->Ini(), [fakeSwitch] { return fakeSwitch(L"R"); });
        // FakeHost serves as each of the keeper's three owners.
        keeper = std::make_unique<vr::SettingsKeeper>(host.settings, *config,
                                                      vr::SettingsKeeper::Owners{&host, &host, &host});
        // Starts the watcher before any form exists, as the launcher does; the hook in the
        // load-order test checks that form is still null at this point.
        keeper->StartMonitoringIfOn();
        // Runs after the keeper is made but before the form, so anything withdrawn here is already
        // in the settings when the form fills its boxes.
        if (beforeDialog) beforeDialog();
        vr::SettingsDialogParts parts;
        parts.config = config.get();
        parts.settings = &host.settings;
        parts.hotKeys = &host;
        parts.floating = &host;
        // The caption change is recorded as "Title:" plus the text; mainWindow and
        // showHiddenFloating stay empty.
        parts.extendTitle = [this](const std::wstring& text) { host.calls.push_back(L"Title:" + text); };
        form = std::make_unique<vr::TForm_Settings>(std::move(parts));
        // Installed after construction, so later clicks on Check_AutoRun reach the fake and share
        // autoRunValue with the load.
        if (!realAutoRun_) form->AutoRunSwitch = fakeSwitch;
    }
    // Reads the disk file afresh on every call, unlike config->Ini(), which is in memory. Tests
    // use the difference to tell written changes from memory-only ones.
    rt::IniStore FileNow() const { return rt::IniStore(configFile); }
    bool FileExistsNow() const { return rt::FileExists(configFile); }
    // A user's click: the button's own message.
    static void Click(ui::Control& c) { SendMessageW(c.Handle(), BM_CLICK, 0, 0); }
    // Each message box becomes "caption|text"; open-dialog and form requests are skipped.
    std::vector<std::wstring> Messages() const {
        std::vector<std::wstring> out;
        for (const auto& r : rt::ModalSeam::Requests())
            if (r.kind == L"MessageBox") out.push_back(r.caption + L"|" + r.text);
        return out;
    }

    std::wstring folder, configFile;
    FakeHost host;
    std::unique_ptr<vr::ConfigStore> config;
    std::unique_ptr<vr::SettingsKeeper> keeper;
    std::unique_ptr<vr::TForm_Settings> form;
    bool realAutoRun_ = false;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> autoRunCalls;
    bool autoRunValue = false;
    bool autoRunWritable = true;
};

}  // namespace

TEST_F(SettingsDialogTest, MissingFileLoadsTheDefaultsAndWritesNothing) {
    // The faked registry says start-with-Windows is on, and the box must follow that, not the
    // file, which is missing.
    autoRunValue = true;
    Open(L"");
    Load();
    EXPECT_FALSE(form->Check_WindowSize->Checked());
    EXPECT_FALSE(form->Check_WindowLT->Checked());
    EXPECT_TRUE(form->Check_AutoRun->Checked());  // follows the registry
    for (ui::CheckBox* b : {form->Check_ExecuteAutoHide, form->Check_DbClick, form->Check_Monitor_Desktop,
                            form->Check_EnableRecycleBin, form->Check_WriteLog, form->Check_Update,
                            form->Check_EnabledHX, form->Check_FMOD, form->Check_FWindowLT, form->Check_SHOWFL})
        EXPECT_TRUE(b->Checked()) << rt::ToUtf8(b->Text());
    // 225 is the slider's top, which means transparency 0.
    EXPECT_EQ(form->Slider_FA->Position(), 225);
    EXPECT_EQ(form->Edit_FL->Text(), KqUnits::GetFullPath(L"Floating.dll"));
    EXPECT_EQ(host.settings.FloatingDllPath(), form->Edit_FL->Text());
    EXPECT_TRUE(rt::EndsWith(host.settings.DefaultBrowser(), L"\\Internet Explorer\\iexplore.exe"));
    EXPECT_EQ(form->Edit_Browse->Text(), host.settings.DefaultBrowser());
    EXPECT_EQ(form->Edit_WAVM->Text(), L"");
    // Filling the boxes runs no handler: only the monitoring start.
    EXPECT_EQ(host.calls, std::vector<std::wstring>{L"StartMonitoring"});
    EXPECT_FALSE(FileExistsNow());
}

// The settings are read whole, before the watcher starts and before any
// dialog exists.
TEST_F(SettingsDialogTest, LoadReadsEverySettingBeforeTheWatcherStarts) {
    // Two settings are off and monitoring is on, so the hook runs during Load.
    Open(L"[Settings]\r\nEnabledHX=0\r\nEnableRecycleBin=0\r\nMonitorDesktop=1\r\n");
    bool hxSet = false, recycleSet = false;
    host.onStartMonitoring = [&] {
        hxSet = !host.settings.On(vr::Flag::RunRecords);
        recycleSet = !host.settings.On(vr::Flag::EnableRecycleBin);
        EXPECT_FALSE(form);
        // At this point only the registry read has happened; the start-with-Windows state has not
        // been written.
        EXPECT_EQ(autoRunCalls, std::vector<std::wstring>{L"R"});
    };
    Load();
    EXPECT_TRUE(hxSet);
    EXPECT_TRUE(recycleSet);
    EXPECT_FALSE(form->Check_EnabledHX->Checked());
    EXPECT_FALSE(form->Check_EnableRecycleBin->Checked());
    EXPECT_EQ(host.calls, std::vector<std::wstring>{L"StartMonitoring"});
}

TEST_F(SettingsDialogTest, ValuesOfAnEditedFile) {
    std::wstring wavDir = folder + L"WAV\\";
    rt::ForceDirectories(wavDir);
    Touch(wavDir + L"menu.wav");
    std::wstring browser = folder + L"gone.exe";  // not there
    std::wstring oldCwd = rt::CurrentDirectory();
    // The current directory is the temp folder, so the relative WAV\menu.wav resolves to the file
    // touched there; it is put back right after Load.
    ASSERT_TRUE(rt::SetCurrentDirectoryPath(folder));
    // Edited values: "abc", an empty value and 5 all read as on; ABValue=60 gives slider
    // 225-60=165; FPATH is trimmed; a browser that is not on disk falls back to Internet Explorer;
    // a missing sound gives an empty field; MTWav stays relative.
    Open(L"[Settings]\r\nMonitorDesktop=0\r\nLog=abc\r\nCheckUpdate=\r\nWindowSize=5\r\nBrowser=" + browser +
         L"\r\nMenuWav=WAV\\menu.wav\r\nHCWav=WAV\\none.wav\r\nABValue=60\r\nFPATH=  D:\\x\\Floating.dll  \r\n"
         L"MTWav=relative.wav\r\nTitleEx=扩展\r\nShowFloating=0\r\n");
    Load();
    rt::SetCurrentDirectoryPath(oldCwd);
    EXPECT_TRUE(host.calls.empty());  // monitoring off
    EXPECT_TRUE(form->Check_WriteLog->Checked());
    EXPECT_TRUE(form->Check_Update->Checked());
    EXPECT_TRUE(form->Check_WindowSize->Checked());
    EXPECT_FALSE(form->Check_SHOWFL->Checked());
    EXPECT_TRUE(rt::EndsWith(form->Edit_Browse->Text(), L"\\Internet Explorer\\iexplore.exe"));
    EXPECT_TRUE(rt::SameText(form->Edit_WAVM->Text(), wavDir + L"menu.wav"));
    EXPECT_EQ(form->Edit_WAVS->Text(), L"");
    EXPECT_EQ(form->Slider_FA->Position(), 165);
    EXPECT_EQ(host.settings.FloatingDllPath(), L"D:\\x\\Floating.dll");
    EXPECT_EQ(form->Edit_FL->Text(), L"D:\\x\\Floating.dll");
    EXPECT_EQ(form->Edit_MNWAV->Text(), L"relative.wav");  // as stored
    EXPECT_EQ(host.settings.PromptSound(), L"relative.wav");
    EXPECT_EQ(form->Edit_TitleEx->Text(), L"扩展");
    // Loading did not rewrite the file: either it is untouched or it still holds the browser path
    // as written.
    EXPECT_FALSE(FileExistsNow() && FileNow().ReadString(L"Settings", L"Browser", L"") != browser);
}

TEST_F(SettingsDialogTest, AnUnopenedRunLogKeepsTheBoxOffAndDisabled) {
    Open(L"[Settings]\r\nLog=1\r\n");
    // The first showing could not open the log: withdrawn for this run,
    // as the launcher does, before any dialog.
    Load([this] { keeper->WithdrawForThisRun(vr::Flag::WriteLog); });
    EXPECT_FALSE(form->Check_WriteLog->Checked());
    EXPECT_FALSE(form->Check_WriteLog->Enabled());
    // Another box's click writes the whole file: the log keeps the user's
    // choice for the next start.
    Click(*form->Check_SHOWFL);
    // The click rewrote the file, but Log still holds the stored 1, not the withdrawn state.
    ASSERT_TRUE(FileExistsNow());
    EXPECT_EQ(FileNow().ReadString(L"Settings", L"Log", L""), L"1");
}

TEST_F(SettingsDialogTest, TheSettingsObjectMirrorsTheBoxesBothWays) {
    Open(L"[Settings]\r\nWindowSize=1\r\nLog=0\r\nShowFloating=0\r\nTitleEx=扩展\r\n");
    Load();
    using vr::Flag;
    EXPECT_TRUE(host.settings.On(Flag::WindowSize));
    EXPECT_FALSE(host.settings.On(Flag::WriteLog));
    EXPECT_FALSE(host.settings.On(Flag::ShowFloating));
    EXPECT_TRUE(host.settings.On(Flag::CheckUpdate));  // the default
    EXPECT_EQ(host.settings.TitleExtension(), L"扩展");
    // A user's click reaches the settings.
    Click(*form->Check_WriteLog);
    EXPECT_TRUE(host.settings.On(Flag::WriteLog));
    Click(*form->Check_SHOWFL);
    EXPECT_TRUE(host.settings.On(Flag::ShowFloating));
    // A box put back by its handler leaves the setting as the box shows it.
    autoRunWritable = false;
    rt::ModalSeam::Arm();
    Click(*form->Check_AutoRun);
    EXPECT_FALSE(form->Check_AutoRun->Checked());
    EXPECT_FALSE(host.settings.On(Flag::AutoRun));
    // A setting withdrawn by code: the box unticks through its own handler
    // (the key is written) and is disabled.
    host.calls.clear();
    // The withdrawal runs the box's handler, so the bar is hidden and EnabledHX=0 is written, and
    // then the box is disabled.
    host.settings.Withdraw(Flag::RunRecords);
    EXPECT_FALSE(form->Check_EnabledHX->Checked());
    EXPECT_FALSE(form->Check_EnabledHX->Enabled());
    EXPECT_EQ(host.calls, std::vector<std::wstring>{L"HXShowOrHide(0)"});
    EXPECT_FALSE(FileNow().ReadBool(L"Settings", L"EnabledHX", true));
}

// The whole round: the dialog opened modally, boxes clicked and fields
// filled as a user would, the file read back.
TEST_F(SettingsDialogTest, ChangesMadeInTheDialogReachTheFile) {
    // SkinPath and the ShowList section are keys the dialog does not own; they are there to check
    // that a rewrite keeps them.
    Open(L"[Settings]\r\nWindowSize=0\r\nDbClick=1\r\nSkinPath=C:\\s.skn\r\n[ShowList]\r\n常用=常用\r\n");
    Load();
    host.calls.clear();
    std::wstring wav = folder + L"pick.wav";
    std::wstring prompt = folder + L"prompt.wav";
    Touch(wav);
    // Runs when the form goes modal and acts as the user: four box clicks, two browse clicks and a
    // title save, then it closes the form.
    ui::Form::SeamHook = [&](ui::Form& f, const rt::ModalAnswer&) {
        EXPECT_EQ(&f, form.get());
        EXPECT_TRUE(form->Panel_Main->Visible());
        EXPECT_FALSE(form->Panel_FL->Visible());
        Click(*form->Check_WindowSize);
        Click(*form->Check_DbClick);
        Click(*form->Check_EnabledHX);
        Click(*form->Check_Monitor_Desktop);
        form->Edit_WAVM->BrowseButton().Click();
        form->Edit_MNWAV->BrowseButton().Click();
        form->Edit_TitleEx->SetText(L"工作");
        form->Button_SaveDiyTitle->Click();
        f.Close();
    };
    // Answers are used in order: mrOk for the form, then the first open dialog (Edit_WAVM) gets
    // wav and the second (Edit_MNWAV) gets prompt.
    rt::ModalSeam::Push(ui::mrOk);
    rt::ModalSeam::Push(IDOK, wav);
    rt::ModalSeam::Push(IDOK, prompt);
    form->ShowProgramSettings();
    EXPECT_EQ(form->Caption(), L"主程序设置");
    EXPECT_EQ(form->Panel_Main->Width(), ui::Scale(vr::TForm_Settings::kMainWidth));
    EXPECT_EQ(form->Panel_Main->Height(), ui::Scale(vr::TForm_Settings::kMainHeight));

    auto requests = rt::ModalSeam::Requests();
    // Three requests: the form, then the two open dialogs. The first dialog's recorded text is the
    // WAV folder where browsing starts.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].kind, L"OpenDialog");
    EXPECT_TRUE(rt::SameText(requests[1].text, KqUnits::GetFullPath(L"WAV\\")));

    // WindowSize and DbClick call no owner; EnabledHX hides the bar, MonitorDesktop stops the
    // watcher, and the saved title goes to the caption.
    EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"HXShowOrHide(0)", L"ExitMonitoring", L"Title:工作"}));
    rt::IniStore back = FileNow();
    EXPECT_EQ(back.ReadString(L"Settings", L"WindowSize", L""), L"1");
    EXPECT_EQ(back.ReadString(L"Settings", L"DbClick", L""), L"0");
    EXPECT_EQ(back.ReadString(L"Settings", L"EnabledHX", L""), L"0");
    EXPECT_EQ(back.ReadString(L"Settings", L"MonitorDesktop", L""), L"0");
    EXPECT_EQ(back.ReadString(L"Settings", L"MenuWav", L""), wav);
    EXPECT_EQ(back.ReadString(L"Settings", L"MTWav", L""), prompt);
    EXPECT_EQ(back.ReadString(L"Settings", L"TitleEx", L""), L"工作");
    // Keys the dialog does not own survive the rewrite.
    EXPECT_EQ(back.ReadString(L"Settings", L"SkinPath", L""), L"C:\\s.skn");
    EXPECT_EQ(back.ReadString(L"ShowList", L"常用", L""), L"常用");
    EXPECT_EQ(form->Edit_WAVM->Text(), wav);
    EXPECT_EQ(host.settings.PromptSound(), prompt);
    EXPECT_TRUE(form->Edit_MNWAV->EditBox().ReadOnly());  // only a chosen file is stored
}

TEST_F(SettingsDialogTest, CancelledBrowseAndEmptyTitleChangeNothing) {
    Open(L"[Settings]\r\nTitleEx=旧\r\n");
    Load();
    std::wstring before = form->Edit_Browse->Text();
    // 0 stands for a cancelled dialog, so the browser field keeps its text.
    rt::ModalSeam::Push(0);  // cancelled
    form->Edit_BrowseButtonClick();
    form->Edit_TitleEx->SetText(L"");
    form->Button_SaveDiyTitleClick();
    EXPECT_EQ(form->Edit_Browse->Text(), before);
    EXPECT_EQ(host.calls, std::vector<std::wstring>{L"StartMonitoring"});
    // The file is as the store writes the untouched text back: the empty title saved nothing.
    EXPECT_EQ(FileNow().GetText(), L"[Settings]\r\nTitleEx=旧\r\n\r\n");
}

TEST_F(SettingsDialogTest, BrowserChoiceSetsTheFieldTheKeyAndTheGlobal) {
    Open(L"");
    Load();
    std::wstring exe = folder + L"firefox.exe";
    Touch(exe);
    rt::ModalSeam::Push(IDOK, exe);
    form->Edit_BrowseButtonClick();
    // The seam records the filter handed to the dialog.
    EXPECT_EQ(ui::SeamDetail(), L"Exe  File|*.exe");
    EXPECT_EQ(form->Edit_Browse->Text(), exe);
    EXPECT_EQ(host.settings.DefaultBrowser(), exe);
    EXPECT_EQ(FileNow().ReadString(L"Settings", L"Browser", L""), exe);
}

TEST_F(SettingsDialogTest, BoxesSetInCodeAfterTheLoadActAsClicks) {
    Open(L"");
    Load();
    EXPECT_FALSE(FileExistsNow());  // showing the settings writes nothing
    host.calls.clear();
    // What the main window does when the floating bar fails.
    form->Check_EnabledHX->SetChecked(false);
    form->Check_EnabledHX->SetEnabled(false);
    EXPECT_EQ(host.calls, std::vector<std::wstring>{L"HXShowOrHide(0)"});
    EXPECT_EQ(FileNow().ReadString(L"Settings", L"EnabledHX", L""), L"0");
    form->Check_Monitor_Desktop->SetChecked(false);
    form->Check_Monitor_Desktop->SetChecked(true);
    // Unticking and reticking the watcher box stops and then restarts it, in that order.
    EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"HXShowOrHide(0)", L"ExitMonitoring", L"StartMonitoring"}));
}

// Every box and sound field of the dialog: one user action each, and the
// key and value the file then holds. Boxes start from their defaults, so a
// click writes the opposite value.
TEST_F(SettingsDialogTest, EveryBoxAndSoundFieldReachesItsKey) {
    Open(L"");
    Load();
    struct BoxCase {
        ui::CheckBox* box;
        const wchar_t* key;
    } boxes[] = {
        {form->Check_WindowSize, L"WindowSize"},
        {form->Check_WindowLT, L"WindowPosition"},
        {form->Check_ExecuteAutoHide, L"ExecuteAutoHide"},
        {form->Check_DbClick, L"DbClick"},
        {form->Check_Monitor_Desktop, L"MonitorDesktop"},
        {form->Check_EnableRecycleBin, L"EnableRecycleBin"},
        {form->Check_WriteLog, L"Log"},
        {form->Check_Update, L"CheckUpdate"},
        {form->Check_EnabledHX, L"EnabledHX"},
        {form->Check_FMOD, L"fsStayOnTop"},
        {form->Check_FWindowLT, L"RecordFloating_LT"},
        {form->Check_SHOWFL, L"ShowFloating"},
    };
    for (const auto& c : boxes) {
        SCOPED_TRACE(rt::ToUtf8(c.key));
        ASSERT_NE(c.box, nullptr);
        // A disabled box ignores BM_CLICK, so withdrawn boxes are enabled first.
        if (!c.box->Enabled()) c.box->SetEnabled(true);
        bool before = c.box->Checked();
        Click(*c.box);
        EXPECT_EQ(c.box->Checked(), !before);
        // From a default of on, one click writes "0" and the second writes "1"; the reverse holds
        // for boxes that start off.
        EXPECT_EQ(FileNow().ReadString(L"Settings", c.key, L"missing"), before ? L"0" : L"1");
        Click(*c.box);
        EXPECT_EQ(FileNow().ReadString(L"Settings", c.key, L"missing"), before ? L"1" : L"0");
    }

    struct SoundCase {
        ui::ButtonEdit* field;
        const wchar_t* key;
    } sounds[] = {
        {form->Edit_WAVM, L"MenuWav"},
        {form->Edit_WAVS, L"HCWav"},
        {form->Edit_MNWAV, L"MTWav"},
    };
    for (const auto& c : sounds) {
        SCOPED_TRACE(rt::ToUtf8(c.key));
        // Each file is named after its key, so a wrong key would show in the final reads.
        std::wstring wav = folder + c.key + L".wav";
        Touch(wav);
        rt::ModalSeam::Push(IDOK, wav);
        c.field->BrowseButton().Click();
        EXPECT_TRUE(rt::SameText(FileNow().ReadString(L"Settings", c.key, L""), wav));
        EXPECT_TRUE(rt::SameText(c.field->Text(), wav));
    }
    // each key of its own: no box or field wrote another's key
    rt::IniStore back = FileNow();
    EXPECT_TRUE(rt::SameText(back.ReadString(L"Settings", L"MenuWav", L""), folder + L"MenuWav.wav"));
    EXPECT_TRUE(rt::SameText(back.ReadString(L"Settings", L"HCWav", L""), folder + L"HCWav.wav"));
}

TEST_F(SettingsDialogTest, StartWithWindowsRewritesTheFileAndShowsTheRealState) {
    Open(L"");
    Load();
    autoRunCalls.clear();
    Click(*form->Check_AutoRun);
    EXPECT_TRUE(form->Check_AutoRun->Checked());
    ASSERT_GE(autoRunCalls.size(), 1u);
    // The switch gets the program's own path as its argument.
    EXPECT_EQ(autoRunCalls[0], rt::ModuleFileName());
    EXPECT_TRUE(FileExistsNow());  // rewritten though no key changed
    // The file is rewritten, yet no AutoRun key is stored: that state lives only with the switch.
    EXPECT_FALSE(FileNow().SectionExists(L"Settings") && FileNow().ValueExists(L"Settings", L"AutoRun"));

    // A refused write: the box goes back and the user is told.
    Click(*form->Check_AutoRun);
    EXPECT_FALSE(form->Check_AutoRun->Checked());
    autoRunWritable = false;
    rt::ModalSeam::Arm();
    // The third click, while writes are refused, ticks the box; the handler puts it back and warns
    // exactly once.
    Click(*form->Check_AutoRun);
    EXPECT_FALSE(form->Check_AutoRun->Checked());
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"警告|开机自运行设置失败."});
}

TEST_F(SettingsDialogTest, StartWithWindowsThroughTheRealRunKey) {
    rt::RegKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, vr::kAutoRunKey, true));
    // The user's value is saved and cleared first, and restored before any check, so a failing
    // expectation cannot leave the Run key changed.
    auto saved = key.ReadString(vr::kAutoRunValue);
    key.DeleteValue(vr::kAutoRunValue);
    Open(L"", true);
    Load();
    EXPECT_FALSE(form->Check_AutoRun->Checked());
    Click(*form->Check_AutoRun);
    auto value = key.ReadString(vr::kAutoRunValue);
    Click(*form->Check_AutoRun);
    bool goneAfter = !key.ValueExists(vr::kAutoRunValue);
    if (saved) key.WriteString(vr::kAutoRunValue, *saved);
    // The value written is the program path in double quotes; unticking removes the value
    // entirely.
    EXPECT_EQ(value, L"\"" + rt::ModuleFileName() + L"\"");
    EXPECT_TRUE(goneAfter);
}

// A box or a field the file refuses is said once and shows what the file
// holds: the box unticks again, the field keeps its text.
TEST_F(SettingsDialogTest, AFailedWriteIsSaidAndTheDialogShowsTheFile) {
    Open(L"[Settings]\r\nTitleEx=旧\r\n");
    Load();
    // A read-only file makes every store write fail.
    ASSERT_TRUE(SetFileAttributesW(configFile.c_str(), FILE_ATTRIBUTE_READONLY));
    rt::ModalSeam::Arm();
    Click(*form->Check_WindowSize);
    form->Edit_TitleEx->SetText(L"新");
    form->Button_SaveDiyTitleClick();
    // The box click and the title save each warn once with the same text, which names the file.
    EXPECT_EQ(Messages(), (std::vector<std::wstring>(2, L"警告|配置文件无法写入: " + configFile)));
    EXPECT_FALSE(form->Check_WindowSize->Checked());
    EXPECT_FALSE(host.settings.On(vr::Flag::WindowSize));
    EXPECT_EQ(host.settings.TitleExtension(), L"旧");
    EXPECT_EQ(host.calls, std::vector<std::wstring>{L"StartMonitoring"});  // no caption changed
    // Both the memory settings and the disk keep the old title.
    EXPECT_EQ(cfg::Read(FileNow(), cfg::TitleEx), L"旧");
}

TEST_F(SettingsDialogTest, HotKeysAreAddedAndDeletedInMemory) {
    Open(L"[Hotkey]\r\nRunfile=Ctrl+Alt+R\r\n");
    Load();
    // Armed so that every warning and notice is recorded, not shown.
    rt::ModalSeam::Arm();
    form->Button_SetHotkeyClick();  // nothing chosen
    // Item 1 has the stored Ctrl+Alt+R, so the edit shows it and the button switches to delete
    // (41); item 0 has none, so the edit clears and the button shows add (42).
    form->HotKeyType->SetItemIndex(1);
    form->HotKeyTypeChange();
    EXPECT_EQ(form->SETHOTKEY->Key(), 'R');
    EXPECT_EQ(form->SETHOTKEY->Modifiers(), HOTKEYF_CONTROL | HOTKEYF_ALT);
    EXPECT_EQ(form->SetHotkeyImage(), 41);
    form->HotKeyType->SetItemIndex(0);
    form->HotKeyTypeChange();
    EXPECT_EQ(form->SETHOTKEY->Key(), 0);
    EXPECT_EQ(form->SetHotkeyImage(), 42);
    form->Button_SetHotkeyClick();  // no key pressed
    form->SETHOTKEY->SetHotKey(VK_F12, HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT);
    host.registerResult = false;
    // The first attempt is refused and warns; the second registers and changes the button to
    // delete.
    form->Button_SetHotkeyClick();
    host.registerResult = true;
    form->Button_SetHotkeyClick();
    EXPECT_EQ(form->SetHotkeyImage(), 41);
    EXPECT_EQ(config->Ini().ReadString(L"Hotkey", L"SHWindow", L""), L"Shift+Ctrl+Alt+F12");
    // The hot key sits in the in-memory ini only; nothing reaches the disk.
    EXPECT_FALSE(FileExistsNow() && FileNow().ValueExists(L"Hotkey", L"SHWindow"));  // memory only
    form->Button_SetHotkeyClick();  // delete
    EXPECT_FALSE(config->Ini().ValueExists(L"Hotkey", L"SHWindow"));
    EXPECT_EQ(form->SETHOTKEY->Key(), 0);
    EXPECT_EQ(form->SetHotkeyImage(), 42);
    EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"StartMonitoring", L"Register0:Shift+Ctrl+Alt+F12",
                                                     L"Register0:Shift+Ctrl+Alt+F12", L"Unregister0"}));
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"警告|未选择设置热键项目", L"警告|未按下热键键值.",
                                                     L"警告|热键注册失败.", L"信息|热键注册成功.",
                                                     L"信息|删除热键成功."}));
}

// What the control paints off screen: how many pixels are mostly green,
// mostly red, or unlike the background.
struct Tints {
    // The green and red counts use a margin of 60: (40,160,40) counts as green, and grey
    // (200,200,200) counts as neither.
    int green = 0, red = 0;
    int drawn = 0;  // pixels unlike the top left corner's (the background)
};
// Paints the control's client area through WM_PRINTCLIENT into an off-screen bitmap, then counts
// every pixel with GetPixel; the top-left pixel is taken as the background.
Tints PaintedTints(ui::Control& c) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, c.Width(), c.Height());
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bmp);
    SendMessageW(c.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    Tints t;
    const COLORREF back = GetPixel(dc, 0, 0);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            COLORREF px = GetPixel(dc, x, y);
            int r = GetRValue(px), g = GetGValue(px), b = GetBValue(px);
            if (g > r + 60 && g > b + 60) ++t.green;
            if (r > g + 60 && r > b + 60) ++t.red;
            if (px != back) ++t.drawn;
        }
    // The old object is selected back before the bitmap is deleted, because a bitmap still
    // selected into a DC cannot be deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return t;
}

TEST_F(SettingsDialogTest, HotKeyButtonShowsTheAddOrDeletePicture) {
    Open(L"[Hotkey]\r\nRunfile=Ctrl+Alt+R\r\n");
    Load();
    // Add: the skin's white plus on green.
    EXPECT_EQ(form->Button_SetHotkey->ImageIndex(), 42);
    Tints add = PaintedTints(*form->Button_SetHotkey);
    // The add picture must show some green and no red; the delete picture is the reverse.
    EXPECT_GT(add.green, 20);
    EXPECT_EQ(add.red, 0);
    // A stored hot key shown: delete, the white cross on red.
    form->HotKeyType->SetItemIndex(1);
    form->HotKeyTypeChange();
    EXPECT_EQ(form->Button_SetHotkey->ImageIndex(), 41);
    Tints del = PaintedTints(*form->Button_SetHotkey);
    EXPECT_GT(del.red, 20);
    EXPECT_EQ(del.green, 0);
    // The title button beside shows its picture too.
    EXPECT_GT(PaintedTints(*form->Button_SaveDiyTitle).drawn, 20);
}

TEST_F(SettingsDialogTest, FloatingPanelSliderBoxesAndReset) {
    // ABValue=10 is stored transparency; IMAGEPATH, FLeft, FTop and fsStayOnTop=0 are there for
    // the reset to clear.
    Open(L"[Settings]\r\nABValue=10\r\nIMAGEPATH=C:\\p.png\r\nFLeft=5\r\nFTop=6\r\nfsStayOnTop=0\r\n");
    Load();
    host.calls.clear();
    // Position 0 means transparency 225. The in-memory store has it at once; the disk keeps 10
    // until the mouse is released.
    form->Slider_FA->SetPosition(0);
    EXPECT_EQ(config->Ini().ReadInteger(L"Settings", L"ABValue", -1), 225);
    EXPECT_EQ(FileNow().ReadInteger(L"Settings", L"ABValue", -1), 10);  // until the mouse lets go
    form->Slider_FAMouseUp();
    EXPECT_EQ(FileNow().ReadInteger(L"Settings", L"ABValue", -1), 225);
    form->Check_SHOWFL->SetChecked(false);
    EXPECT_EQ(FileNow().ReadString(L"Settings", L"ShowFloating", L""), L"0");
    form->Button_ReFlClick();
    // The three calls made by the slider, the box and the reset, in order; the picture reloads as
    // KQLOGO.
    EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"Alpha:225", L"UnloadFloating", L"Image:KQLOGO"}));
    rt::IniStore back = FileNow();
    // The reset removes these keys and writes fsStayOnTop and ShowFloating back as 1.
    for (const wchar_t* gone : {L"IMAGEPATH", L"ABValue", L"FLeft", L"FTop", L"RecordFloating_LT"})
        EXPECT_FALSE(back.ValueExists(L"Settings", gone)) << rt::ToUtf8(gone);
    EXPECT_EQ(back.ReadString(L"Settings", L"fsStayOnTop", L""), L"1");
    EXPECT_EQ(back.ReadString(L"Settings", L"ShowFloating", L""), L"1");
    EXPECT_EQ(form->Edit_FIMG->Text(), L"");
}

TEST_F(SettingsDialogTest, ChoosingALibraryReloadsItAndShowsTheFloatingPanel) {
    Open(L"");
    Load();
    host.calls.clear();
    // Runs while the floating panel is modal: the program panel is hidden and the library browse
    // is clicked.
    ui::Form::SeamHook = [&](ui::Form& f, const rt::ModalAnswer&) {
        EXPECT_TRUE(form->Panel_FL->Visible());
        EXPECT_FALSE(form->Panel_Main->Visible());
        form->Edit_FL->BrowseButton().Click();
        f.Close();
    };
    rt::ModalSeam::Push(ui::mrOk);
    // The chosen library does not exist on disk; the test checks only the unload, the load and the
    // stored path.
    rt::ModalSeam::Push(IDOK, L"E:\\lib\\Floating2.dll");
    form->ShowFloatingSettings();
    EXPECT_EQ(form->Caption(), L"悬浮窗设置");
    EXPECT_EQ(form->Panel_FL->Height(), ui::Scale(vr::TForm_Settings::kFloatingHeight));
    // The old library is unloaded before the new path is loaded.
    EXPECT_EQ(host.calls, (std::vector<std::wstring>{L"UnloadFloating", L"LoadFloating:E:\\lib\\Floating2.dll"}));
    EXPECT_EQ(FileNow().ReadString(L"Settings", L"FPATH", L""), L"E:\\lib\\Floating2.dll");
}

namespace {

// Every place on the caption band that answers as a caption button.
std::vector<ui::SkinnedForm::Hit> CaptionButtons(const ui::SkinnedForm& form) {
    // Scans the middle row of the caption band pixel by pixel and records each run of button hits
    // once. A close button 20 pixels wide gives a single Close entry; plain caption and no-hit
    // points are skipped.
    std::vector<ui::SkinnedForm::Hit> found;
    RECT band = form.CaptionRect();
    const LONG y = (band.top + band.bottom) / 2;
    for (LONG x = band.left; x < band.right; ++x) {
        ui::SkinnedForm::Hit h = form.HitTest(POINT{x, y});
        if (h != ui::SkinnedForm::Hit::Caption && h != ui::SkinnedForm::Hit::None &&
            (found.empty() || found.back() != h))
            found.push_back(h);
    }
    return found;
}

}  // namespace

// Both panels show in the skinned frame the other dialogs wear: no system
// caption or border, the skin's caption with a close button alone, and the
// panel at its design size inside the frame.
TEST_F(SettingsDialogTest, BothPanelsShowInTheSkinnedFrameWithACloseButtonOnly) {
    Open(L"");
    Load();
    auto* skinned = dynamic_cast<ui::SkinnedForm*>(form.get());
    ASSERT_NE(skinned, nullptr) << "the plain Windows frame";
    const LONG style = GetWindowLongW(form->Handle(), GWL_STYLE);
    // The frame comes from the skin, so the window carries no system caption and no sizing border.
    EXPECT_EQ(style & WS_CAPTION, 0);
    EXPECT_EQ(style & WS_THICKFRAME, 0);
    struct Case {
        void (vr::TForm_Settings::*show)();
        ui::Panel* vr::TForm_Settings::*panel;
        const wchar_t* caption;
        int width, height;
    } cases[] = {
        {&vr::TForm_Settings::ShowProgramSettings, &vr::TForm_Settings::Panel_Main, L"主程序设置",
         vr::TForm_Settings::kMainWidth, vr::TForm_Settings::kMainHeight},
        {&vr::TForm_Settings::ShowFloatingSettings, &vr::TForm_Settings::Panel_FL, L"悬浮窗设置",
         vr::TForm_Settings::kFloatingWidth, vr::TForm_Settings::kFloatingHeight},
        {&vr::TForm_Settings::ShowProgramSettings, &vr::TForm_Settings::Panel_Main, L"主程序设置",
         vr::TForm_Settings::kMainWidth, vr::TForm_Settings::kMainHeight},
    };
    for (const Case& c : cases) {
        // IDCANCEL closes each modal showing at once, so the checks run on the panel it left
        // visible.
        rt::ModalSeam::Push(IDCANCEL);
        (form.get()->*c.show)();
        SCOPED_TRACE(rt::ToUtf8(c.caption));
        EXPECT_EQ(form->Caption(), c.caption);
        ui::Panel& panel = *(form.get()->*c.panel);
        ASSERT_TRUE(panel.Visible());
        const RECT content = skinned->ContentRect();
        EXPECT_EQ(content.right - content.left, ui::Scale(c.width));
        EXPECT_EQ(content.bottom - content.top, ui::Scale(c.height));
        const RECT at = panel.BoundsRect();
        // The visible panel fills the skin's content rectangle exactly, at the scaled design size.
        EXPECT_TRUE(EqualRect(&at, &content)) << at.left << "," << at.top << " " << at.right << "," << at.bottom;
        EXPECT_EQ(CaptionButtons(*skinned), std::vector<ui::SkinnedForm::Hit>{ui::SkinnedForm::Hit::Close});
    }
}
