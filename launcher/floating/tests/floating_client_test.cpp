// The floating-window client against real libraries: our Floating.dll,
// a library that lacks exports and faults in one, a library of another
// kind (Monitoring.dll) and files that are no library at all.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "launcher/floating/floating_client.h"
#include "launcher/settings/config_ini.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"

namespace vr {
namespace {

// fw's window class and its alpha property (companions/floating).
constexpr wchar_t kOurClass[] = L"Kq_FloatingWindow";
// The library sets this property on its window to the alpha it applied; Alpha reads it back with
// GetPropW.
constexpr wchar_t kAlphaProp[] = L"Kq.FloatingAlpha";

TEST(PlanCallUp, FollowsTheFirstRuleThatHolds) {
    struct Case {
        TFloatingBounds b;
        std::int32_t work;
        bool reapply;
        std::int32_t first, second;
    };
    // Each case is the bounds {V0, V1, V2, V3}, the work area's width and the expected plan.
    const Case cases[] = {
        {{100, 50, 40, 0}, 1280, false, 50, 8},      // inside the work area: V0 - (2 V2 + 12)
        {{100, -30, 40, 60}, 1280, false, 72, 100},  // V1 <= 0: V3 + 12, V0 unchanged
        {{100, 0, 40, 60}, 1280, false, 72, 100},    // V1 = 0 counts as <= 0
        {{-5, 20, 40, 60}, 1280, false, 20, 52},     // V0 < 0: V2 + 12
        {{1300, 20, 40, 60}, 1280, false, 20, 1300}, // right of the work area: unchanged
        {{1280, 20, 40, 60}, 1280, false, 20, 1188}, // the work area's width itself still counts
        {{100, 50, 0, 60}, 1280, true, 0, 0},        // V2 = 0: show again instead
        {{INT32_MIN + 10, 5, 40, 0}, 1280, false, 5, 52},
        {{5, 5, INT32_MAX, 0}, 1280, false, 5, static_cast<std::int32_t>(5u - (2u * 0x7FFFFFFFu + 12u))},
    };
    // The last two cases check the wrap: INT32_MIN + 10 takes the V0 < 0 rule and becomes 52, and
    // V2 = INT32_MAX gives 5 - (2 * 2147483647 + 12), whose low 32 bits read as -5.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b.V0 << "," << c.b.V1 << "," << c.b.V2 << "," << c.b.V3);
        const CallUpPlan p = PlanCallUp(c.b, c.work);
        EXPECT_EQ(p.reapplyShow, c.reapply);
        // A reapply plan leaves first and second at 0, so they are compared only when a move is
        // planned.
        if (!c.reapply) {
            EXPECT_EQ(p.first, c.first);
            EXPECT_EQ(p.second, c.second);
        }
    }
}

class FloatingClientTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder ending in a backslash, so paths are built by plain
    // concatenation.
    void SetUp() override { folder_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"fwcl")); }
    // Our library copied into the test's folder, with an empty Config folder.
    std::wstring StageOurs() {
        const std::wstring dll = folder_ + L"Floating.dll";
        // The program folder's library is copied into the test's folder, so every test loads a
        // copy of its own.
        EXPECT_TRUE(CopyFileW((rt::ProgramFolder() + L"Floating.dll").c_str(), dll.c_str(), FALSE));
        CreateDirectoryW((folder_ + L"Config").c_str(), nullptr);
        return dll;
    }
    std::wstring ConfigPath() const { return folder_ + L"Config\\Config.ini"; }
    static RECT Rect(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    }
    static std::wstring ClassOf(HWND w) {
        wchar_t name[64] = {};
        // The name is cut to 63 characters plus the terminator, enough for the class compared
        // here.
        GetClassNameW(w, name, 64);
        return name;
    }
    static std::wstring TextOf(HWND w) {
        wchar_t text[MAX_PATH] = {};
        GetWindowTextW(w, text, MAX_PATH);
        return text;
    }
    // The property's handle value is the alpha number itself, so it is cast back to an integer.
    static INT_PTR Alpha(HWND w) { return reinterpret_cast<INT_PTR>(GetPropW(w, kAlphaProp)); }

    std::wstring folder_;
};

TEST_F(FloatingClientTest, LoadsOurLibraryAndEachCallReachesItsWindow) {
    FloatingClient client;
    const std::wstring dll = StageOurs();
    HWND w = client.LoadFloatingWindow(dll);
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(w, client.FloatingWindowHandle());
    EXPECT_NE(client.FloatingModule(), nullptr);
    EXPECT_EQ(ClassOf(w), kOurClass);
    EXPECT_TRUE(IsWindowVisible(w));

    // The slider's two ends, and a value the slider cannot give.
    client.SetFloatingAlpha(225);
    // The window's alpha reads 255 minus the value given: 225 gives 30, and 0 gives 255.
    EXPECT_EQ(Alpha(w), 30);
    client.SetFloatingAlpha(0);
    EXPECT_EQ(Alpha(w), 255);
    client.SetFloatingAlpha(-1);
    // The client drops -1 before the library sees it, so 255 stays.
    EXPECT_EQ(Alpha(w), 255);

    client.LoadFloatingImage(L"KQLOGO");
    EXPECT_EQ(TextOf(w), L"KQLOGO");

    client.MoveFloating(50, 8);  // first = top, second = left
    RECT r = Rect(w);
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.top, 50);
    // GetFormHW reports the left, the top, the width and the height of the window's rectangle as
    // V0 to V3.
    const TFloatingBounds b = client.GetFloatingBounds();
    EXPECT_EQ(b.V0, r.left);
    EXPECT_EQ(b.V1, r.top);
    EXPECT_EQ(b.V2, r.right - r.left);
    EXPECT_EQ(b.V3, r.bottom - r.top);

    // The about text is the library's own, copied.
    HMODULE m = GetModuleHandleW(dll.c_str());
    ASSERT_NE(m, nullptr);
    // The export is called directly through GetProcAddress to compare the client's copy with the
    // library's own string.
    auto about = reinterpret_cast<void(__stdcall*)(const wchar_t**)>(
        reinterpret_cast<void*>(GetProcAddress(m, "FloatingAbout")));
    const wchar_t* direct = nullptr;
    about(&direct);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(client.GetFloatingAbout(), std::wstring(direct));
    EXPECT_FALSE(client.GetFloatingAbout().empty());
    EXPECT_TRUE(client.LastFailure().empty());

    client.UnloadFloatingWindow();
    // The unload destroys the window and forgets both handles.
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(client.FloatingModule(), nullptr);
    EXPECT_EQ(client.FloatingWindowHandle(), nullptr);
    // After the unload no call reaches the library.
    const TFloatingBounds none = client.GetFloatingBounds();
    EXPECT_EQ(none.V2, 0);
    EXPECT_TRUE(client.GetFloatingAbout().empty());
    // No module is left, so the move is skipped.
    client.MoveFloating(1, 1);
}

TEST_F(FloatingClientTest, PositionSavedAtExitIsWhereTheNextLoadPutsTheWindow) {
    const std::wstring dll = StageOurs();
    rt::IniStore ini(ConfigPath());
    {
        FloatingClient client;
        ASSERT_TRUE(client.LoadFloatingWindow(dll));
        // first = 123 is the top and second = 77 the left; they become FTop and FLeft.
        client.MoveFloating(123, 77);
        ASSERT_TRUE(client.SavePosition(ini));
        // UpdateFile writes the store to disk, so the reread store and the next load see the saved
        // values.
        ASSERT_TRUE(ini.UpdateFile());
        client.UnloadFloatingWindow();
        EXPECT_FALSE(client.SavePosition(ini));  // no window: nothing written
    }
    rt::IniStore reread(ConfigPath());
    EXPECT_EQ(cfg::Read(reread, cfg::FLeft), 77);
    EXPECT_EQ(cfg::Read(reread, cfg::FTop), 123);

    FloatingClient next;
    // A new client loading the same copy opens the window at the saved left and top.
    HWND w = next.LoadFloatingWindow(dll);
    ASSERT_TRUE(IsWindow(w));
    const RECT r = Rect(w);
    EXPECT_EQ(r.left, 77);
    EXPECT_EQ(r.top, 123);
}

TEST_F(FloatingClientTest, LoadingAgainKeepsOnlyTheNewestWindow) {
    FloatingClient client;
    const std::wstring dll = StageOurs();
    HWND first = client.LoadFloatingWindow(dll);
    HWND second = client.LoadFloatingWindow(dll);
    ASSERT_TRUE(IsWindow(second));
    EXPECT_EQ(client.FloatingWindowHandle(), second);
    EXPECT_FALSE(IsWindow(first));  // our library replaces its window
    client.SetFloatingAlpha(100);
    // 100 reads back as 155 on the second window, so the call reached the newest one.
    EXPECT_EQ(Alpha(second), 155);
}

TEST_F(FloatingClientTest, CallUpMovesAVisibleWindowAndReappliesTheSettingForAHiddenOne) {
    FloatingClient client;
    int reapplied = 0;
    client.CallUp(1280, [&] { ++reapplied; });  // no window: nothing at all
    EXPECT_EQ(reapplied, 0);

    HWND w = client.LoadFloatingWindow(StageOurs());
    ASSERT_TRUE(IsWindow(w));
    client.MoveFloating(50, 300);
    // Top 50, left 300: V1 > 0, V0 >= 0 and 1280 >= 300, so the third rule moves the left edge to
    // 300 - (2 * width + 12) and keeps the top.
    const int width = Rect(w).right - Rect(w).left;
    client.CallUp(1280, [&] { ++reapplied; });
    EXPECT_EQ(reapplied, 0);
    EXPECT_EQ(Rect(w).left, 300 - (2 * width + 12));
    EXPECT_EQ(Rect(w).top, 50);

    // Hidden from its own menu: the library reports no width.
    SendMessageW(w, WM_COMMAND, 100, 0);
    ASSERT_FALSE(IsWindowVisible(w));
    const RECT before = Rect(w);
    client.CallUp(1280, [&] { ++reapplied; });
    // A hidden window gives V2 = 0: the callback runs once and the window stays where it was.
    EXPECT_EQ(reapplied, 1);
    EXPECT_EQ(Rect(w).left, before.left);
}

TEST_F(FloatingClientTest, LibraryWithoutCreateGivesNoWindowAndSkipsEveryCall) {
    FloatingClient client;
    // Monitoring.dll is a library, but none of the seven exports is there.
    HWND w = client.LoadFloatingWindow(rt::ProgramFolder() + L"Monitoring.dll");
    // Without Create_FW_Form no window is made, yet the module stays loaded.
    EXPECT_EQ(w, nullptr);
    EXPECT_NE(client.FloatingModule(), nullptr);  // loaded without a window
    client.SetFloatingAlpha(10);
    client.LoadFloatingImage(L"KQLOGO");
    client.MoveFloating(1, 2);
    const TFloatingBounds b = client.GetFloatingBounds();
    EXPECT_EQ(b.V0, 0);
    EXPECT_EQ(b.V2, 0);
    EXPECT_TRUE(client.GetFloatingAbout().empty());
    int reapplied = 0;
    // Without a window CallUp does nothing, although the bounds would read V2 = 0.
    client.CallUp(1280, [&] { ++reapplied; });
    EXPECT_EQ(reapplied, 0);
    client.UnloadFloatingWindow();
    EXPECT_EQ(client.FloatingModule(), nullptr);
}

TEST_F(FloatingClientTest, MissingExportsAreSkippedAndAFaultStopsFurtherCalls) {
    FloatingClient client;
    // This library has only some of the exports and faults inside GetFormHW; its extra export
    // PartialAlphaCalls counts the SetAlphaBlendValue calls it received.
    const std::wstring partial = rt::ProgramFolder() + L"floating-stubs\\Floating.dll";
    HWND w = client.LoadFloatingWindow(partial);
    ASSERT_TRUE(IsWindow(w));
    HMODULE m = client.FloatingModule();
    auto alphaCalls = reinterpret_cast<int(__stdcall*)()>(reinterpret_cast<void*>(GetProcAddress(m, "PartialAlphaCalls")));
    ASSERT_NE(alphaCalls, nullptr);

    client.MoveFloating(5, 5);                   // missing: skipped
    EXPECT_TRUE(client.GetFloatingAbout().empty());  // missing: empty
    client.SetFloatingAlpha(20);
    EXPECT_EQ(alphaCalls(), 1);
    // Skipped exports are no failure: LastFailure stays empty.
    EXPECT_TRUE(client.LastFailure().empty());

    const TFloatingBounds b = client.GetFloatingBounds();  // faults inside the library
    EXPECT_EQ(b.V2, 0);
    // The fault is recorded under the export's name, and the bounds stay all zero.
    EXPECT_NE(client.LastFailure().find(L"GetFormHW"), std::wstring::npos);
    client.SetFloatingAlpha(30);
    EXPECT_EQ(alphaCalls(), 1);  // no call into a library that faulted

    // Loading anew trusts the library again.
    HWND again = client.LoadFloatingWindow(partial);
    ASSERT_TRUE(IsWindow(again));
    client.SetFloatingAlpha(40);
    // The count goes on from 1 to 2: the earlier module was kept mapped in retired_, so loading
    // the same path reaches the same module and its counter.
    EXPECT_EQ(alphaCalls(), 2);
    client.UnloadFloatingWindow();
    // The unload destroys the window made by the second load.
    EXPECT_FALSE(IsWindow(again));
}

TEST_F(FloatingClientTest, FilesThatAreNoLibraryGiveNoWindowAndNoCrash) {
    const std::wstring text = folder_ + L"Floating.dll";
    ASSERT_TRUE(rt::WriteFileAtomic(text, "MZ but nothing else that a loader wants"));
    const std::wstring empty = folder_ + L"empty.dll";
    ASSERT_TRUE(rt::WriteFileAtomic(empty, ""));
    // A file that starts with MZ but is no valid image, an empty file, a path with no file, an
    // empty path and a folder: each must fail to load.
    for (const std::wstring& path : {text, empty, folder_ + L"missing.dll", std::wstring(), folder_}) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        FloatingClient client;
        EXPECT_EQ(client.LoadFloatingWindow(path), nullptr);
        EXPECT_EQ(client.FloatingModule(), nullptr);
        // Every failed load leaves a message in LastFailure.
        EXPECT_FALSE(client.LastFailure().empty());
        // No module is loaded, so these calls and the unload do nothing.
        client.SetFloatingAlpha(5);
        client.LoadFloatingImage(L"x");
        EXPECT_TRUE(client.GetFloatingAbout().empty());
        client.UnloadFloatingWindow();
    }
}

}  // namespace
}  // namespace vr
