/*
 * Tests the timed task list and its time parser against a fake host that records every launch,
 * warning, message, balloon and log line instead of acting on them. Adding a task checks its
 * fields in a fixed order and fixes its run time to the host's day plus the parsed time of day.
 * While the list is running, each Tick removes the first checked row that is due and then launches
 * it, so one tick starts at most one task. A flag held during the launch makes any nested tick
 * start nothing.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "kq_extctrls.h"
#include "launcher/tasks/timed_tasks.h"
#include "launcher_files.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

using namespace vr::tasks;

namespace {

// 2026-12-14 as a date-time number.
const int64_t kToday = KqExtCtrls::DaysFromDate(2026, 12, 14) * 86400;
// Turns a clock time into a date-time number on the fixed day; for example, At(19, 40, 25) is
// kToday + (19*60+40)*60+25 = kToday + 70825.
int64_t At(int h, int m, int s) { return kToday + (h * 60 + m) * 60 + s; }

// TodaySeconds always returns kToday, so a task's stored time is exactly At() of its text.
struct FakeHost : TaskHost {
    struct Launch {
        std::wstring path, arguments;
    };
    std::vector<Launch> launches;
    std::vector<std::wstring> warnings, infos, balloons, logs;
    // TimedTaskList::Log asks LogEnabled before each WriteRunLog, so clearing this flag silences
    // adding, changing, deleting and clearing.
    bool logOn = true;
    // Runs inside Launch, after the row is erased and the ticking flag is set, so a test can call
    // back into the list the way a box shown by the launch could.
    std::function<void()> duringLaunch;

    int64_t TodaySeconds() override { return kToday; }
    void Launch(const std::wstring& p, const std::wstring& a) override {
        launches.push_back({p, a});
        if (duringLaunch) duringLaunch();
    }
    bool LogEnabled() override { return logOn; }
    // Category and message are joined by one space, which is why the expected log lines read as
    // one string.
    void WriteRunLog(const std::wstring& c, const std::wstring& m) override { logs.push_back(c + L" " + m); }
    void Warning(const std::wstring& t) override { warnings.push_back(t); }
    void Information(const std::wstring& t) override { infos.push_back(t); }
    // Title and text are joined by "|", as in "提示|定时任务已经关闭.".
    void Balloon(const std::wstring& title, const std::wstring& t) override { balloons.push_back(title + L"|" + t); }
};

class TimedTasksTest : public testing::Test {
protected:
    // Tasks default to exe_, and that file has to exist for Add's path check to pass.
    void SetUp() override { exe_ = folder_.Touch(L"prog.exe"); }
    // Adds a task for the test program with the given time; asserts it is taken.
    void AddOk(const std::wstring& name, const std::wstring& time, const std::wstring& path = L"") {
        // Arguments are "-" plus the name, so each launch can be matched to its task.
        ASSERT_TRUE(list_.Add(path.empty() ? exe_ : path, name, L"-" + name, time)) << rt::ToUtf8(name);
    }
    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> n;
        for (auto& t : list_.Tasks()) n.push_back(t.name);
        return n;
    }

    vtest::LauncherFolder folder_{L"vt-tasks-"};
    // Declaration order matters: folder_ is built before dir_ reads its path, and host_ is built
    // before list_ keeps a reference to it.
    const std::wstring dir_ = folder_.path;
    std::wstring exe_;
    FakeHost host_;
    TimedTaskList list_{host_};
};

}  // namespace

// Any space gives Unfilled, even before the empty check. Otherwise the text must be exactly 8
// characters, with colons at positions 2 and 5, two digits per field, hours up to 23, and minutes
// and seconds up to 59.
TEST(TimeTextTest, ReadsTwoDigitTimesOfTheDayOnly) {
    struct Case {
        const wchar_t* text;
        TimeText result;
        int seconds;
    } cases[] = {
        {L"07:07:07", TimeText::Ok, 7 * 3600 + 7 * 60 + 7},
        {L"00:00:00", TimeText::Ok, 0},
        {L"23:59:59", TimeText::Ok, 86399},
        {L"  :  :  ", TimeText::Unfilled, 0},
        {L"12: 3:00", TimeText::Unfilled, 0},
        {L"12:30:0 ", TimeText::Unfilled, 0},
        {L"", TimeText::Empty, 0},
        {L"99:99:99", TimeText::Invalid, 0},
        {L"24:00:01", TimeText::Invalid, 0},
        {L"24:00:00", TimeText::Invalid, 0},
        {L"12:60:00", TimeText::Invalid, 0},
        {L"12:00:60", TimeText::Invalid, 0},
        {L"1a:00:00", TimeText::Invalid, 0},
        {L"12-00-00", TimeText::Invalid, 0},
        {L"120000", TimeText::Invalid, 0},
        {L"12:00:00:00", TimeText::Invalid, 0},
    };
    for (const auto& c : cases) {
        // Starts at -1, so only an Ok result is expected to overwrite it.
        TimeOfDay t{-1, -1, -1};
        EXPECT_EQ(ParseTimeText(c.text, t), c.result) << rt::ToUtf8(c.text);
        if (c.result == TimeText::Ok) EXPECT_EQ(t.Seconds(), c.seconds) << rt::ToUtf8(c.text);
    }
}

// Add checks path, then name, then time, then the seconds of the last row, then an empty time, and
// warns only once. Seconds are compared by the last two characters, so "22:31:05" against the last
// row "10:00:05" clashes on "05". Once "web" at "…:07" is last, "11:00:05" passes.
TEST_F(TimedTasksTest, AddingChecksEachFieldInTurnAndStopsAtTheFirstFault) {
    AddOk(L"first", L"10:00:05");
    struct Case {
        const char* why;
        std::wstring path, name, time;
        const wchar_t* warning;  // nullptr: accepted
    } cases[] = {
        {"missing file", dir_ + L"gone.exe", L"n", L"10:00:01", kBadPath},
        {"path checked before the name", dir_ + L"gone.exe", L"", L"  :  :  ", kBadPath},
        {"empty name", exe_, L"", L"10:00:01", kEmptyName},
        {"unfilled place", exe_, L"n", L"10:0 :01", kBadTime},
        {"out of range", exe_, L"n", L"99:99:99", kBadTime},
        {"past the day's end", exe_, L"n", L"24:00:01", kBadTime},
        {"same seconds as the last, other hours", exe_, L"n", L"22:31:05", kSameSecond},
        {"a folder", dir_, L"folder", L"10:00:06", nullptr},
        {"a web address in any case", L"hTTp://example.com/", L"web", L"10:00:07", nullptr},
        // seconds equal to an earlier row's but not to the last one's
        {"same seconds as an earlier row", exe_, L"again", L"11:00:05", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        host_.warnings.clear();
        // A refused Add must leave the count where it was.
        size_t before = list_.Count();
        bool added = list_.Add(c.path, c.name, L"", c.time);
        if (c.warning) {
            EXPECT_FALSE(added);
            ASSERT_EQ(host_.warnings.size(), 1u);
            EXPECT_EQ(host_.warnings[0], c.warning);
            EXPECT_EQ(list_.Count(), before);
        } else {
            EXPECT_TRUE(added);
            EXPECT_TRUE(host_.warnings.empty());
            EXPECT_EQ(list_.Count(), before + 1);
        }
    }
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"first", L"folder", L"web", L"again"}));
    EXPECT_TRUE(host_.infos.empty());
}

// A new task is always ticked, and its time is TodaySeconds plus the parsed seconds.
TEST_F(TimedTasksTest, AddedTaskIsTickedLandsOnTodayAndIsLoggedAndCounted) {
    EXPECT_EQ(list_.CountLabel(), L"当前无任务.");
    AddOk(L"记事本", L"19:40:25");
    const TimedTask& t = list_.Tasks().at(0);
    EXPECT_EQ(t.arg.time, At(19, 40, 25));
    EXPECT_EQ(t.arg.path, exe_);
    EXPECT_EQ(t.arg.arguments, L"-记事本");
    EXPECT_EQ(t.timeText, L"19:40:25");
    EXPECT_TRUE(t.checked);
    ASSERT_EQ(host_.logs.size(), 1u);
    EXPECT_EQ(host_.logs[0], L";设置了定时任务 →记事本定时时间: 19:40:25");
    EXPECT_EQ(list_.CountLabel(), L"当前共有任务: 1 个.");
    AddOk(L"b", L"19:40:26");
    EXPECT_EQ(list_.CountLabel(), L"当前共有任务: 2 个.");

    // Deleting one leaves the label; logging off writes nothing.
    ASSERT_TRUE(list_.Delete(0));
    // Only Add and Clear rewrite the count label, so after a Delete it still says 2.
    EXPECT_EQ(list_.CountLabel(), L"当前共有任务: 2 个.");
    EXPECT_EQ(host_.logs.back(), L";删除定时任务 →记事本");
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"b"});
    // One row remains, so index 1 is out of range, and Delete returns false without logging.
    EXPECT_FALSE(list_.Delete(1));
    host_.logOn = false;
    const size_t logged = host_.logs.size();
    AddOk(L"c", L"19:40:27");
    ASSERT_TRUE(list_.Delete(0));
    EXPECT_EQ(host_.logs.size(), logged);
}

// An empty time passes the Unfilled/Invalid check, and with no rows the seconds check is skipped.
// It then reaches the Information branch, not a warning.
TEST_F(TimedTasksTest, EmptyTimeTextIsAnUnknownError) {
    EXPECT_FALSE(list_.Add(exe_, L"n", L"", L""));
    EXPECT_EQ(host_.infos, std::vector<std::wstring>{kUnknownError});
    EXPECT_EQ(list_.Count(), 0u);
}

// Rows: late 12:00:09, a 12:00:00, b 12:00:01, web 11:00:02. At 12:00:01, late is not due, so a
// (index 1) starts. That leaves late, b, web, so b is next at index 1, then web, and late starts
// last at index 0.
TEST_F(TimedTasksTest, TicksStartOneDueTaskEachInRowOrderThroughTheLaunchRoutine) {
    AddOk(L"late", L"12:00:09");
    AddOk(L"a", L"12:00:00");
    AddOk(L"b", L"12:00:01");  // due together with "a" from 12:00:01 on
    AddOk(L"web", L"11:00:02", L"HTTP://example.com/");
    std::vector<int> removed;
    // Receives the row index after the row is erased and before the launch.
    list_.OnStarting = [&](int i) { removed.push_back(i); };

    // Not running: nothing starts.
    EXPECT_EQ(list_.Tick(At(13, 0, 0)).started, -1);
    EXPECT_TRUE(host_.launches.empty());
    ASSERT_TRUE(list_.Start());

    EXPECT_EQ(list_.Tick(At(10, 0, 0)).started, -1) << "nothing is due yet";
    EXPECT_EQ(list_.Tick(At(12, 0, 1)).started, 1);  // "a"
    EXPECT_EQ(list_.Tick(At(12, 0, 1)).started, 1);  // "b", same second, next tick
    EXPECT_EQ(list_.Tick(At(12, 0, 2)).started, 1);  // "web", long past
    EXPECT_EQ(list_.Tick(At(12, 0, 8)).started, -1);
    EXPECT_EQ(list_.Tick(At(12, 0, 9)).started, 0);  // "late", exactly on time
    ASSERT_EQ(host_.launches.size(), 4u);
    EXPECT_EQ(host_.launches[0].path, exe_);
    EXPECT_EQ(host_.launches[0].arguments, L"-a");
    EXPECT_EQ(host_.launches[1].arguments, L"-b");
    EXPECT_EQ(host_.launches[2].path, L"HTTP://example.com/");
    EXPECT_EQ(host_.launches[3].arguments, L"-late");
    EXPECT_EQ(removed, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(list_.Count(), 0u);
    EXPECT_TRUE(list_.Running());
    EXPECT_TRUE(host_.balloons.empty());

    // The next tick finds no task and switches off, with the balloon.
    auto r = list_.Tick(At(12, 0, 10));
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(list_.Running());
    EXPECT_EQ(host_.balloons, std::vector<std::wstring>{L"提示|定时任务已经关闭."});
    EXPECT_EQ(host_.launches.size(), 4u);
}

// Tick passes over unchecked rows even when they are due, and they stay. A non-empty list keeps
// running.
TEST_F(TimedTasksTest, UntickedDueTaskIsSkippedAndStays) {
    AddOk(L"off", L"08:00:00");
    AddOk(L"on", L"08:00:01");
    list_.SetChecked(0, false);
    ASSERT_TRUE(list_.Start());
    EXPECT_EQ(list_.Tick(At(9, 0, 0)).started, 1);
    EXPECT_EQ(list_.Tick(At(9, 0, 1)).started, -1);
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"off"});
    ASSERT_EQ(host_.launches.size(), 1u);
    EXPECT_EQ(host_.launches[0].arguments, L"-on");
    EXPECT_TRUE(list_.Running()) << "an unticked task keeps the tasks on";
}

TEST_F(TimedTasksTest, NearMidnightATimeOfTheSameDayIsDueAtOnce) {
    // Added at 23:59:50 for 00:00:05: its day is the current one, already past.
    AddOk(L"n", L"00:00:05");
    ASSERT_TRUE(list_.Start());
    EXPECT_EQ(list_.Tick(At(23, 59, 51)).started, 0);
}

TEST_F(TimedTasksTest, SwitchingOnNeedsATaskAndClearingSwitchesOff) {
    // Start refuses an empty list with kNoTasks, and Clear on an empty list returns before Stop,
    // so no balloon appears.
    EXPECT_FALSE(list_.Start());
    EXPECT_EQ(host_.warnings, std::vector<std::wstring>{kNoTasks});
    EXPECT_FALSE(list_.Running());
    EXPECT_FALSE(list_.Clear()) << "nothing to clear";
    EXPECT_TRUE(host_.balloons.empty());

    AddOk(L"a", L"08:00:00");
    AddOk(L"b", L"08:00:01");
    ASSERT_TRUE(list_.Start());
    host_.logs.clear();
    // Clear empties the rows, stops with the balloon, resets the label to none and logs once.
    EXPECT_TRUE(list_.Clear());
    EXPECT_EQ(list_.Count(), 0u);
    EXPECT_FALSE(list_.Running());
    EXPECT_EQ(list_.CountLabel(), L"当前无任务.");
    EXPECT_EQ(host_.balloons, std::vector<std::wstring>{L"提示|定时任务已经关闭."});
    EXPECT_EQ(host_.logs, std::vector<std::wstring>{L";清空了定时任务 → 清空了所有的启动项目定时任务."});
}

// Change checks the index, then requires TimeText::Ok. Unlike Add, this makes empty and unfilled
// text a kBadTime warning, and all of it happens before any field is written.
TEST_F(TimedTasksTest, ChangingSetsTheTaskAndRefusesAnUnreadableTimeWhole) {
    AddOk(L"a", L"08:00:00");
    host_.logs.clear();
    EXPECT_FALSE(list_.Change(-1, exe_, L"x", L"", L"09:00:00"));
    EXPECT_EQ(host_.warnings, std::vector<std::wstring>{kNoSelection});

    for (const wchar_t* bad : {L"99:99:99", L"  :  :  ", L""}) {
        host_.warnings.clear();
        EXPECT_FALSE(list_.Change(0, L"other", L"x", L"y", bad)) << rt::ToUtf8(bad);
        EXPECT_EQ(host_.warnings, std::vector<std::wstring>{kBadTime});
        const TimedTask& t = list_.Tasks()[0];
        EXPECT_EQ(t.arg.path, exe_) << "a refused change left the path changed";
        EXPECT_EQ(t.arg.time, At(8, 0, 0));
        EXPECT_EQ(t.name, L"a");
    }
    // No other check: the name may be empty and the path anything.
    ASSERT_TRUE(list_.Change(0, L"anything", L"", L"-z", L"21:30:00"));
    const TimedTask& t = list_.Tasks()[0];
    EXPECT_EQ(t.arg.path, L"anything");
    EXPECT_EQ(t.arg.arguments, L"-z");
    EXPECT_EQ(t.arg.time, At(21, 30, 0));
    EXPECT_EQ(t.timeText, L"21:30:00");
    // The message is "→" + name + "修改时间为: " + time, and the name here is empty.
    EXPECT_EQ(host_.logs, std::vector<std::wstring>{L";修改了定时任务 →修改时间为: 21:30:00"});
}

// The outer tick erases a and sets the ticking flag before Launch. The nested tick therefore
// returns -1, and Delete(0) removes b, leaving c. A destructor clears the flag when the outer tick
// returns.
TEST_F(TimedTasksTest, ATickDuringALaunchStartsNothingAndTheListStaysCoupled) {
    AddOk(L"a", L"08:00:00");
    AddOk(L"b", L"08:00:01");
    AddOk(L"c", L"08:00:02");
    ASSERT_TRUE(list_.Start());
    std::vector<int> removed;
    list_.OnStarting = [&](int i) {
        removed.push_back(i);
        // OnStarting runs before Launch, so the launches counted so far are always one fewer than
        // the rows removed.
        EXPECT_TRUE(host_.launches.empty() || host_.launches.size() == removed.size() - 1)
            << "the row went after the launch";
    };
    // The launch shows a box; meanwhile the clock ticks again and the user
    // stops the tasks and deletes the first remaining one.
    host_.duringLaunch = [&] {
        host_.duringLaunch = nullptr;
        EXPECT_EQ(list_.Tick(At(9, 0, 0)).started, -1);
        list_.Stop();
        ASSERT_TRUE(list_.Delete(0));
    };
    EXPECT_EQ(list_.Tick(At(9, 0, 0)).started, 0);
    ASSERT_EQ(host_.launches.size(), 1u);
    EXPECT_EQ(host_.launches[0].arguments, L"-a");
    EXPECT_EQ(removed, std::vector<int>{0});
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"c"});
}
