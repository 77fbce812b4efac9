/*
 * Tests LoadSettings and SettingsKeeper. LoadSettings turns an IniStore, plus a probe for the
 * start-with-Windows state, into a Settings object with defaults and path fallbacks.
 * SettingsKeeper reacts to changes of that object: each flag change writes its key, saves the
 * whole Config.ini and calls the desktop watcher, run bar or floating control where one is
 * involved. The fixture reads the file back from disk to see what was really saved, and a
 * read-only file exercises the path where saving fails and the change is undone.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/settings/config_ini.h"
#include "launcher/settings/load_settings.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace cfg = vr::cfg;
using vr::Flag;

namespace {

// Each flag with its key: a file that stores the opposite of every default
// must turn every flag the other way, and a change of a flag must write
// exactly its own key.
struct FlagKey {
    Flag flag;
    const wchar_t* key;
    // The value LoadSettings gives when the key is absent.
    bool def;
};
// Keys do not always match flag names: WriteLog is stored as "Log" and RunRecords as "EnabledHX".
const FlagKey kFlagKeys[] = {
    {Flag::WindowSize, L"WindowSize", false},
    {Flag::WindowPosition, L"WindowPosition", false},
    {Flag::ExecuteAutoHide, L"ExecuteAutoHide", true},
    {Flag::DbClick, L"DbClick", true},
    {Flag::MonitorDesktop, L"MonitorDesktop", true},
    {Flag::EnableRecycleBin, L"EnableRecycleBin", true},
    {Flag::WriteLog, L"Log", true},
    {Flag::CheckUpdate, L"CheckUpdate", true},
    {Flag::RunRecords, L"EnabledHX", true},
    {Flag::FloatingOnTop, L"fsStayOnTop", true},
    {Flag::RememberFloatingPlace, L"RecordFloating_LT", true},
    {Flag::ShowFloating, L"ShowFloating", true},
};

TEST(LoadSettingsTest, EveryFlagFromItsKeyOrItsDefault) {
    rt::IniStore empty;
    // The second argument reports whether the program starts with Windows; false here turns
    // AutoRun off.
    vr::Settings defaults = vr::LoadSettings(empty, [] { return false; });
    rt::IniStore flipped;
    // Every key holds the opposite of its default: "0" for a default of true, "1" for a default of
    // false.
    for (const FlagKey& f : kFlagKeys) flipped.WriteString(L"Settings", f.key, f.def ? L"0" : L"1");
    vr::Settings read = vr::LoadSettings(flipped, [] { return true; });
    for (const FlagKey& f : kFlagKeys) {
        SCOPED_TRACE(rt::ToUtf8(f.key));
        EXPECT_EQ(defaults.On(f.flag), f.def);
        EXPECT_EQ(read.On(f.flag), !f.def);
    }
    // The start-with-Windows flag is the Run value's, not a key's.
    EXPECT_FALSE(defaults.On(Flag::AutoRun));
    EXPECT_TRUE(read.On(Flag::AutoRun));
}

TEST(LoadSettingsTest, TextsWithTheirFallbacks) {
    // The menu sound must exist on disk to survive loading; the browser and tab sound are pointed
    // at files that do not exist.
    std::wstring folder = rt::MakeTempFolder(L"vrload");
    ASSERT_TRUE(rt::WriteFileAtomic(folder + L"menu.wav", "x"));
    rt::IniStore none;
    // An empty probe: this test does not look at AutoRun.
    vr::Settings d = vr::LoadSettings(none, {});
    // With no Browser key, the default browser falls back to a fixed path ending in this suffix.
    EXPECT_TRUE(rt::EndsWith(d.DefaultBrowser(), L"\\Internet Explorer\\iexplore.exe"));
    EXPECT_EQ(d.FloatingDllPath(), cfg::DefaultFloatingPath());
    EXPECT_EQ(d.PromptSound(), L"");
    EXPECT_EQ(d.MenuSound(), L"");

    rt::IniStore ini;
    ini.SetText(L"[Settings]\r\nBrowser=" + folder + L"gone.exe\r\nMenuWav=" + folder +
                L"menu.wav\r\nHCWav=" + folder + L"none.wav\r\nFPATH=D:\\x\\Floating.dll\r\n"
                L"MTWav=relative.wav\r\nTitleEx=扩展\r\n");
    vr::Settings s = vr::LoadSettings(ini, {});
    // The folder is removed before the checks, which see the values as LoadSettings kept them.
    rt::RemoveTree(folder);
    EXPECT_TRUE(rt::EndsWith(s.DefaultBrowser(), L"\\Internet Explorer\\iexplore.exe"));
    EXPECT_EQ(s.MenuSound(), folder + L"menu.wav");
    // HCWav is loaded as TabSound.
    EXPECT_EQ(s.TabSound(), L"");  // a sound file that is gone
    EXPECT_EQ(s.FloatingDllPath(), L"D:\\x\\Floating.dll");
    EXPECT_EQ(s.PromptSound(), L"relative.wav");  // as stored
    EXPECT_EQ(s.TitleExtension(), L"扩展");
    // The fallback browser is not written back.
    EXPECT_EQ(ini.ReadString(L"Settings", L"Browser", L""), folder + L"gone.exe");
}

// The owners as the keeper reaches them, in one record of calls.
struct Owners : vr::DesktopWatcher, vr::RunBar, vr::FloatingControl {
    std::vector<std::wstring> calls;
    void StartMonitoring() override { calls.push_back(L"StartMonitoring"); }
    // Stopping is recorded as "ExitMonitoring", which is the name the expected call lists use.
    void StopMonitoring() override { calls.push_back(L"ExitMonitoring"); }
    void ShowRunBar(bool show) override { calls.push_back(show ? L"HX(1)" : L"HX(0)"); }
    HWND LoadFloatingWindow(const std::wstring& path) override {
        calls.push_back(L"LoadFloating:" + path);
        // No window is made; tests check only the recorded path.
        return nullptr;
    }
    void UnloadFloatingWindow() override { calls.push_back(L"UnloadFloating"); }
    void SetFloatingAlpha(int) override {}
    void LoadFloatingImage(const std::wstring&) override {}
};

class SettingsKeeperTest : public ::testing::Test {
protected:
    // Config.ini starts with an unrelated section so tests can see that saving keeps the whole
    // file. Warnings are collected instead of shown, and the floating path is fixed so each
    // LoadFloating record carries a known path.
    void SetUp() override {
        folder = rt::MakeTempFolder(L"vrkeep");
        ASSERT_TRUE(rt::WriteFileAtomic(folder + L"Config.ini", "[Other]\r\nKept=1\r\n"));
        config = std::make_unique<vr::ConfigStore>(folder + L"Config.ini");
        config->SetWarnings([this](const std::wstring& text) { warnings.push_back(text); });
        settings = vr::LoadSettings(config->Ini(), {});
        settings.SetFloatingDllPath(L"E:\\F.dll");
        keeper = std::make_unique<vr::SettingsKeeper>(settings, *config,
                                                      vr::SettingsKeeper::Owners{&owners, &owners, &owners});
    }
    void TearDown() override {
        // The keeper goes first, and any read-only attribute a test left is cleared so the folder
        // can be removed.
        keeper.reset();
        SetFileAttributesW((folder + L"Config.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
        rt::RemoveTree(folder);
    }
    // A fresh store read from disk, so checks see what was saved rather than the in-memory store.
    rt::IniStore File() const { return rt::IniStore(folder + L"Config.ini"); }

    std::wstring folder;
    std::unique_ptr<vr::ConfigStore> config;
    std::vector<std::wstring> warnings;
    vr::Settings settings;
    Owners owners;
    std::unique_ptr<vr::SettingsKeeper> keeper;
};

TEST_F(SettingsKeeperTest, AChangedFlagWritesItsKeyAndTheFile) {
    for (const FlagKey& f : kFlagKeys) {
        SCOPED_TRACE(rt::ToUtf8(f.key));
        // Each flag goes to the opposite of its default and back, and both writes must reach the
        // file. For MonitorDesktop (default on) that is off, recorded as ExitMonitoring, then on,
        // recorded as StartMonitoring.
        settings.Set(f.flag, !f.def);
        rt::IniStore file = File();
        EXPECT_EQ(file.ReadString(L"Settings", f.key, L"missing"), f.def ? L"0" : L"1");
        EXPECT_EQ(file.ReadString(L"Other", L"Kept", L""), L"1");  // the whole store
        settings.Set(f.flag, f.def);
        EXPECT_EQ(File().ReadString(L"Settings", f.key, L"missing"), f.def ? L"1" : L"0");
    }
    // Only these three reach an owner, each both ways.
    EXPECT_EQ(owners.calls, (std::vector<std::wstring>{L"ExitMonitoring", L"StartMonitoring", L"HX(0)", L"HX(1)",
                                                       L"UnloadFloating", L"LoadFloating:E:\\F.dll"}));
}

TEST_F(SettingsKeeperTest, AWithdrawnBarHidesAndIsStoredOffUntilSomeoneWritesOn) {
    // Withdrawing the run-records flag hides the bar and stores the flag as off.
    settings.Withdraw(Flag::RunRecords);
    EXPECT_EQ(owners.calls, std::vector<std::wstring>{L"HX(0)"});
    EXPECT_EQ(File().ReadString(L"Settings", L"EnabledHX", L""), L"0");
    // Withdrawn again, or only its availability changing: nothing more.
    settings.Withdraw(Flag::RunRecords);
    // Taking away and giving back another flag's availability calls no owner. The Log key then
    // reads 0, so giving availability back does not turn the flag on again.
    settings.SetAvailable(Flag::WriteLog, false);
    settings.SetAvailable(Flag::WriteLog, true);
    EXPECT_EQ(owners.calls, std::vector<std::wstring>{L"HX(0)"});
    EXPECT_EQ(File().ReadString(L"Settings", L"Log", L""), L"0");
}

TEST_F(SettingsKeeperTest, StartWithWindowsWritesNoKey) {
    std::string before;
    // The file is compared byte for byte: AutoRun must not write or save anything.
    ASSERT_TRUE(rt::ReadFileBytes(folder + L"Config.ini", before));
    settings.Set(Flag::AutoRun, true);
    std::string after;
    ASSERT_TRUE(rt::ReadFileBytes(folder + L"Config.ini", after));
    EXPECT_EQ(after, before);
    EXPECT_TRUE(owners.calls.empty());
}

TEST_F(SettingsKeeperTest, MonitoringStartsWhenOnAndTheFloatingSettingIsReapplied) {
    // MonitorDesktop is on by default, so this first call starts monitoring; once the flag is
    // switched off, the same call does nothing.
    keeper->StartMonitoringIfOn();
    settings.Set(Flag::MonitorDesktop, false);
    owners.calls.clear();
    keeper->StartMonitoringIfOn();
    EXPECT_TRUE(owners.calls.empty());
    // With ShowFloating on, reapplying loads the window; switching it off unloads the window, and
    // reapplying then unloads it again.
    keeper->ReapplyShowFloating();
    settings.Set(Flag::ShowFloating, false);
    keeper->ReapplyShowFloating();
    EXPECT_EQ(owners.calls, (std::vector<std::wstring>{L"LoadFloating:E:\\F.dll", L"UnloadFloating",
                                                       L"UnloadFloating"}));
    EXPECT_EQ(File().ReadString(L"Settings", L"ShowFloating", L""), L"0");
}

// A change the file refuses is said once, in the words every writer of
// Config.ini uses, and leaves memory as the file holds it: the setting and
// its owner go back.
TEST_F(SettingsKeeperTest, AFailedWriteIsSaidOnceAndPutBack) {
    // A read-only Config.ini makes the save fail.
    ASSERT_TRUE(SetFileAttributesW((folder + L"Config.ini").c_str(), FILE_ATTRIBUTE_READONLY));
    settings.Set(Flag::MonitorDesktop, false);
    // Exactly one warning, made of the fixed prefix and the file's path.
    EXPECT_EQ(warnings, std::vector<std::wstring>{L"配置文件无法写入: " + folder + L"Config.ini"});
    EXPECT_TRUE(settings.On(Flag::MonitorDesktop));
    // The owner is stopped by the change and started again when the change is undone, and the
    // in-memory store keeps no key.
    EXPECT_EQ(owners.calls, (std::vector<std::wstring>{L"ExitMonitoring", L"StartMonitoring"}));
    EXPECT_FALSE(config->Ini().ValueExists(L"Settings", L"MonitorDesktop"));
    // Once the file takes writes again, the next change is stored.
    SetFileAttributesW((folder + L"Config.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
    settings.Set(Flag::MonitorDesktop, false);
    EXPECT_EQ(File().ReadString(L"Settings", L"MonitorDesktop", L""), L"0");
    // The successful second write adds no warning.
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
