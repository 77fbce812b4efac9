// The first showing, the steps after the first paint, the exit and the
// start-up timers over fake steps: each sequence runs once, in its order,
// under a hold of the command queue that ends also when a step throws.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "launcher/app/command_queue.h"
#include "launcher/app/lifecycle.h"
#include "runtime/application.h"
#include "runtime/time_seam.h"
#include "ui/control.h"

namespace {

using vr::app::Step;

// Steps that record their names; one may throw, and one may let an input
// arrive while it runs (as a step that pumps messages does).
class FakeSteps : public vr::app::LifecycleSteps {
public:
    std::vector<std::wstring>& events;
    std::wstring throwIn;
    std::wstring inputIn;
    std::function<void()> input;

    explicit FakeSteps(std::vector<std::wstring>& e) : events(e) {}
    std::vector<Step> FirstShowingSteps() override { return Make({L"show1", L"show2", L"show3"}); }
    std::vector<Step> AfterFirstPaintSteps() override { return Make({L"paint1", L"paint2"}); }
    std::vector<Step> ExitSteps() override { return Make({L"exit1", L"exit2"}); }
    void NewsTimerFired() override { events.push_back(L"news"); }
    void UpdateTimerFired() override { events.push_back(L"update"); }

private:
    std::vector<Step> Make(std::initializer_list<const wchar_t*> names) {
        std::vector<Step> steps;
        for (const wchar_t* name : names)
            steps.push_back({name, [this, name] {
                                 events.push_back(name);
                                 if (input && inputIn == name) input();
                                 if (throwIn == name) throw std::runtime_error("step failed");
                             }});
        return steps;
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InitUi();
        rt::TimeSeam::Hold();
        rt::Application::Instance().OnException = [this](const std::wstring& text) { reports.push_back(text); };
        queue = std::make_unique<vr::CommandQueue>(nullptr);
        for (LPARAM code : {0, 1, 3}) queue->SetAction(code, [this, code] { events.push_back(L"code " + std::to_wstring(code)); });
        queue->OnHoldChanged = [this](bool held) { holds.push_back(held); };
        lifecycle = std::make_unique<vr::app::Lifecycle>(*queue, steps);
        lifecycle->EndProcess = [this](UINT code) { events.push_back(L"end " + std::to_wstring(code)); };
    }
    void TearDown() override {
        lifecycle.reset();
        queue.reset();
        rt::Application::Instance().OnException = nullptr;
        rt::TimeSeam::Release();
    }
    // A code that arrives while the named step runs.
    void CodeDuring(const wchar_t* step, LPARAM code) {
        steps.inputIn = step;
        steps.input = [this, code] { queue->Receive(0, code); };
    }

    std::vector<std::wstring> events;
    std::vector<bool> holds;
    std::vector<std::wstring> reports;
    FakeSteps steps{events};
    std::unique_ptr<vr::CommandQueue> queue;
    std::unique_ptr<vr::app::Lifecycle> lifecycle;
};

using Events = std::vector<std::wstring>;

TEST_F(LifecycleTest, EachSequenceRunsOnceInOrderAndWhatArrivesWaitsForItsEnd) {
    CodeDuring(L"show1", 1);
    lifecycle->FirstShowing();
    lifecycle->FirstShowing();
    EXPECT_EQ(events, (Events{L"show1", L"show2", L"show3", L"code 1"}));
    EXPECT_TRUE(lifecycle->FirstShowingDone());
    EXPECT_TRUE(lifecycle->AfterFirstPaintDue());
    EXPECT_TRUE(lifecycle->AfterFirstPaintTimer().Enabled());

    events.clear();
    CodeDuring(L"paint1", 3);
    lifecycle->AfterFirstPaintTimer().Fire();
    lifecycle->RunAfterFirstPaint();
    EXPECT_EQ(events, (Events{L"paint1", L"paint2", L"code 3"}));
    EXPECT_TRUE(lifecycle->AfterFirstPaintDone());
    EXPECT_FALSE(lifecycle->AfterFirstPaintTimer().Enabled());
    EXPECT_EQ(holds, (std::vector<bool>{true, false, true, false}));

    events.clear();
    lifecycle->Exit();
    lifecycle->Exit();  // Windows asks again
    EXPECT_EQ(events, (Events{L"exit1", L"exit2", L"end 0"}));
    EXPECT_TRUE(reports.empty());
}

// A step that throws (no thread can be made, a database does not open)
// ends its sequence, but not the hold: what waited runs, the tray menu and
// the exit come back. The sequence does not run again.
TEST_F(LifecycleTest, AStepThatThrowsReleasesTheHoldAndWhatWaited) {
    using Run = void (vr::app::Lifecycle::*)();
    struct Case {
        const wchar_t* failing;
        Run before;  // what ran first, without a failure
        Run run;
        Events ran;
    } cases[] = {
        {L"show2", nullptr, &vr::app::Lifecycle::FirstShowing, {L"show1", L"show2", L"code 1"}},
        {L"paint1", &vr::app::Lifecycle::FirstShowing, &vr::app::Lifecycle::RunAfterFirstPaint,
         {L"paint1", L"code 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.failing)));
        lifecycle = std::make_unique<vr::app::Lifecycle>(*queue, steps);
        steps.throwIn.clear();
        steps.input = nullptr;
        if (c.before) ((*lifecycle).*c.before)();
        events.clear();
        holds.clear();
        steps.throwIn = c.failing;
        CodeDuring(c.ran.front().c_str(), 1);
        EXPECT_THROW(((*lifecycle).*c.run)(), std::runtime_error);
        EXPECT_FALSE(queue->Holding());
        EXPECT_EQ(holds, (std::vector<bool>{true, false}));
        EXPECT_EQ(events, c.ran);
        // An input now runs at once; the sequence does not run again.
        events.clear();
        steps.throwIn.clear();
        queue->Receive(0, 3);
        ((*lifecycle).*c.run)();
        EXPECT_EQ(events, Events{L"code 3"});
    }
}

// The exit always ends the process: a step that fails is reported and the
// next still writes what it keeps. The steps after the first paint do not
// run once it has begun.
TEST_F(LifecycleTest, TheExitRunsEveryStepWhenOneFailsAndEndsTheProcessOnce) {
    lifecycle->FirstShowing();
    events.clear();
    steps.throwIn = L"exit1";
    EXPECT_NO_THROW(lifecycle->Exit());
    EXPECT_EQ(events, (Events{L"exit1", L"exit2", L"end 0"}));
    EXPECT_EQ(reports, Events{L"step failed"});
    EXPECT_TRUE(lifecycle->Exiting());
    lifecycle->RunAfterFirstPaint();
    EXPECT_EQ(events.size(), 3u);
    EXPECT_FALSE(lifecycle->AfterFirstPaintDone());
}

// The start-up timers count only from the ready window, once each.
TEST_F(LifecycleTest, TheStartUpTimersRunOnlyFromTheReadyWindowOnceEach) {
    vr::app::Lifecycle& l = *lifecycle;
    EXPECT_FALSE(l.NewsTimer().Enabled());
    EXPECT_FALSE(l.UpdateTimer().Enabled());
    l.NewsTimer().Fire();
    l.UpdateTimer().Fire();
    EXPECT_TRUE(events.empty());
    l.StartTimers();
    EXPECT_EQ(l.NewsTimer().Interval(), 90000u);
    EXPECT_EQ(l.UpdateTimer().Interval(), 18000u);
    for (int i = 0; i < 2; ++i) {
        l.UpdateTimer().Fire();
        l.NewsTimer().Fire();
    }
    EXPECT_EQ(events, (Events{L"update", L"news"}));
    EXPECT_FALSE(l.NewsTimer().Enabled());
    EXPECT_FALSE(l.UpdateTimer().Enabled());
}

}  // namespace
