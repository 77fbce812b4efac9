#pragma once
// The timed tasks: a list of items to start once at a time of the current
// day, kept in memory only. This is the list and its rules, free of windows:
// the tools window's panel shows the rows and forwards the user's commands
// and the clock's ticks; starting, logging and the boxes go through TaskHost.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vr::tasks {

inline constexpr wchar_t kBadPath[] = L"路径输入不正确.";
inline constexpr wchar_t kEmptyName[] = L"名称不能为空.";
inline constexpr wchar_t kBadTime[] = L"定时间隔输入错误,正确: 07:07:07";
inline constexpr wchar_t kSameSecond[] = L"请不要让任务在同一时间执行,至少慢一秒或者快一秒.";
inline constexpr wchar_t kUnknownError[] = L"出息未知错误,请重新添加.";
inline constexpr wchar_t kNoSelection[] = L"未选择任务.";
inline constexpr wchar_t kNoTasks[] = L"无任何执行任务.";
inline constexpr wchar_t kStoppedTitle[] = L"提示";
inline constexpr wchar_t kStoppedText[] = L"定时任务已经关闭.";
inline constexpr wchar_t kCountNone[] = L"当前无任务.";

inline constexpr wchar_t kLogAdded[] = L";设置了定时任务";
inline constexpr wchar_t kLogChanged[] = L";修改了定时任务";
inline constexpr wchar_t kLogDeleted[] = L";删除定时任务";
inline constexpr wchar_t kLogCleared[] = L";清空了定时任务";

// One task: the moment to start (a date-time number of local time), what to
// start and its arguments.
struct TTimerArg {
    int64_t time = 0;
    std::wstring path;
    std::wstring arguments;
};

// A task with what its row shows: the name, the time text as entered, and
// whether the row is ticked (only ticked tasks are due).
struct TimedTask {
    TTimerArg arg;
    std::wstring name;
    std::wstring timeText;
    bool checked = true;
};

// "HH:MM:SS" of a time of day, as the time field gives it.
struct TimeOfDay {
    int hour = 0, minute = 0, second = 0;
    int Seconds() const { return (hour * 60 + minute) * 60 + second; }
};
enum class TimeText {
    Ok,
    Unfilled,    // a place is still blank
    Empty,       // no text at all: nothing to split
    Invalid,     // not two digits each, or out of the day's range
};
TimeText ParseTimeText(std::wstring_view text, TimeOfDay& out);

// "当前共有任务: N 个.", or "当前无任务." without tasks.
std::wstring CountText(size_t count);

// What the tasks need from outside.
class TaskHost {
public:
    virtual ~TaskHost() = default;
    // Today's local date as a date-time number (whole days × 86,400).
    virtual int64_t TodaySeconds() = 0;
    // The launch routine, without a row, with SW_SHOW.
    virtual void Launch(const std::wstring& path, const std::wstring& arguments) = 0;
    virtual bool LogEnabled() = 0;
    virtual void WriteRunLog(const std::wstring& category, const std::wstring& message) = 0;
    virtual void Warning(const std::wstring& text) = 0;
    virtual void Information(const std::wstring& text) = 0;
    // The tray icon's information balloon.
    virtual void Balloon(const std::wstring& title, const std::wstring& text) = 0;
};

class TimedTaskList {
public:
    explicit TimedTaskList(TaskHost& host) : host_(host) {}

    const std::vector<TimedTask>& Tasks() const { return tasks_; }
    size_t Count() const { return tasks_.size(); }
    bool Running() const { return running_; }
    // The count label's text: it changes when a task is added and when all
    // are deleted, not when one is deleted or started.
    const std::wstring& CountLabel() const { return countLabel_; }

    // Adds a task from the edit fields; a refused one is reported and
    // false returned. The new task is ticked and goes last.
    bool Add(const std::wstring& path, const std::wstring& name, const std::wstring& arguments,
             const std::wstring& timeText);
    // Changes task i; false (with the warning) when none is selected or the
    // time text cannot be read, and then nothing changes.
    bool Change(int i, const std::wstring& path, const std::wstring& name, const std::wstring& arguments,
                const std::wstring& timeText);
    // Deletes task i; false when there is none.
    bool Delete(int i);
    // Deletes every task and switches off (with the balloon); false when
    // there was none, and then nothing happens.
    bool Clear();
    void SetChecked(int i, bool checked);

    // Switching on; false (with the warning) without tasks.
    bool Start();
    // Switching off, with the balloon.
    void Stop();

    struct TickResult {
        int started = -1;       // the index the started task had, or -1
        bool stopped = false;   // the tick found no tasks and switched off
    };
    // One tick of the clock with its date-time number: starts the first
    // ticked task that is due (time <= now), after taking it out of the list
    // and telling OnStarting, so that its row goes with it.
    TickResult Tick(int64_t now);
    std::function<void(int index)> OnStarting;

private:
    bool TimeAccepted(const std::wstring& timeText, TimeOfDay& tod);
    void Log(const wchar_t* category, const std::wstring& message);

    TaskHost& host_;
    std::vector<TimedTask> tasks_;
    bool running_ = false;
    bool ticking_ = false;
    std::wstring countLabel_ = kCountNone;
};

}  // namespace vr::tasks
