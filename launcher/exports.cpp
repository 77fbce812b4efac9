// The launcher's own exports, for code loaded into its process. Both act on
// the main window and do nothing before it exists.
#include "contracts/launcher_exports.h"
#include "launcher/app/main_window.h"
#include "runtime/application.h"

extern "C" {

void __stdcall HideORShow_Form() {
    rt::GuardedVoid([] {
        if (vr::Form_Vantorel) vr::Form_Vantorel->ToggleMainWindow();
    });
}

void __stdcall PopupTrayPM(int x, int y) {
    // Every failure is dropped: the call always returns normally.
    try {
        if (vr::Form_Vantorel) vr::Form_Vantorel->PopupTrayMenu(x, y);
    } catch (...) {
    }
}

}  // extern "C"
