// The exports of Floating.dll: stdcall, plain names at fixed ordinals
// (Floating.def). Nothing may unwind into the caller.
#include "contracts/floating_window.h"
#include "floating/floating_window.h"

namespace {
HMODULE g_module = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = module;
        DisableThreadLibraryCalls(module);
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Unloaded while the process goes on: no window or class may outlive
        // the code that serves them.
        HWND w = fw::Window();
        if (w && GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) DestroyWindow(w);
        UnregisterClassW(fw::kWindowClass, module);
    }
    return TRUE;
}

extern "C" {

HWND __stdcall Create_FW_Form() {
    try {
        return fw::Create(g_module);
    } catch (...) {
        return nullptr;
    }
}

void __stdcall Destroy_FW_Form() {
    try {
        fw::Destroy();
    } catch (...) {
    }
}

void __stdcall SetAlphaBlendValue(std::int32_t value) {
    try {
        fw::SetTransparency(value);
    } catch (...) {
    }
}

void __stdcall FloatingAbout(const wchar_t** text) {
    if (text) *text = fw::AboutText();
}

void __stdcall FloatingLoadImage(const wchar_t* pathOrName) {
    try {
        fw::LoadPicture(pathOrName);
    } catch (...) {
    }
}

void __stdcall MoveFloatingWindow(std::int32_t first, std::int32_t second) {
    try {
        fw::Move(first, second);
    } catch (...) {
    }
}

void __stdcall GetFormHW(TFloatingBounds* bounds) {
    if (!bounds) return;
    try {
        *bounds = fw::Bounds();
    } catch (...) {
        *bounds = TFloatingBounds{0, 0, 0, 0};
    }
}

}  // extern "C"
