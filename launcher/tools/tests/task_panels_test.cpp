// The timed-task and shown-lists panels of the tools window, driven by
// messages while the window is shown through the modal seam, with the clock
// held by the time seam and fired by the test.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/tools/process_unit.h"
#include "launcher_files.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/time_seam.h"

using namespace vr;

namespace {

// Host that reports logging on and ignores every other call.
struct QuietHost : RunLogHost {
    bool LogEnabled() const override { return true; }
    void SetLogEnabled(bool) override {}
    void SetLogBoxEnabled(bool) override {}
    void ShowBalloon(const std::wstring&, const std::wstring&, bool) override {}
};

// Clock values on one fixed day, varying only the time of day.
SYSTEMTIME Time(int h, int m, int s) {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 14;
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(m);
    t.wSecond = static_cast<WORD>(s);
    return t;
}

class TaskPanelsTest : public testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize();
        // Held time starts at 10:00:00 and moves only when a test calls SetNow; the log's own
        // clock stays at that time.
        rt::TimeSeam::Hold();
        rt::TimeSeam::SetNow(Time(10, 0, 0));
        exe_ = folder_.Touch(L"prog.exe");
        RunLogDatabase::Options o;
        o.liveFile = dir_ + L"VrLog.db";
        o.backupFolder = dir_ + L"DB\\";
        o.clock = [] { return Time(10, 0, 0); };
        log_ = std::make_unique<RunLogDatabase>(std::move(o), &host_);
        store_ = std::make_unique<ItemStore>(folder_.Lists());
        // This bin gets no run-log adapter.
        bin_ = std::make_unique<RecycleBinStore>(*store_, nullptr);
        form_ = std::make_unique<TForm_Process>(*log_, *bin_);
        // Launches and balloons are captured as strings, so no program starts.
        form_->LaunchTask = [this](const std::wstring& p, const std::wstring& a) { launches_.push_back(p + L" " + a); };
        form_->InfoBalloon = [this](const std::wstring& t, const std::wstring& x) { balloons_.push_back(t + L"|" + x); };
        rt::ModalSeam::Arm();
    }
    void TearDown() override {
        rt::ModalSeam::Disarm();
        ui::Form::SeamHook = nullptr;
        form_.reset();
        bin_.reset();
        store_.reset();
        log_.reset();
        // Released last, after the form that reads the time is gone.
        rt::TimeSeam::Release();
    }
    // Runs steps while the timed tasks are shown.
    void WithTimedTasks(const std::function<void()>& steps) {
        // The hook runs the steps while the modal form is up, so controls get messages as from a
        // user; reset after so later shows do not run them again.
        ui::Form::SeamHook = [&](ui::Form&, const rt::ModalAnswer&) { steps(); };
        rt::ModalSeam::Push(IDCANCEL);
        form_->ShowTimedTasks();
        ui::Form::SeamHook = nullptr;
    }
    static void Type(ui::Control& c, const std::wstring& text) {
        SetFocus(c.Handle());
        // Sends each character as WM_CHAR so the field's own key handling runs per keystroke.
        for (wchar_t ch : text) SendMessageW(c.Handle(), WM_CHAR, ch, 0);
    }
    static void SetText(ui::Control& c, const std::wstring& text) {
        SendMessageW(c.Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    static void Click(ui::Button& b) { SendMessageW(b.Handle(), BM_CLICK, 0, 0); }
    // Fills the fields as a user does and presses "添加".
    void AddTask(const std::wstring& name, const std::wstring& digits, const std::wstring& args = L"") {
        SetText(*form_->Edit_Path, exe_);
        SetText(*form_->Edit_Name, name);
        SetText(*form_->Edit_Arg, args);
        // The time field is emptied and the caret put at its start, so six digits fill the hours,
        // minutes and seconds of its mask.
        form_->Edit_Time->Clear();
        SendMessageW(form_->Edit_Time->Handle(), EM_SETSEL, 0, 0);
        Type(*form_->Edit_Time, digits);
        Click(*form_->Button_Add);
    }
    // The rows and the records agree, one for one.
    void ExpectCoupled() {
        const auto& tasks = form_->TimedTasks().Tasks();
        ASSERT_EQ(form_->TimeTaskList->Count(), static_cast<int>(tasks.size()));
        for (size_t i = 0; i < tasks.size(); ++i) {
            EXPECT_EQ(form_->TimeTaskList->SubItem(static_cast<int>(i), 0), tasks[i].name);
            EXPECT_EQ(form_->TimeTaskList->SubItem(static_cast<int>(i), 1), tasks[i].timeText);
            EXPECT_EQ(form_->TimeTaskList->Checked(static_cast<int>(i)), tasks[i].checked);
        }
    }
    // The texts of MessageBox requests only, in the order they were made.
    std::vector<std::wstring> Boxes() {
        std::vector<std::wstring> texts;
        for (auto& r : rt::ModalSeam::Requests())
            if (r.kind == L"MessageBox") texts.push_back(r.text);
        return texts;
    }

    vtest::LauncherFolder folder_{L"vt-taskpanel-"};
    const std::wstring dir_ = folder_.path;
    std::wstring exe_;
    QuietHost host_;
    std::unique_ptr<RunLogDatabase> log_;
    std::unique_ptr<ItemStore> store_;
    std::unique_ptr<RecycleBinStore> bin_;
    std::unique_ptr<TForm_Process> form_;
    std::vector<std::wstring> launches_, balloons_;
};

}  // namespace

TEST_F(TaskPanelsTest, TasksAddedInThePanelStartOnePerTickAndSwitchOffAfterTheLast) {
    TForm_Process& f = *form_;
    EXPECT_FALSE(f.Lab_DateTime->Enabled());
    EXPECT_FALSE(f.Button_StopTimer->Enabled());
    EXPECT_EQ(f.LAB_TaskCount->Text(), L"当前无任务.");
    WithTimedTasks([&] {
        EXPECT_TRUE(f.Lab_DateTime->Enabled()) << "opening switches the clock on";
        EXPECT_EQ(f.Edit_Time->Text(), L"  :  :  ");
        // Typing 100005 sets the time 10:00:05.
        AddTask(L"a", L"100005", L"-a");
        ASSERT_EQ(f.TimeTaskList->Count(), 1);
        EXPECT_EQ(f.TimeTaskList->SubItem(0, 2), exe_);
        EXPECT_TRUE(f.TimeTaskList->Checked(0));
        EXPECT_EQ(f.Edit_Name->Text(), L"") << "the fields are cleared after adding";
        EXPECT_EQ(f.Edit_Time->Text(), L"  :  :  ");
        AddTask(L"same", L"110005");  // same seconds as the last row
        // An hour of 24 is out of range.
        AddTask(L"range", L"240001");
        EXPECT_EQ(Boxes(), (std::vector<std::wstring>{L"请不要让任务在同一时间执行,至少慢一秒或者快一秒.",
                                                      L"定时间隔输入错误,正确: 07:07:07"}));
        AddTask(L"b", L"100006", L"-b");
        // 09:00:07 is already past at 10:00:00.
        AddTask(L"past", L"090007", L"-past");
        // Three tasks were accepted: a, b and past.
        EXPECT_EQ(f.LAB_TaskCount->Text(), L"当前共有任务: 3 个.");
        ExpectCoupled();

        f.Scheduler().Clock().Fire();  // not switched on: nothing starts
        EXPECT_TRUE(launches_.empty());
        // Starting locks editing and enables stop.
        Click(*f.Button_StartTimer);
        EXPECT_FALSE(f.Button_Add->Enabled());
        EXPECT_FALSE(f.Button_Clear->Enabled());
        EXPECT_FALSE(f.Delete4->Enabled());
        EXPECT_TRUE(f.Button_StopTimer->Enabled());

        f.Scheduler().Clock().Fire();  // 10:00:00: only the past task is due
        EXPECT_EQ(launches_, std::vector<std::wstring>{exe_ + L" -past"});
        ExpectCoupled();
        // At 10:00:06 both a and b are due, yet each fire starts only one of them, in row order.
        rt::TimeSeam::SetNow(Time(10, 0, 6));
        f.Scheduler().Clock().Fire();
        f.Scheduler().Clock().Fire();
        EXPECT_EQ(launches_, (std::vector<std::wstring>{exe_ + L" -past", exe_ + L" -a", exe_ + L" -b"}));
        // Each started task loses its row.
        EXPECT_EQ(f.TimeTaskList->Count(), 0);
        EXPECT_EQ(f.LAB_TaskCount->Text(), L"当前共有任务: 3 个.") << "starting leaves the count";
        EXPECT_TRUE(balloons_.empty());
        f.Scheduler().Clock().Fire();  // no task left: off, with the balloon
        EXPECT_EQ(balloons_, std::vector<std::wstring>{L"提示|定时任务已经关闭."});
        EXPECT_TRUE(f.Button_Add->Enabled());
        EXPECT_FALSE(f.Button_StopTimer->Enabled());
        EXPECT_EQ(launches_.size(), 3u);
    });
    EXPECT_FALSE(f.Lab_DateTime->Enabled()) << "closing with the tasks off stops the clock";
}

TEST_F(TaskPanelsTest, RemovingRowsNeverFillsTheFieldsFromAShiftedRecord) {
    TForm_Process& f = *form_;
    WithTimedTasks([&] {
        AddTask(L"a", L"080001", L"-a");
        AddTask(L"b", L"080002", L"-b");
        AddTask(L"c", L"120003", L"-c");
        AddTask(L"d", L"120004", L"-d");
        // Selecting a row fills the fields from its record.
        f.TimeTaskList->SetItemIndex(1);  // the user selects "b"
        EXPECT_EQ(f.Edit_Name->Text(), L"b");
        EXPECT_EQ(f.Edit_Arg->Text(), L"-b");
        EXPECT_EQ(f.Edit_Time->Text(), L"08:00:02");
        const size_t handled = f.SelectionLog.size();

        f.Delete4->Click();  // "b" goes; "c" moves up into its place
        // No selection handling may run during the removal, so the fields keep b's values instead
        // of c's.
        EXPECT_EQ(f.SelectionLog.size(), handled) << "the removal ran the selection handler";
        EXPECT_EQ(f.Edit_Name->Text(), L"b") << "the fields were filled from the shifted row";
        ExpectCoupled();

        // After b's removal d sits at index 2.
        f.TimeTaskList->SetItemIndex(2);  // "d"
        Click(*f.Button_StartTimer);
        f.Scheduler().Clock().Fire();  // "a" starts and its row goes: "d" shifts up
        EXPECT_EQ(launches_, std::vector<std::wstring>{exe_ + L" -a"});
        // The selection follows d as it shifts up, and the fields show d.
        EXPECT_EQ(f.Edit_Name->Text(), L"d");
        ExpectCoupled();
        Click(*f.Button_StopTimer);
        f.TimeTaskList->SetItemIndex(0);
        EXPECT_EQ(f.Edit_Name->Text(), L"c");
        // After all the shifts each row's fields come from its own record.
        EXPECT_EQ(f.Edit_Arg->Text(), L"-c") << "a row got another record's arguments";
    });
}

TEST_F(TaskPanelsTest, SwitchedOnTasksKeepTheClockWhenTheWindowCloses) {
    TForm_Process& f = *form_;
    WithTimedTasks([&] {
        AddTask(L"a", L"230000");
        Click(*f.Button_StartTimer);
    });
    // The clock stays on after the window closes because the tasks are switched on.
    EXPECT_TRUE(f.Lab_DateTime->Enabled());
    rt::TimeSeam::SetNow(Time(23, 0, 0));
    f.Scheduler().Clock().Fire();  // hidden window: the task still starts
    EXPECT_EQ(launches_.size(), 1u);
    // Stopping inside the window, then closing it, switches the clock off.
    WithTimedTasks([&] { Click(*f.Button_StopTimer); });
    EXPECT_FALSE(f.Lab_DateTime->Enabled());
}

TEST_F(TaskPanelsTest, TheItemMenuFillsThePanelFromTheRow) {
    TForm_Process& f = *form_;
    // Checked while the form is up: fields come from the item, and the time is left empty.
    ui::Form::SeamHook = [&](ui::Form&, const rt::ModalAnswer&) {
        EXPECT_EQ(f.Edit_Path->Text(), exe_);
        EXPECT_EQ(f.Edit_Name->Text(), L"工具");
        EXPECT_EQ(f.Edit_Arg->Text(), L"/x");
        EXPECT_EQ(f.Edit_Time->Text(), L"  :  :  ");
        EXPECT_EQ(f.ActivePanel(), f.Panel_TimerRun);
    };
    rt::ModalSeam::Push(IDCANCEL);
    f.ShowTimedTasks(TCutData{L"工具", exe_, L"/x", L""});
    EXPECT_EQ(rt::ModalSeam::Requests().back().caption, L"定时任务");
}

TEST_F(TaskPanelsTest, ShownListsAreMovedAndRemovedThroughTheMenuAndWrittenAtTheClosing) {
    TForm_Process& f = *form_;
    const std::wstring file = dir_ + L"Config.ini";
    // The Settings section checks that writing ShowList leaves other sections intact.
    ASSERT_TRUE(vtest::WriteAnsiFile(file, L"[Settings]\r\nDbClick=1\r\n[ShowList]\r\n甲=甲\r\n乙=乙\r\n丙=丙\r\n"));
    vr::ConfigStore config(file);
    rt::IniStore lists;
    // 丙 is in no category, so its category column is empty; the order column counts from 1.
    lists.SetText(L"[Application]\r\n甲=甲\r\n[Web]\r\n乙=乙\r\n");
    f.AttachShowLists(config, lists);
    auto onDisk = [&] {
        rt::IniStore back(file);
        back.Load();
        return back.ReadSection(L"ShowList");
    };
    ui::Form::SeamHook = [&](ui::Form&, const rt::ModalAnswer&) {
        ui::ListView& v = *f.ShowList;
        ASSERT_EQ(v.Count(), 3);
        EXPECT_EQ(v.SubItem(0, 0), L"应用");
        EXPECT_EQ(v.SubItem(1, 0), L"网页");
        EXPECT_EQ(v.SubItem(2, 0), L"");
        EXPECT_EQ(v.SubItem(2, 2), L"3");
        // With no selection the menu's items are all disabled.
        f.PM_SHOWLISTPopup();
        EXPECT_FALSE(f.Delete3->Enabled() || f.MoveUp1->Enabled() || f.MoveDown1->Enabled());

        v.SetItemIndex(0);
        f.PM_SHOWLISTPopup();
        EXPECT_TRUE(f.Delete3->Enabled() && f.MoveUp1->Enabled() && f.MoveDown1->Enabled());
        f.MoveUp1->Click();  // the first row cannot go up
        EXPECT_FALSE(f.ShowListEditor()->OrderChanged());
        f.MoveDown1->Click();
        f.MoveDown1->Click();  // 乙 丙 甲, 甲 still selected
        EXPECT_EQ(v.ItemIndex(), 2);
        EXPECT_EQ(v.SubItem(2, 1), L"甲");
        EXPECT_EQ(v.SubItem(0, 1), L"乙");
        EXPECT_EQ(v.SubItem(0, 2), L"1");
        EXPECT_EQ(v.SubItem(2, 2), L"3");
        // Moves are not yet on disk; the file keeps the old order.
        EXPECT_EQ(onDisk(), (std::vector<std::wstring>{L"甲", L"乙", L"丙"})) << "a move wrote at once";

        v.SetItemIndex(1);
        // Index 1 holds 丙 after the moves; the delete is written at once, with the file's old
        // order minus 丙.
        f.Delete3->Click();  // 丙 goes, and at once
        EXPECT_EQ(onDisk(), (std::vector<std::wstring>{L"甲", L"乙"}));
        ASSERT_EQ(v.Count(), 2);
        EXPECT_EQ(v.SubItem(1, 1), L"甲");
        EXPECT_EQ(v.SubItem(1, 2), L"2");
    };
    rt::ModalSeam::Push(IDCANCEL);
    f.ShowShowListEditor();
    EXPECT_EQ(rt::ModalSeam::Requests().back().caption, L"编辑显示列表");
    // Closing writes the moved order.
    EXPECT_EQ(onDisk(), (std::vector<std::wstring>{L"乙", L"甲"}));
    // Other settings are kept.
    EXPECT_EQ(config.Ini().ReadString(L"Settings", L"DbClick", L""), L"1");
}
