#pragma once
// Top-down 32-bit device-independent bitmaps: rows of 0xAARRGGBB pixels from
// the top, the form every picture of ours is drawn or read in.
#include <windows.h>

namespace rt {

// The header of such a bitmap of width x height (CreateDIBSection, GetDIBits).
BITMAPINFO TopDownArgbInfo(int width, int height);

// A DIB section of that form; bits receives its memory. The caller deletes
// it; null when it failed.
HBITMAP TopDownArgbBitmap(int width, int height, void** bits);

}  // namespace rt
