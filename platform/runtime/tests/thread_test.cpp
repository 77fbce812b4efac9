/*
 * Tests rt::TThread through a Worker whose body is a callable. A thread that is never started runs
 * nothing, and Synchronize and OnTerminate run on the waiting UI thread. An escaping exception is
 * kept, and destroying a running thread stops it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "runtime/application.h"
#include "runtime/thread.h"

namespace {

// Counts runs of Execute and passes itself to body, so a test can call Terminated and Synchronize
// from inside.
class Worker : public rt::TThread {
public:
    std::function<void(Worker*)> body;
    std::atomic<int> runs{0};
    ~Worker() override { StopAndWait(); }  // body uses members of this class

protected:
    void Execute() override {
        ++runs;
        if (body) body(this);
    }
};

TEST(Thread, NeverStartedThreadRunsNothing) {
    std::atomic<bool> ran{false};
    {
        Worker w;
        w.body = [&](Worker*) { ran = true; };
    }
    // Destroying an unstarted thread releases it without running Execute.
    EXPECT_FALSE(ran);
}

TEST(Thread, WaitForOnTheUiThreadServesTheBodysSynchronize) {
    // With the application initialized here, WaitFor on this thread serves the hand-overs from
    // Synchronize and OnTerminate.
    rt::Application::Instance().Initialize(L"test");
    Worker w;
    DWORD syncTid = 0, termTid = 0;
    rt::TObject* sender = nullptr;
    w.body = [&](Worker* self) { self->Synchronize([&] { syncTid = GetCurrentThreadId(); }); };
    w.OnTerminate = [&](rt::TObject* s) {
        sender = s;
        termTid = GetCurrentThreadId();
    };
    w.Start();
    w.WaitFor();
    EXPECT_EQ(w.runs, 1);
    EXPECT_EQ(syncTid, GetCurrentThreadId());
    EXPECT_EQ(termTid, GetCurrentThreadId());
    EXPECT_EQ(sender, &w);
    EXPECT_TRUE(w.Finished());
    EXPECT_EQ(w.FatalException(), nullptr);
}

TEST(Thread, ExceptionIsKeptAndDestructorStopsARunningThread) {
    rt::Application::Instance().Initialize(L"test");
    {
        Worker w;
        w.body = [](Worker*) { throw std::runtime_error("boom"); };
        w.Start();
        w.WaitFor();
        EXPECT_NE(w.FatalException(), nullptr);
    }
    std::atomic<bool> running{false}, sawTerminate{false};
    {
        Worker w;
        w.body = [&](Worker* self) {
            running = true;
            while (!self->Terminated()) Sleep(1);
            sawTerminate = true;
        };
        // Waits until the body is running, so the destructor meets a started thread.
        w.Start();
        while (!running) Sleep(1);
    }  // asks the body to stop and waits for it
    EXPECT_TRUE(sawTerminate);
}

}  // namespace
