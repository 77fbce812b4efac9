// End-to-end run of the installed launcher's recycle bin and run log under
// Wine: a staged copy starts with a bin entry in Config\Lists.ini, the bin is
// opened from the ribbon and restored with its tool-bar button, and the
// entry's row is read back from VrLog.db with our db layer.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "launcher/main_window.h"
#include "launcher/runlog/run_log.h"
#include "launcher/tests/e2e_support.h"
#include "launcher/tests/runlog_e2e.h"

namespace {

using namespace e2e;

void WriteText(const std::wstring& path, const std::wstring& text) {
    ASSERT_TRUE(rt::WriteFileAtomic(path, rt::EncodeText(text, rt::TextEncoding::Ansi)));
}

class ToolsE2E : public testing::Test {
protected:
    static void SetUpTestSuite() { saved_ = SaveRecord(); }
    static void TearDownTestSuite() { RestoreRecord(saved_); }

    void SetUp() override {
        std::string why;
        folder_ = StageInstall(L"vr-tools-e2e", why);
        ASSERT_FALSE(folder_.empty()) << why;
        ASSERT_TRUE(rt::ForceDirectories(folder_ + L"Config"));
        WriteText(folder_ + L"Config\\Config.ini",
                  L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=0\r\nShowFloating=0\r\nLog=1\r\n"
                  L"EnableRecycleBin=1\r\n");
        // One entry to restore into a list that is gone, one whose file is.
        WriteText(folder_ + L"Config\\Lists.ini",
                  L"[Application]\r\n常用=\r\n[常用]\r\n"
                  L"[Recycle]\r\nIL-记事本=应用-启动项目|旧列表\r\n记事本=C:\\windows\\notepad.exe\r\n"
                  L"IL-不在了=应用-启动项目|常用\r\n不在了=C:\\windows\\no-such-file.exe\r\n");
        WriteRecord(folder_, 20019);
    }
    void TearDown() override {
        for (HWND w : FindWindows(0, L"TForm_Vantorel"))
            SendMessageTimeoutW(w, kCommand, 0, 0, SMTO_NORMAL, 5000, nullptr);
        Sleep(200);
        rt::RemoveTree(folder_);
    }

    std::wstring folder_;
    static SavedRecord saved_;
};

SavedRecord ToolsE2E::saved_;

TEST_F(ToolsE2E, RestoringFromTheBinPutsTheItemBackAndLogsItInVrLogDb) {
    Process p;
    std::wstring cmd = L"\"" + folder_ + L"Kq-Vantorel.exe\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &si, &p.pi));
    HWND main = WaitForVisibleWindow(p.Pid(), L"TForm_Vantorel");
    ASSERT_NE(main, nullptr) << "the main window did not show";

    // The first showing opened the live file in the current directory.
    const std::wstring live = folder_ + L"VrLog.db";
    ASSERT_TRUE(WaitUntil([&] { return rt::FileExists(live); })) << "no VrLog.db";
    // The start-up purge dropped the entry whose file is gone.
    rt::IniStore lists(folder_ + L"Config\\Lists.ini");
    EXPECT_FALSE(lists.ValueExists(L"Recycle", L"不在了"));
    EXPECT_FALSE(lists.ValueExists(L"Recycle", L"IL-不在了"));

    PostMessageW(main, WM_COMMAND, vr::kCmdRec, 0);
    HWND tools = WaitForVisibleWindow(p.Pid(), L"TForm_Process", L"启动项目回收站");
    ASSERT_NE(tools, nullptr) << "the recycle bin did not open";
    HWND restore = FindChild(tools, L"还原");
    ASSERT_NE(restore, nullptr);
    PostMessageW(restore, BM_CLICK, 0, 0);
    HWND box = WaitForVisibleWindow(p.Pid(), L"#32770");
    ASSERT_NE(box, nullptr) << "no report after restoring";
    EXPECT_EQ(MessageBoxText(box), L"选中的启动项目,已经全部还原完成.");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));

    lists = rt::IniStore(folder_ + L"Config\\Lists.ini");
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
