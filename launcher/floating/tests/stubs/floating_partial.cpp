// A broken floating-window library for the client's tests: its window is a
// plain static control, MoveFloatingWindow and FloatingAbout are missing, and
// GetFormHW faults.
#include <windows.h>

#include <cstdint>

namespace {
HWND g_window = nullptr;
int g_alphaCalls = 0;
}

extern "C" {

HWND __stdcall Create_FW_Form() {
    g_window = CreateWindowExW(0, L"STATIC", L"partial", WS_POPUP, 10, 10, 40, 40, nullptr, nullptr, nullptr, nullptr);
    return g_window;
}

void __stdcall Destroy_FW_Form() {
    if (g_window) DestroyWindow(g_window);
    g_window = nullptr;
}

void __stdcall SetAlphaBlendValue(std::int32_t) { ++g_alphaCalls; }

void __stdcall FloatingLoadImage(const wchar_t*) {}

void __stdcall GetFormHW(void* bounds) {
    (void)bounds;
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

// Not part of the contract: how often SetAlphaBlendValue arrived.
int __stdcall PartialAlphaCalls() { return g_alphaCalls; }

}  // extern "C"
