#pragma once
// The clock label's ticker: a thread that, every Interval milliseconds, builds
// the date-time text and number and hands them to the UI thread. It waits on
// an event rather than sleeping, so that ending it never waits an interval,
// and a ticker told to end delivers no further tick.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

enum TSyDateTime { SyDate = 0, SyTime = 1, SyTimeSecond = 2, SyDateTime = 3, SyDateTimeSecond = 4 };

// Text of a date-time number in the form a clock label shows.
std::wstring DateTimeText(TSyDateTime kind, int64_t seconds);

class TDateTimeThread {
public:
    // Settings the ticker reads on its own thread.
    struct Settings {
        std::atomic<uint32_t> Interval{1000};
        std::atomic<bool> Enabled{true};
        std::atomic<int> Kind{SyDateTimeSecond};
    };
    using Deliver = std::function<void(const std::wstring& text, int64_t value)>;

    // Starts at once; deliver runs on the UI thread.
    TDateTimeThread(std::shared_ptr<Settings> settings, Deliver deliver);
    // Ends the ticker and waits for it, serving only the hand-over of a tick
    // that is under way. Inside that ticker's own tick (or a modal loop run
    // from it) it cannot wait, as the ticker waits for that tick to return:
    // it lets the ticker go instead, which delivers nothing more.
    ~TDateTimeThread();
    TDateTimeThread(const TDateTimeThread&) = delete;
    TDateTimeThread& operator=(const TDateTimeThread&) = delete;

    // Tells the ticker to end without waiting; it delivers nothing more.
    void Terminate();
    // Wakes the ticker so that it sees changed settings at once.
    void Wake();
    // Tells the ticker to end and lets it finish on its own: nothing waits
    // for it, and it delivers nothing more.
    void Detach();
    // Whether one of this ticker's ticks is being served on the UI thread.
    bool Delivering() const { return shared_->delivering > 0; }

private:
    struct Shared {
        std::shared_ptr<Settings> settings;
        Deliver deliver;
        std::atomic<bool> terminated{false};
        int delivering = 0;  // UI thread only: ticks being served
        HANDLE wake = nullptr;
        ~Shared() {
            if (wake) CloseHandle(wake);
        }
    };
    static DWORD WINAPI ThreadProc(void* param);
    static void Execute(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    HANDLE thread_ = nullptr;
};
