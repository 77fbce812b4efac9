/*
 * Tests the change notifications of Settings: listeners hear only real changes of value.
 * Withdrawing a flag turns it off for the rest of the run and is reported once, even when the flag
 * was already off.
 */
#include <gtest/gtest.h>

#include <vector>

#include "launcher/settings/settings.h"

TEST(SettingsTest, ListenersHearRealChangesOnly) {
    vr::Settings s;
    std::vector<vr::Flag> heard;
    s.Listen([&](vr::Flag f) { heard.push_back(f); });
    // WriteLog starts off, so this Set is no change and is not reported.
    s.Set(vr::Flag::WriteLog, false);  // already off
    s.Set(vr::Flag::WriteLog, true);
    s.Set(vr::Flag::WriteLog, true);
    s.Set(vr::Flag::CheckUpdate, true);
    EXPECT_EQ(heard, (std::vector<vr::Flag>{vr::Flag::WriteLog, vr::Flag::CheckUpdate}));
    EXPECT_TRUE(s.On(vr::Flag::WriteLog));
    EXPECT_FALSE(s.On(vr::Flag::RunRecords));
}

TEST(SettingsTest, AWithdrawnFlagStaysOffForTheRun) {
    vr::Settings s;
    s.Set(vr::Flag::RunRecords, true);
    int heard = 0;
    s.Listen([&](vr::Flag f) {
        EXPECT_EQ(f, vr::Flag::RunRecords);
        ++heard;
    });
    s.Withdraw(vr::Flag::RunRecords);
    EXPECT_FALSE(s.On(vr::Flag::RunRecords));
    EXPECT_FALSE(s.Available(vr::Flag::RunRecords));
    // Setting a withdrawn flag on has no effect, and a second withdrawal is not reported.
    s.Set(vr::Flag::RunRecords, true);
    s.Withdraw(vr::Flag::RunRecords);
    EXPECT_FALSE(s.On(vr::Flag::RunRecords));
    EXPECT_EQ(heard, 1);
    // Other flags stay available.
    EXPECT_TRUE(s.Available(vr::Flag::WriteLog));
}

TEST(SettingsTest, AWithdrawnFlagThatWasOffIsStillReported) {
    // The box must still be disabled though its value does not change.
    vr::Settings s;
    int heard = 0;
    s.Listen([&](vr::Flag) { ++heard; });
    s.Withdraw(vr::Flag::WriteLog);
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(s.Available(vr::Flag::WriteLog));
}
