#include "floatingbar/hx_icon.h"

#include "runtime/dib.h"

namespace hx {

namespace {

// The bitmap's rows as 32-bit pixels, top-down; false on failure.
bool Rows32(HDC dc, HBITMAP bmp, int width, int height, std::vector<std::uint32_t>& out) {
    BITMAPINFO bi = rt::TopDownArgbInfo(width, height);
    out.assign(static_cast<size_t>(width) * height, 0);
    return GetDIBits(dc, bmp, 0, height, out.data(), &bi, DIB_RGB_COLORS) == height;
}

}  // namespace

bool IconPicture(HICON icon, Picture& out) {
    out = {};
    ICONINFO ii{};
    if (!icon || !GetIconInfo(icon, &ii)) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    bool ok = false;
    BITMAP bm{};
    if (ii.hbmColor && GetObjectW(ii.hbmColor, sizeof(bm), &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
        const int w = bm.bmWidth, h = bm.bmHeight;
        std::vector<std::uint32_t> color, mask;
        ok = Rows32(dc, ii.hbmColor, w, h, color) && Rows32(dc, ii.hbmMask, w, h, mask);
        if (ok) {
            bool anyAlpha = false;
            for (std::uint32_t p : color) anyAlpha |= (p >> 24) != 0;
            for (size_t i = 0; i < color.size(); ++i) {
                const bool masked = (mask[i] & 0x00FFFFFF) != 0;  // a set AND bit: transparent
                const std::uint32_t a = anyAlpha ? color[i] >> 24 : (masked ? 0 : 255);
                color[i] = (a << 24) | (color[i] & 0x00FFFFFF);
            }
            out.width = w;
            out.height = h;
            out.argb = std::move(color);
        }
    } else if (ii.hbmMask && GetObjectW(ii.hbmMask, sizeof(bm), &bm) && bm.bmWidth > 0 && bm.bmHeight > 1) {
        // Monochrome: the AND half above the XOR half.
        const int w = bm.bmWidth, h = bm.bmHeight / 2;
        std::vector<std::uint32_t> both;
        ok = Rows32(dc, ii.hbmMask, w, h * 2, both);
        if (ok) {
            out.width = w;
            out.height = h;
            out.argb.resize(static_cast<size_t>(w) * h);
            for (size_t i = 0; i < out.argb.size(); ++i) {
                const bool andBit = (both[i] & 0x00FFFFFF) != 0;
                const bool xorBit = (both[i + out.argb.size()] & 0x00FFFFFF) != 0;
                // AND set and XOR clear: the screen shows through. An
                // inverting pixel (both set) has no colour of its own: black.
                out.argb[i] = andBit && !xorBit ? 0u : (!andBit && xorBit ? 0xFFFFFFFFu : 0xFF000000u);
            }
        }
    }
    DeleteDC(dc);
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    return ok;
}

}  // namespace hx
