// What the item view's click and double-click, the path box's button and
// the Runfile hot key start, over a real item view and the shell seam: the
// settings of the moment decide, the argument label goes with the path box.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher_files.h"
#include "launching/launch_actions.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"
#include "ui/controls.h"
#include "ui/list_view.h"

namespace {

using namespace vr;

// Stands in for the floating bar. It keeps slot 0's name from each record shown and frees the
// three handles, then calls HandedOver so RunRecords does not free them a second time.
struct FakeBar : launching::RunRecordsSink {
    std::vector<std::wstring> firstNames;
    void ShowRunRecords(launching::RunRecords& records) override {
        THXLPFS r = records.Record();
        firstNames.push_back(r.Fname_1);
        for (HICON i : {r.I1, r.I2, r.I3})
            if (i) DestroyIcon(i);
        records.HandedOver();
    }
};

class LaunchActionsTest : public testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize(L"test");
        rt::ShellSeam::Arm();
        app_ = folder_.Touch(L"app.exe");
        // Two rows, a1 and a2, both the touched app.exe; the A-a2 line gives a2 the argument /two,
        // which the launches of row 1 carry.
        const std::wstring lists =
            L"[Application]\r\n甲=甲\r\n[甲]\r\na1=" + app_ + L"\r\na2=" + app_ + L"\r\nA-a2=/two\r\n";
        ASSERT_TRUE(vtest::WriteAnsiFile(folder_.Lists(), lists));
        store_ = std::make_unique<ItemStore>(folder_.Lists());
        form_ = std::make_unique<ui::Form>(L"TForm_LaunchActionsTest");
        list_ = new ui::ListView(form_.get());
        list_->SetMultiSelect(true);
        pathBox_ = new ui::ButtonEdit(form_.get());
        argument_ = new ui::Label(form_.get());
        // A design text that shows whether the label reaches the launch unchanged.
        argument_->SetText(L".....");
        pages::ItemViewWiring vw;
        vw.programFolder = dir_;
        view_ = std::make_unique<pages::ItemView>(*store_, pages::ItemViewParts{list_, nullptr, nullptr, pathBox_, argument_},
                                                  std::move(vw));
        // No run log, and the fake bar as the records' sink.
        launcher_ = std::make_unique<launching::Launcher>(nullptr, &bar_);
        launching::LaunchActionsWiring w;
        w.launcher = launcher_.get();
        w.settings = &settings_;
        w.view = view_.get();
        w.pathBox = pathBox_;
        w.argumentLabel = argument_;
        // Counts each toggle that RunSelected asks for.
        w.toggleMainWindow = [this] { ++toggles_; };
        actions_ = std::make_unique<launching::LaunchActions>(std::move(w));
        view_->OpenList(L"甲");
    }
    void TearDown() override {
        actions_.reset();
        view_.reset();
        form_.reset();
        store_.reset();
        rt::ShellSeam::Disarm();
    }
    // Each shell call the seam recorded counts as one launch.
    size_t Launches() { return rt::ShellSeam::Calls().size(); }

    vtest::LauncherFolder folder_{L"vt-launch-actions-"};
    const std::wstring dir_ = folder_.path;
    std::wstring app_;
    Settings settings_;
    FakeBar bar_;
    int toggles_ = 0;
    std::unique_ptr<ItemStore> store_;
    std::unique_ptr<ui::Form> form_;
    ui::ListView* list_ = nullptr;
    ui::ButtonEdit* pathBox_ = nullptr;
    ui::Label* argument_ = nullptr;
    std::unique_ptr<pages::ItemView> view_;
    std::unique_ptr<launching::Launcher> launcher_;
    std::unique_ptr<launching::LaunchActions> actions_;
};

TEST_F(LaunchActionsTest, ClickOrDoubleClickByTheSetting) {
    settings_.Set(Flag::DbClick, true);
    settings_.Set(Flag::RunRecords, true);
    list_->SetItemIndex(1);
    // With DbClick on, the single click starts nothing.
    actions_->FileListClick();
    EXPECT_EQ(Launches(), 0u);
    actions_->FileListDblClick();
    ASSERT_EQ(Launches(), 1u);
    EXPECT_EQ(rt::ShellSeam::Calls()[0].file, app_);
    EXPECT_EQ(rt::ShellSeam::Calls()[0].parameters, L"/two");
    // RunRecords is on and the record changed, so the bar got the new slot 0.
    EXPECT_EQ(bar_.firstNames, std::vector<std::wstring>{L"a2"});

    settings_.Set(Flag::DbClick, false);
    actions_->FileListDblClick();
    EXPECT_EQ(Launches(), 1u);
    actions_->FileListClick();
    EXPECT_EQ(Launches(), 2u);
    // ExecuteAutoHide stays off, so no run asks for the toggle.
    EXPECT_EQ(toggles_, 0);
}

TEST_F(LaunchActionsTest, ClickOnAnEmptySpotStillTogglesWithAutoHide) {
    settings_.Set(Flag::ExecuteAutoHide, true);
    list_->ClearSelection();
    // No row is selected but the view has rows, so RunSelected still returns the auto-hide
    // setting.
    actions_->FileListClick();
    EXPECT_EQ(Launches(), 0u);
    EXPECT_EQ(toggles_, 1);
}

// The path box's button passes the argument label as it reads: its design
// text before any row was selected, nothing after a row without argument.
// The Runfile hot key runs the path box when no row is selected, the rows
// otherwise.
TEST_F(LaunchActionsTest, ThePathBoxPassesTheArgumentLabelAndTheHotKeyTheBoxOrTheRows) {
    pathBox_->SetText(app_);
    actions_->Edit_PathButtonClick();
    ASSERT_EQ(Launches(), 1u);
    // The label's text passes as the parameters.
    EXPECT_EQ(rt::ShellSeam::Calls()[0].parameters, L".....");

    list_->SetItemIndex(0);
    // Selecting a1, a row without an argument, empties the label.
    EXPECT_EQ(argument_->Text(), L"");
    list_->ClearSelection();
    actions_->Edit_PathButtonClick();
    actions_->RunHotKeyFile();
    list_->SetItemIndex(1);
    actions_->RunHotKeyFile();
    auto calls = rt::ShellSeam::Calls();
    // Calls 1 and 2 are the box again and the hot key with no selection, both app.exe with no
    // argument; call 3 is the hot key running row a2.
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(calls[i].file, app_);
        EXPECT_EQ(calls[i].parameters, L"");
    }
    EXPECT_EQ(calls[3].parameters, L"/two");
}

}  // namespace
