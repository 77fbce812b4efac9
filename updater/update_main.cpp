// Update.exe: checks the maker's server for a newer build of the launcher
// and installs it on the user's consent. Every end is exit code 0.
#include <windows.h>

#include "runtime/application.h"
#include "updater/update_form.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    auto& app = rt::Application::Instance();
    app.Initialize(L"update");
    int code = 0;
    {
        upd::TForm_Update form(upd::ProgramSettings());
        if (form.FormCreate()) {
            form.Show();
            code = app.Run();
        }
    }
    (void)code;
    return 0;
}
