// The tools feature as the main window's first showing uses it: the live
// run log opened at start, over a real VrLog.db that another program holds.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "damaged_files.h"
#include "launcher/tools/tools_feature.h"
#include "launcher_files.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/time_seam.h"

using namespace vr;

namespace {

class ToolsFeatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize();
        rt::TimeSeam::Hold();
        live_ = dir_ + L"VrLog.db";
        store_ = std::make_unique<ItemStore>(folder_.Lists());
    }
    void TearDown() override {
        feature_.reset();
        store_.reset();
        rt::TimeSeam::Release();
    }
    ToolsFeature& Feature() {
        if (!feature_) {
            ToolsWiring w;
            w.logEnabled = [this] { return logOn_; };
            w.setLogEnabled = [this](bool on) { logOn_ = on; };
            w.setLogBoxEnabled = [this](bool e) { boxOn_ = e; };
            w.withdrawLogForThisRun = [this] {
                ++withdrawn_;
                logOn_ = false;
            };
            w.recycleBinEnabled = [] { return true; };
            w.balloon = [this](const std::wstring&, const std::wstring& text, bool) { balloons_.push_back(text); };
            RunLogDatabase::Options o;
            o.liveFile = live_;
            o.backupFolder = dir_ + L"DB\\";
            o.clock = [] { return SYSTEMTIME{2026, 12, 1, 14, 10, 0, 0, 0}; };  // 年月日2026_12_14
            o.recycleFile = [](const std::wstring& p) { return DeleteFileW(p.c_str()) != 0; };
            feature_ = std::make_unique<ToolsFeature>(*store_, std::move(w), std::move(o));
        }
        return *feature_;
    }
    // A new feature, as at the next start of the launcher.
    void Restart() {
        feature_.reset();
        logOn_ = boxOn_ = true;
        withdrawn_ = 0;
        balloons_.clear();
    }
    std::vector<std::wstring> Memos() {
        db::Connection c;
        c.Open(live_);
        std::vector<std::wstring> out;
        if (!c.TableExists(L"年月日2026_12_14")) return out;
        db::Statement st = c.Prepare(L"SELECT Memo FROM \"年月日2026_12_14\" ORDER BY Id");
        while (st.Step()) out.push_back(st.Text(0));
        return out;
    }

    vtest::LauncherFolder folder_{L"vt-toolsfeature-"};
    const std::wstring dir_ = folder_.path;
    std::wstring live_;
    bool logOn_ = true, boxOn_ = true;
    int withdrawn_ = 0;
    std::vector<std::wstring> balloons_;
    std::unique_ptr<ItemStore> store_;
    std::unique_ptr<ToolsFeature> feature_;
};

}  // namespace

// A VrLog.db that another program holds when the launcher starts is no
// broken file: logging stays on, the rows of the run wait, and they are
// written once the file is free, without waiting for another entry.
TEST_F(ToolsFeatureTest, ARunLogHeldAtStartKeepsLoggingOnAndWritesItsRowsOnceFree) {
    enum class Hold { ExclusiveLock, NoSharing };
    for (Hold hold : {Hold::ExclusiveLock, Hold::NoSharing}) {
        SCOPED_TRACE(hold == Hold::ExclusiveLock ? "an exclusive lock, no WAL yet" : "opened without sharing");
        Restart();
        for (const wchar_t* ext : {L"", L"-wal", L"-shm", L"-journal"}) DeleteFileW((live_ + ext).c_str());
        {
            db::Connection earlier;  // a file of an earlier run, in rollback-journal mode
            earlier.Open(live_);
            earlier.Execute(L"CREATE TABLE \"年月日2026_12_13\" (Id integer PRIMARY KEY, Date varchar(20), Memo varchar(255))");
        }
        db::Connection other;
        std::unique_ptr<corpus::Holder> holder;
        if (hold == Hold::NoSharing) {
            holder = std::make_unique<corpus::Holder>(live_);
            ASSERT_TRUE(holder->Holds());
        } else {
            other.Open(live_);
            other.Execute(L"BEGIN EXCLUSIVE");
            other.Execute(L"CREATE TABLE held (x)");
        }

        Feature().FirstShow();
        EXPECT_TRUE(balloons_.empty()) << "the log was opened before its first row";
        Feature().StoreLog().WriteRunLog(L";a", L"1");
        EXPECT_EQ(withdrawn_, 0);
        EXPECT_TRUE(logOn_);
        EXPECT_TRUE(boxOn_);
        EXPECT_EQ(balloons_, std::vector<std::wstring>{RunLogDatabase::kBusyNote});
        Feature().StoreLog().WriteRunLog(L";a", L"2");
        EXPECT_EQ(Feature().Log().WaitingRows(), 2u);
        EXPECT_TRUE(Feature().LogRetryTimer().Enabled());
        Feature().LogRetryTimer().Fire();  // still held: they keep waiting
        EXPECT_EQ(Feature().Log().WaitingRows(), 2u);

        if (holder) holder->Release();
        if (other.IsOpen()) {
            other.Execute(L"ROLLBACK");
            other.Close();
        }
        Feature().LogRetryTimer().Fire();
        EXPECT_EQ(Feature().Log().WaitingRows(), 0u);
        EXPECT_FALSE(Feature().LogRetryTimer().Enabled());
        EXPECT_EQ(Memos(), (std::vector<std::wstring>{L";a → 1", L";a → 2"}));
        EXPECT_TRUE(logOn_);
        EXPECT_EQ(balloons_.size(), 1u);
    }
}

// A file that cannot be had at all, found at the first use of the log (a
// row, or the window made), still turns logging off for this run only, the
// user's choice kept, with the warning, once.
TEST_F(ToolsFeatureTest, ARunLogThatCannotBeOpenedAtItsFirstUseIsWithdrawnForTheRun) {
    enum class FirstUse { Row, Window };
    for (FirstUse use : {FirstUse::Row, FirstUse::Window}) {
        SCOPED_TRACE(use == FirstUse::Row ? "a row" : "the window");
        Restart();
        ASSERT_TRUE(rt::ForceDirectories(live_));
        Feature().FirstShow();
        EXPECT_EQ(withdrawn_, 0);
        EXPECT_TRUE(balloons_.empty());
        if (use == FirstUse::Row)
            Feature().StoreLog().WriteRunLog(L";a", L"1");
        else
            Feature().Form();
        EXPECT_EQ(withdrawn_, 1);
        EXPECT_EQ(balloons_, std::vector<std::wstring>{RunLogDatabase::kInitError});
        Feature().StoreLog().WriteRunLog(L";a", L"2");
        EXPECT_EQ(withdrawn_, 1);
        EXPECT_EQ(balloons_.size(), 1u);
    }
}
