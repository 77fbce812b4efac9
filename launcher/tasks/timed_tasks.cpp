#include "launcher/tasks/timed_tasks.h"

#include "launcher/store/item_store.h"
#include "runtime/paths.h"

namespace vr::tasks {

namespace {

bool Digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// What the path field may name: an existing file or folder, or a web address.
bool PathAccepted(const std::wstring& path) {
    return ItemKindOf(path) == ItemKind::Web || rt::FileExists(path) || rt::DirectoryExists(path);
}

std::wstring LastTwo(const std::wstring& s) { return s.size() <= 2 ? s : s.substr(s.size() - 2); }

}  // namespace

TimeText ParseTimeText(std::wstring_view text, TimeOfDay& out) {
    if (text.find(L' ') != std::wstring_view::npos) return TimeText::Unfilled;
    if (text.empty()) return TimeText::Empty;
    if (text.size() != 8 || text[2] != L':' || text[5] != L':') return TimeText::Invalid;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        wchar_t a = text[i * 3], b = text[i * 3 + 1];
        if (!Digit(a) || !Digit(b)) return TimeText::Invalid;
        v[i] = (a - L'0') * 10 + (b - L'0');
    }
    // A time of the day only: a larger value would carry into a later day.
    if (v[0] > 23 || v[1] > 59 || v[2] > 59) return TimeText::Invalid;
    out = {v[0], v[1], v[2]};
    return TimeText::Ok;
}

std::wstring CountText(size_t count) {
    if (count == 0) return kCountNone;
    return L"当前共有任务: " + std::to_wstring(count) + L" 个.";
}

void TimedTaskList::Log(const wchar_t* category, const std::wstring& message) {
    if (host_.LogEnabled()) host_.WriteRunLog(category, message);
}

bool TimedTaskList::Add(const std::wstring& path, const std::wstring& name, const std::wstring& arguments,
                        const std::wstring& timeText) {
    if (!PathAccepted(path)) {
        host_.Warning(kBadPath);
        return false;
    }
    if (name.empty()) {
        host_.Warning(kEmptyName);
        return false;
    }
    TimeOfDay tod;
    TimeText parsed = ParseTimeText(timeText, tod);
    if (parsed == TimeText::Unfilled || parsed == TimeText::Invalid) {
        host_.Warning(kBadTime);
        return false;
    }
    // Only the last task is compared, and only by its seconds.
    if (!tasks_.empty() && LastTwo(timeText) == LastTwo(tasks_.back().timeText)) {
        host_.Warning(kSameSecond);
        return false;
    }
    if (parsed == TimeText::Empty) {
        host_.Information(kUnknownError);
        return false;
    }
    TimedTask t;
    t.arg = {host_.TodaySeconds() + tod.Seconds(), path, arguments};
    t.name = name;
    t.timeText = timeText;
    t.checked = true;
    tasks_.push_back(std::move(t));
    Log(kLogAdded, L"→" + name + L"定时时间: " + timeText);
    countLabel_ = CountText(tasks_.size());
    return true;
}

bool TimedTaskList::Change(int i, const std::wstring& path, const std::wstring& name,
                           const std::wstring& arguments, const std::wstring& timeText) {
    if (i < 0 || i >= static_cast<int>(tasks_.size())) {
        host_.Warning(kNoSelection);
        return false;
    }
    // A time that cannot be read is refused as adding refuses it, before
    // anything of the task changes.
    TimeOfDay tod;
    if (ParseTimeText(timeText, tod) != TimeText::Ok) {
        host_.Warning(kBadTime);
        return false;
    }
    TimedTask& t = tasks_[i];
    t.arg.arguments = arguments;
    t.arg.path = path;
    t.arg.time = host_.TodaySeconds() + tod.Seconds();
    t.name = name;
    t.timeText = timeText;
    Log(kLogChanged, L"→" + name + L"修改时间为: " + timeText);
    return true;
}

bool TimedTaskList::Delete(int i) {
    if (i < 0 || i >= static_cast<int>(tasks_.size())) return false;
    std::wstring name = tasks_[i].name;
    tasks_.erase(tasks_.begin() + i);
    Log(kLogDeleted, L"→" + name);
    return true;
}

bool TimedTaskList::Clear() {
    if (tasks_.empty()) return false;
    tasks_.clear();
    Stop();
    countLabel_ = kCountNone;
    Log(kLogCleared, L"→ 清空了所有的启动项目定时任务.");
    return true;
}

void TimedTaskList::SetChecked(int i, bool checked) {
    if (i >= 0 && i < static_cast<int>(tasks_.size())) tasks_[i].checked = checked;
}

bool TimedTaskList::Start() {
    if (tasks_.empty()) {
        host_.Warning(kNoTasks);
        return false;
    }
    running_ = true;
    return true;
}

void TimedTaskList::Stop() {
    running_ = false;
    host_.Balloon(kStoppedTitle, kStoppedText);
}

TimedTaskList::TickResult TimedTaskList::Tick(int64_t now) {
    TickResult r;
    // A tick that arrives while one is starting its task (from a box the
    // launch shows) waits for the next one.
    if (!running_ || ticking_) return r;
    if (tasks_.empty()) {
        Stop();
        r.stopped = true;
        return r;
    }
    for (size_t i = 0; i < tasks_.size(); ++i) {
        if (!tasks_[i].checked || tasks_[i].arg.time > now) continue;
        // Out of the list before it starts: whatever the launch does
        // meanwhile, the task cannot start twice or shift another one.
        TTimerArg arg = std::move(tasks_[i].arg);
        tasks_.erase(tasks_.begin() + static_cast<std::ptrdiff_t>(i));
        r.started = static_cast<int>(i);
        if (OnStarting) OnStarting(r.started);
        ticking_ = true;
        struct Reset {
            bool& b;
            ~Reset() { b = false; }
        } reset{ticking_};
        host_.Launch(arg.path, arg.arguments);
        break;
    }
    return r;
}

}  // namespace vr::tasks
