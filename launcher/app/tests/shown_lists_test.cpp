// "设为启动显示" of the page menu and of the item menu: the list joins
// [ShowList] once; the run log is told each time Config.ini holds it, and
// not when the file could not take it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "damaged_files.h"
#include "fake_log.h"
#include "launcher/app/feature_wiring.h"
#include "launcher/runlog/run_log.h"
#include "launcher/settings/config_store.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "temp_folder.h"

namespace {

using vtest::FakeLog;

TEST(ShownListsTest, AListJoinsOnceAndEachAddTheFileHoldsIsLogged) {
    vtest::TempFolder folder;
    const std::wstring file = folder.path + L"Config.ini";
    vr::ConfigStore config(file);
    ASSERT_TRUE(config.AddShownList(L"甲"));
    std::vector<std::wstring> said;
    config.SetWarnings([&](const std::wstring& text) { said.push_back(text); });
    FakeLog log;
    vr::app::ShownLists shown{config, [&]() -> vr::RunLog& { return log; }};
    shown.Add(L"乙");
    shown.Add(L"甲");  // already shown: nothing new, but logged
    rt::IniStore back(file);
    EXPECT_EQ(back.ReadSection(L"ShowList"), (std::vector<std::wstring>{L"甲", L"乙"}));
    EXPECT_EQ(back.ReadString(L"ShowList", L"乙", L""), L"乙");
    EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{L";添加列表到软件启动显示|→乙", L";添加列表到软件启动显示|→甲"}));
    log.enabled = false;
    shown.Add(L"丙");
    EXPECT_EQ(log.rows.size(), 2u);
    EXPECT_TRUE(rt::IniStore(file).ValueExists(L"ShowList", L"丙"));

    // Held by another program: the owner says it, the log says nothing and
    // the list is not in memory either.
    log.enabled = true;
    {
        corpus::Holder holder(file);
        ASSERT_TRUE(holder.Holds());
        shown.Add(L"丁");
    }
    EXPECT_EQ(said.size(), 1u);
    EXPECT_EQ(log.rows.size(), 2u);
    EXPECT_FALSE(config.IsShownList(L"丁"));
    EXPECT_FALSE(rt::IniStore(file).ValueExists(L"ShowList", L"丁"));
}

}  // namespace
