#include <gtest/gtest.h>
#include <windows.h>

#include "damaged_files.h"
#include "kq_units.h"
#include "launcher/settings/load_settings.h"
#include "launcher/settings/config_ini.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "temp_folder.h"

namespace cfg = vr::cfg;

namespace {

using vtest::TempFolder;

void Touch(const std::wstring& file) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

}  // namespace

// Every Boolean key: what each stored text reads as.
TEST(ConfigIniTest, BooleanValuesReadAsStoredOrAsTheKeysDefault) {
    struct Case {
        const wchar_t* stored;  // nullptr: key missing
        int expect;             // -1: the key's default
    };
    const Case cases[] = {
        {nullptr, -1}, {L"", -1}, {L"abc", -1}, {L"1.5", -1}, {L"0", 0}, {L"1", 1}, {L"7", 1}, {L"-1", 1}, {L" 0 ", 0},
    };
    ASSERT_GE(cfg::AllBoolKeys().size(), 23u);
    for (const cfg::BoolKey& key : cfg::AllBoolKeys()) {
        for (const Case& c : cases) {
            rt::IniStore ini;
            std::wstring text = std::wstring(L"[") + key.section + L"]\r\n";
            if (c.stored) text += std::wstring(key.name) + L"=" + c.stored + L"\r\n";
            ini.SetText(text);
            bool expect = c.expect < 0 ? key.def : c.expect == 1;
            EXPECT_EQ(cfg::Read(ini, key), expect)
                << rt::ToUtf8(key.name) << " stored " << (c.stored ? rt::ToUtf8(c.stored) : "<missing>");
        }
    }
}

TEST(ConfigIniTest, TheDefaultsOfTheKeyTables) {
    rt::IniStore empty;
    EXPECT_FALSE(cfg::Read(empty, cfg::WindowSize));
    EXPECT_FALSE(cfg::Read(empty, cfg::WindowPosition));
    for (const cfg::BoolKey* k : {&cfg::ExecuteAutoHide, &cfg::DbClick, &cfg::MonitorDesktop, &cfg::EnabledHX,
                                  &cfg::EnableRecycleBin, &cfg::Log, &cfg::CheckUpdate, &cfg::FsStayOnTop,
                                  &cfg::RecordFloatingLT, &cfg::ShowFloating})
        EXPECT_TRUE(cfg::Read(empty, *k)) << rt::ToUtf8(k->name);
    // View: exactly one style and one arrangement are on by default.
    EXPECT_TRUE(cfg::Read(empty, cfg::ViewLargeIcon));
    EXPECT_FALSE(cfg::Read(empty, cfg::ViewSmallIcon));
    EXPECT_FALSE(cfg::Read(empty, cfg::ViewReport));
    EXPECT_TRUE(cfg::Read(empty, cfg::ViewTop));
    EXPECT_FALSE(cfg::Read(empty, cfg::ViewLeft));
    EXPECT_EQ(cfg::Read(empty, cfg::ViewRibbonRollup), 19);
    EXPECT_EQ(cfg::Read(empty, cfg::MainFormHeight), 518);
    EXPECT_EQ(cfg::Read(empty, cfg::MainFormWidth), 647);
    EXPECT_EQ(cfg::Read(empty, cfg::ABValue), 0);
}

TEST(ConfigIniTest, IntegersAndStringsMissingEmptyOrGarbage) {
    rt::IniStore ini;
    ini.SetText(L"[Settings]\r\nABValue=abc\r\nMainFormWidth=\r\nMainFormHeight=600\r\nTitleEx=\r\n"
                L"[View]\r\nRibbonRollup=18\r\n");
    EXPECT_EQ(cfg::Read(ini, cfg::ABValue), 0);
    EXPECT_EQ(cfg::Read(ini, cfg::MainFormWidth), 647);
    EXPECT_EQ(cfg::Read(ini, cfg::MainFormHeight), 600);
    EXPECT_EQ(cfg::Read(ini, cfg::ViewRibbonRollup), 18);
    // A present key with an empty value is the empty string, a missing one the default.
    EXPECT_EQ(cfg::Read(ini, cfg::TitleEx, L"x"), L"");
    EXPECT_EQ(cfg::Read(ini, cfg::FPath, cfg::DefaultFloatingPath()), KqUnits::GetFullPath(L"Floating.dll"));
}

TEST(ConfigIniTest, BooleansAreWrittenAsOneAndZero) {
    rt::IniStore ini;
    cfg::Write(ini, cfg::Log, false);
    cfg::Write(ini, cfg::DbClick, true);
    EXPECT_EQ(ini.ReadString(L"Settings", L"Log", L"?"), L"0");
    EXPECT_EQ(ini.ReadString(L"Settings", L"DbClick", L"?"), L"1");
}

TEST(ConfigIniTest, ConfigPathIsBesideTheProgramNotTheCurrentDirectory) {
    EXPECT_EQ(cfg::ConfigIniPath(), rt::ProgramFolder() + L"Config\\Config.ini");
}

TEST(ConfigIniTest, SaveMakesAMissingConfigFolderAndReportsAFailedWrite) {
    TempFolder tmp;
    rt::IniStore ini;
    ini.SetFileName(tmp.path + L"Config\\Config.ini");
    cfg::Write(ini, cfg::Log, false);
    ASSERT_TRUE(cfg::SaveConfig(ini));
    rt::IniStore back(tmp.path + L"Config\\Config.ini");
    EXPECT_FALSE(cfg::Read(back, cfg::Log));

    // A file where the folder should be: nothing can be written.
    Touch(tmp.path + L"Blocked");
    ini.SetFileName(tmp.path + L"Blocked\\Config.ini");
    EXPECT_FALSE(cfg::SaveConfig(ini));
}

TEST(ConfigIniTest, BrowserFallsBackToInternetExplorerWithoutTest) {
    TempFolder tmp;
    std::wstring browser = tmp.path + L"browser.exe";
    Touch(browser);
    EXPECT_EQ(cfg::ResolveDefaultBrowser(browser), browser);
    std::wstring fallback = cfg::ResolveDefaultBrowser(tmp.path + L"gone.exe");
    EXPECT_TRUE(rt::EndsWith(fallback, L"\\Internet Explorer\\iexplore.exe")) << rt::ToUtf8(fallback);
    EXPECT_EQ(cfg::ResolveDefaultBrowser(L""), fallback);
}

TEST(ConfigIniTest, SoundFileRelativeToTheCurrentDirectory) {
    TempFolder tmp;
    rt::ForceDirectories(tmp.path + L"WAV");
    Touch(tmp.path + L"WAV\\open.wav");
    std::wstring old = rt::CurrentDirectory();
    ASSERT_TRUE(rt::SetCurrentDirectoryPath(tmp.path));
    auto rel = cfg::ResolveSoundFile(L"WAV\\open.wav");
    auto missing = cfg::ResolveSoundFile(L"WAV\\none.wav");
    auto empty = cfg::ResolveSoundFile(L"");
    auto absolute = cfg::ResolveSoundFile(tmp.path + L"WAV\\open.wav");
    rt::SetCurrentDirectoryPath(old);
    ASSERT_TRUE(rel.has_value());
    EXPECT_TRUE(rt::SameText(*rel, tmp.path + L"WAV\\open.wav"));
    EXPECT_FALSE(missing.has_value());
    EXPECT_FALSE(empty.has_value());
    ASSERT_TRUE(absolute.has_value());
}

TEST(ConfigIniTest, SliderAndTransparencyMirrorEachOther) {
    EXPECT_EQ(cfg::SliderFromAlpha(0), 225);
    EXPECT_EQ(cfg::SliderFromAlpha(60), 165);
    EXPECT_EQ(cfg::AlphaFromSlider(0), 225);
    EXPECT_EQ(cfg::AlphaFromSlider(225), 0);
}

// Config.ini held by another program at start: the settings are the
// defaults for this run, but neither a change nor the exit write puts the
// defaults over the user's file; once it reads, the change is written over
// what it holds.
TEST(ConfigIniTest, AHeldFileKeepsTheUsersSettings) {
    TempFolder tmp;
    const std::wstring file = tmp.path + L"Config.ini";
    const std::string original = rt::ToAnsi(corpus::kText);
    ASSERT_TRUE(rt::WriteFileAtomic(file, original));
    corpus::Holder holder(file);
    ASSERT_TRUE(holder.Holds());
    rt::IniStore ini(file);
    vr::Settings read = vr::LoadSettings(ini, [] { return false; });
    EXPECT_TRUE(read.On(vr::Flag::WriteLog));  // the default: the file said 0

    cfg::Write(ini, cfg::WindowSize, true);  // a change, then the exit write
    EXPECT_FALSE(cfg::SaveConfig(ini));
    EXPECT_EQ(cfg::SaveNotice(ini, false, L"failed"), cfg::UnreadableText(file));
    holder.Release();
    std::string now;
    ASSERT_TRUE(rt::ReadFileBytes(file, now));
    EXPECT_EQ(now, original);

    ASSERT_TRUE(cfg::SaveConfig(ini));
    rt::IniStore back(file);
    EXPECT_FALSE(cfg::Read(back, cfg::Log));
    EXPECT_FALSE(cfg::Read(back, cfg::CheckUpdate));
    EXPECT_TRUE(back.ValueExists(cfg::kShowList, L"软件"));
    EXPECT_TRUE(cfg::Read(back, cfg::WindowSize));
}

// The damaged-file corpus as Config.ini: the exit write with nothing changed
// leaves the file as it is; a change writes it, after keeping a copy of a
// file the reader could not take in whole and saying so once.
TEST(ConfigIniTest, DamagedFilesAreKeptUntilAChangeAndCopiedBeforeIt) {
    TempFolder tmp;
    const std::wstring file = tmp.path + L"Config.ini";
    for (const corpus::Case& c : corpus::Cases()) {
        SCOPED_TRACE(c.name);
        DeleteFileW((file + L".bak").c_str());
        ASSERT_TRUE(rt::WriteFileAtomic(file, c.bytes));
        rt::IniStore ini(file);
        vr::Settings read = vr::LoadSettings(ini, [] { return false; });
        if (c.intact) {
            EXPECT_FALSE(read.On(vr::Flag::WriteLog));
            EXPECT_FALSE(read.On(vr::Flag::CheckUpdate));
        }

        ASSERT_TRUE(cfg::SaveConfig(ini));
        std::string now;
        ASSERT_TRUE(rt::ReadFileBytes(file, now));
        EXPECT_EQ(now, c.bytes);
        EXPECT_EQ(cfg::SaveNotice(ini, true, L"failed"), L"");

        cfg::Write(ini, cfg::WindowSize, true);
        ASSERT_TRUE(cfg::SaveConfig(ini));
        std::string copy;
        EXPECT_EQ(rt::ReadFileBytes(file + L".bak", copy), c.lossy);
        std::wstring notice = cfg::SaveNotice(ini, true, L"failed");
        if (c.lossy) {
            EXPECT_EQ(copy, c.bytes);
            EXPECT_TRUE(rt::Contains(notice, file + L".bak")) << rt::ToUtf8(notice);
        } else {
            EXPECT_EQ(notice, L"");
        }
        EXPECT_EQ(cfg::SaveNotice(ini, true, L"failed"), L"");  // once
        rt::IniStore back(file);
        EXPECT_TRUE(cfg::Read(back, cfg::WindowSize));
        if (c.intact) {
            EXPECT_FALSE(cfg::Read(back, cfg::Log));
        }
    }
}
