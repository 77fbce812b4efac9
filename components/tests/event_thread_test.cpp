/*
 * Tests for the event thread component. Each Execute starts a separate worker run that calls
 * OnStart with the run's thread object and OnExecute with the component as sender, while
 * OnTerminate and Synchronize bodies run on the UI thread. The fixture initialises the
 * application, records the UI thread id and counts exception reports, so a test can check that a
 * failing run reaches no user. Tests wait by pumping the UI thread's messages because terminate
 * handlers and hand-overs are delivered on that thread. Several tests hold runs open on a
 * manual-reset event so that runs overlap or handlers change mid-run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "kq_nvcp.h"
#include "pump.h"
#include "runtime/application.h"

using namespace KqNVCp;

namespace {

class EventThreadTest : public testing::Test {
protected:
    void SetUp() override {
        auto& app = rt::Application::Instance();
        app.Initialize(L"test");
        ui_ = GetCurrentThreadId();
        reports_ = 0;
        // Counts each exception the application would report to the user; tests that throw inside
        // a run expect it to stay at zero.
        app.OnException = [this](const std::wstring&) { ++reports_; };
    }
    // Clears the handler, since its lambda captures this fixture and must not be called once the
    // fixture is gone.
    void TearDown() override { rt::Application::Instance().OnException = nullptr; }

    // Pumps the UI thread's messages until pred holds (a guard against a hang,
    // not a speed goal).
    template <class Pred>
    bool PumpUntil(Pred pred) {
        return vtest::PumpUntil(pred, 20000);
    }

    // Runs write here from both the worker and the UI thread, so every access goes through lock_.
    void Log(std::string s) {
        std::lock_guard<std::mutex> l(lock_);
        log_.push_back(std::move(s));
    }
    std::vector<std::string> TakeLog() {
        std::lock_guard<std::mutex> l(lock_);
        // Returns a copy taken under the lock, so the caller can compare it while runs may still
        // be writing.
        return log_;
    }

    DWORD ui_ = 0;
    std::atomic<int> reports_{0};
    std::mutex lock_;
    std::vector<std::string> log_;
};

TEST_F(EventThreadTest, DefaultsAndNoHandlers) {
    TkqThread t;
    EXPECT_EQ(t.About, L"关于...");
    EXPECT_EQ(t.Priority, tpNormal);
    EXPECT_EQ(t.FThread(), nullptr);
    t.Execute();  // nothing assigned: a thread that does nothing
    // Waits for the run to end before checking that the component no longer refers to it.
    EXPECT_TRUE(PumpUntil([&] { return t.RunningCount() == 0; }));
    EXPECT_EQ(t.FThread(), nullptr);
}

TEST_F(EventThreadTest, OrderThreadsAndSenders) {
    TkqThread t;
    std::atomic<TExecuteThread*> started{nullptr};
    std::atomic<DWORD> startTid{0}, execTid{0}, syncTid{0}, termTid{0};
    TObject* execSender = nullptr;
    TObject* termSender = nullptr;
    t.OnStart = [&](TExecuteThread* th) {
        started = th;
        startTid = GetCurrentThreadId();
        EXPECT_EQ(th->Owner(), &t);
        Log("start");
        // Synchronize holds the worker until the UI thread runs the body, which is why "sync" is
        // logged before "execute".
        th->Synchronize([&] {
            syncTid = GetCurrentThreadId();
            Log("sync");
        });
    };
    t.OnExecute = [&](TObject* sender) {
        execSender = sender;
        execTid = GetCurrentThreadId();
        Log("execute");
    };
    t.OnTerminate = [&](TObject* sender) {
        termSender = sender;
        termTid = GetCurrentThreadId();
        Log("terminate");
    };
    t.Execute();
    // termTid is set by the last handler of the run, so once it is non-zero all four handlers have
    // run.
    ASSERT_TRUE(PumpUntil([&] { return termTid != 0; }));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"start", "sync", "execute", "terminate"}));
    EXPECT_NE(startTid, ui_);
    EXPECT_EQ(execTid, startTid);
    EXPECT_EQ(syncTid, ui_);
    EXPECT_EQ(termTid, ui_);
    EXPECT_EQ(execSender, &t);
    // OnTerminate's sender is the run's thread object, not the component that OnExecute receives.
    EXPECT_EQ(termSender, started.load());
    EXPECT_TRUE(PumpUntil([&] { return t.RunningCount() == 0; }));
    EXPECT_EQ(t.FThread(), nullptr);  // no reference to a run that freed itself
}

TEST_F(EventThreadTest, OverlappingRunsEachTerminateWithTheirOwnThread) {
    TkqThread t;
    // Manual-reset and unsignalled at first: both runs block on it, and the single SetEvent
    // releases both.
    HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> executed{0};
    std::vector<TObject*> terminated;
    t.OnExecute = [&](TObject*) {
        ++executed;
        WaitForSingleObject(gate, 20000);
    };
    t.OnTerminate = [&](TObject* sender) { terminated.push_back(sender); };
    t.Execute();
    TExecuteThread* first = t.FThread();
    // Started while the first run is still blocked, so two runs of the same component overlap.
    t.Execute();
    TExecuteThread* second = t.FThread();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    ASSERT_TRUE(PumpUntil([&] { return executed == 2; }));
    EXPECT_EQ(t.RunningCount(), 2);
    EXPECT_EQ(t.FThread(), second);  // the component refers to the newer run only
    SetEvent(gate);
    ASSERT_TRUE(PumpUntil([&] { return terminated.size() == 2; }));
    // Compared as sets because the two runs may end in either order.
    EXPECT_EQ(std::set<TObject*>(terminated.begin(), terminated.end()), (std::set<TObject*>{first, second}));
    CloseHandle(gate);
}

TEST_F(EventThreadTest, ExceptionEndsTheRunQuietlyAndTerminateStillRuns) {
    struct Case {
        bool inStart;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        TkqThread t;
        std::atomic<bool> executed{false};
        bool hadFatal = false;
        std::atomic<bool> done{false};
        t.OnStart = [&](TExecuteThread*) {
            if (c.inStart) throw std::runtime_error("start failed");
        };
        t.OnExecute = [&](TObject*) {
            executed = true;
            throw rt::Exception(L"下载失败");
        };
        t.OnTerminate = [&](TObject* sender) {
            // The run keeps its failure on its thread object, where OnTerminate can read it
            // through the sender.
            hadFatal = static_cast<TExecuteThread*>(sender)->FatalException() != nullptr;
            done = true;
        };
        t.Execute();
        ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
        EXPECT_EQ(executed, !c.inStart);
        EXPECT_TRUE(hadFatal);
        EXPECT_EQ(reports_, 0);  // nothing reaches the user
    }
}

TEST_F(EventThreadTest, PriorityAppliesFromTheFirstInstruction) {
    struct Case {
        TThreadPriority priority;
        int value;
    } cases[] = {{tpLower, THREAD_PRIORITY_BELOW_NORMAL}, {tpHigher, THREAD_PRIORITY_ABOVE_NORMAL}};
    for (const auto& c : cases) {
        TkqThread t;
        t.Priority = c.priority;
        // -100 matches neither expected value, so a run that never reached OnStart fails the
        // check.
        std::atomic<int> seen{-100};
        t.OnStart = [&](TExecuteThread* th) {
            seen = GetThreadPriority(GetCurrentThread());
            EXPECT_EQ(th->Priority(), c.priority);
        };
        t.Execute();
        ASSERT_TRUE(PumpUntil([&] { return t.RunningCount() == 0; }));
        EXPECT_EQ(seen, c.value);
    }
}

TEST_F(EventThreadTest, TerminateHandlerIsTakenWhenTheRunStarts) {
    TkqThread t;
    HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<std::string> raised;
    t.OnExecute = [&](TObject*) { WaitForSingleObject(gate, 20000); };
    t.OnTerminate = [&](TObject*) { raised.push_back("old"); };
    t.Execute();
    // Replaced while the run is blocked on the gate; the run must still call the handler it had
    // when it started.
    t.OnTerminate = [&](TObject*) { raised.push_back("new"); };
    SetEvent(gate);
    ASSERT_TRUE(PumpUntil([&] { return t.RunningCount() == 0; }));
    EXPECT_EQ(raised, std::vector<std::string>{"old"});
    CloseHandle(gate);
}

TEST_F(EventThreadTest, FreeingTheOwnerWaitsServingOnlyHandOvers) {
    // form owns the component, so deleting form also deletes t, which is never deleted directly.
    auto* form = new rt::TComponent;
    auto* t = new TkqThread(form);
    std::atomic<bool> synced{false};
    bool terminated = false;
    std::atomic<bool> running{false};
    t->OnStart = [&](TExecuteThread* th) {
        running = true;
        // Keeps the run busy so the owner is freed while the run is still going and has not yet
        // asked for its hand-over.
        Sleep(100);
        th->Synchronize([&] { synced = true; });
    };
    t->OnTerminate = [&](TObject*) { terminated = true; };
    t->Execute();
    ASSERT_TRUE(PumpUntil([&] { return running.load(); }));
    const UINT kProbe = WM_APP + 77;
    // Posted to this thread's own queue; if freeing the owner pumped messages, this probe would be
    // gone afterwards.
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), kProbe, 0, 0));
    delete form;  // frees the thread component, which waits for its run
    // Both hold as soon as delete returns: the wait itself served the run's Synchronize and its
    // OnTerminate on this thread.
    EXPECT_TRUE(synced);
    EXPECT_TRUE(terminated);
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, kProbe, kProbe, PM_REMOVE));  // the queue was not pumped
}

TEST_F(EventThreadTest, FreeingTheComponentFromItsOwnTerminateDoesNotHang) {
    auto* t = new TkqThread;
    std::atomic<bool> freed{false};
    t->OnTerminate = [&](TObject*) {
        // The test passes only if the component can be destroyed from inside its own run's
        // terminate handler without a hang.
        delete t;
        freed = true;
    };
    t->Execute();
    EXPECT_TRUE(PumpUntil([&] { return freed.load(); }));
}

}  // namespace
