// A 32-bit process for the process-lister tests: says that it runs, then
// waits until it is ended.
#include <windows.h>

#include "started_process.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    vtest::SayRunning();
    Sleep(60000);
    return 0;
}
