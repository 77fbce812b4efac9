// Floating.dll on its own: what it reads from Config.ini beside it, and the
// window its exports make, observed from outside (window rectangle, styles,
// text and properties).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "contracts/floating_window.h"
#include "floating/floating_window.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "open_menu.h"

namespace {

std::wstring WriteConfig(const std::wstring& folder, const std::wstring& settings) {
    CreateDirectoryW((folder + L"Config").c_str(), nullptr);
    const std::wstring path = folder + L"Config\\Config.ini";
    rt::IniStore ini;
    ini.SetFileName(path);
    ini.SetText(L"[Settings]\r\n" + settings);
    EXPECT_TRUE(ini.UpdateFile());
    return path;
}

struct ConfigCase {
    const wchar_t* settings;
    std::wstring image;
    int transparency;
    bool onTop;
    bool hasPosition;
    int left, top;
};

TEST(FloatingConfig, ReadsTheKeysItUsesWithTheirDefaults) {
    const std::wstring folder = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"fwcfg"));
    const ConfigCase cases[] = {
        {L"", L"", 0, true, false, 0, 0},
        {L"IMAGEPATH= C:\\p.png \r\nABValue=100\r\nfsStayOnTop=0\r\nFLeft=-40\r\nFTop=300\r\n", L"C:\\p.png", 100,
         false, true, -40, 300},
        // Out of range transparency is clamped; one edge alone is no position.
        {L"ABValue=900\r\nFLeft=10\r\n", L"", 225, true, false, 0, 0},
        {L"ABValue=-5\r\nFLeft=abc\r\nFTop=5\r\nfsStayOnTop=7\r\n", L"", 0, true, false, 0, 0},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.settings);
        const fw::FloatingConfig got = fw::ReadConfig(WriteConfig(folder, c.settings));
        EXPECT_EQ(got.imagePath, c.image);
        EXPECT_EQ(got.transparency, c.transparency);
        EXPECT_EQ(got.stayOnTop, c.onTop);
        EXPECT_EQ(got.hasPosition, c.hasPosition);
        if (c.hasPosition) {
            EXPECT_EQ(got.left, c.left);
            EXPECT_EQ(got.top, c.top);
        }
    }
    const fw::FloatingConfig none = fw::ReadConfig(folder + L"missing.ini");
    EXPECT_FALSE(none.hasPosition);
    EXPECT_TRUE(none.stayOnTop);
}

TEST(FloatingConfig, TransparencyBecomesAConstantAlphaThatNeverVanishes) {
    EXPECT_EQ(fw::AlphaForTransparency(0), 255);
    EXPECT_EQ(fw::AlphaForTransparency(225), 30);
    EXPECT_EQ(fw::AlphaForTransparency(100), 155);
    EXPECT_EQ(fw::AlphaForTransparency(-1), 255);
    EXPECT_EQ(fw::AlphaForTransparency(10000), 30);
}

// Floating.dll copied into a folder of its own, loaded from there.
class FloatingDll : public ::testing::Test {
protected:
    void Stage(const std::wstring& settings) {
        folder_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"fwdll"));
        ASSERT_TRUE(CopyFileW((rt::ProgramFolder() + L"Floating.dll").c_str(), (folder_ + L"Floating.dll").c_str(), FALSE));
        if (!settings.empty()) WriteConfig(folder_, settings);
        module_ = LoadLibraryW((folder_ + L"Floating.dll").c_str());
        ASSERT_NE(module_, nullptr);
        create_ = reinterpret_cast<decltype(create_)>(reinterpret_cast<void*>(GetProcAddress(module_, "Create_FW_Form")));
        destroy_ = reinterpret_cast<decltype(destroy_)>(reinterpret_cast<void*>(GetProcAddress(module_, "Destroy_FW_Form")));
        bounds_ = reinterpret_cast<decltype(bounds_)>(reinterpret_cast<void*>(GetProcAddress(module_, "GetFormHW")));
        image_ = reinterpret_cast<decltype(image_)>(reinterpret_cast<void*>(GetProcAddress(module_, "FloatingLoadImage")));
        ASSERT_TRUE(create_ && destroy_ && bounds_ && image_);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }
    static void Pump() {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    static std::wstring Text(HWND w) {
        wchar_t buf[MAX_PATH * 2] = {};
        GetWindowTextW(w, buf, static_cast<int>(std::size(buf)));
        return buf;
    }

    std::wstring folder_;
    HMODULE module_ = nullptr;
    HWND(__stdcall* create_)() = nullptr;
    void(__stdcall* destroy_)() = nullptr;
    void(__stdcall* bounds_)(TFloatingBounds*) = nullptr;
    void(__stdcall* image_)(const wchar_t*) = nullptr;
};

TEST_F(FloatingDll, WindowStartsWhereTheConfigurationBesideItSays) {
    ASSERT_NO_FATAL_FAILURE(Stage(L"FLeft=120\r\nFTop=140\r\nfsStayOnTop=0\r\nABValue=200\r\n"));
    HWND w = create_();
    ASSERT_TRUE(IsWindow(w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 140);
    const LONG_PTR ex = GetWindowLongPtrW(w, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    EXPECT_FALSE(ex & WS_EX_TOPMOST);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(GetPropW(w, fw::kAlphaProp)), 55);
    EXPECT_EQ(Text(w), L"KQLOGO");
    destroy_();
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(FloatingDll, SavedPlaceOffEveryMonitorFallsBackToTheWorkArea) {
    ASSERT_NO_FATAL_FAILURE(Stage(L"FLeft=-50000\r\nFTop=-50000\r\n"));
    HWND w = create_();
    ASSERT_TRUE(IsWindow(w));
    RECT r, work;
    GetWindowRect(w, &r);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_GE(r.left, work.left);
    EXPECT_LE(r.right, work.right);
    EXPECT_GE(r.top, work.top);
    EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);  // the default
    destroy_();
}

TEST_F(FloatingDll, CreatingAgainReplacesTheWindowAndHidingReportsNoWidth) {
    ASSERT_NO_FATAL_FAILURE(Stage(L""));
    HWND first = create_();
    HWND second = create_();
    ASSERT_TRUE(IsWindow(second));
    EXPECT_FALSE(IsWindow(first));
    TFloatingBounds b{-1, -1, -1, -1};
    bounds_(&b);
    EXPECT_EQ(b.V2, fw::kTileSize);
    EXPECT_EQ(b.V3, fw::kTileSize);
    // "隐藏悬浮窗" from its context menu.
    SendMessageW(second, WM_COMMAND, fw::kCmdHide, 0);
    EXPECT_FALSE(IsWindowVisible(second));
    bounds_(&b);
    EXPECT_EQ(b.V2, 0);
    destroy_();
    bounds_(&b);
    EXPECT_EQ(b.V0, 0);
    EXPECT_EQ(b.V1, 0);
    EXPECT_EQ(b.V2, 0);
    EXPECT_EQ(b.V3, 0);
}

TEST_F(FloatingDll, TheWholeTileDragsTheWindow) {
    ASSERT_NO_FATAL_FAILURE(Stage(L""));
    HWND w = create_();
    RECT r;
    GetWindowRect(w, &r);
    const LPARAM centre = MAKELPARAM(r.left + fw::kTileSize / 2, r.top + fw::kTileSize / 2);
    EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, centre), HTCAPTION);
    destroy_();
}

TEST_F(FloatingDll, PictureFromTheConfigurationAndAnUnreadableOneLeavesTheLastShown) {
    // A real picture: a 2 x 2 bitmap file written here.
    folder_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"fwpic"));
    const std::wstring bmp = folder_ + L"pic.bmp";
    {
        BITMAPFILEHEADER fh{};
        BITMAPINFOHEADER ih{};
        ih.biSize = sizeof(ih);
        ih.biWidth = 2;
        ih.biHeight = 2;
        ih.biPlanes = 1;
        ih.biBitCount = 32;
        const DWORD pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof(fh) + sizeof(ih);
        fh.bfSize = fh.bfOffBits + sizeof(pixels);
        std::string bytes(reinterpret_cast<const char*>(&fh), sizeof(fh));
        bytes.append(reinterpret_cast<const char*>(&ih), sizeof(ih));
        bytes.append(reinterpret_cast<const char*>(pixels), sizeof(pixels));
        ASSERT_TRUE(rt::WriteFileAtomic(bmp, bytes));
    }
    const std::wstring notPicture = folder_ + L"text.png";
    ASSERT_TRUE(rt::WriteFileAtomic(notPicture, "no picture here"));
    const std::wstring staged = folder_;
    ASSERT_NO_FATAL_FAILURE(Stage(L"IMAGEPATH=" + bmp + L"\r\n"));
    HWND w = create_();
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(Text(w), bmp);
    image_(notPicture.c_str());
    EXPECT_EQ(Text(w), bmp);
    image_((staged + L"missing.jpg").c_str());
    EXPECT_EQ(Text(w), bmp);
    image_(nullptr);
    EXPECT_EQ(Text(w), bmp);
    image_(kFloatingLogoName);
    EXPECT_EQ(Text(w), L"KQLOGO");
    image_(bmp.c_str());
    EXPECT_EQ(Text(w), bmp);
    destroy_();
}

TEST_F(FloatingDll, UnloadingTheLibraryTakesItsWindowAlong) {
    ASSERT_NO_FATAL_FAILURE(Stage(L""));
    HWND w = create_();
    ASSERT_TRUE(IsWindow(w));
    FreeLibrary(module_);
    module_ = nullptr;
    EXPECT_FALSE(IsWindow(w));
    Pump();  // nothing may be left to dispatch into freed code
}

}  // namespace

namespace {

std::vector<std::wstring> Entries(HMENU m) {
    std::vector<std::wstring> v;
    for (int i = 0, n = GetMenuItemCount(m); i < n; ++i) {
        wchar_t buf[64] = {};
        GetMenuStringW(m, i, buf, 64, MF_BYPOSITION);
        v.push_back(buf);
    }
    return v;
}

// A right-click on the tile as the window receives it: the whole tile hits
// as the caption, so the click arrives as the non-client button messages.
// Sent to the window itself, not through the screen, where another test
// program's window may lie over the tile.
void RightClickOnTile(HWND w, POINT p) {
    const LPARAM at = MAKELPARAM(p.x, p.y);
    ASSERT_EQ(SendMessageW(w, WM_NCHITTEST, 0, at), HTCAPTION);
    PostMessageW(w, WM_NCRBUTTONDOWN, HTCAPTION, at);
    PostMessageW(w, WM_NCRBUTTONUP, HTCAPTION, at);
}

}  // namespace

// A right-click on the tile opens its menu; "隐藏悬浮窗" hides the window.
// The click is posted, not made through the screen, so the window system's
// own focus changes can come late; on an emulated machine one may still
// arrive inside the menu's loop and close the menu before it is used. Such
// a click is made again (at most three clicks); a menu that never stays
// open, or whose entry does not hide the window, fails.
TEST_F(FloatingDll, RightClickOpensTheMenuWhoseHideEntryHidesTheWindow) {
    ASSERT_NO_FATAL_FAILURE(Stage(L""));
    HWND w = create_();
    ASSERT_TRUE(IsWindowVisible(w));
    RECT r;
    GetWindowRect(w, &r);
    std::vector<std::wstring> seen;
    int clicks = 0;
    while (clicks < 3 && IsWindowVisible(w)) {
        ++clicks;
        std::atomic<bool> done{false};
        std::thread watcher([&] {
            HWND m = nullptr;
            for (int i = 0; i < 100 && !m && !done; ++i, Sleep(50)) m = testsupport::OwnOpenMenu();
            if (!m) return;
            // Until the window holds its filled menu.
            HMENU h = nullptr;
            for (int i = 0; i < 250 && !done && !(h && GetMenuItemCount(h) > 0); ++i, Sleep(20))
                h = reinterpret_cast<HMENU>(SendMessageW(m, MN_GETHMENU, 0, 0));
            seen = Entries(h);
            // Down to the hide entry (separators are passed over), then Enter.
            int downs = 0;
            for (const std::wstring& e : seen) {
                if (e.empty()) continue;
                ++downs;
                if (e == L"隐藏悬浮窗") break;
            }
            for (int i = 0; i < downs; ++i) PostMessageW(m, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(m, WM_KEYDOWN, VK_RETURN, 0);
        });
        RightClickOnTile(w, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        // The menu's own loop runs inside the pump; the watcher chooses.
        const ULONGLONG end = GetTickCount64() + 5000;
        while (IsWindowVisible(w) && GetTickCount64() < end) {
            Pump();
            Sleep(30);
        }
        done = true;
        watcher.join();
    }
    ASSERT_FALSE(seen.empty()) << "no menu opened in " << clicks << " clicks";
    EXPECT_NE(std::find(seen.begin(), seen.end(), L"隐藏悬浮窗"), seen.end());
    EXPECT_FALSE(IsWindowVisible(w)) << "the window still shows after " << clicks << " clicks";
    destroy_();
}

// A double-click on the tile asks the launcher to show its main window:
// the command message with code 1 to the window of class TForm_Vantorel.
TEST_F(FloatingDll, DoubleClickAsksTheLauncherToShowItsWindow) {
    static std::vector<std::pair<WPARAM, LPARAM>> commands;
    commands.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) CALLBACK -> LRESULT {
        if (m == fw::kLauncherCommand) commands.emplace_back(w, l);
        return DefWindowProcW(h, m, w, l);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = fw::kLauncherClass;
    RegisterClassW(&wc);
    HWND launcher = CreateWindowExW(0, fw::kLauncherClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    wc.hInstance, nullptr);
    ASSERT_NE(launcher, nullptr);
    ASSERT_NO_FATAL_FAILURE(Stage(L""));
    HWND w = create_();
    RECT r;
    GetWindowRect(w, &r);
    const LPARAM centre = MAKELPARAM(r.left + fw::kTileSize / 2, r.top + fw::kTileSize / 2);
    SendMessageW(w, WM_NCLBUTTONDBLCLK, HTCAPTION, centre);
    EXPECT_EQ(commands, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 1}}));
    EXPECT_TRUE(IsWindowVisible(w));
    destroy_();
    DestroyWindow(launcher);
    UnregisterClassW(fw::kLauncherClass, wc.hInstance);
}
