/*
 * Exercises the clock label TkqLabelDateTime and the link label TkqLabelLink, each placed on a
 * form that the LabelTest fixture builds fresh for every test. The clock tests pump the UI
 * thread's messages until ticks arrive and check that ticks run on the application's UI thread.
 * They also check that switching a clock off, changing its interval or freeing it returns
 * promptly, whether done from its own tick or from a nested modal loop; a Watchdog thread ends the
 * whole program if such a step stalls. The time seam holds the clock at a set time so a test can
 * fire ticks by hand. The link tests check which targets fit each link kind, the hover colours and
 * cursor, and that clicks reach the shell seam with the expected verb, file, parameters, folder
 * and show mode.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "kq_extctrls.h"
#include "kq_stdctrls.h"
#include "pump.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"
#include "runtime/time_seam.h"
#include "ui/control.h"

namespace {

class LabelTest : public testing::Test {
protected:
    void SetUp() override {
        ui::InitUi();
        // The application is initialised here because the clock tests compare the tick thread with
        // its UiThreadId and queue work through it.
        rt::Application::Instance().Initialize();
        form = std::make_unique<ui::Form>(L"TKqLabelTestForm");
        form->SetClientSize(400, 200);
    }
    void TearDown() override {
        // LinkClickOpensTheTargetThroughTheShell arms the shell seam and never disarms it, so
        // disarming here keeps the seam from staying armed into the next test.
        rt::ShellSeam::Disarm();
        form.reset();
    }
    // Used two ways: as an assertion that turns true once pred holds, and, with a predicate that
    // is never true, as a way to pump messages for a fixed time.
    static bool PumpUntil(const std::function<bool()>& pred, DWORD ms) { return vtest::PumpUntil(pred, ms); }
    std::unique_ptr<ui::Form> form;
};

}  // namespace

TEST_F(LabelTest, ClockTicksOnUiThreadAndShowsTheTime) {
    auto* clock = new TkqLabelDateTime(form.get());
    EXPECT_EQ(clock->About, L"关于...");
    EXPECT_EQ(clock->Interval(), 1000u);
    EXPECT_EQ(clock->SyDateTime(), SyDateTimeSecond);
    EXPECT_TRUE(clock->Ticking());
    // A time-only format and a 50 ms interval let two ticks arrive well inside the 5 s pump limit.
    clock->SetSyDateTime(SyTimeSecond);
    clock->SetInterval(50);
    std::vector<std::pair<std::wstring, int64_t>> ticks;
    DWORD thread = 0;
    clock->OnTimer = [&](const std::wstring& t, int64_t v) {
        ticks.emplace_back(t, v);
        thread = GetCurrentThreadId();
    };
    ASSERT_TRUE(PumpUntil([&] { return ticks.size() >= 2; }, 5000));
    // The handler recorded the thread each tick ran on; that thread must be the application's UI
    // thread.
    EXPECT_EQ(thread, rt::Application::Instance().UiThreadId());
    EXPECT_EQ(ticks.back().first, KqExtCtrls::SecondsToTimeStr(true, ticks.back().second));
    // The tick value is whole days times 86400 plus the time of day; dividing by 86400 and
    // multiplying back drops the time part, which must leave exactly today's value.
    EXPECT_EQ(ticks.back().second / 86400 * 86400, KqExtCtrls::TodaySeconds());
    EXPECT_EQ(clock->Text(), ticks.back().first);
}

TEST_F(LabelTest, ClockIntervalZeroStopsAndFreeingDoesNotWait) {
    auto* clock = new TkqLabelDateTime(form.get());
    // Interval 0 switches the clock off, so both Enabled and Ticking go false.
    clock->SetInterval(0);
    EXPECT_FALSE(clock->Enabled());
    EXPECT_FALSE(clock->Ticking());
    // A 60 s interval with Enabled set again restarts the ticker, so the delete below is timed
    // against a live ticker.
    clock->SetInterval(60000);
    clock->SetEnabled(true);
    EXPECT_TRUE(clock->Ticking());
    DWORD start = GetTickCount();
    delete clock;
    // The 10 s limit is far below the 60 s interval, so freeing must not sit out a pending period.
    EXPECT_LT(GetTickCount() - start, 10000u) << "freeing waited for the interval";

    // A label freed while its ticks are queued gets none of them.
    auto* busy = new TkqLabelDateTime(form.get());
    int ticks = 0;
    busy->OnTimer = [&](const std::wstring&, int64_t) { ++ticks; };
    busy->SetInterval(5);
    // Sleeping lets the 5 ms ticks come due without dispatching them, so they stay queued for the
    // UI thread.
    Sleep(60);  // no pumping: ticks wait for the UI thread
    delete busy;
    // Pumping for 100 ms after the delete dispatches whatever was queued; a count still at 0 shows
    // the freed label's ticks were dropped.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(ticks, 0);
}

// Ends the test program when a step does not return in time: a deadlocked UI
// thread cannot report its own failure.
class Watchdog {
public:
    Watchdog(const char* what, DWORD ms) : what_(what), ms_(ms) {
        // The event is manual-reset and starts unset; Proc waits on it for up to ms milliseconds.
        done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, Proc, this, 0, nullptr);
    }
    ~Watchdog() {
        // Setting the event wakes the thread before its timeout; joining it before closing the
        // handles keeps Proc from waiting on a closed event.
        SetEvent(done_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        CloseHandle(done_);
    }

private:
    static DWORD WINAPI Proc(void* p) {
        auto* w = static_cast<Watchdog*>(p);
        // Only WAIT_TIMEOUT means the destructor was not reached in time; any other result just
        // ends the thread.
        if (WaitForSingleObject(w->done_, w->ms_) == WAIT_TIMEOUT) {
            fprintf(stderr, "HUNG: %s\n", w->what_);
            fflush(stderr);
            // Exit code 3 marks a hang; terminating skips the rest of the test run.
            TerminateProcess(GetCurrentProcess(), 3);
        }
        return 0;
    }
    // The text is kept as a pointer, not copied; every caller here passes a string literal or a
    // case name that outlives the watchdog.
    const char* what_;
    DWORD ms_;
    HANDLE done_ = nullptr, thread_ = nullptr;
};

// Switching the clock off, changing its interval or freeing it from inside
// its own tick returns at once; afterwards the label ticks as its settings
// say.
TEST_F(LabelTest, ClockChangedFromInsideItsOwnTickDoesNotHang) {
    struct Case {
        const char* name;
        // The clock pointer is passed by reference so the freeing case can null it, and the code
        // after the pump then skips a second delete.
        std::function<void(TkqLabelDateTime*&)> change;
        bool ticksAfter;
    } cases[] = {
        {"switched off", [](TkqLabelDateTime*& c) { c->SetEnabled(false); }, false},
        {"interval 0", [](TkqLabelDateTime*& c) { c->SetInterval(0); }, false},
        {"new interval", [](TkqLabelDateTime*& c) { c->SetInterval(40); }, true},
        {"switched on again", [](TkqLabelDateTime*& c) { c->SetEnabled(true); }, true},
        {"freed", [](TkqLabelDateTime*& c) { delete c; c = nullptr; }, false},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto* clock = new TkqLabelDateTime(form.get());
        clock->SetInterval(20);
        int ticks = 0, after = 0;
        bool changed = false;
        // The first tick counts in ticks and runs the change under a 10 s watchdog; every later
        // tick counts only in after, because changed is already true.
        clock->OnTimer = [&](const std::wstring&, int64_t) {
            if (changed) {
                ++after;
                return;
            }
            ++ticks;
            Watchdog dog(k.name, 10000);
            changed = true;
            k.change(clock);
        };
        ASSERT_TRUE(PumpUntil([&] { return changed; }, 5000));
        // When ticks are expected, this waits up to 3 s for two of them; otherwise it pumps for
        // 300 ms so any stray tick would show up as after > 0.
        PumpUntil([&] { return after >= 2; }, k.ticksAfter ? 3000 : 300);
        EXPECT_EQ(ticks, 1);
        if (k.ticksAfter)
            EXPECT_GE(after, 2);
        else
            EXPECT_EQ(after, 0);
        // The pointer is null only in the freed case.
        if (clock) {
            EXPECT_EQ(clock->Ticking(), k.ticksAfter);
            Watchdog dog("freeing", 10000);
            delete clock;
        }
    }
}

// A tick opens a modal loop (a message box, say), and while it runs the
// clock is switched off from another message: that returns at once, and the
// tick's modal loop ends normally.
TEST_F(LabelTest, ClockSwitchedOffFromAModalLoopOfItsTickDoesNotHang) {
    auto& app = rt::Application::Instance();
    auto* clock = new TkqLabelDateTime(form.get());
    clock->SetInterval(20);
    int ticks = 0;
    bool stopped = false, modalEnded = false;
    // Only the first tick does any work; a re-entered tick just counts, which the later check of
    // exactly one tick would catch.
    clock->OnTimer = [&](const std::wstring&, int64_t) {
        if (++ticks > 1) return;
        // The queued work is dispatched by the nested loop below, so SetEnabled(false) runs while
        // this tick is still on the stack.
        app.Queue([&] {
            Watchdog dog("switched off in the modal loop", 10000);
            clock->SetEnabled(false);
            stopped = true;
        });
        MSG msg;  // the modal loop
        // The loop ends when the queued stop sets stopped, or when GetMessageW returns 0 for
        // WM_QUIT or -1 on failure.
        while (!stopped && GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        modalEnded = true;
    };
    ASSERT_TRUE(PumpUntil([&] { return modalEnded; }, 10000));
    // After the modal loop ends, 200 ms more pumping must bring no second tick.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(clock->Ticking());
    Watchdog dog("freeing", 10000);
    delete clock;
}

// Held, the seam keeps the label from starting a ticker; a test ticks it
// with the time it set.
TEST_F(LabelTest, ClockUnderTheTimeSeamTicksOnlyWhenFired) {
    // While the seam is held, a new clock starts no ticker, so Ticking stays false until Fire is
    // called.
    rt::TimeSeam::Hold();
    SYSTEMTIME t{};
    t.wYear = 2011;
    t.wMonth = 11;
    t.wDay = 2;
    t.wHour = 19;
    t.wMinute = 40;
    t.wSecond = 25;
    rt::TimeSeam::SetNow(t);
    auto* clock = new TkqLabelDateTime(form.get());
    clock->SetSyDateTime(SyTimeSecond);
    std::vector<std::pair<std::wstring, int64_t>> ticks;
    clock->OnTimer = [&](const std::wstring& s, int64_t v) { ticks.emplace_back(s, v); };
    EXPECT_FALSE(clock->Ticking());
    clock->Fire();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0].first, L"19:40:25");
    // 3529424425 splits as whole days times 86400 plus 70825, and 70825 = 19*3600 + 40*60 + 25,
    // the 19:40:25 set above.
    EXPECT_EQ(ticks[0].second, 3529424425LL);
    EXPECT_EQ(clock->Text(), L"19:40:25");
    clock->SetEnabled(false);
    // A switched-off clock ignores Fire.
    clock->Fire();
    EXPECT_EQ(ticks.size(), 1u) << "a switched-off clock ticked";
    rt::TimeSeam::Release();
    delete clock;
}

TEST_F(LabelTest, DateFormatIsSharedByEveryClock) {
    std::wstring saved = KqExtCtrls::GetDefaultDateFormat();
    auto* a = new TkqLabelDateTime(form.get());
    // The format is kept in one shared place: setting it on one clock gives every clock, and
    // SecondsToDateStr, the same format; the saved value is put back so later tests see the
    // default.
    a->SetDateFormat(L"yyyy/mm/dd");
    auto* b = new TkqLabelDateTime(form.get());
    EXPECT_EQ(b->DateFormat(), L"yyyy/mm/dd");
    EXPECT_EQ(KqExtCtrls::SecondsToDateStr(3529424425LL), L"2011/11/02");
    KqExtCtrls::SetDefaultDateFormat(saved);
}

TEST_F(LabelTest, LinkFitsItsKind) {
    std::wstring dir = rt::MakeTempFolder(L"vt-link-");
    std::wstring file = rt::ModuleFileName();
    struct Case {
        TLinkType type;
        std::wstring target;
        bool fits;
    } cases[] = {
        {TyURL, L"http://example.com/", true},   {TyURL, L"HTTPS://example.com/", true},
        {TyURL, L"www.example.com", false},      {TyMail, L"user@example.com", true},
        {TyMail, L"http://example.com", false},  {TyExe, file, true},
        {TyExe, dir + L"missing.exe", false},    {TyExe, dir, false},
        {TyFolder, dir, true},                   {TyFolder, file, false},
    };
    // A URL fits only with an http or https scheme, in any case; a mail target needs an @; an exe
    // must be an existing file and a folder an existing folder.
    for (const auto& c : cases) EXPECT_EQ(TkqLabelLink::Fits(c.type, c.target), c.fits) << rt::ToUtf8(c.target);

    auto* link = new TkqLabelLink(form.get());
    // the home page is the maker's server of the build setting
    EXPECT_EQ(link->Link(), std::wstring(L"" VANTOREL_SERVER_URL) + L"/");
    link->SetLink(L"www.no-scheme.com");
    EXPECT_EQ(link->Link(), DefaultHomePage());  // refused: the old one stays
    // Changing the link type checks the current link against the new kind and empties it when it
    // does not fit.
    link->SetLinkType(TyFolder);
    EXPECT_EQ(link->Link(), L"");  // a web address is no folder
    // The folder path is accepted because the type is already TyFolder, and setting that same type
    // again keeps it.
    link->SetLink(dir);
    link->SetLinkType(TyFolder);
    EXPECT_EQ(link->Link(), dir);
    link->SetLinkType(TyMail);
    EXPECT_EQ(link->Link(), L"");
    rt::RemoveTree(dir);
}

TEST_F(LabelTest, LinkHoverColoursAndCursor) {
    auto* link = new TkqLabelLink(form.get());
    link->SetText(L"更多插件");
    link->SetBounds(20, 20, 120, 24);
    EXPECT_EQ(link->GetFont().color, 0xFF8000u);
    EXPECT_TRUE(link->GetFont().underline);
    // Size 0 is not stored as 0; the font then reports whatever FontSize() says.
    link->SetFontSize(0);
    EXPECT_EQ(link->GetFont().size, link->FontSize());
    link->SetFontSize(12);
    EXPECT_EQ(link->GetFont().size, 12);

    HWND h = form->Handle();
    // The move is sent to the form, 5 pixels inside the label in client coordinates, so the form
    // has to route it to the label.
    LPARAM inside = MAKELPARAM(link->Left() + 5, link->Top() + 5);
    SendMessageW(h, WM_MOUSEMOVE, 0, inside);
    EXPECT_EQ(link->GetFont().color, 0x740BF4u);
    EXPECT_FALSE(link->GetFont().underline);
    EXPECT_EQ(link->Cursor(), LoadCursorW(nullptr, IDC_HAND));
    // A colour set during hover is the one restored on leave, not the colour from before the
    // hover.
    link->SetFontColor(0x123456);  // changed while the mouse is over it
    SendMessageW(h, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(link->GetFont().color, 0x123456u);
    EXPECT_TRUE(link->GetFont().underline);
    EXPECT_EQ(link->Cursor(), nullptr);
}

TEST_F(LabelTest, LinkClickOpensTheTargetThroughTheShell) {
    rt::ShellSeam::Arm();
    std::wstring exe = rt::ModuleFileName();
    std::wstring dir = rt::ProgramFolder();
    struct Case {
        TLinkType type;
        std::wstring link, browser;
        std::wstring file, params, directory;
        int show;
    } cases[] = {
        {TyURL, L"http://example.com/a", L"", L"http://example.com/a", L"", L"", SW_SHOWMAXIMIZED},
        {TyURL, L"http://example.com/a", exe, exe, L"http://example.com/a", L"", SW_SHOWMAXIMIZED},
        {TyMail, L"user@example.com", L"", L"mailto:user@example.com", L"", L"", SW_SHOWNORMAL},
        {TyExe, exe, L"", exe, L"", dir, SW_SHOW},
        {TyFolder, dir, L"", dir, L"", L"", SW_SHOW},
    };
    auto* link = new TkqLabelLink(form.get());
    int clicks = 0;
    link->OnClick = [&](ui::Control&) { ++clicks; };
    for (const auto& c : cases) {
        link->SetLinkType(c.type);
        link->SetLink(c.link);
        link->Browser = c.browser;
        // Each click fires OnClick and makes one shell call, so both counts equal the number of
        // cases.
        link->Click();
    }
    auto calls = rt::ShellSeam::Calls();
    ASSERT_EQ(calls.size(), std::size(cases));
    EXPECT_EQ(clicks, static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].verb, L"open");
        EXPECT_EQ(calls[i].file, cases[i].file);
        EXPECT_EQ(calls[i].parameters, cases[i].params);
        EXPECT_EQ(calls[i].directory, cases[i].directory);
        EXPECT_EQ(calls[i].show, cases[i].show);
    }
    // An empty link opens nothing.
    link->SetLinkType(TyMail);
    // A target without an @ does not fit TyMail, so the link is emptied and the click adds no
    // shell call.
    link->SetLink(L"no-at-sign");
    link->Click();
    EXPECT_EQ(rt::ShellSeam::Calls().size(), calls.size());
}
