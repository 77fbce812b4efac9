// Brivel.exe, the news pop-up, an ANSI program. Started by the launcher with
// the single argument "Start"; any other start ends at once.
#include <windows.h>
#include <shellapi.h>

#include "newswindow/news_args.h"
#include "newswindow/news_download.h"
#include "newswindow/news_window.h"
#include "runtime/application.h"
#include "runtime/paths.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    bool start = argv && news::ShouldStart(argc, argv);
    if (argv) LocalFree(argv);
    if (!start) return 0;

    auto& app = rt::Application::Instance();
    app.Initialize();
    // Nothing of the pop-up is worth a message box to the user.
    app.OnException = [](const std::wstring&) {};
    news::WindowConfig config{news::NewsServer(), rt::ProgramFolder(), [] { ExitProcess(0); }};
    auto* form = new news::TForm_Brivel(config);
    form->Show();
    return app.Run();
}
