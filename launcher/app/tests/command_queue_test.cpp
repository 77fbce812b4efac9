#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "launcher/app/command_queue.h"
#include "runtime/application.h"
#include "runtime/modal_seam.h"
#include "runtime/time_seam.h"
#include "ui/control.h"

namespace {

// A queue whose six actions record their code; the modal state is the
// test's to set; its poll timer only fires when the test fires it.
class CommandQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InitUi();
        rt::TimeSeam::Hold();
        queue = std::make_unique<vr::CommandQueue>([this] { return modal; });
        for (LPARAM code : {0, 1, 3, 4, 5, 6}) queue->SetAction(code, [this, code] { ran.push_back(code); });
    }
    void TearDown() override {
        queue.reset();
        rt::TimeSeam::Release();
    }
    std::unique_ptr<vr::CommandQueue> queue;
    std::vector<LPARAM> ran;
    bool modal = false;
};

TEST_F(CommandQueueTest, EachCodeRunsItsOwnActionAndOthersNothing) {
    struct Case {
        WPARAM wp;
        LPARAM lp;
        std::vector<LPARAM> runs;
    } cases[] = {
        {0, 0, {0}}, {0, 1, {1}}, {0, 3, {3}}, {0, 4, {4}}, {0, 5, {5}}, {0, 6, {6}},
        {0, 2, {}},  {0, 7, {}},  {0, -1, {}}, {1, 0, {}},  {1, 6, {}},  {2, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wp) + "," + std::to_string(c.lp));
        ran.clear();
        queue->Receive(c.wp, c.lp);
        EXPECT_EQ(ran, c.runs);
    }
}

// While a hold exists (the window is made, a start-up sequence runs) every
// input waits; the last hold's end runs them once each, in their order.
TEST_F(CommandQueueTest, InputsWhileHeldRunAtTheLastHoldsEndInTheirOrder) {
    std::vector<bool> changes;
    queue->OnHoldChanged = [&](bool held) { changes.push_back(held); };
    {
        vr::CommandQueue::Hold outer(*queue);
        queue->Receive(0, 1);
        {
            vr::CommandQueue::Hold inner(*queue);
            queue->Take([this] { ran.push_back(100); });
            queue->Receive(0, 0);
        }
        EXPECT_TRUE(ran.empty()) << "the outer hold still waits";
        EXPECT_TRUE(queue->Holding());
        queue->Receive(1, 0);  // still nothing, also at the end
    }
    EXPECT_EQ(ran, (std::vector<LPARAM>{1, 100, 0}));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(queue->Holding());
    queue->Take([this] { ran.push_back(200); });
    EXPECT_EQ(ran.back(), 200);
}

// At a hold's end an input that throws is reported and the next one still
// runs; one that begins a hold of its own leaves the rest waiting for it.
// What is dropped (the window goes) never runs.
TEST_F(CommandQueueTest, AHeldInputThatFailsOrHoldsAgainLeavesTheRestInOrder) {
    std::vector<std::wstring> reports;
    rt::Application::Instance().OnException = [&](const std::wstring& text) { reports.push_back(text); };
    std::optional<vr::CommandQueue::Hold> again;
    {
        vr::CommandQueue::Hold hold(*queue);
        queue->Take([] { throw std::runtime_error("boom"); });
        queue->Receive(0, 3);
        queue->Take([&] { again.emplace(*queue); });
        queue->Receive(0, 4);
    }
    rt::Application::Instance().OnException = nullptr;
    EXPECT_EQ(reports, std::vector<std::wstring>{L"boom"});
    EXPECT_EQ(ran, std::vector<LPARAM>{3});
    again.reset();
    EXPECT_EQ(ran, (std::vector<LPARAM>{3, 4}));

    {
        vr::CommandQueue::Hold hold(*queue);
        queue->Receive(0, 0);
        queue->DropHeld();
    }
    EXPECT_EQ(ran, (std::vector<LPARAM>{3, 4}));
}

TEST_F(CommandQueueTest, StoreCodesWaitForTheModalWindowOthersDoNot) {
    modal = true;
    queue->Receive(0, 4);
    queue->Receive(0, 1);
    queue->Receive(0, 5);
    queue->Receive(0, 6);
    EXPECT_EQ(ran, (std::vector<LPARAM>{1, 6}));
    EXPECT_EQ(queue->Pending(), 2);
    EXPECT_TRUE(queue->PollTimer().Enabled());
    EXPECT_EQ(queue->PollTimer().Interval(), 150u);
    queue->PollTimer().Fire();  // still open: they wait
    EXPECT_EQ(queue->Pending(), 2);
    modal = false;
    queue->PollTimer().Fire();
    EXPECT_EQ(ran, (std::vector<LPARAM>{1, 6, 4, 5}));
    EXPECT_EQ(queue->Pending(), 0);
    EXPECT_FALSE(queue->PollTimer().Enabled());
    // Without a modal window they run at once.
    queue->Receive(0, 5);
    EXPECT_EQ(ran.back(), 5);
    EXPECT_EQ(queue->Pending(), 0);
}

}  // namespace

namespace {

// Codes 4 and 5 wait while a modal box or dialog is open: the main window
// or the application window disabled, or a form shown modally.
TEST(ModalWindowOpenTest, ADisabledWindowOrAFormShownModally) {
    rt::Application::Instance().Initialize(L"test");
    ui::Form main(L"TForm_ModalMainTest");
    HWND app = rt::Application::Instance().Handle();
    EXPECT_FALSE(vr::ModalWindowOpen(main.Handle()));
    EnableWindow(main.Handle(), FALSE);
    EXPECT_TRUE(vr::ModalWindowOpen(main.Handle()));
    EnableWindow(main.Handle(), TRUE);
    EnableWindow(app, FALSE);
    EXPECT_TRUE(vr::ModalWindowOpen(main.Handle()));
    EnableWindow(app, TRUE);

    ui::Form dialog(L"TForm_ModalDialogTest");
    bool during = false;
    rt::ModalSeam::Push(IDCANCEL);
    ui::Form::SeamHook = [&](ui::Form&, const rt::ModalAnswer&) { during = vr::ModalWindowOpen(main.Handle()); };
    dialog.ShowModal();
    ui::Form::SeamHook = nullptr;
    rt::ModalSeam::Disarm();
    EXPECT_TRUE(during);
    EXPECT_FALSE(vr::ModalWindowOpen(main.Handle()));
}

}  // namespace
