// GDI+ pictures: the Image control, image lists and icon loading.
#include <windows.h>
#include <commctrl.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <commoncontrols.h>
#include <shlobj.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "skin/icons.h"
#include "runtime/dib.h"
#include "runtime/paths.h"
#include "runtime/shell_icons.h"
#include "runtime/text.h"
#include "ui/controls.h"
#include "ui/image_list.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace ui {

namespace {
// IImageList's interface identifier (not in mingw's import libraries).
const GUID kIImageList = {0x46EB5926, 0x582E, 0x4017, {0x9F, 0xDF, 0xE8, 0x99, 0x8D, 0xAA, 0x09, 0x50}};
}  // namespace

// Starts GDI+ once per process: the token stays nonzero after a successful start, so later calls
// return at once. If GdiplusStartup fails the token stays 0 and the next call tries again. Nothing
// here shuts GDI+ down.
void EnsureGdiplus() {
    static ULONG_PTR token = 0;
    if (token) return;
    GdiplusStartupInput in;
    in.GdiplusVersion = 1;
    in.DebugEventCallback = nullptr;
    in.SuppressBackgroundThread = FALSE;
    in.SuppressExternalCodecs = FALSE;
    GdiplusStartup(&token, &in, nullptr);
}

namespace {

// Returns nullptr on any decoding failure. The caller owns the bitmap and disposes of it with
// GdipDisposeImage; LoadIconFile does so as soon as the icon is built.
GpBitmap* LoadBitmapFile(const std::wstring& path) {
    EnsureGdiplus();
    GpBitmap* b = nullptr;
    if (GdipCreateBitmapFromFile(path.c_str(), &b) != Ok) return nullptr;
    return b;
}

// The result is a standalone 32bpp ARGB clone, or nullptr when the stream, the decode or the clone
// fails. The caller disposes of it.
GpBitmap* LoadBitmapMemory(const void* data, size_t size) {
    EnsureGdiplus();
    IStream* s = SHCreateMemStream(static_cast<const BYTE*>(data), static_cast<UINT>(size));
    if (!s) return nullptr;
    GpBitmap* b = nullptr;
    GpBitmap* copy = nullptr;
    if (GdipCreateBitmapFromStream(s, &b) == Ok) {
        // The stream must outlive a bitmap made from it: keep a copy instead.
        UINT w = 0, h = 0;
        GdipGetImageWidth(b, &w);
        GdipGetImageHeight(b, &h);
        // If the clone fails, copy stays nullptr and the whole load reports failure even though
        // the decode worked.
        GdipCloneBitmapAreaI(0, 0, w, h, PixelFormat32bppARGB, b, &copy);
        GdipDisposeImage(b);
    }
    // Released only after the decoded bitmap is disposed, because that bitmap reads from this
    // stream.
    s->Release();
    return copy;
}

// A size x size 32-bit icon with alpha, the picture fitted and centred.
HICON IconFromBitmap(GpBitmap* src, int size) {
    // The picture is scaled by min(size/w, size/h), up or down, and centred. For example, a 64x32
    // picture at size 16 gets scale 0.25, is drawn 16x8 at (0,4), and the empty band stays
    // transparent.
    if (!src) return nullptr;
    UINT w = 0, h = 0;
    GdipGetImageWidth(src, &w);
    GdipGetImageHeight(src, &h);
    if (!w || !h) return nullptr;
    GpBitmap* dst = nullptr;
    if (GdipCreateBitmapFromScan0(size, size, 0, PixelFormat32bppARGB, nullptr, &dst) != Ok) return nullptr;
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(dst, &g);
    // Clearing to ARGB 0 makes the margins around a non-square picture fully transparent.
    GdipGraphicsClear(g, 0);
    GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic);
    GdipSetPixelOffsetMode(g, PixelOffsetModeHighQuality);
    double scale = std::min(double(size) / w, double(size) / h);
    // Rounded to the nearest pixel, with at least 1. A 1000x1 picture at size 16 would round its
    // height to 0 and is kept 1 pixel high.
    int dw = std::max(1, int(w * scale + 0.5)), dh = std::max(1, int(h * scale + 0.5));
    GdipDrawImageRectI(g, src, (size - dw) / 2, (size - dh) / 2, dw, dh);
    GdipDeleteGraphics(g);

    BitmapData bd{};
    GpRect rc{0, 0, size, size};
    HICON icon = nullptr;
    // The bits are read back as ARGB and handed to skin::IconFromArgb with their stride. If the
    // lock fails the function returns nullptr.
    if (GdipBitmapLockBits(dst, &rc, ImageLockModeRead, PixelFormat32bppARGB, &bd) == Ok) {
        icon = skin::IconFromArgb(bd.Scan0, bd.Stride, size);
        GdipBitmapUnlockBits(dst, &bd);
    }
    GdipDisposeImage(dst);
    return icon;
}

}  // namespace

// For an .ico file, LoadImageW picks the image in the file that best fits the requested size. If
// the extension differs or that load fails, GDI+ decodes the file, and it is scaled and centred
// like any other picture.
HICON LoadIconFile(const std::wstring& path, int size) {
    if (rt::SameText(rt::ExtractFileExt(path), L".ico")) {
        if (HICON h = static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE)))
            return h;
    }
    GpBitmap* b = LoadBitmapFile(path);
    HICON icon = IconFromBitmap(b, size);
    if (b) GdipDisposeImage(b);
    return icon;
}

// The caller's bytes are not needed after return, because LoadBitmapMemory keeps only a clone.
HICON LoadIconMemory(const void* data, size_t bytes, int size) {
    GpBitmap* b = LoadBitmapMemory(data, bytes);
    HICON icon = IconFromBitmap(b, size);
    if (b) GdipDisposeImage(b);
    return icon;
}

// SHGetFileInfoW with SHGFI_SYSICONINDEX returns zero on failure, which gives -1. Otherwise an
// index from rt::OwnSystemIconIndex, when it is not negative, takes precedence over the shell's.
int SystemIconIndex(const std::wstring& path) {
    SHFILEINFOW fi{};
    if (!SHGetFileInfoW(path.c_str(), 0, &fi, sizeof(fi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON)) return -1;
    const int own = rt::OwnSystemIconIndex(path);
    return own >= 0 ? own : fi.iIcon;
}

// SHGFI_USEFILEATTRIBUTES makes the shell answer from the name alone. ".txt" becomes the name
// "file.txt" with normal attributes, and no file of that name is touched.
int TypeIconIndex(const std::wstring& ext) {
    SHFILEINFOW fi{};
    const std::wstring name = L"file" + ext;
    if (!SHGetFileInfoW(name.c_str(), FILE_ATTRIBUTE_NORMAL, &fi, sizeof(fi),
                        SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES))
        return -1;
    return fi.iIcon;
}

// ---------------------------------------------------------------- ImageList

ImageList::ImageList(Component* owner, int size) : Component(owner), size_(size) {
    // Images are 32-bit with a mask, starting room for 8 and growing by 8. If creation fails,
    // handle_ stays null, and AddIcon and AddStrip then return -1.
    handle_ = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 8, 8);
}

// A shared list has no owner component. shared_ keeps the destructor from destroying the handle,
// makes Delete and Clear do nothing, and makes FillOnFirstUse ignore new fills.
ImageList::ImageList(SharedTag, HIMAGELIST shared, int size) : Component(nullptr), handle_(shared), size_(size), shared_(true) {}

ImageList::~ImageList() {
    ForgetBitmaps();
    if (!shared_ && handle_) ImageList_Destroy(handle_);
}

// One list per slot for the process: sizes up to 16 use slot 0, up to 32 slot 1, and larger sizes
// slot 2. System(20) and System(24) therefore return the same list, and its handle stays null
// until the fill runs. fill_ is set directly because FillOnFirstUse refuses shared lists.
ImageList& ImageList::System(int size) {
    static ImageList* lists[3] = {};
    int slot = size <= 16 ? 0 : size <= 32 ? 1 : 2;
    if (!lists[slot]) {
        lists[slot] = new ImageList(SharedTag{}, nullptr, size);  // lives as long as the process
        // Asking the shell for its lists builds its icon cache (a few hundred
        // ms and about 3 MB under Wine): done when a list is first used.
        lists[slot]->fill_ = [slot](ImageList& list) {
            HIMAGELIST h = nullptr;
            SHFILEINFOW fi{};
            // With SHGFI_SYSICONINDEX, SHGetFileInfoW returns the system image list handle itself.
            // The path only needs to exist for the call to succeed.
            if (slot == 0)
                h = reinterpret_cast<HIMAGELIST>(
                    SHGetFileInfoW(L"C:\\", 0, &fi, sizeof(fi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
            else if (slot == 1)
                h = reinterpret_cast<HIMAGELIST>(
                    SHGetFileInfoW(L"C:\\", 0, &fi, sizeof(fi), SHGFI_SYSICONINDEX | SHGFI_LARGEICON));
            else {
                IImageList* il = nullptr;
                // The IImageList pointer from SHGetImageList is used as an HIMAGELIST, which
                // comctl32 accepts. If it is unavailable, the large list is used instead.
                if (SUCCEEDED(SHGetImageList(SHIL_EXTRALARGE, kIImageList, reinterpret_cast<void**>(&il))))
                    h = reinterpret_cast<HIMAGELIST>(il);
                if (!h)
                    h = reinterpret_cast<HIMAGELIST>(
                        SHGetFileInfoW(L"C:\\", 0, &fi, sizeof(fi), SHGFI_SYSICONINDEX | SHGFI_LARGEICON));
            }
            // size_ becomes the width the shell actually uses. Slot 2 may therefore report 32
            // rather than 48 after the fallback, and without any list it keeps the requested size.
            int cx = list.size_, cy = list.size_;
            if (h) ImageList_GetIconSize(h, &cx, &cy);
            list.handle_ = h;
            list.size_ = cx;
        };
    }
    return *lists[slot];
}

int ImageList::Size() const {
    // Only a system list's size can change when it is filled, so only those fill before answering.
    if (shared_) FillNow();  // a system list's size is the shell's
    return size_;
}

void ImageList::FillOnFirstUse(std::function<void(ImageList&)> fill) {
    if (!shared_) fill_ = std::move(fill);
}

// The fill is moved out and fill_ cleared before it runs. Handle, Count or AddIcon called inside
// the fill then see nothing pending and do not recurse, and a fill runs at most once. fill_ is
// mutable so const getters can trigger it.
void ImageList::FillNow() const {
    if (!fill_) return;
    auto fill = std::move(fill_);
    fill_ = nullptr;
    fill(const_cast<ImageList&>(*this));
}

HIMAGELIST ImageList::Handle() const {
    FillNow();
    return handle_;
}

int ImageList::Count() const {
    FillNow();
    return handle_ ? ImageList_GetImageCount(handle_) : 0;
}

// Passing -1 to ImageList_ReplaceIcon appends a copy of the icon and returns its index. The menu
// bitmap cache is dropped because it is indexed by position.
int ImageList::AddIcon(HICON icon) {
    FillNow();
    if (!icon || !handle_) return -1;
    ForgetBitmaps();
    return ImageList_ReplaceIcon(handle_, -1, icon);
}

// The strip is width = size_*count pixels wide. With size 16 and count 10 it is 160x16, and
// 160*16*4 = 10240 bytes are read from argb, so the caller must supply exactly that much.
// ImageList_Add cuts it into count images of the list's width.
int ImageList::AddStrip(const void* argb, int count) {
    FillNow();
    if (!argb || count <= 0 || !handle_) return -1;
    const int width = size_ * count;
    void* bits = nullptr;
    HBITMAP color = rt::TopDownArgbBitmap(width, size_, &bits);
    if (!color) return -1;
    std::memcpy(bits, argb, static_cast<size_t>(width) * size_ * 4);
    // As for an icon: the alpha channel decides, an all-zero mask keeps
    // every pixel.
    std::vector<BYTE> zeros(static_cast<size_t>((width + 15) / 16 * 2) * size_, 0);
    HBITMAP mask = CreateBitmap(width, size_, 1, 1, zeros.data());
    ForgetBitmaps();
    // Counting before the add shows whether the whole strip went in.
    const int before = ImageList_GetImageCount(handle_);
    int first = mask ? ImageList_Add(handle_, color, mask) : -1;
    if (mask) DeleteObject(mask);
    DeleteObject(color);
    if (first >= 0 && ImageList_GetImageCount(handle_) != before + count) {
        // Not all of them: none, so that the caller may add them one by one.
        while (ImageList_GetImageCount(handle_) > before) ImageList_Remove(handle_, before);
        first = -1;
    }
    return first;
}

// The icon is made at size_ and then destroyed, because AddIcon stores a copy.
int ImageList::AddFile(const std::wstring& path) {
    HICON icon = LoadIconFile(path, size_);
    int i = AddIcon(icon);
    if (icon) DestroyIcon(icon);
    return i;
}

int ImageList::AddMemory(const void* data, size_t size) {
    HICON icon = LoadIconMemory(data, size, size_);
    int i = AddIcon(icon);
    if (icon) DestroyIcon(icon);
    return i;
}

void ImageList::Replace(int index, HICON icon) {
    FillNow();
    ForgetBitmaps();
    if (icon && handle_) ImageList_ReplaceIcon(handle_, index, icon);
}

// Removing an entry shifts every later index, so the cached menu bitmaps are dropped first.
void ImageList::Delete(int index) {
    if (shared_) return;
    FillNow();
    ForgetBitmaps();
    ImageList_Remove(handle_, index);
}

// A pending fill is dropped without running, so pictures it would have added never appear.
void ImageList::Clear() {
    if (shared_) return;
    fill_ = nullptr;
    ForgetBitmaps();
    ImageList_RemoveAll(handle_);
}

// Count() runs a pending fill before the range check. The returned icon is a new one that the
// caller must destroy.
HICON ImageList::GetIcon(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return ImageList_GetIcon(handle_, index, ILD_TRANSPARENT);
}

// Runs on every change to the entries, because the cache is indexed by position and would
// otherwise hand out another entry's picture.
void ImageList::ForgetBitmaps() {
    for (HBITMAP b : menuBitmaps_)
        if (b) DeleteObject(b);
    menuBitmaps_.clear();
}

// The cache grows to Count() lazily, and each bitmap is made once and kept until the entries
// change. GetIconInfo gives copies of the icon's bitmaps, which are deleted below.
HBITMAP ImageList::MenuBitmap(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    if (menuBitmaps_.size() < size_t(Count())) menuBitmaps_.resize(Count(), nullptr);
    if (menuBitmaps_[index]) return menuBitmaps_[index];
    BITMAPINFO bi = rt::TopDownArgbInfo(size_, size_);
    void* bits = nullptr;
    HBITMAP bmp = rt::TopDownArgbBitmap(size_, size_, &bits);
    if (!bmp) return nullptr;
    // Take the icon's own colour bitmap (with alpha) and premultiply it.
    HICON icon = GetIcon(index);
    ICONINFO ii{};
    bool done = false;
    if (icon && GetIconInfo(icon, &ii)) {
        BITMAP bm{};
        GetObject(ii.hbmColor, sizeof(bm), &bm);
        // The direct path needs a 32-bit colour bitmap exactly size_ wide. It reads the pixels
        // top-down and premultiplies them: a pixel (200,100,50) with alpha 128 becomes
        // (100,50,25). When no pixel has any alpha, the icon is treated as fully opaque rather
        // than invisible.
        if (bm.bmBitsPixel == 32 && bm.bmWidth == size_) {
            HDC dc = CreateCompatibleDC(nullptr);
            GetDIBits(dc, ii.hbmColor, 0, size_, bits, &bi, DIB_RGB_COLORS);
            DeleteDC(dc);
            auto* px = static_cast<BYTE*>(bits);
            bool anyAlpha = false;
            for (int i = 0; i < size_ * size_; ++i) anyAlpha |= px[i * 4 + 3] != 0;
            for (int i = 0; i < size_ * size_; ++i) {
                BYTE a = anyAlpha ? px[i * 4 + 3] : 255;
                px[i * 4 + 3] = a;
                for (int c = 0; c < 3; ++c) px[i * 4 + c] = static_cast<BYTE>(px[i * 4 + c] * a / 255);
            }
            done = true;
        }
        if (ii.hbmColor) DeleteObject(ii.hbmColor);
        if (ii.hbmMask) DeleteObject(ii.hbmMask);
    }
    // Otherwise the entry is drawn over the menu background colour, so its transparent parts take
    // that colour.
    if (!done) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bmp);
        RECT r{0, 0, size_, size_};
        FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
        ImageList_Draw(handle_, index, dc, 0, 0, ILD_TRANSPARENT);
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    if (icon) DestroyIcon(icon);
    menuBitmaps_[index] = bmp;
    return bmp;
}

// Out-of-range indexes draw nothing. ILS_SATURATE draws a disabled entry greyed through
// ImageList_DrawIndirect.
void ImageList::Draw(HDC dc, int index, int x, int y, bool enabled) const {
    if (index < 0 || index >= Count()) return;
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof(p);
    p.himl = handle_;
    p.i = index;
    p.hdcDst = dc;
    p.x = x;
    p.y = y;
    p.rgbBk = CLR_NONE;
    p.rgbFg = CLR_NONE;
    p.fStyle = ILD_TRANSPARENT;
    p.fState = enabled ? ILS_NORMAL : ILS_SATURATE;
    ImageList_DrawIndirect(&p);
}

// ---------------------------------------------------------------- Image control

Image::Image(Control* parent) : Control(parent) { bounds_ = {0, 0, 105, 105}; }

Image::~Image() { Clear(); }

// bitmap_ holds a GpBitmap* as an untyped pointer, and every use casts it back.
void Image::Clear() {
    if (bitmap_) GdipDisposeImage(static_cast<GpBitmap*>(bitmap_));
    bitmap_ = nullptr;
    Invalidate();
}

bool Image::Empty() const { return bitmap_ == nullptr; }

// An empty file, a failed open or a short read returns false and leaves the current picture in
// place.
bool Image::LoadFromFile(const std::wstring& path) {
    // Read into memory first: GDI+ keeps a file it loads from open.
    std::string bytes;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER sz{};
    GetFileSizeEx(f, &sz);
    bytes.resize(static_cast<size_t>(sz.QuadPart));
    DWORD got = 0;
    bool ok = bytes.empty() || ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(f);
    if (!ok || got != bytes.size() || bytes.empty()) return false;
    if (rt::SameText(rt::ExtractFileExt(path), L".ico")) {
        // The icon is loaded a second time from the path. LR_DEFAULTSIZE picks the system's
        // default icon size, and SetIcon copies the pixels, so the handle is destroyed right
        // after.
        if (HICON h = static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE))) {
            SetIcon(h);
            DestroyIcon(h);
            return true;
        }
    }
    return LoadFromMemory(bytes.data(), bytes.size());
}

// A failed decode keeps the current picture. Clear runs only after a successful decode.
bool Image::LoadFromMemory(const void* data, size_t size) {
    GpBitmap* b = LoadBitmapMemory(data, size);
    if (!b) return false;
    Clear();
    bitmap_ = b;
    Invalidate();
    return true;
}

// argb must hold width*height pixels in straight (non-premultiplied) ARGB, top row first. Rows are
// copied one by one because the locked stride can exceed width*4.
bool Image::LoadFromPixels(const std::uint32_t* argb, int width, int height) {
    if (!argb || width <= 0 || height <= 0) return false;
    EnsureGdiplus();
    GpBitmap* b = nullptr;
    if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &b) != Ok) return false;
    BitmapData bd{};
    GpRect rc{0, 0, width, height};
    if (GdipBitmapLockBits(b, &rc, ImageLockModeWrite, PixelFormat32bppARGB, &bd) != Ok) {
        GdipDisposeImage(b);
        return false;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(bd.Scan0) + static_cast<size_t>(y) * bd.Stride, argb + static_cast<size_t>(y) * width,
                    static_cast<size_t>(width) * 4);
    GdipBitmapUnlockBits(b, &bd);
    Clear();
    bitmap_ = b;
    Invalidate();
    return true;
}

// A null icon, or one GetIconInfo rejects, changes nothing.
void Image::SetIcon(HICON icon) {
    if (!icon) return;
    // Through the icon's colour bitmap, so that the alpha channel survives.
    ICONINFO ii{};
    if (!GetIconInfo(icon, &ii)) return;
    BITMAP bm{};
    // A monochrome icon has no colour bitmap. bm then stays zeroed, bmBitsPixel is 0, and the GDI+
    // HICON path below is taken.
    GetObject(ii.hbmColor, sizeof(bm), &bm);
    int w = bm.bmWidth, h = bm.bmHeight;
    GpBitmap* b = nullptr;
    if (bm.bmBitsPixel == 32 && GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &b) == Ok) {
        BitmapData bd{};
        GpRect rc{0, 0, w, h};
        if (GdipBitmapLockBits(b, &rc, ImageLockModeWrite, PixelFormat32bppARGB, &bd) == Ok) {
            BITMAPINFO bi = rt::TopDownArgbInfo(w, h);
            std::vector<BYTE> px(size_t(w) * h * 4);
            HDC dc = CreateCompatibleDC(nullptr);
            GetDIBits(dc, ii.hbmColor, 0, h, px.data(), &bi, DIB_RGB_COLORS);
            DeleteDC(dc);
            bool anyAlpha = false;
            for (size_t i = 3; i < px.size(); i += 4) anyAlpha |= px[i] != 0;
            // An old-style icon with all alpha bytes zero is made opaque. The mask bitmap is not
            // consulted on this path.
            if (!anyAlpha)
                for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
            for (int y = 0; y < h; ++y)
                std::memcpy(static_cast<BYTE*>(bd.Scan0) + y * bd.Stride, px.data() + size_t(y) * w * 4, size_t(w) * 4);
            GdipBitmapUnlockBits(b, &bd);
        }
    } else {
        GdipCreateBitmapFromHICON(icon, &b);
    }
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    // If no bitmap could be made, the current picture is kept.
    if (!b) return;
    Clear();
    bitmap_ = b;
    Invalidate();
}

// Returns 0 when no picture is loaded, as does PictureHeight.
int Image::PictureWidth() const {
    UINT w = 0;
    if (bitmap_) GdipGetImageWidth(static_cast<GpBitmap*>(bitmap_), &w);
    return static_cast<int>(w);
}

int Image::PictureHeight() const {
    UINT h = 0;
    if (bitmap_) GdipGetImageHeight(static_cast<GpBitmap*>(bitmap_), &h);
    return static_cast<int>(h);
}

// Drawn at Left()/Top() in the device context's coordinates. Normal uses the natural size at the
// top left. Center offsets by half the spare room: 40x20 in 105x105 moves by (32,42). Proportional
// only shrinks: 400x100 in 100x50 gives s = 0.25, drawn 100x25 and moved down 12.
void Image::PaintWindowless(HDC dc) {
    if (!bitmap_) return;
    GpGraphics* g = nullptr;
    if (GdipCreateFromHDC(dc, &g) != Ok) return;
    GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic);
    int pw = PictureWidth(), ph = PictureHeight();
    int x = Left(), y = Top(), w = pw, h = ph;
    switch (Fit) {
    case ImageFit::Normal:
        break;
    case ImageFit::Center:
        x += (Width() - pw) / 2;
        y += (Height() - ph) / 2;
        break;
    case ImageFit::Stretch:
        w = Width();
        h = Height();
        break;
    case ImageFit::Proportional: {
        double s = std::min(double(Width()) / pw, double(Height()) / ph);
        if (s > 1) s = 1;
        w = int(pw * s);
        h = int(ph * s);
        x += (Width() - w) / 2;
        y += (Height() - h) / 2;
        break;
    }
    }
    GdipDrawImageRectI(g, static_cast<GpBitmap*>(bitmap_), x, y, w, h);
    GdipDeleteGraphics(g);
}

}  // namespace ui
