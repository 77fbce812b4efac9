/*
 * Runs a TThread's Execute on a thread created suspended at construction. ThreadProc keeps any
 * escaping exception, raises OnTerminate on the UI thread, marks the thread finished and deletes a
 * self-freeing thread. StopAndWait and WaitServingHandOvers let other threads end it and wait for
 * it.
 */
#include "runtime/thread.h"

#include <process.h>

#include <string>

#include "runtime/application.h"

namespace rt {

int ThreadPriorityValue(TThreadPriority p) {
    switch (p) {
        case tpIdle: return THREAD_PRIORITY_IDLE;
        case tpLowest: return THREAD_PRIORITY_LOWEST;
        case tpLower: return THREAD_PRIORITY_BELOW_NORMAL;
        case tpNormal: return THREAD_PRIORITY_NORMAL;
        case tpHigher: return THREAD_PRIORITY_ABOVE_NORMAL;
        case tpHighest: return THREAD_PRIORITY_HIGHEST;
        case tpTimeCritical: return THREAD_PRIORITY_TIME_CRITICAL;
    }
    // Returned for a value outside the enum.
    return THREAD_PRIORITY_NORMAL;
}

TThread::TThread() {
    unsigned id = 0;
    uintptr_t h = _beginthreadex(nullptr, 0, &TThread::ThreadProc, this, CREATE_SUSPENDED, &id);
    if (h == 0) {
        DWORD err = GetLastError();
        throw Exception(L"线程创建失败，错误代码 " + std::to_wstring(err));
    }
    handle_ = reinterpret_cast<HANDLE>(h);
    threadId_ = id;
}

TThread::~TThread() {
    StopAndWait();
    if (handle_) CloseHandle(handle_);
}

void TThread::StopAndWait() {
    // Runs only once, because stopped_ is set; this lets both the derived and the base destructor
    // call it.
    if (FreeOnTerminate || !handle_ || stopped_) return;
    stopped_ = true;
    // If the thread never started, abandoned_ makes ThreadProc return before Execute once the
    // thread is resumed, and the handle is then waited for.
    if (!started_) {
        abandoned_ = true;
        ResumeThread(handle_);
        WaitForSingleObject(handle_, INFINITE);
    } else if (GetCurrentThreadId() != threadId_) {
        Terminate();
        WaitFor();
    }
}

void TThread::Start() {
    if (started_) return;
    started_ = true;
    ResumeThread(handle_);
}

void TThread::SetPriority(TThreadPriority p) {
    priority_ = p;
    SetThreadPriority(handle_, ThreadPriorityValue(p));
}

void TThread::WaitFor() { WaitServingHandOvers(handle_); }

void TThread::Synchronize(const std::function<void()>& fn) { Application::Instance().Synchronize(fn); }

void TThread::DoTerminate() {
    if (OnTerminate) Synchronize([this] { OnTerminate(this); });
}

unsigned __stdcall TThread::ThreadProc(void* self) {
    auto* t = static_cast<TThread*>(self);
    if (t->abandoned_) return 0;
    try {
        // A Terminate before the body starts skips Execute but still runs OnTerminate.
        if (!t->terminated_) t->Execute();
    } catch (...) {
        t->fatal_ = std::current_exception();
    }
    bool freeIt = t->FreeOnTerminate;
    try {
        t->DoTerminate();
    } catch (...) {
    }
    // Set after OnTerminate, so Finished() being true means the handler has run. Exceptions from
    // the handler are swallowed, so they do not prevent this.
    t->finished_ = true;
    if (freeIt) delete t;
    return 0;
}

void WaitServingHandOvers(HANDLE h) {
    Application& app = Application::Instance();
    const bool serve = app.Initialized() && app.IsUiThread();
    for (;;) {
        // Off the UI thread this blocks until the handle is signalled. On the UI thread, a
        // zero-timeout poll alternates with serving hand-overs, waiting up to 5 ms on the handle
        // when ServeHandOvers returns false.
        if (WaitForSingleObject(h, serve ? 0 : INFINITE) != WAIT_TIMEOUT) return;
        if (app.ServeHandOvers()) continue;
        WaitForSingleObject(h, 5);
    }
}

}  // namespace rt
