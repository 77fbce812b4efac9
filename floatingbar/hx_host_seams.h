#pragma once
// Test seams of the floating bar, supplied by the program that loads it.
// The tested copy of the library (bin/tested/Hx.dll) asks its host program
// for an export named "HxTestSeams" (a function returning a pointer to this
// record; runtime/test_hooks.h); every non-null member then replaces the
// real behaviour. The library that installs has no such look-up.
#include <windows.h>

struct HxHostSeams {
    // The shell's open verb; returns whether the shell accepted.
    bool (*shellOpen)(const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                      const wchar_t* directory, int show);
    // A modal message box; returns the button pressed.
    int (*messageBox)(HWND owner, const wchar_t* text, const wchar_t* caption, unsigned flags);
    // The cursor and the primary screen's width, as the auto-hide sees them
    // (called on its poll thread).
    POINT (*cursorPos)();
    int (*screenWidth)();
    // After each paint: the off-screen picture, premultiplied BGRA, rows
    // top-down, `width` * 4 bytes each.
    void (*painted)(const void* pixels, int width, int height);
    // The screen's logical pixels (96 = 100 %) a new bar is laid out for.
    int (*dpi)();
};

