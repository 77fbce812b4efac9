/*
 * Builds the header of a top-down 32-bit BI_RGB bitmap and a DIB section from it.
 */
#include "runtime/dib.h"

namespace rt {

BITMAPINFO TopDownArgbInfo(int width, int height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height puts row 0 at the top; a height of 100 is stored as -100.
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

HBITMAP TopDownArgbBitmap(int width, int height, void** bits) {
    const BITMAPINFO bi = TopDownArgbInfo(width, height);
    // With DIB_RGB_COLORS the device context is not consulted.
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace rt
