// Gandry.exe: the first-run importer. No command line, no settings of its
// own; closing its window starts the launcher unless it already runs.
#include <windows.h>

#include "gd_form.h"
#include "gd_units.h"
#include "runtime/application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    // The shell's link object needs COM on this thread.
    CoInitialize(nullptr);
    auto& app = rt::Application::Instance();
    app.Initialize(gd::kCaption);
    gd::SystemShellFolders folders;
    auto* form = new gd::TForm_GD(folders, gd::ProgramFolderA());
    form->Show();
    int code = app.Run();
    delete form;
    CoUninitialize();
    return code;
}
