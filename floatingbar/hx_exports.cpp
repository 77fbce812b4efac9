// The exports of Hx.dll: stdcall, plain names at fixed ordinals (Hx.def).
// Nothing may unwind into the caller.
#include "contracts/floating_bar.h"
#include "floatingbar/hx_bar.h"
#include "floatingbar/hx_guard.h"

extern "C" {

void __stdcall SetImageShow(THXLPFS slots) {
    hx::CallScope scope;
    try {
        hx::SetImageShow(slots);
    } catch (...) {
    }
}

void __stdcall HXShowOrHide(std::uint32_t show) {
    hx::CallScope scope;
    try {
        hx::HXShowOrHide(show);
    } catch (...) {
    }
}

// Exported as "CloseWindow", a name the Win32 headers already use.
void __stdcall HxCloseWindow() {
    hx::CallScope scope;
    try {
        hx::CloseWindow();
    } catch (...) {
    }
}

}  // extern "C"
