// Kq-Vantorel.exe: the program body. It decides whether this start may go
// on (install record, handshake with Brivel.exe, single instance) before any
// window exists, then creates the main window and runs the message loop.
#include <windows.h>

#include "launcher/app/secondary_forms.h"
#include "launcher/companion_links.h"
#include "launcher/floating/about_form.h"
#include "launcher/dialogs/add_item_form.h"
#include "launcher/dialogs/new_list_form.h"
#include "launcher/app/main_window.h"
#include "launcher/vr_startup.h"
#include "contracts/handshake.h"
#include "runtime/application.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "runtime/startup_trace.h"

namespace {

// Marks the first static initialiser for the start-up benchmark: the time
// from here to the program body is the initialisers'.
struct FirstInitialiserMark {
    FirstInitialiserMark() { rt::StartupMark(L"static initialisers begin"); }
};
__attribute__((init_priority(101))) FirstInitialiserMark g_FirstInitialiserMark;

// Full path of the importer, in the launcher's own folder.
std::wstring g_ImporterPath;
// The running instance's main window, found by the single-instance test.
HWND g_RunningWindow = nullptr;

void StartImporterOrWarn() {
    g_ImporterPath = rt::ProgramFolder() + vr::kImporterFile;
    if (rt::FileExists(g_ImporterPath))
        rt::ShellOpen({L"open", g_ImporterPath, L"", L"", SW_SHOW, nullptr});
    else
        rt::SeamMessageBox(nullptr, vr::kImporterMissingText, vr::kWarningCaption, MB_ICONWARNING);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    rt::StartupMark(L"program body");
    vr::MakeProgramFolderCurrent();

    if (!vr::CheckInstallRecord()) {
        StartImporterOrWarn();
        return 0;
    }

    if (vr::CallIsSelf(vr::kIsSelfRequest) != vr::kIsSelfExpected) {
        rt::SeamMessageBox(nullptr, vr::kFilesDamagedText, vr::kWarningCaption, MB_ICONWARNING);
        return 0;
    }

    if (vr::IsAlreadyRunning(vr::kMutexName)) {
        g_RunningWindow = FindWindowW(vr::kMainWindowClass, nullptr);
        if (g_RunningWindow) vr::ActivateInstance(g_RunningWindow, 0, vr::UP_SHOW);
        return 0;
    }

    rt::StartupMark(L"checks done");
    auto& app = rt::Application::Instance();
    app.Initialize(vr::TForm_Vantorel::kCaption);
    vr::LinkCompanions();
    rt::StartupMark(L"application");
    // The main window first (it reads the settings before its window
    // exists); the settings dialog is made when first shown, and the About,
    // add-item and new-list dialogs when first used. They all live until the
    // exit sequence ends the process.
    auto* mainWindow = new vr::TForm_Vantorel();
    vr::SetSecondaryFormMakers(
        {[mainWindow] { new vr::TForm_About([mainWindow] { return mainWindow->Floating().GetFloatingAbout(); }); },
         [mainWindow] { new vr::TForm_AddItem(mainWindow->DialogHost()); },
         [mainWindow] { new vr::TForm_New(mainWindow->DialogHost()); }});
    rt::StartupMark(L"main window made");
    mainWindow->Show();
    rt::StartupMark(L"main window shown");
    return app.Run();
}
