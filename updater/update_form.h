#pragma once
// The updater's window TForm_Update (Form_Update): created hidden, shown
// only when the user has accepted an update. The check runs in FormCreate;
// the update button runs the download and the install on a worker thread.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "components/kq_nvcp.h"
#include "components/kq_stdctrls.h"
#include "net/http_client.h"
#include "ui/controls.h"
#include "ui/panels.h"
#include "updater/kq_label_text.h"
#include "updater/update_flow.h"

namespace upd {

struct UpdaterSettings {
    std::wstring serverUrl;   // the maker's server, no slash at the end
    HKEY recordRoot = HKEY_CURRENT_USER;
    std::wstring recordKey;   // the install record's key
    std::wstring localCopy;   // where the version file is downloaded
    std::wstring selfPath;    // the updater's own file
    std::wstring packagePage; // link of the full installation package
    // Time to wait for the launcher to end after code 0.
    DWORD launcherExitWaitMs = 30000;
};

// The settings of the running program: the configured server (a tested copy
// takes a loopback address from its hook instead, runtime/test_hooks.h).
UpdaterSettings ProgramSettings();

class TForm_Update : public ui::Form {
public:
    explicit TForm_Update(UpdaterSettings settings);
    ~TForm_Update() override;

    // The whole check. True when an update was accepted and the window is
    // to be shown; false when the program ends here.
    bool FormCreate();
    void Button_UpdataClick();

    // Controls.
    ui::GradientPanel* Panel_1;
    ui::Label* Label_Installed;
    TkqLabelText* VrInfo;
    ui::GradientPanel* Panel_2;
    ui::Label* Label_Notes;
    TkqLabelText* UpdataInfo;
    ui::GlassButton* Button_Updata;
    ui::Panel* Panel_Updata_Info;
    TkqLabelLink* Lab_DownLoadUpdtaPack;
    ui::ProgressBar* UpdateProgress;
    KqNVCp::TkqThread* kqThread;
    KqNVCp::TkqMessageBox* kqMessageBox;

    bool Idle() const { return idle_; }
    // A run (download and install) is between the click and its end.
    bool Running() const { return running_; }
    bool LauncherClosed() const { return launcherClosed_; }
    const InstallInfo& Install() const { return install_; }
    const UpdateInfo& Info() const { return info_; }
    // How the program ends (default: the message loop ends, exit code 0).
    std::function<void()> OnEndProgram;
    // Stops a transfer in progress (the run then ends as failed).
    void AbortTransfer() { http_.Abort(); }

private:
    void kqThreadExecute();
    void FormCloseQuery(bool& canClose);
    void FitInstalledLines();
    void CloseLauncher();
    // After a failed run: says why and offers to start the launcher again
    // when it was closed for the update.
    void RunFailed(const std::wstring& why);
    void UnZipComplete(std::size_t files, std::size_t afterExit);
    void StartLauncher();
    void EndProgram();

    UpdaterSettings settings_;
    InstallInfo install_;
    UpdateInfo info_;
    net::HttpClient http_;
    std::wstring totalSizeText_;
    std::atomic<bool> idle_{true};
    std::atomic<bool> running_{false};
    bool launcherClosed_ = false;
};

extern TForm_Update* Form_Update;

}  // namespace upd
