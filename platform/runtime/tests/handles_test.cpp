/*
 * Tests the handle wrappers, the selection guard, system error text and the time seam. IsOpen
 * relies on GetHandleInformation failing once a handle is closed.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/handles.h"
#include "runtime/system_error.h"
#include "runtime/time_seam.h"

namespace {
bool IsOpen(HANDLE h) {
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != 0;
}
}  // namespace

TEST(HandlesTest, AHandleIsClosedOnceByItsLastOwner) {
    HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(raw);
    {
        rt::UniqueHandle a(raw);
        // After the move, a is empty, so only b's destructor closes the handle.
        rt::UniqueHandle b = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_TRUE(b);
        EXPECT_TRUE(IsOpen(raw));
    }
    EXPECT_FALSE(IsOpen(raw));
    // INVALID_HANDLE_VALUE counts as no handle.
    rt::UniqueHandle invalid(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(invalid);  // and its destructor closes nothing
}

TEST(HandlesTest, ASelectionPutsThePreviousObjectBack) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(dc);
    HGDIOBJ before = GetCurrentObject(dc, OBJ_BRUSH);
    {
        rt::GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(1, 2, 3)));
        // Declared after the brush, the selection is destroyed first, so the previous brush goes
        // back before the brush is deleted; a GDI object that is still selected into a DC is not
        // deleted.
        rt::Selection sel(dc, brush.Get());
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush.Get());
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), before);
    DeleteDC(dc);
}

TEST(SystemErrorTest, TextOfKnownAndUnknownCodes) {
    std::wstring known = rt::SystemErrorText(ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(known.empty());
    EXPECT_NE(known.back(), L'\n');
    EXPECT_NE(known.back(), L'\r');
    EXPECT_EQ(known.find(L"错误代码 "), std::wstring::npos);
    // A code with no system message falls back to the decimal form: 0x2FFFFFFF is 805306367.
    EXPECT_EQ(rt::SystemErrorText(0x2FFFFFFF), L"错误代码 805306367");
}

TEST(TimeSeamTest, TheClockCanBeSetAndReleased) {
    SYSTEMTIME t{};
    t.wYear = 2009;
    t.wMonth = 7;
    t.wDay = 1;
    t.wHour = 8;
    // The clock is held before it is set; after Release, Now reads the real clock again, whose
    // year is past 2009.
    rt::TimeSeam::Hold();
    rt::TimeSeam::SetNow(t);
    EXPECT_TRUE(rt::TimeSeam::Held());
    EXPECT_EQ(rt::Now().wYear, 2009);
    EXPECT_EQ(rt::Now().wHour, 8);
    rt::TimeSeam::Release();
    EXPECT_FALSE(rt::TimeSeam::Held());
    EXPECT_GT(rt::Now().wYear, 2009);
}
