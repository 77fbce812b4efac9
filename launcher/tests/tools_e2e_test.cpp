// End-to-end run of the installed launcher's recycle bin and run log under
// Wine: a staged copy starts with a bin entry in Config\Lists.ini, the bin is
// opened from the ribbon and restored with its tool-bar button, and the
// entry's row is read back from VrLog.db (made at the log's first use) with
// our db layer.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "launcher/app/main_window.h"
#include "launcher/runlog/run_log.h"
#include "launcher_e2e.h"
#include "launcher/tests/runlog_e2e.h"

namespace {

using namespace e2e;

class ToolsE2E : public LauncherE2E {
protected:
    void SetUp() override {
        // One entry to restore into a list that is gone, one whose file is.
        ASSERT_NO_FATAL_FAILURE(Stage(L"vr-tools-e2e", std::wstring(kQuietSettings) + L"Log=1\r\nEnableRecycleBin=1\r\n",
                                      L"[Application]\r\n常用=\r\n[常用]\r\n"
                                      L"[Recycle]\r\nIL-记事本=应用-启动项目|旧列表\r\n记事本=C:\\windows\\notepad.exe\r\n"
                                      L"IL-不在了=应用-启动项目|常用\r\n不在了=C:\\windows\\no-such-file.exe\r\n"));
    }
};

TEST_F(ToolsE2E, RestoringFromTheBinPutsTheItemBackAndLogsItInVrLogDb) {
    Process p;
    HWND main = StartShown(p);
    ASSERT_NE(main, nullptr) << "the main window did not show";

    // The live file, in the current directory, opens at the log's first
    // use (here the tools window): the start wrote no row.
    const std::wstring live = folder_ + L"VrLog.db";
    EXPECT_FALSE(rt::FileExists(live)) << "VrLog.db made by a start that logged nothing";
    // The start-up purge dropped the entry whose file is gone.
    rt::IniStore lists = ListsIni();
    EXPECT_FALSE(lists.ValueExists(L"Recycle", L"不在了"));
    EXPECT_FALSE(lists.ValueExists(L"Recycle", L"IL-不在了"));

    HWND tools = nullptr;
    std::wstring report;
    ASSERT_NO_FATAL_FAILURE(RestoreFromTheBin(p.Pid(), main, vr::kCmdRec, tools, report));
    EXPECT_EQ(report, L"选中的启动项目,已经全部还原完成.");

    lists = ListsIni();
    EXPECT_EQ(lists.ReadString(L"旧列表", L"记事本", L""), L"C:\\windows\\notepad.exe");
    EXPECT_EQ(lists.ReadString(L"Application", L"旧列表", L""), L"旧列表");
    EXPECT_TRUE(lists.ReadSection(L"Recycle").empty());

    const std::wstring row = L";还原回收站列内容 → 分类-列表: 应用-启动项目|旧列表 - 记事本 C:\\windows\\notepad.exe";
    std::vector<std::wstring> memos;
    EXPECT_TRUE(WaitUntil([&] {
        memos = TodaysMemos(live);
        return std::find(memos.begin(), memos.end(), row) != memos.end();
    })) << "the restore is not in today's table (" << memos.size() << " rows)";

    PostMessageW(tools, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(tools); }));
}

}  // namespace
