#include <gtest/gtest.h>
#include <windows.h>

#include "launcher/vr_startup.h"

// Only an NT platform of version 6.1 is Windows 7; the numbers are integers,
// so no number format can change the answer.
TEST(IsWindows7, OnlyNtSixOne) {
    struct Case {
        DWORD platform, major, minor;
        int result;
    };
    const Case cases[] = {
        {VER_PLATFORM_WIN32_NT, 6, 1, 7},      {VER_PLATFORM_WIN32_NT, 6, 0, 0},
        {VER_PLATFORM_WIN32_NT, 6, 2, 0},      {VER_PLATFORM_WIN32_NT, 10, 0, 0},
        {VER_PLATFORM_WIN32_NT, 5, 1, 0},      {VER_PLATFORM_WIN32_WINDOWS, 6, 1, 0},
        {VER_PLATFORM_WIN32_NT, 61, 0, 0},     {VER_PLATFORM_WIN32_NT, 1, 6, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vr::Windows7Result(c.platform, c.major, c.minor), c.result)
            << c.platform << " " << c.major << "." << c.minor;
    // The running system answers one of the two.
    int here = vr::IsWindows7();
    EXPECT_TRUE(here == 0 || here == 7);
}
