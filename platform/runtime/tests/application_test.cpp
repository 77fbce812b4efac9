/*
 * Tests how Application hands work from worker threads to the UI thread, routes exceptions to the
 * error report, makes its default report through the modal seam, and ends Run from a worker. Each
 * fixture test initializes the application and replaces OnException with a collector, so reports
 * land in reports_ rather than in a box. Workers hand work over while the test thread pumps
 * messages, because Synchronize and Queue only run their work when the UI thread serves them.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "runtime/application.h"
#include "pump.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"

using rt::Application;

namespace {

class AppTest : public testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Initialize(L"测试");
        reports_.clear();
        Application::Instance().OnException = [this](const std::wstring& m) { reports_.push_back(m); };
    }
    // Clearing the handler stops a lambda that captures this finished fixture from running in
    // later tests.
    void TearDown() override { Application::Instance().OnException = nullptr; }
    // Pumps messages until pred holds or about five seconds pass.
    template <typename P>
    bool PumpUntil(P pred) {
        // This is false when the time runs out before pred holds.
        return vtest::PumpUntil(pred, 5000);
    }
    std::vector<std::wstring> reports_;
};

}  // namespace

TEST_F(AppTest, SynchronizeRunsOnUiThreadAndWaits) {
    auto& app = Application::Instance();
    DWORD ranOn = 0;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        // Synchronize blocks the worker until the pumping thread has run the work, so ranOn can be
        // read straight after it.
        app.Synchronize([&] { ranOn = GetCurrentThreadId(); });
        // The work is done by the time Synchronize returns.
        EXPECT_EQ(ranOn, app.UiThreadId());
        returned = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return returned.load(); }));
    worker.join();
}

TEST_F(AppTest, QueueDoesNotWaitAndKeepsOrder) {
    auto& app = Application::Instance();
    std::vector<int> order;
    std::thread worker([&] {
        // Capturing i by value makes each queued item record its own index.
        for (int i = 0; i < 5; ++i) app.Queue([&order, i] { order.push_back(i); });
    });
    worker.join();  // returned without the UI thread having run anything
    // The test thread has not pumped yet, so nothing queued can have run.
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(PumpUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(AppTest, ServeHandOversRunsOnlyHandOvers) {
    auto& app = Application::Instance();
    bool posted = false, handed = false;
    // A message-only window that serves as the target of an unrelated posted message.
    HWND w = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // Posted before the hand-over, this message sits ahead of it in the queue; if it is still
    // there at the end, only hand-overs were served.
    PostMessageW(w, WM_USER + 5, 0, 0);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        app.Synchronize([&] { handed = true; });
        done = true;
    });
    // The UI thread waits for the worker while serving only hand-overs.
    vtest::ServeHandOversUntil([&] { return done.load(); }, 5000);
    worker.join();
    EXPECT_TRUE(handed);
    MSG msg;
    posted = PeekMessageW(&msg, w, WM_USER + 5, WM_USER + 5, PM_REMOVE) != 0;
    EXPECT_TRUE(posted) << "the other message must still be queued";
    DestroyWindow(w);
}

TEST_F(AppTest, ExceptionInHandOverGoesToErrorReport) {
    auto& app = Application::Instance();
    std::atomic<bool> back{false};
    std::thread worker([&] {
        // The exception is caught on the UI thread and reported, and Synchronize returns normally
        // to the worker.
        app.Synchronize([] { throw rt::Exception(L"列表读取失败"); });
        back = true;  // the worker is not unwound
    });
    EXPECT_TRUE(PumpUntil([&] { return back.load(); }));
    worker.join();
    // Exactly one report, carrying the exception's text.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], L"列表读取失败");
}

namespace {
LRESULT CALLBACK ThrowingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 1)
        return rt::Guarded<LRESULT>(-1, []() -> LRESULT { throw std::runtime_error("boom"); });
    return DefWindowProcW(h, m, w, l);
}
}  // namespace

TEST_F(AppTest, GuardedWindowProcedureStopsException) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ThrowingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VtThrowingWindow";
    // The result of the registration is not checked; the window creation below is asserted
    // instead.
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             wc.hInstance, nullptr);
    ASSERT_NE(w, nullptr);
    // SendMessageW runs the procedure on this thread, so the report is already there when it
    // returns.
    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], L"boom");
    DestroyWindow(w);
}

TEST_F(AppTest, DefaultErrorReportGoesThroughMessageBox) {
    auto& app = Application::Instance();
    app.OnException = nullptr;
    // Queues IDOK as the seam's answer, so no real box waits for a user.
    rt::ModalSeam::Push(IDOK);
    app.HandleException(std::make_exception_ptr(rt::Exception(L"出错了")));
    auto req = rt::ModalSeam::Requests();
    // Disarming before the assertions keeps a failed assertion from leaving the seam armed for
    // later tests.
    rt::ModalSeam::Disarm();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].text, L"出错了");
    EXPECT_EQ(req[0].caption, app.Title());  // the program's title
    // Only the icon bits are compared; the other flags may vary.
    EXPECT_EQ(req[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
    EXPECT_EQ(req[0].owner, app.Handle());
}

// What a test does in the seam's hook happens while the box is up: before
// the box's caller gets its answer. A box asked for from inside the hook is
// answered too; Disarm forgets the hook.
TEST(ModalSeamHook, RunsWhileTheBoxIsUpAndIsForgottenAtDisarm) {
    std::vector<std::wstring> seen;
    rt::ModalSeam::Push(IDYES);
    rt::ModalSeam::Push(IDNO);
    // The inner box asked for inside the hook takes the second queued answer, IDNO, while the
    // outer box gets IDYES.
    rt::ModalSeam::SetHook([&](const rt::ModalRequest& r) {
        seen.push_back(r.text);
        if (r.text == L"外")
            EXPECT_EQ(rt::SeamMessageBox(nullptr, L"内", L"", MB_YESNO), IDNO);
    });
    EXPECT_EQ(rt::SeamMessageBox(nullptr, L"外", L"", MB_YESNO), IDYES);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"外", L"内"}));
    rt::ModalSeam::Disarm();
    // After Disarm the hook is gone, so the next box is only recorded and seen stays at two
    // entries.
    rt::ModalSeam::Arm();
    rt::WarningBox(nullptr, L"再");
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(rt::ModalSeam::Requests().size(), 1u);
    rt::ModalSeam::Disarm();
}

TEST_F(AppTest, RunEndsOnTerminateFromWorker) {
    auto& app = Application::Instance();
    std::thread worker([&] {
        // The sleep gives the test thread time to enter Run; Synchronize then blocks until the
        // loop serves it.
        Sleep(50);
        app.Synchronize([] {});  // the loop is running
        app.Terminate(3);
    });
    // Run returns the code given to Terminate.
    EXPECT_EQ(app.Run(), 3);
    EXPECT_TRUE(app.Terminated());
    worker.join();
}
