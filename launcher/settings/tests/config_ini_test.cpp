/*
 * Tests the typed keys of Config.ini read from and written to an IniStore: booleans, integers and
 * strings with their defaults, plus the config path, the browser and sound-file resolution, and
 * the slider-to-transparency mapping. Each case builds its own store from text, so no case depends
 * on another.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "kq_units.h"
#include "launcher/settings/config_ini.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "temp_folder.h"

namespace cfg = vr::cfg;

namespace {

using vtest::TempFolder;

// CREATE_ALWAYS truncates an existing file to empty. A failed ASSERT returns only from this
// helper.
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
    // Only whole integers count. Empty, letters and "1.5" fall to the key's default; any nonzero
    // integer, including 7 and -1, reads true; surrounding blanks are trimmed, so " 0 " reads 0.
    const Case cases[] = {
        {nullptr, -1}, {L"", -1}, {L"abc", -1}, {L"1.5", -1}, {L"0", 0}, {L"1", 1}, {L"7", 1}, {L"-1", 1}, {L" 0 ", 0},
    };
    // Requires at least 23 keys, so an empty table cannot pass the loop below without checking
    // anything.
    ASSERT_GE(cfg::AllBoolKeys().size(), 23u);
    for (const cfg::BoolKey& key : cfg::AllBoolKeys()) {
        for (const Case& c : cases) {
            rt::IniStore ini;
            // Each case writes the key's section header. The key line is added only when a stored
            // text is given, so nullptr tests a missing key inside an existing section.
            std::wstring text = std::wstring(L"[") + key.section + L"]\r\n";
            if (c.stored) text += std::wstring(key.name) + L"=" + c.stored + L"\r\n";
            ini.SetText(text);
            // For example, an expect of -1 yields key.def, 0 yields false and 1 yields true.
            bool expect = c.expect < 0 ? key.def : c.expect == 1;
            EXPECT_EQ(cfg::Read(ini, key), expect)
                << rt::ToUtf8(key.name) << " stored " << (c.stored ? rt::ToUtf8(c.stored) : "<missing>");
        }
    }
}

TEST(ConfigIniTest, TheDefaultsOfTheKeyTables) {
    rt::IniStore empty;
    // Only these two boolean settings default to off; the ten listed below default to on.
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
    // The letters give 0, which is also ABValue's default. An empty integer value falls back to
    // the default, 647, unlike the empty string read below.
    EXPECT_EQ(cfg::Read(ini, cfg::ABValue), 0);
    EXPECT_EQ(cfg::Read(ini, cfg::MainFormWidth), 647);
    EXPECT_EQ(cfg::Read(ini, cfg::MainFormHeight), 600);
    EXPECT_EQ(cfg::Read(ini, cfg::ViewRibbonRollup), 18);
    // A present key with an empty value is the empty string, a missing one the default.
    EXPECT_EQ(cfg::Read(ini, cfg::TitleEx, L"x"), L"");
    // A missing FPath resolves to the full path of Floating.dll.
    EXPECT_EQ(cfg::Read(ini, cfg::FPath, cfg::DefaultFloatingPath()), KqUnits::GetFullPath(L"Floating.dll"));
}

TEST(ConfigIniTest, BooleansAreWrittenAsOneAndZero) {
    rt::IniStore ini;
    cfg::Write(ini, cfg::Log, false);
    cfg::Write(ini, cfg::DbClick, true);
    // The "?" default proves each key was actually written, as 0 and 1.
    EXPECT_EQ(ini.ReadString(L"Settings", L"Log", L"?"), L"0");
    EXPECT_EQ(ini.ReadString(L"Settings", L"DbClick", L"?"), L"1");
}

TEST(ConfigIniTest, ConfigPathIsBesideTheProgramNotTheCurrentDirectory) {
    // The expected path is built from ProgramFolder, so changing the current directory does not
    // move the file.
    EXPECT_EQ(cfg::ConfigIniPath(), rt::ProgramFolder() + L"Config\\Config.ini");
}

TEST(ConfigIniTest, BrowserFallsBackToInternetExplorerWithoutTest) {
    TempFolder tmp;
    std::wstring browser = tmp.path + L"browser.exe";
    Touch(browser);
    // An existing file is returned unchanged. A missing or empty path gives the Internet Explorer
    // path, whose existence is not checked.
    EXPECT_EQ(cfg::ResolveDefaultBrowser(browser), browser);
    std::wstring fallback = cfg::ResolveDefaultBrowser(tmp.path + L"gone.exe");
    EXPECT_TRUE(rt::EndsWith(fallback, L"\\Internet Explorer\\iexplore.exe")) << rt::ToUtf8(fallback);
    EXPECT_EQ(cfg::ResolveDefaultBrowser(L""), fallback);
}

TEST(ConfigIniTest, SoundFileRelativeToTheCurrentDirectory) {
    TempFolder tmp;
    rt::ForceDirectories(tmp.path + L"WAV");
    Touch(tmp.path + L"WAV\\open.wav");
    // The current directory is restored before any ASSERT, so a failure cannot leave it changed
    // for later tests.
    std::wstring old = rt::CurrentDirectory();
    ASSERT_TRUE(rt::SetCurrentDirectoryPath(tmp.path));
    auto rel = cfg::ResolveSoundFile(L"WAV\\open.wav");
    auto missing = cfg::ResolveSoundFile(L"WAV\\none.wav");
    auto empty = cfg::ResolveSoundFile(L"");
    auto absolute = cfg::ResolveSoundFile(tmp.path + L"WAV\\open.wav");
    rt::SetCurrentDirectoryPath(old);
    ASSERT_TRUE(rel.has_value());
    // The relative name becomes a full path under the current directory, compared without regard
    // to case.
    EXPECT_TRUE(rt::SameText(*rel, tmp.path + L"WAV\\open.wav"));
    EXPECT_FALSE(missing.has_value());
    EXPECT_FALSE(empty.has_value());
    ASSERT_TRUE(absolute.has_value());
}

TEST(ConfigIniTest, SliderAndTransparencyMirrorEachOther) {
    // Each pair shown fits 225 minus the value, in both directions: 60 gives 165, and 0 and 225
    // swap.
    EXPECT_EQ(cfg::SliderFromAlpha(0), 225);
    EXPECT_EQ(cfg::SliderFromAlpha(60), 165);
    EXPECT_EQ(cfg::AlphaFromSlider(0), 225);
    EXPECT_EQ(cfg::AlphaFromSlider(225), 0);
}

