/*
 * Tests for `ui::ImageList` and its sources. The fixture writes a PNG and a 32-bit ICO into a
 * fresh temp folder for each test and removes the folder afterwards. Each file has an opaque
 * square centred on a transparent ground. `PixelAt` and `AlphaAt` read back pixels of icons taken
 * from a list, so tests can compare the alpha channel the list actually keeps. Both helpers return
 * -1 when the icon is not 32-bit.
 */
#include <windows.h>
#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>

#include <fstream>
#include <vector>

#include "runtime/paths.h"
#include "skin/icons.h"
#include "ui/controls.h"
#include "ui/image_list.h"
#include "ui_fixture.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// A 64 px PNG: transparent, with an opaque square in the middle half.
std::wstring WritePng(const std::wstring& dir) {
    // Builds the 64x64 ARGB bitmap pixel by pixel: opaque inside 16..48 on both axes, fully
    // transparent elsewhere.
    std::wstring path = dir + L"\\icon.png";
    GpBitmap* b = nullptr;
    GdipCreateBitmapFromScan0(64, 64, 0, PixelFormat32bppARGB, nullptr, &b);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool in = x >= 16 && x < 48 && y >= 16 && y < 48;
            GdipBitmapSetPixel(b, x, y, in ? 0xFF2080E0 : 0x00000000);
        }
    const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
    GdipSaveImageToFile(b, path.c_str(), &png, nullptr);
    GdipDisposeImage(b);
    return path;
}

// A 32 px 32-bit icon file with the same picture.
std::wstring WriteIco(const std::wstring& dir) {
    // Writes the icon file by hand in the ICO layout: a 6-byte directory, one 16-byte entry and a
    // `BITMAPINFOHEADER` image.
    std::wstring path = dir + L"\\icon.ico";
    const int n = 32;
    std::string data;
    auto put16 = [&](uint16_t v) { data.append(reinterpret_cast<char*>(&v), 2); };
    auto put32 = [&](uint32_t v) { data.append(reinterpret_cast<char*>(&v), 4); };
    // 40-byte header plus 32*32*4 = 4096 bytes of colour plus a 1-bit AND mask of 32 rows at 4
    // bytes each (128), so 4264 bytes. Its offset, written below as 22, is 6 + 16.
    uint32_t imageSize = 40 + n * n * 4 + n * 4;
    put16(0); put16(1); put16(1);
    data.push_back(n); data.push_back(n); data.push_back(0); data.push_back(0);
    put16(1); put16(32); put32(imageSize); put32(22);
    // The header's height is n*2 because an icon's image height counts the colour rows and the
    // mask rows together.
    put32(40); put32(n); put32(n * 2); put16(1); put16(32); put32(0); put32(n * n * 4); put32(0); put32(0); put32(0); put32(0);
    // Colour rows are stored bottom-up, hence the loop from n-1 down to 0. The mask is all zero,
    // so alpha alone decides transparency.
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) put32((x >= 8 && x < 24 && y >= 8 && y < 24) ? 0xFF20E080 : 0);
    data.append(n * 4, '\0');
    std::ofstream(path.c_str(), std::ios::binary).write(data.data(), data.size());
    return path;
}

// The icon's pixel (x, y) as 0xAARRGGBB, or -1 when it is no 32-bit icon.
long long PixelAt(HICON icon, int x, int y) {
    // `GetIconInfo` creates copies of the colour and mask bitmaps that the caller must delete,
    // which is done below on the 32-bit path and the other path alike.
    ICONINFO ii{};
    if (!GetIconInfo(icon, &ii)) return -1;
    BITMAP bm{};
    GetObject(ii.hbmColor, sizeof(bm), &bm);
    int result = -1;
    uint32_t return_pixel = 0;
    if (bm.bmBitsPixel == 32) {
        std::vector<uint32_t> px(bm.bmWidth * bm.bmHeight);
        BITMAPINFO bi{};
        // A negative height asks `GetDIBits` for top-down rows, so y*width + x indexes row y
        // counted from the top.
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HDC dc = CreateCompatibleDC(nullptr);
        GetDIBits(dc, ii.hbmColor, 0, bm.bmHeight, px.data(), &bi, DIB_RGB_COLORS);
        DeleteDC(dc);
        return_pixel = px[y * bm.bmWidth + x];
        result = 0;
    }
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    return result < 0 ? -1 : static_cast<long long>(return_pixel);
}

// Alpha of the icon's pixel (x, y), or -1 when it is no 32-bit icon.
int AlphaAt(HICON icon, int x, int y) {
    long long p = PixelAt(icon, x, y);
    return p < 0 ? -1 : static_cast<int>(p >> 24);
}

class ImageListTest : public UiTest {
protected:
    // A temp folder of its own for each test keeps the written files apart, and `TearDown` removes
    // the whole tree.
    void SetUp() override {
        UiTest::SetUp();
        dir = rt::MakeTempFolder(L"uiimg");
        png = WritePng(dir);
        ico = WriteIco(dir);
    }
    void TearDown() override {
        rt::RemoveTree(dir);
        UiTest::TearDown();
    }
    std::wstring dir, png, ico;
};

// At each list size, the PNG (64 px) and the ICO (32 px) are scaled into the list. The corner must
// stay transparent and the centre opaque, which shows the alpha survives the scaling. Every icon
// taken with `GetIcon` is destroyed by the test.
TEST_F(ImageListTest, PngAndIcoBecomeAlphaIconsOfEachSize) {
    for (int size : {16, 32, 48}) {
        ui::ImageList list(nullptr, size);
        ASSERT_EQ(list.AddFile(png), 0) << size;
        ASSERT_EQ(list.AddFile(ico), 1) << size;
        EXPECT_EQ(list.Count(), 2);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(list.Handle(), &cx, &cy);
        EXPECT_EQ(cx, size);
        for (int i = 0; i < 2; ++i) {
            HICON icon = list.GetIcon(i);
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(AlphaAt(icon, 0, 0), 0) << size << " " << i;              // corner: transparent
            EXPECT_EQ(AlphaAt(icon, size / 2, size / 2), 255) << size << " " << i;  // centre: opaque
            DestroyIcon(icon);
        }
        EXPECT_NE(list.MenuBitmap(0), nullptr);
    }
}

// A strip added in one call holds the same pictures as each added as an
// icon: transparent, half transparent and opaque pixels alike.
TEST_F(ImageListTest, AStripAddsItsPicturesAsTheirIconsWould) {
    // The strip is one n-high row of pixels holding `count` pictures side by side. Its stride is
    // n*count*4 bytes (192 here), and picture i starts i*n pixels along.
    const int n = 16, count = 3;
    std::vector<uint32_t> strip(static_cast<size_t>(n) * count * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n * count; ++x) {
            const int picture = x / n, px = x % n;
            const bool centre = px >= 4 && px < 12 && y >= 4 && y < 12;
            uint32_t& p = strip[static_cast<size_t>(y) * n * count + x];
            if (picture == 0) p = centre ? 0xFFE02020 : 0x00000000;
            else if (picture == 1) p = 0x8020E020;  // half transparent, straight alpha
            else p = 0xFF2020E0;
        }
    ui::ImageList byStrip(nullptr, n), byIcon(nullptr, n);
    // Picture 0 taken as a single icon is added first, so the strip's pictures must start at index
    // 1.
    HICON first = skin::IconFromArgb(strip.data(), n * count * 4, n);
    ASSERT_EQ(byStrip.AddIcon(first), 0);  // one before the strip
    DestroyIcon(first);
    ASSERT_EQ(byStrip.AddStrip(strip.data(), count), 1);
    ASSERT_EQ(byStrip.Count(), 1 + count);
    for (int i = 0; i < count; ++i) {
        HICON icon = skin::IconFromArgb(strip.data() + i * n, n * count * 4, n);
        ASSERT_EQ(byIcon.AddIcon(icon), i);
        DestroyIcon(icon);
    }
    // Expected pixel values at the corner (0,0) and at the centre (8,8) of each picture. Picture 1
    // keeps alpha 0x80 at both points, so a half-transparent pixel must not be altered by adding
    // it as part of a strip.
    const long long expected[count][2] = {{0x00000000, 0xFFE02020}, {0x8020E020, 0x8020E020}, {0xFF2020E0, 0xFF2020E0}};
    for (int i = 0; i < count; ++i) {
        HICON a = byStrip.GetIcon(1 + i), b = byIcon.GetIcon(i);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        for (POINT at : {POINT{0, 0}, POINT{8, 8}, POINT{15, 3}}) {
            EXPECT_EQ(PixelAt(a, at.x, at.y), PixelAt(b, at.x, at.y)) << i << " at " << at.x << "," << at.y;
        }
        EXPECT_EQ(AlphaAt(a, 0, 0), static_cast<int>(expected[i][0] >> 24)) << i;
        EXPECT_EQ(AlphaAt(a, 8, 8), static_cast<int>(expected[i][1] >> 24)) << i;
        DestroyIcon(a);
        DestroyIcon(b);
    }
    // A null strip adds nothing, returns -1 and leaves the count at 1 + count.
    EXPECT_EQ(byStrip.AddStrip(nullptr, count), -1);
    EXPECT_EQ(byStrip.Count(), 1 + count);
}

// Bytes that are no picture and a file that does not exist both return -1 and add nothing.
// `GetIcon` on the empty list returns null.
TEST_F(ImageListTest, UnreadableFilesAddNothing) {
    ui::ImageList list(nullptr, 16);
    std::wstring bad = dir + L"\\bad.png";
    std::ofstream(bad.c_str()) << "not a picture";
    EXPECT_EQ(list.AddFile(bad), -1);
    EXPECT_EQ(list.AddFile(dir + L"\\missing.png"), -1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetIcon(0), nullptr);
}

// `System(16)` returns the same shared object on every call. `Clear` on it is refused, so its
// images remain after an `Image` that used it is destroyed. `SystemIconIndex` finds an entry for a
// folder.
TEST_F(ImageListTest, SystemListsAreSharedAndSurviveTheirUsers) {
    ui::ImageList& small = ui::ImageList::System(16);
    EXPECT_TRUE(small.Shared());
    EXPECT_EQ(&ui::ImageList::System(16), &small);
    ASSERT_NE(small.Handle(), nullptr);
    int before = small.Count();
    {
        ui::Form form(L"TForm_UiTestSysImages");
        auto* img = new ui::Image(&form);
        EXPECT_TRUE(img->LoadFromFile(png));
        EXPECT_EQ(img->PictureWidth(), 64);
        EXPECT_FALSE(img->LoadFromFile(dir + L"\\missing.jpg"));
        small.Clear();  // refused for a shared list
    }
    EXPECT_GE(small.Count(), before);
    EXPECT_GT(ImageList_GetImageCount(small.Handle()), 0);
    EXPECT_GE(ui::SystemIconIndex(L"C:\\windows"), 0);
}

}  // namespace
