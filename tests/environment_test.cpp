// Guards on the test environment: the program must see the code page of a
// Chinese Windows, or every ANSI text test means nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>

TEST(Environment, AnsiCodePageIs936) { EXPECT_EQ(GetACP(), 936u); }

TEST(Environment, Is32BitProcess) {
#ifdef _WIN64
    // The 64-bit test build serves machines whose kernel runs no 32-bit code.
    GTEST_SKIP() << "64-bit test build";
#else
    EXPECT_EQ(sizeof(void*), 4u);
#endif
}

// Wine draws the caption buttons of system-framed windows (dialogs, boxes)
// with the Marlett font: without it they show letters ("r", "0 1 r").
TEST(Environment, MarlettIsInstalled) {
    HDC dc = GetDC(nullptr);
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"Marlett");
    bool found = false;
    EnumFontFamiliesExW(
        dc, &lf,
        [](const LOGFONTW* f, const TEXTMETRICW*, DWORD, LPARAM l) CALLBACK -> int {
            if (_wcsicmp(f->lfFaceName, L"Marlett") == 0) *reinterpret_cast<bool*>(l) = true;
            return 1;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    EXPECT_TRUE(found) << "the Marlett font is missing (scripts/setup.sh installs Wine's own fonts)";
}
