// The pictures of the lists as installed: every icon the importer names for
// its lists is in the installed Icons\ folder and loads at the sizes the
// launcher asks for, and the folder offers a set of distinct pictures to
// choose from; the programs carry their icon.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "gd_import.h"
#include "pixels.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "ui/image_list.h"

namespace {

// The width and height of an icon's picture; 0 for none.
SIZE IconSize(HICON icon) {
    SIZE size{0, 0};
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return size;
    BITMAP bm{};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof(bm), &bm)) size = {bm.bmWidth, bm.bmHeight};
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return size;
}

// Where the icon's white sign is: the icon drawn on black, its near-white
// pixels (a tile's colour is never near white).
std::vector<bool> Sign(HICON icon, int size) {
    std::vector<bool> out;
    for (DWORD p : vtest::DrawnPixels(size, size, [&](HDC dc) {
             RECT all{0, 0, size, size};
             FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
             DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
         }))
        out.push_back((p & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) > 200);
    return out;
}

// Loads the file at both sizes, through the system and through the
// launcher's own loader; false with the reason when any fails.
testing::AssertionResult Loads(const std::wstring& file) {
    if (!rt::FileExists(file)) return testing::AssertionFailure() << "missing";
    for (int size : {16, 32}) {
        HICON own = static_cast<HICON>(LoadImageW(nullptr, file.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
        const SIZE s = IconSize(own);
        if (own) DestroyIcon(own);
        if (s.cx != size || s.cy != size)
            return testing::AssertionFailure() << "LoadImage at " << size << " gave " << s.cx << "x" << s.cy;
        HICON launcher = ui::LoadIconFile(file, size);
        const SIZE l = IconSize(launcher);
        if (launcher) DestroyIcon(launcher);
        if (l.cx != size || l.cy != size)
            return testing::AssertionFailure() << "the launcher's loader at " << size << " gave " << l.cx << "x" << l.cy;
    }
    return testing::AssertionSuccess();
}

TEST(ListIcons, EveryIconTheImporterNamesIsInstalledAndLoads) {
    const std::wstring folder = e2e::InstallFolder();
    ASSERT_TRUE(rt::FileExists(folder + L"Gandry.exe")) << "install the build first";
    for (const wchar_t* icon : gd::kListIcons) EXPECT_TRUE(Loads(folder + icon)) << rt::ToUtf8(icon);
}

// The programs with a window of their own carry the program's icon, which
// their windows show in the title and the task bar.
TEST(ListIcons, EveryInstalledProgramWithAWindowCarriesTheProgramsIcon) {
    const std::wstring folder = e2e::InstallFolder();
    for (const wchar_t* program : {L"Kq-Vantorel.exe", L"Gandry.exe", L"Update.exe"}) {
        SCOPED_TRACE(rt::ToUtf8(program));
        HMODULE m = LoadLibraryExW((folder + program).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m, nullptr) << "install the build first";
        EXPECT_NE(FindResourceW(m, L"MAINICON", MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */), nullptr);
        FreeLibrary(m);
    }
}

// Icons\1.ico ... : enough pictures for a user's lists, each its own sign.
TEST(ListIcons, TheInstalledSetIsThirtyDistinctPictures) {
    const std::wstring folder = e2e::InstallFolder() + L"Icons\\";
    std::vector<std::vector<bool>> seen;
    for (int n = 1; n <= 30; ++n) {
        const std::wstring file = folder + std::to_wstring(n) + L".ico";
        SCOPED_TRACE(rt::ToUtf8(file));
        ASSERT_TRUE(Loads(file));
        HICON icon = static_cast<HICON>(LoadImageW(nullptr, file.c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
        seen.push_back(Sign(icon, 32));
        DestroyIcon(icon);
        for (int m = 1; m < n; ++m) {
            int differ = 0;
            for (size_t i = 0; i < seen.back().size(); ++i) differ += seen.back()[i] != seen[m - 1][i];
            // The signs differ in over a twentieth of the picture: not one
            // sign on two tiles, nor one moved by a pixel.
            EXPECT_GT(differ, 32 * 32 / 20) << n << ".ico shows the sign of " << m << ".ico";
        }
    }
    EXPECT_FALSE(rt::FileExists(folder + L"31.ico")) << "more pictures than this test looks at";
}

}  // namespace
