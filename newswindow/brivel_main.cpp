// Brivel.exe, the news pop-up. Started by the launcher with the single
// argument "Start"; any other start ends at once.
//
// The news window itself is not built yet: a "Start" run ends as well,
// without showing anything.
#include <windows.h>
#include <shellapi.h>

#include "newswindow/news_args.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    bool start = argv && news::ShouldStart(argc, argv);
    if (argv) LocalFree(argv);
    if (!start) return 0;
    return 0;
}
