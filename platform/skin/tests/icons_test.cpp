/*
 * Checks that every icon index has a visible, uncut picture at each stored strip size. It also
 * checks that image lists, single icons and the program and tray icons come out at the requested
 * pixel width, and how IconSizeForDpi picks a stored size. The last test checks that a skin font
 * falls back to an installed face and grows with DPI. The Icons fixture keeps one GDI+ session
 * alive for the length of each of its tests.
 */
#include <gtest/gtest.h>

#include "skin/icons.h"
#include "skin/skin_gdi.h"

namespace {

class Icons : public ::testing::Test {
protected:
    skin::GdiplusSession gdiplus;
};

// Every index has a visible picture in every stored size: a blank cell would
// mean a drawing is missing or lies outside the canvas.
TEST_F(Icons, EveryIndexHasAPictureInEverySize) {
    // The fixture's session must have started, or none of the strip loads below can decode.
    ASSERT_TRUE(gdiplus.ok());
    for (int size : skin::kIconSizes) {
        skin::IconStrip strip;
        ASSERT_TRUE(skin::LoadIconStrip(size, strip)) << size;
        ASSERT_EQ(strip.count, skin::kIconCount) << size;
        for (int i = 0; i < strip.count; ++i) {
            int opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) opaque += (strip.At(i, x, y) >> 24) > 64;
            // An icon passes when more than one sixteenth of its cell has alpha above 64: at 16 px
            // that is more than 16 of 256 pixels.
            EXPECT_GT(opaque, size * size / 16) << "icon " << i << " at " << size;
            // Nothing may be cut at the edges of the cell: the outer ring
            // stays nearly transparent.
            int edge = 0;
            // Only the top row and the left column are sampled, and each k counts once even when
            // both of its pixels are dense, so a 32 px cell may have at most 15 such positions.
            for (int k = 0; k < size; ++k)
                edge += (strip.At(i, k, 0) >> 24) > 200 || (strip.At(i, 0, k) >> 24) > 200;
            EXPECT_LT(edge, size / 2) << "icon " << i << " at " << size;
        }
    }
}

TEST_F(Icons, ImageListsAndIconsAreMade) {
    for (int size : {16, 32, 48}) {
        HIMAGELIST list = skin::CreateSkinImageList(size);
        ASSERT_NE(list, nullptr) << size;
        EXPECT_EQ(ImageList_GetImageCount(list), skin::kIconCount);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(list, &cx, &cy);
        EXPECT_EQ(cx, size);
        ImageList_Destroy(list);
    }
    HICON icon = skin::CreateSkinIcon(skin::kIconSettings, 24);
    ASSERT_NE(icon, nullptr);
    DestroyIcon(icon);
    // kIconCount is one past the last index, so asking for it must yield no icon.
    EXPECT_EQ(skin::CreateSkinIcon(skin::kIconCount, 24), nullptr);
    // 20 is not one of the stored sizes, so no strip bytes exist for it.
    EXPECT_TRUE(skin::IconStripPng(20).empty());
}

TEST_F(Icons, ProgramAndTrayIconsLoad) {
    for (int size : {16, 32, 48}) {
        for (HICON icon : {skin::LoadAppIcon(size), skin::LoadTrayIcon(size)}) {
            ASSERT_NE(icon, nullptr) << size;
            ICONINFO info{};
            // GetIconInfo hands out copies of the colour and mask bitmaps, which is why both are
            // deleted here along with the icon.
            ASSERT_TRUE(GetIconInfo(icon, &info));
            BITMAP bm{};
            GetObject(info.hbmColor, sizeof(bm), &bm);
            EXPECT_EQ(bm.bmWidth, size);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            DestroyIcon(icon);
        }
    }
}

TEST(IconSize, ScalesWithDpi) {
    // The table expects results that are always stored sizes. 16 at 120 DPI would be 20 and
    // becomes 24. 48 at 144 DPI would be 72 and becomes 96. 100 at 96 DPI is capped at 96. A DPI
    // of 0 leaves the size as it is.
    struct { int logical, dpi, want; } cases[] = {
        {16, 96, 16}, {16, 120, 24}, {16, 144, 24}, {32, 144, 48}, {48, 96, 48},
        {48, 144, 96}, {48, 192, 96}, {24, 0, 24}, {100, 96, 96},
    };
    for (auto c : cases) EXPECT_EQ(skin::IconSizeForDpi(c.logical, c.dpi), c.want) << c.logical << "@" << c.dpi;
}

}  // namespace

namespace {

// Only size is set here, so captionSize keeps its default, and the expected height is that default
// converted from points. At 144 DPI that is -MulDiv(captionSize, 144, 72), twice the 72 DPI value,
// and negative because GDI takes negative heights as character height.
TEST(SkinFont, MissingFaceFallsBackAndSizeFollowsDpi) {
    skin::SkinFonts f;
    f.face = L"No Such Font 0815";
    f.size = 9;
    f.captionBold = true;
    EXPECT_NE(skin::ResolveFontFace(f.face), f.face);
    EXPECT_FALSE(skin::ResolveFontFace(f.face).empty());
    for (int dpi : {96, 144}) {
        HFONT font = skin::CreateSkinFont(f, true, dpi);
        ASSERT_NE(font, nullptr);
        LOGFONTW lf{};
        GetObjectW(font, sizeof(lf), &lf);
        EXPECT_EQ(lf.lfHeight, -MulDiv(f.captionSize, dpi, 72));
        EXPECT_EQ(lf.lfWeight, FW_BOLD);
        EXPECT_NE(std::wstring(lf.lfFaceName), f.face);
        DeleteObject(font);
    }
    // 30 px at 96 DPI scales by 144/96 to 45.
    EXPECT_EQ(skin::ScaleForDpi(30, 144), 45);
}

}  // namespace
