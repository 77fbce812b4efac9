/*
 * Turns date-time numbers into clock text of a chosen kind, and runs the ticker thread that
 * produces that text. The constructor puts the settings, the callback and a wake event into one
 * Shared block. The thread holds its own reference to that block, so the block lives until both
 * sides are done with it. Execute waits out Interval on the event, reads the clock, formats the
 * value and hands text and number to the UI thread through Synchronize. The terminated flag is
 * checked before each hand-over and again inside it, on the UI thread.
 */
#include "kq_datetime_ticker.h"

#include "kq_extctrls.h"
#include "runtime/application.h"

using namespace KqExtCtrls;

// SyDateTimeSecond, and any Kind value outside the enum (Kind is a plain atomic int cast at the
// call), falls through to the full form with seconds.
std::wstring DateTimeText(TSyDateTime kind, int64_t n) {
    switch (kind) {
    case SyDate:
        return SecondsToDateStr(n);
    case SyTime:
        return SecondsToTimeStr(false, n);
    case SyTimeSecond:
        return SecondsToTimeStr(true, n);
    case SyDateTime:
        return SecondsToDateTimeStr(false, n);
    case SyDateTimeSecond:
        break;
    }
    return SecondsToDateTimeStr(true, n);
}

TDateTimeThread::TDateTimeThread(std::shared_ptr<Settings> settings, Deliver deliver)
    : shared_(std::make_shared<Shared>()) {
    shared_->settings = std::move(settings);
    shared_->deliver = std::move(deliver);
    // Auto-reset and initially unset: one SetEvent ends one wait, and a SetEvent made while the
    // thread is not waiting ends its next wait at once.
    shared_->wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The thread gets its own heap copy of the shared_ptr, which ThreadProc takes over; it is
    // deleted here only when no thread was created.
    auto* param = new std::shared_ptr<Shared>(shared_);
    thread_ = CreateThread(nullptr, 0, ThreadProc, param, 0, nullptr);
    if (!thread_) delete param;
}

DWORD WINAPI TDateTimeThread::ThreadProc(void* param) {
    // Owning the copy here releases the thread's reference on every way out, including an
    // exception swallowed below.
    std::unique_ptr<std::shared_ptr<Shared>> s(static_cast<std::shared_ptr<Shared>*>(param));
    try {
        Execute(*s);
    } catch (...) {
    }
    return 0;
}

TDateTimeThread::~TDateTimeThread() {
    Terminate();
    if (!thread_) return;
    // A count above zero means this runs inside deliver on the UI thread; the ticker is blocked in
    // Synchronize until that returns, so waiting here could never end.
    if (shared_->delivering) {
        Detach();
        return;
    }
    // The ticker may be inside its hand-over to this (UI) thread: serve it
    // while waiting, but nothing else.
    auto& app = rt::Application::Instance();
    while (WaitForSingleObject(thread_, 5) == WAIT_TIMEOUT) app.ServeHandOvers();
    CloseHandle(thread_);
}

void TDateTimeThread::Terminate() {
    shared_->terminated = true;
    SetEvent(shared_->wake);
}

void TDateTimeThread::Wake() { SetEvent(shared_->wake); }

void TDateTimeThread::Detach() {
    Terminate();
    if (thread_) CloseHandle(thread_);
    thread_ = nullptr;
}

void TDateTimeThread::Execute(const std::shared_ptr<Shared>& s) {
    auto& settings = *s->settings;
    while (!s->terminated && settings.Enabled) {
        DWORD start = GetTickCount();
        // Wait out the interval; a wake-up only ends it early when the
        // ticker has been told to end or switched off.
        for (;;) {
            // Interval is reread on each pass, so a Wake after changing it takes effect at once:
            // lowering it from 1000 to 200 after 500 ms ends the wait immediately.
            DWORD interval = settings.Interval;
            // Unsigned subtraction keeps elapsed right across a GetTickCount wrap-around; an
            // Interval of 0 breaks out without waiting.
            DWORD elapsed = GetTickCount() - start;
            if (elapsed >= interval) break;
            WaitForSingleObject(s->wake, interval - elapsed);
            if (s->terminated || !settings.Enabled) return;
        }
        if (s->terminated || !settings.Enabled) return;
        int64_t value = NowSeconds();
        std::wstring text = DateTimeText(static_cast<TSyDateTime>(settings.Kind.load()), value);
        // The lambda keeps Shared alive by holding s, even if the ticker object is gone when it
        // runs.
        rt::Application::Instance().Synchronize([s, text, value] {
            // Checked again on the UI thread, where ending is decided.
            if (s->terminated || !s->deliver) return;
            ++s->delivering;
            struct Done {
                Shared& s;
                // Lowers the count even when deliver throws.
                ~Done() { --s.delivering; }
            } done{*s};
            s->deliver(text, value);
        });
    }
}
