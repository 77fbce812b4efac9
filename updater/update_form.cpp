/*
 * Builds the updater window and drives one update run from it. FormCreate reads the install
 * record, fetches the version file, refuses an update that CheckBeforeOffer rejects, asks the user
 * and closes the launcher; a false result means nothing is to be done. The button runs
 * kqThreadExecute through kqThread, which downloads and installs with the update_flow and package
 * functions and sends control changes through Application::Synchronize. Shared flags order the
 * run: running_ blocks a second click, idle_ and running_ together block closing, and
 * launcherClosed_ decides whether a failure ends with the offer to start the launcher again.
 */
#include "updater/update_form.h"

#include <shlwapi.h>

#include "contracts/launcher_window.h"
#include "contracts/install_record.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/server.h"
#include "runtime/shell_seam.h"
#include "runtime/test_hooks.h"
#include "runtime/text.h"
#include "ui/skinned.h"
#include "updater/package.h"

namespace upd {

// Points at the live form: set by the constructor, and cleared by the destructor only while it
// still names that form.
TForm_Update* Form_Update = nullptr;

namespace {

bool IsLoopbackAddress(const std::wstring& url) {
    std::wstring host = HostOf(url);
    return host == L"127.0.0.1" || host == L"localhost" || host == L"[::1]";
}

ui::Font UiFont(bool bold = false) {
    ui::Font f;
    f.name = L"Tahoma";
    f.size = 8;
    f.bold = bold;
    return f;
}

// Bounds are in 96-DPI pixels; the constructor's ScaleChildren calls scale them afterwards.
ui::GradientPanel* CurvedPanel(ui::Control* parent, int x, int y, int w, int h) {
    auto* p = new ui::GradientPanel(parent);
    p->StartColor = RGB(255, 255, 255);
    p->EndColor = RGB(232, 240, 250);
    p->BorderColor = RGB(170, 190, 215);
    p->Radius = 8;
    p->ShowCaption = false;
    p->SetBounds(x, y, w, h);
    return p;
}

}  // namespace

UpdaterSettings ProgramSettings() {
    UpdaterSettings s;
    s.serverUrl = rt::kMakerServer;
    // A tested copy's hook, and only a server on this machine.
    const std::wstring test = rt::TestHookText(rt::TestHook::UpdateServer);
    // A hook naming any other host is ignored, and the maker's server stays.
    if (!test.empty() && IsLoopbackAddress(test)) s.serverUrl = rt::ExcludeTrailingBackslash(test);
    s.recordKey = vr::kInstallKey;
    s.localCopy = rt::ProgramFolder() + L"VrUpdate.upd";
    s.selfPath = rt::ModuleFileName();
    s.packagePage = rt::MakerServerUrl(L"/download.html");
    return s;
}

TForm_Update::TForm_Update(UpdaterSettings settings) : ui::Form(L"TForm_Update"), settings_(std::move(settings)) {
    Form_Update = this;
    SetCaption(L"软件更新");
    SetBorderStyle(ui::BorderStyle::Single);
    SetBorderIcons(true, false, false);
    Position = ui::FormPosition::ScreenCenter;
    SetFont(UiFont());
    SetColor(RGB(255, 255, 255));
    // Laid out below in 96-DPI pixels: the window grows with the screen, as
    // its font does.
    SetClientSize(ui::Scale(281), ui::Scale(281));
    TerminateOnClose = true;

    Panel_1 = CurvedPanel(this, 8, 8, 265, 75);
    Label_Installed = new ui::Label(Panel_1);
    Label_Installed->SetFont(UiFont(true));
    Label_Installed->SetBounds(8, 3, 200, 14);
    Label_Installed->SetText(L"Kq-Vantorel 当前安装...");
    VrInfo = new TkqLabelText(Panel_1);
    VrInfo->SetFont(UiFont());
    VrInfo->SetAutoSize(false);
    VrInfo->SetBounds(8, 25, 249, 40);

    Panel_2 = CurvedPanel(this, 8, 89, 265, 130);
    Label_Notes = new ui::Label(Panel_2);
    Label_Notes->SetFont(UiFont(true));
    Label_Notes->SetBounds(8, 3, 200, 14);
    Label_Notes->SetText(L"更新信息");
    UpdataInfo = new TkqLabelText(Panel_2);
    UpdataInfo->SetFont(UiFont());
    UpdataInfo->SetAutoSize(false);
    UpdataInfo->SetBounds(8, 25, 249, 95);

    Button_Updata = new ui::GlassButton(this, L"开始更新");
    Button_Updata->SetBounds(8, 225, 60, 23);
    Button_Updata->OnClick = [this](ui::Control&) { Button_UpdataClick(); };
    // The caption is painted; the window text names the button for
    // accessibility tools and for driving it by message.
    if (Button_Updata->Handle()) SetWindowTextW(Button_Updata->Handle(), L"开始更新");

    Panel_Updata_Info = new ui::Panel(this);
    Panel_Updata_Info->SetBevel(ui::BevelStyle::Lowered);
    Panel_Updata_Info->SetColor(RGB(255, 255, 255));
    Panel_Updata_Info->SetBounds(74, 228, 133, 17);

    Lab_DownLoadUpdtaPack = new TkqLabelLink(this);
    Lab_DownLoadUpdtaPack->SetText(L"下载安装包");
    Lab_DownLoadUpdtaPack->SetLinkType(TyURL);
    Lab_DownLoadUpdtaPack->SetFontSize(8);
    Lab_DownLoadUpdtaPack->SetFontColor(RGB(0, 128, 255));
    Lab_DownLoadUpdtaPack->SetEnterFontColor(RGB(244, 11, 116));
    Lab_DownLoadUpdtaPack->SetLink(settings_.packagePage);
    Lab_DownLoadUpdtaPack->SetBounds(213, 229, 60, 14);

    UpdateProgress = new ui::ProgressBar(this);
    UpdateProgress->SetBounds(8, 256, 265, 17);
    // Runs after every child exists; each call scales the children of the control it is given, the
    // two panels' contents first and then the form's own controls.
    ui::ScaleChildren(*Panel_1);
    ui::ScaleChildren(*Panel_2);
    ui::ScaleChildren(*this);

    kqThread = new KqNVCp::TkqThread(this);
    kqThread->OnExecute = [this](rt::TObject*) { kqThreadExecute(); };
    kqMessageBox = new KqNVCp::TkqMessageBox(this);
    kqMessageBox->MessageLanguage = KqNVCp::MlChinese;

    OnCloseQuery = [this](ui::Form&, bool& canClose) { FormCloseQuery(canClose); };
}

TForm_Update::~TForm_Update() {
    // Stops a transfer still running before the form's members go away.
    http_.Abort();
    if (Form_Update == this) Form_Update = nullptr;
}

bool TForm_Update::FormCreate() {
    std::optional<InstallInfo> install = ReadInstallInfo(settings_.recordRoot, settings_.recordKey);
    // False here and below tells the caller nothing is to be done; only the path through the
    // user's yes returns true.
    if (!install || install->text.empty()) return false;
    install_ = *install;
    VrInfo->SetText(install_.text);
    FitInstalledLines();

    CheckResult check = CheckForUpdate(http_, settings_.serverUrl, settings_.localCopy, install_.installedVersion);
    info_ = check.info;
    UpdataInfo->SetText(info_.notes);
    if (!check.offer) return false;
    // An update that cannot be installed is not offered: the launcher keeps
    // running and the user learns why.
    DownloadResult before = CheckBeforeOffer(info_, settings_.serverUrl, install_.installFolder);
    if (!before.ok()) {
        kqMessageBox->ShowWarning(std::wstring(text::kCannotUpdate) + L"\r\n" + DownloadFailureText(before));
        return false;
    }
    if (!kqMessageBox->Ask(text::kOffer)) return false;
    // Reached only after the user agreed, since the launcher's files are about to be replaced.
    CloseLauncher();
    return true;
}

// A long installation path is shortened in its middle to the width of its
// label, which has no room for a wrapped line; the record is untouched.
void TForm_Update::FitInstalledLines() {
    std::vector<std::wstring> lines = VrInfo->Lines();
    HDC dc = GetDC(nullptr);
    // PathCompactPathW measures with the font selected into the DC, so the label's font goes into
    // the screen DC and is taken out again before release.
    HGDIOBJ old = SelectObject(dc, VrInfo->GetFont().Handle());
    bool changed = false;
    for (std::wstring& line : lines) {
        // Lines of MAX_PATH characters or more are left as they are: the buffer must also hold the
        // terminator, which its zeroing supplies after copy.
        if (line.empty() || line.size() >= MAX_PATH) continue;
        wchar_t buffer[MAX_PATH] = {};
        line.copy(buffer, line.size());
        // Replaces the path's middle with an ellipsis to fit the label's width in pixels; the
        // label is reset only if some line actually changed.
        if (PathCompactPathW(dc, buffer, static_cast<UINT>(VrInfo->Width())) && line != buffer) {
            line = buffer;
            changed = true;
        }
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (changed) VrInfo->SetLines(lines);
}

void TForm_Update::CloseLauncher() {
    HWND main = FindWindowW(vr::kMainWindowClass, nullptr);
    if (!main) return;
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    // The process is opened before the exit message, so it can still be waited on after it ends;
    // the updater never waits on its own process.
    HANDLE process = pid && pid != GetCurrentProcessId() ? OpenProcess(SYNCHRONIZE, FALSE, pid) : nullptr;
    vr::NotifyMainWindow(vr::UP_EXIT);
    // Set even when the process could not be opened, so a later failure offers to start the
    // launcher again.
    launcherClosed_ = true;
    // Its files are replaced next: wait until it has ended.
    if (process) {
        // A timeout is not checked: after launcherExitWaitMs the run goes on.
        WaitForSingleObject(process, settings_.launcherExitWaitMs);
        CloseHandle(process);
    }
}

void TForm_Update::FormCloseQuery(bool& canClose) {
    // Never during a run: a transfer or the install into the folder.
    canClose = idle_ && !running_;
}

void TForm_Update::Button_UpdataClick() {
    if (running_) return;
    running_ = true;
    Button_Updata->SetEnabled(false);
    // Clears an earlier abort so the new transfer is not stopped at once.
    http_.ResetAbort();
    try {
        kqThread->Execute();
    } catch (...) {
        running_ = false;
        Button_Updata->SetEnabled(true);
        throw;
    }
}

void TForm_Update::kqThreadExecute() {
    auto& app = rt::Application::Instance();
    // Every control change below goes through this, since these steps are run by kqThread.
    auto ui = [&app](const std::function<void()>& fn) { app.Synchronize(fn); };
    // Ends a failed run: the button works again, and closing is allowed once idle_ is also true.
    auto finish = [&] {
        ui([this] {
            Button_Updata->SetEnabled(true);
            running_ = false;
        });
    };

    if (!rt::DirectoryExists(install_.installFolder)) {
        ui([this] { kqMessageBox->ShowError(text::kFolderGone); });
        finish();
        return;
    }
    install_.updateZipPath = install_.installFolder + L"Update.zip";

    DownloadEvents events;
    // Stored from the transfer's side and read inside onWork's UI call, which shows it after the
    // count.
    events.onTotal = [this](const std::wstring& total) { totalSizeText_ = total; };
    events.transfer.onBegin = [this, ui](std::int64_t max) {
        idle_ = false;
        ui([this, max] {
            // Example: a 614400-byte total gives the range 0 to 614400, with the bar at 0.
            UpdateProgress->SetRange(0, static_cast<int>(static_cast<std::uint32_t>(max)));
            UpdateProgress->SetPosition(0);
        });
    };
    events.transfer.onWork = [this, ui](std::int64_t count) {
        ui([this, count] {
            UpdateProgress->SetPosition(static_cast<int>(static_cast<std::uint32_t>(count)));
            Panel_Updata_Info->SetText(FormatByteCount(static_cast<std::uint32_t>(count)) + L" / " +
                                       totalSizeText_);
            Panel_Updata_Info->Invalidate();
        });
    };
    events.transfer.onEnd = [this] { idle_ = true; };

    DownloadResult download = DownloadPackage(http_, info_, settings_.serverUrl, install_.updateZipPath, events);
    // Set whatever callbacks ran, so closing is possible again once running_ clears.
    idle_ = true;
    if (!download.ok()) {
        // Nothing of a refused or failed package stays in the folder.
        DeleteFileW(install_.updateZipPath.c_str());
        std::wstring why = DownloadFailureText(download);
        finish();
        ui([this, why] { RunFailed(why); });
        return;
    }

    // The package is whole and is the one described: install it.
    InstallOptions options;
    std::wstring self = rt::FullPathName(settings_.selfPath);
    // ASCII case-insensitive prefix test: with folder "C:\VR\" and updater "C:\vr\Update.exe",
    // "Update.exe" is listed as in use.
    if (rt::StartsWith(rt::AsciiLower(self), rt::AsciiLower(install_.installFolder)))
        options.inUse.push_back(self.substr(install_.installFolder.size()));
    InstallResult installed = InstallPackage(install_.updateZipPath, install_.installFolder, options);
    // Installed or refused, the package has served: nothing of it stays in
    // the program folder, whatever the answer to the restart.
    DeleteFileW(install_.updateZipPath.c_str());
    if (!installed.ok()) {
        std::wstring why = InstallFailureText(installed);
        finish();
        // The install reason is shown as a warning; RunFailed with no text then asks only about
        // restarting, and only when the launcher was closed.
        ui([this, why] {
            kqMessageBox->ShowWarning(why);
            RunFailed(L"");
        });
        return;
    }
    ui([this, installed] {
        // running_ is cleared here because finish is not called on success; the button stays
        // disabled.
        running_ = false;
        UnZipComplete(installed.filesUpdated, installed.filesAfterExit);
    });
}

void TForm_Update::RunFailed(const std::wstring& why) {
    // With the launcher still running, a failure only shows its reason; the restart question is
    // for a closed launcher.
    if (!launcherClosed_) {
        if (!why.empty()) kqMessageBox->ShowError(why);
        return;
    }
    std::wstring question = why.empty() ? std::wstring(text::kRunAgain) : why + L"\r\n" + text::kRunAgain;
    // On no, the window stays open with the button enabled again, so the user can retry.
    if (kqMessageBox->Ask(question)) {
        StartLauncher();
        EndProgram();
    }
}

void TForm_Update::UnZipComplete(std::size_t files, std::size_t afterExit) {
    if (kqMessageBox->Ask(CompletionText(files, afterExit))) StartLauncher();
    EndProgram();
}

void TForm_Update::StartLauncher() {
    rt::ShellCall call;
    call.verb = L"open";
    call.file = install_.mainExePath;
    call.directory = rt::ExtractFilePath(install_.mainExePath);
    call.show = SW_SHOW;
    rt::ShellOpen(call);  // a failure is ignored
}

void TForm_Update::EndProgram() {
    // A set OnEndProgram replaces ending the application; the look tool sets one that does
    // nothing.
    if (OnEndProgram)
        OnEndProgram();
    else
        rt::Application::Instance().Terminate(0);
}

}  // namespace upd
