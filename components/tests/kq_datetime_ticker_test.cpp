/*
 * Tests for the date-time ticker, a worker that hands a formatted time text and its seconds value
 * to a callback on the UI thread every Settings::Interval. The Settings object is shared, so a
 * test can change it while the ticker runs and call Wake to have it taken up at once. Ending the
 * ticker, by Terminate or by its destructor, must not wait out the interval and must drop ticks
 * still queued for the UI thread.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "kq_datetime_ticker.h"
#include "kq_extctrls.h"
#include "pump.h"
#include "runtime/application.h"

namespace {

// One delivered tick: its text, its number and the thread the callback ran on.
struct Tick {
    std::wstring text;
    int64_t value;
    DWORD thread;
};

using vtest::PumpUntil;

}  // namespace

TEST(DateTimeTicker, TicksOnUiThreadWithTextAndNumber) {
    auto& app = rt::Application::Instance();
    app.Initialize();
    auto settings = std::make_shared<TDateTimeThread::Settings>();
    settings->Interval = 50;
    settings->Kind = SyTimeSecond;
    std::vector<Tick> ticks;
    {
        // Scoped to this block so the destructor ends the ticker before the ticks are checked.
        TDateTimeThread ticker(settings, [&](const std::wstring& t, int64_t v) {
            ticks.push_back({t, v, GetCurrentThreadId()});
        });
        EXPECT_TRUE(PumpUntil([&] { return ticks.size() >= 3; }, 5000));
    }
    ASSERT_GE(ticks.size(), 3u);
    for (const auto& t : ticks) {
        EXPECT_EQ(t.thread, app.UiThreadId());
        EXPECT_EQ(t.text, KqExtCtrls::SecondsToTimeStr(true, t.value));
        // value counts seconds from the same origin as TodaySeconds, so cutting it to whole days
        // gives today's start: 3529424425 / 86400 is 40849, times 86400 gives 3529353600.
        EXPECT_EQ(t.value / 86400 * 86400, KqExtCtrls::TodaySeconds());
    }
}

TEST(DateTimeTicker, TextKinds) {
    const int64_t n = 3529424425LL;  // 2011-11-02 19:40:25
    // The date format keeps its trailing blank, and the combined kinds add one more before the
    // time, giving the two blanks below.
    KqExtCtrls::SetDefaultDateFormat(L"yyyy-mm-dd ");
    EXPECT_EQ(DateTimeText(SyDate, n), L"2011-11-02 ");
    EXPECT_EQ(DateTimeText(SyTime, n), L"19:40");
    EXPECT_EQ(DateTimeText(SyTimeSecond, n), L"19:40:25");
    EXPECT_EQ(DateTimeText(SyDateTime, n), L"2011-11-02  19:40");
    EXPECT_EQ(DateTimeText(SyDateTimeSecond, n), L"2011-11-02  19:40:25");
}

TEST(DateTimeTicker, EndingDoesNotWaitAnIntervalAndDeliversNoMore) {
    rt::Application::Instance().Initialize();
    auto settings = std::make_shared<TDateTimeThread::Settings>();
    settings->Interval = 60000;
    int ticks = 0;
    DWORD start = GetTickCount();
    {
        TDateTimeThread ticker(settings, [&](const std::wstring&, int64_t) { ++ticks; });
        // Far shorter than the interval, so no tick is due before the ticker is destroyed.
        Sleep(50);
    }
    EXPECT_LT(GetTickCount() - start, 10000u) << "the destructor waited for the interval";
    EXPECT_EQ(ticks, 0);

    // Told to end while a tick is being handed over: that tick is dropped.
    settings->Interval = 10;
    ticks = 0;
    auto ticker = std::make_unique<TDateTimeThread>(settings, [&](const std::wstring&, int64_t) { ++ticks; });
    Sleep(100);  // ticks are queued for the UI thread, which does not pump
    ticker->Terminate();
    // Pumps only after Terminate, so any tick already queued must be dropped rather than
    // delivered.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(ticks, 0);
    ticker.reset();
}

TEST(DateTimeTicker, SwitchingOffStopsTicks) {
    rt::Application::Instance().Initialize();
    auto settings = std::make_shared<TDateTimeThread::Settings>();
    settings->Interval = 20;
    int ticks = 0;
    TDateTimeThread ticker(settings, [&](const std::wstring&, int64_t) { ++ticks; });
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 1; }, 5000));
    // The ticker shares these settings; Wake makes it see the change without waiting for the next
    // interval.
    settings->Enabled = false;
    ticker.Wake();
    PumpUntil([] { return false; }, 100);
    // The first 100 ms lets a tick already on its way arrive; after that the count must stay
    // still.
    int after = ticks;
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(ticks, after);
}
