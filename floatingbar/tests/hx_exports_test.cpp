#include <gtest/gtest.h>

#include <cstdint>

#include "floatingbar/hx_api.h"
#include "runtime/paths.h"

namespace {

HICON MakeIcon() {
    BYTE andMask[32 * 4];
    BYTE xorMask[32 * 4];
    memset(andMask, 0xFF, sizeof(andMask));
    memset(xorMask, 0, sizeof(xorMask));
    return CreateIcon(GetModuleHandleW(nullptr), 32, 32, 1, 1, andMask, xorMask);
}

bool IconAlive(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return true;
}

TEST(HxExports, SetImageShowTakesTheIconHandles) {
    HICON icons[3] = {MakeIcon(), MakeIcon(), MakeIcon()};
    for (HICON i : icons) ASSERT_TRUE(IconAlive(i));
    wchar_t name[] = L"记事本";
    THXLPFS slots{name, L"C:\\windows\\notepad.exe", nullptr, L"", L"", L"",
                  nullptr, L"http://example.com", L"", icons[0], icons[1], icons[2]};
    SetImageShow(slots);
    for (HICON i : icons) EXPECT_FALSE(IconAlive(i));
}

TEST(HxExports, CallsWithoutABarDoNothingAndKeepTheStackBalanced) {
    // Through the names a foreign caller uses: an export that removed the
    // wrong number of argument bytes would corrupt the caller's frame.
    HMODULE hx = GetModuleHandleW(L"Hx.dll");
    ASSERT_NE(hx, nullptr);
    auto showOrHide = reinterpret_cast<void(__stdcall*)(std::uint32_t)>(
        reinterpret_cast<void*>(GetProcAddress(hx, "HXShowOrHide")));
    auto closeWindow =
        reinterpret_cast<void(__stdcall*)()>(reinterpret_cast<void*>(GetProcAddress(hx, "CloseWindow")));
    ASSERT_NE(showOrHide, nullptr);
    ASSERT_NE(closeWindow, nullptr);
    volatile int guard = 0x5A5A;
    for (int i = 0; i < 100; ++i) {
        showOrHide(0x100);  // only the low byte counts: this is "hide"
        showOrHide(1);
        closeWindow();
    }
    EXPECT_EQ(guard, 0x5A5A);
    THXLPFS empty{};
    SetImageShow(empty);
    EXPECT_EQ(guard, 0x5A5A);
}

}  // namespace
