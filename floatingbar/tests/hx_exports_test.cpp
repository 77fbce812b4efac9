#include <gtest/gtest.h>

#include <cstdint>

#include "hx_test_support.h"

namespace {

using namespace hxtest;

// No bar exists here: the fixtures of the other tests close theirs.
TEST(HxExports, WithoutABarShowOrHideAndCloseDoNothing) {
    // Through the names a foreign caller uses: an export that removed the
    // wrong number of argument bytes would corrupt the caller's frame.
    HMODULE hx = GetModuleHandleW(L"Hx.dll");
    ASSERT_NE(hx, nullptr);
    auto showOrHide = reinterpret_cast<void(__stdcall*)(std::uint32_t)>(
        reinterpret_cast<void*>(GetProcAddress(hx, "HXShowOrHide")));
    ASSERT_NE(showOrHide, nullptr);
    ASSERT_NE(CloseBar(), nullptr);
    volatile int guard = 0x5A5A;
    for (int i = 0; i < 100; ++i) {
        showOrHide(0x100);  // only the low byte counts: this is "hide"
        showOrHide(1);
        CloseBar()();
    }
    EXPECT_EQ(guard, 0x5A5A);
    EXPECT_EQ(BarWindow(), nullptr);
    EXPECT_EQ(HintWindow(), nullptr);
}

TEST(HxExports, SetImageShowTakesTheIconHandlesAndCreatesTheBar) {
    ResetSeams();
    HICON icons[3] = {SolidIcon(0xFFFF0000), SolidIcon(0xFF00FF00), SolidIcon(0xFF0000FF)};
    for (HICON i : icons) ASSERT_TRUE(IconAlive(i));
    wchar_t name[] = L"记事本";
    volatile int guard = 0x5A5A;
    THXLPFS slots{name, L"C:\\windows\\notepad.exe", nullptr, L"", L"", L"",
                  nullptr, L"http://example.com", L"", icons[0], icons[1], icons[2]};
    SetImageShow(slots);
    name[0] = L'X';  // the caller's text is its own again
    EXPECT_EQ(guard, 0x5A5A);
    for (HICON i : icons) EXPECT_FALSE(IconAlive(i));
    HWND bar = BarWindow();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(IsWindowVisible(bar));
    CloseBar()();
    Pump();
    EXPECT_EQ(BarWindow(), nullptr);
    EXPECT_EQ(HintWindow(), nullptr);
}

}  // namespace
