#pragma once
// The interface of Hx.dll, the floating bar, as the launcher imports it.
// When the bar fails it sends the launcher's main window the command message
// with code UP_RUNBARFAILED (contracts/launcher_window.h).
#include <windows.h>

#include <cstdint>

// The three run records as one value: nine UTF-16 texts (a null pointer is
// the empty text), valid for the call only, then three icon handles that
// become the library's. Passed by value: its 48-byte layout is fixed.
struct THXLPFS {
    const wchar_t* Fname_1;
    const wchar_t* FPath_1;
    const wchar_t* Farg_1;
    const wchar_t* Fname_2;
    const wchar_t* FPath_2;
    const wchar_t* Farg_2;
    const wchar_t* Fname_3;
    const wchar_t* FPath_3;
    const wchar_t* Farg_3;
    HICON I1;
    HICON I2;
    HICON I3;
};
static_assert(sizeof(THXLPFS) == 12 * sizeof(void*), "nine texts and three handles, nothing between");
#ifndef _WIN64
static_assert(sizeof(THXLPFS) == 48, "the record crosses the library boundary by value");
#endif

extern "C" {
// Hands the bar its three slots; creates the bar on first use.
void __stdcall SetImageShow(THXLPFS slots);
// Shows (low byte non-zero) or hides the bar; nothing before the first
// SetImageShow.
void __stdcall HXShowOrHide(std::uint32_t show);
// The third export, "CloseWindow", takes no arguments. It is not declared here:
// its name is that of a Win32 function, so callers look it up by name.
}

inline constexpr wchar_t kFloatingBarFile[] = L"Hx.dll";
inline constexpr char kFloatingBarCloseExport[] = "CloseWindow";
using HxCloseWindowProc = void(__stdcall*)();
