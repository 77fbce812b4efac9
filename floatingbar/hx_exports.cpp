// The exports of Hx.dll. The bar window is not built yet: the exports take
// their arguments, keep the texts and release the icon handles they own.
#include <array>
#include <string>

#include "floatingbar/hx_api.h"

namespace {

struct Slot {
    std::wstring name, path, arg;
};

// The slots last given to SetImageShow, copied: the caller's texts are valid
// for the call only.
std::array<Slot, 3> g_slots;

std::wstring Copy(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

}  // namespace

extern "C" {

void __stdcall SetImageShow(THXLPFS slots) {
    try {
        g_slots[0] = {Copy(slots.Fname_1), Copy(slots.FPath_1), Copy(slots.Farg_1)};
        g_slots[1] = {Copy(slots.Fname_2), Copy(slots.FPath_2), Copy(slots.Farg_2)};
        g_slots[2] = {Copy(slots.Fname_3), Copy(slots.FPath_3), Copy(slots.Farg_3)};
    } catch (...) {
        // Out of memory: nothing may unwind into the caller.
    }
    // The handles are ours now; with no bar to draw them on they go at once.
    for (HICON icon : {slots.I1, slots.I2, slots.I3})
        if (icon) DestroyIcon(icon);
}

void __stdcall HXShowOrHide(std::uint32_t show) {
    // No bar exists yet, so there is nothing to show or hide.
    (void)show;
}

// Exported as "CloseWindow"; frees the bar, of which there is none yet.
void __stdcall HxCloseWindow() {}

}  // extern "C"
