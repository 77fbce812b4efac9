/*
 * Turns PNG icon strips stored as raw-data resources into Windows icons and image lists.
 * IconStripPng finds the strip named after a pixel size, and LoadIconStrip decodes it through GDI+
 * into an IconStrip of 32-bit ARGB pixels. IconFromArgb copies one square of those rows into an
 * alpha icon, and CreateSkinIcon and CreateSkinImageList chain these steps. GDI+ must already be
 * running, through a live GdiplusSession, before any decode. The program and tray icons are loaded
 * straight from icon resources instead.
 */
#include "skin/icons.h"

#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <cstring>
#include <memory>
#include <string>

#include "runtime/dib.h"
#include "skin/skin_resources.h"

namespace skin {

GdiplusSession::GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    // ok_ records whether startup succeeded, so the destructor shuts down only a session that
    // really started, using token_.
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
}

GdiplusSession::~GdiplusSession() {
    if (ok_) Gdiplus::GdiplusShutdown(token_);
}

int IconSizeForDpi(int logicalSize, int dpi) {
    // A non-positive DPI counts as 96, so the logical size is only rounded up to a stored size.
    if (dpi <= 0) dpi = 96;
    // MulDiv scales and rounds, and the loop takes the first stored size at least that large. For
    // example, 24 at 120 DPI wants 30, which gives 32.
    int want = MulDiv(logicalSize, dpi, 96);
    for (int s : kIconSizes)
        if (s >= want) return s;
    // When the scaled size is above every stored size, the largest strip is returned and the
    // caller draws it scaled.
    return kIconSizes[std::size(kIconSizes) - 1];
}

std::string_view IconStripPng(int size, HMODULE module) {
    // A null module means the running executable.
    if (!module) module = GetModuleHandleW(nullptr);
    std::wstring name = L"ICONS_" + std::to_wstring(size);
    // The resource name is ICONS_ plus the decimal size, for example ICONS_32, and the type is raw
    // data (10).
    HRSRC res = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    HGLOBAL mem = res ? LoadResource(module, res) : nullptr;
    const void* data = mem ? LockResource(mem) : nullptr;
    // Any failed step gives an empty view. The view points into the module's resource memory, so
    // no bytes are copied.
    if (!data) return {};
    return std::string_view(static_cast<const char*>(data), SizeofResource(module, res));
}

bool LoadIconStrip(int size, IconStrip& out, HMODULE module) {
    std::string_view png = IconStripPng(size, module);
    if (png.empty()) return false;
    // Wraps the bytes in a COM stream for GDI+. The stream is released at the end whether or not
    // decoding worked.
    IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(png.data()), static_cast<UINT>(png.size()));
    if (!stream) return false;
    bool ok = false;
    {
        // The block scope destroys the bitmap before the stream it reads from is released.
        Gdiplus::Bitmap bmp(stream, FALSE);
        int w = static_cast<int>(bmp.GetWidth()), h = static_cast<int>(bmp.GetHeight());
        // Only a strip exactly one icon high and a whole number of squares wide is accepted. For
        // example, 32 high by 320 wide gives 10 icons.
        if (bmp.GetLastStatus() == Gdiplus::Ok && h == size && w > 0 && w % size == 0) {
            Gdiplus::Rect rect(0, 0, w, h);
            Gdiplus::BitmapData data{};
            // Locking as PixelFormat32bppARGB has GDI+ convert any source format to 0xAARRGGBB
            // rows.
            if (bmp.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
                out.size = size;
                out.count = w / size;
                out.pixels.resize(static_cast<std::size_t>(w) * h);
                for (int y = 0; y < h; ++y) {
                    // Each row is addressed as Scan0 plus y times Stride, which may include
                    // padding. It is copied into a tightly packed row of w pixels.
                    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
                    std::copy(row, row + w, out.pixels.begin() + static_cast<std::size_t>(y) * w);
                }
                bmp.UnlockBits(&data);
                ok = true;
            }
        }
    }
    stream->Release();
    return ok;
}

HICON IconFromArgb(const void* pixels, int stride, int size) {
    if (!pixels || size <= 0) return nullptr;
    void* bits = nullptr;
    HBITMAP color = rt::TopDownArgbBitmap(size, size, &bits);
    if (!color) return nullptr;
    // Source rows are stride bytes apart, while destination rows are written size * 4 bytes apart.
    for (int y = 0; y < size; ++y)
        std::memcpy(static_cast<BYTE*>(bits) + static_cast<std::size_t>(y) * size * 4,
                    static_cast<const BYTE*>(pixels) + static_cast<std::size_t>(y) * stride,
                    static_cast<std::size_t>(size) * 4);
    // The alpha channel decides; an all-zero mask keeps every pixel.
    std::vector<BYTE> zeros(static_cast<std::size_t>((size + 15) / 16 * 2) * size, 0);
    // Monochrome rows are padded to 16 bits, so the zero buffer holds (size + 15) / 16 * 2 bytes
    // per row. For size 24 that is 4 bytes.
    HBITMAP mask = CreateBitmap(size, size, 1, 1, zeros.data());
    // TRUE marks an icon, not a cursor, with a zero hotspot. Both bitmaps are deleted after
    // CreateIconIndirect because the icon keeps its own copies.
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = mask ? CreateIconIndirect(&info) : nullptr;
    if (mask) DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

HICON CreateSkinIcon(const IconStrip& strip, int index) {
    if (index < 0 || index >= strip.count) return nullptr;
    const int s = strip.size;
    // Icon index starts at pixel index * s of row 0, and a row spans s * count pixels. For size 16
    // with 10 icons, index 3 starts at pixel 48 and the stride is 640 bytes.
    return IconFromArgb(strip.pixels.data() + static_cast<std::size_t>(index) * s, s * strip.count * 4, s);
}

HICON CreateSkinIcon(int index, int size, HMODULE module) {
    IconStrip strip;
    // Decodes the whole strip for a single icon. To make several icons, load the strip once and
    // use the overload above.
    if (!LoadIconStrip(size, strip, module)) return nullptr;
    return CreateSkinIcon(strip, index);
}

HIMAGELIST CreateSkinImageList(int size, HMODULE module) {
    IconStrip strip;
    if (!LoadIconStrip(size, strip, module)) return nullptr;
    // Room is reserved for count images, and the list grows by 4 at a time.
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, strip.count, 4);
    if (!list) return nullptr;
    for (int i = 0; i < strip.count; ++i) {
        HICON icon = CreateSkinIcon(strip, i);
        int at = icon ? ImageList_AddIcon(list, icon) : -1;
        // The image list keeps its own copy, so the temporary icon is destroyed right after
        // adding.
        if (icon) DestroyIcon(icon);
        // Every picture must land at its own index so list positions match strip indices. A failed
        // conversion or a misplaced add destroys the list and returns null.
        if (at != i) {
            ImageList_Destroy(list);
            return nullptr;
        }
    }
    return list;
}

HICON LoadAppIcon(int size, HMODULE module) {
    // LoadImageW takes the image in the icon group closest to size. A null module means the
    // running executable.
    return static_cast<HICON>(LoadImageW(module ? module : GetModuleHandleW(nullptr), VANTOREL_MAIN_ICON,
                                         IMAGE_ICON, size, size, 0));
}

HICON LoadTrayIcon(int size, HMODULE module) {
    // The same as LoadAppIcon, but for the tray icon resource.
    return static_cast<HICON>(LoadImageW(module ? module : GetModuleHandleW(nullptr), VANTOREL_TRAY_ICON,
                                         IMAGE_ICON, size, size, 0));
}

}  // namespace skin
