#pragma once
// The interface of Floating.dll, the floating window, as the launcher loads
// it by path: seven stdcall exports under plain names (Floating.def).
//
// This build's window is a small layered picture tile that stays on top
// (fsStayOnTop), can be dragged anywhere and hidden from its context menu.
// It reads IMAGEPATH, ABValue, fsStayOnTop, FLeft and FTop from section
// Settings of "Config\Config.ini" in its own folder when it creates its
// window (the launcher's file when the library lies beside the launcher).
#include <windows.h>

#include <cstdint>

// What GetFormHW reports, in this order: the window's left edge, its top
// edge, its width and its height in screen pixels. The width is 0 while the
// window is hidden or does not exist (the caller then shows it anew).
struct TFloatingBounds {
    std::int32_t V0, V1, V2, V3;
};

// The name FloatingLoadImage takes for the library's own picture.
inline constexpr wchar_t kFloatingLogoName[] = L"KQLOGO";

extern "C" {
// Creates the window (a window made before is destroyed first) and shows it;
// the window's handle, or null when it could not be made.
HWND __stdcall Create_FW_Form();
// Destroys the window; nothing when there is none.
void __stdcall Destroy_FW_Form();
// Transparency 0 (opaque) to 225 (faintest); values outside are clamped.
void __stdcall SetAlphaBlendValue(std::int32_t value);
// Leaves a pointer to the library's about text (UTF-16, owned by the library,
// valid while it is loaded) in *text. The caller copies it at once.
void __stdcall FloatingAbout(const wchar_t** text);
// Shows the picture of that file (icon, PNG, bitmap, JPEG), or the built-in
// one for "KQLOGO"; a file that cannot be read leaves the picture as it is.
void __stdcall FloatingLoadImage(const wchar_t* pathOrName);
// Moves the window to top `first`, left `second` (screen pixels) and shows it.
void __stdcall MoveFloatingWindow(std::int32_t first, std::int32_t second);
// Fills all four values (zeros when there is no window).
void __stdcall GetFormHW(TFloatingBounds* bounds);
}
