// The tools feature as the main window owns it: the run log, the recycle bin
// and the timed tasks work from the start without the tools window, which is
// made at its first use; a damaged run log does not turn logging off.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/tools/tools_feature.h"
#include "launcher_files.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "runtime/time_seam.h"

using namespace vr;

namespace {

// The tools window of this test's thread.
BOOL CALLBACK FindToolsWindow(HWND h, LPARAM out) {
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    if (std::wstring(cls) != L"TForm_Process") return TRUE;
    *reinterpret_cast<HWND*>(out) = h;
    return FALSE;
}
HWND ToolsWindowOfThisThread() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindToolsWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

class ToolsFirstUseTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize();
        rt::ModalSeam::Arm();
        prog_ = folder_.Touch(L"prog.exe");
    }
    void TearDown() override {
        tools_.reset();
        store_.reset();
        rt::ModalSeam::Disarm();
        rt::TimeSeam::Release();
    }
    // The feature on Lists.ini with these lines, its live log at logFile.
    void Make(const std::wstring& lists, const std::wstring& logFile) {
        ASSERT_TRUE(vtest::WriteAnsiFile(folder_.Lists(), lists));
        store_ = std::make_unique<ItemStore>(folder_.Lists());
        ToolsWiring w;
        w.logEnabled = [this] { return logOn_; };
        w.setLogEnabled = [this](bool on) { logOn_ = on; };
        w.setLogBoxEnabled = [](bool) {};
        w.withdrawLogForThisRun = [this] {
            ++withdrawn_;
            logOn_ = false;
        };
        w.recycleBinEnabled = [] { return true; };
        w.balloon = [this](const std::wstring&, const std::wstring& text, bool warning) {
            balloons_.push_back((warning ? L"!" : L"") + text);
        };
        w.launchTask = [this](const std::wstring& path, const std::wstring& arguments) {
            launched_.push_back(path + L" " + arguments);
        };
        w.formMade = [this](TForm_Process&) { ++formsMade_; };
        RunLogDatabase::Options o;
        o.liveFile = logFile;
        o.backupFolder = dir_ + L"DB\\";
        o.recycleFile = [](const std::wstring& p) { return DeleteFileW(p.c_str()) != 0; };
        tools_ = std::make_unique<ToolsFeature>(*store_, std::move(w), std::move(o));
        store_->SetRunLog(&tools_->StoreLog());
        store_->SetRecycleBin(&tools_->Bin());
    }

    vtest::LauncherFolder folder_{L"vt-tools-feature-"};
    const std::wstring dir_ = folder_.path;
    std::wstring prog_;
    bool logOn_ = true;
    int withdrawn_ = 0, formsMade_ = 0;
    std::vector<std::wstring> balloons_, launched_;
    std::unique_ptr<ItemStore> store_;
    std::unique_ptr<ToolsFeature> tools_;
};

TEST_F(ToolsFirstUseTest, TheBinAndTheTasksWorkWithoutTheWindowWhichIsMadeAtItsFirstUse) {
    Make(L"[Application]\r\n常用=\r\n[Recycle]\r\nkept=" + prog_ + L"\r\nIL-kept=应用-启动项目|常用\r\ngone=" + dir_ +
             L"gone.exe\r\nIL-gone=应用-启动项目|常用\r\n",
         dir_ + L"VrLog.db");
    tools_->FirstShow();
    EXPECT_FALSE(tools_->FormMade());
    EXPECT_EQ(ToolsWindowOfThisThread(), nullptr);
    // The first showing purged the bin of the entry whose file is gone.
    rt::IniStore lists(dir_ + L"Lists.ini");
    EXPECT_TRUE(lists.ValueExists(L"Recycle", L"kept"));
    EXPECT_FALSE(lists.ValueExists(L"Recycle", L"gone"));

    // A switched-on task starts on the clock's tick, through the launch
    // routine, and the tasks switch off after the last one.
    rt::TimeSeam::Hold();
    SYSTEMTIME noon{};
    noon.wYear = 2026, noon.wMonth = 12, noon.wDay = 14, noon.wHour = 12;
    rt::TimeSeam::SetNow(noon);
    TimedTaskScheduler& tasks = tools_->Tasks();
    ASSERT_TRUE(tasks.Tasks().Add(prog_, L"任务", L"-t", L"11:59:59"));
    ASSERT_TRUE(tasks.Start());
    EXPECT_TRUE(tasks.Clock().Enabled());
    tasks.Clock().Fire();
    EXPECT_EQ(launched_, std::vector<std::wstring>{prog_ + L" -t"});
    tasks.Clock().Fire();
    EXPECT_FALSE(tasks.Running());
    EXPECT_FALSE(tasks.Clock().Enabled());
    EXPECT_FALSE(tools_->FormMade());

    // The first use makes the window, once, with the kept entry as its row,
    // under the class and caption other programs look for.
    rt::ModalSeam::Push(IDCANCEL);
    tools_->Form().ShowRecycleBin();
    tools_->Form();
    EXPECT_EQ(formsMade_, 1);
    EXPECT_EQ(rt::ModalSeam::Requests().back().caption, L"启动项目回收站");
    ASSERT_NE(Form_Process, nullptr);
    HWND window = ToolsWindowOfThisThread();
    EXPECT_EQ(window, Form_Process->Handle());
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    EXPECT_STREQ(caption, L"启动项目回收站");
    ASSERT_EQ(Form_Process->RecList->Count(), 1);
    EXPECT_EQ(Form_Process->RecList->Row(0).subItems[0], L"kept");
}

// A damaged run log found at its first row is moved aside for a fresh one:
// logging goes on, without the warning of a log that cannot be opened. (A file that cannot be had at all is
// withdrawn for the run: tools_feature_test.)
TEST_F(ToolsFirstUseTest, ADamagedRunLogKeepsLoggingOn) {
    const std::wstring live = dir_ + L"VrLog.db";
    ASSERT_TRUE(rt::WriteFileAtomic(live, std::string(3000, 'x')));
    Make(L"[Application]\r\n常用=\r\n", live);
    tools_->FirstShow();
    tools_->StoreLog().WriteRunLog(L";a", L"1");
    EXPECT_TRUE(tools_->Log().IsOpen());
    EXPECT_EQ(tools_->Log().WaitingRows(), 0u);
    EXPECT_EQ(withdrawn_, 0);
    EXPECT_TRUE(logOn_);
    for (const std::wstring& b : balloons_) EXPECT_NE(b, std::wstring(L"!") + RunLogDatabase::kInitError);
}

}  // namespace
