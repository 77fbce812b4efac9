#pragma once
// A worker thread object: created suspended, started with Start(); its body
// is Execute(). When the body returns (or throws: the exception is kept, not
// reported) OnTerminate runs on the UI thread, and a thread object with
// FreeOnTerminate frees itself.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>

#include "runtime/component.h"

namespace rt {

enum TThreadPriority : std::uint8_t {
    tpIdle,
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher,
    tpHighest,
    tpTimeCritical
};

// The SetThreadPriority value of a priority.
int ThreadPriorityValue(TThreadPriority p);

class TThread : public TObject {
public:
    // Creates the thread suspended; raises rt::Exception when it cannot.
    TThread();
    // A thread that does not free itself is told to stop and waited for.
    ~TThread() override;

    void Start();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    bool Finished() const { return finished_; }
    // Waits for the body and OnTerminate to end, serving hand-overs on the
    // UI thread meanwhile. Not for a thread that frees itself.
    void WaitFor();

    // Runs fn on the UI thread and waits for it.
    void Synchronize(const std::function<void()>& fn);

    TThreadPriority Priority() const { return priority_; }
    void SetPriority(TThreadPriority p);

    HANDLE Handle() const { return handle_; }
    DWORD ThreadID() const { return threadId_; }
    // What escaped Execute(), if anything.
    std::exception_ptr FatalException() const { return fatal_; }

    bool FreeOnTerminate = false;
    TNotifyEvent OnTerminate;

protected:
    // Tells the body to stop and waits for it (not for a thread that frees
    // itself). A derived class whose body uses the derived class's own
    // members calls it first in its destructor, before those members go.
    void StopAndWait();
    virtual void Execute() = 0;
    // Raises OnTerminate on the UI thread; runs on the thread after the body.
    virtual void DoTerminate();

private:
    static unsigned __stdcall ThreadProc(void* self);

    HANDLE handle_ = nullptr;
    DWORD threadId_ = 0;
    TThreadPriority priority_ = tpNormal;
    bool started_ = false;
    bool stopped_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> abandoned_{false};  // destroyed before it was started
    std::exception_ptr fatal_;
};

// Waits for an event handle on any thread; on the UI thread hand-overs are
// served meanwhile so that a worker's Synchronize cannot dead-lock the wait.
void WaitServingHandOvers(HANDLE h);

}  // namespace rt
