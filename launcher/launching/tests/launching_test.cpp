// Launching through the shell seam, the rotation and saved form of the run
// records, and the two path routines, over real files in a temporary folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "launching/launching.h"
#include "launcher/store/tests/store_fakes.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"

namespace {

using namespace vr;
using namespace vr::launching;

// Writes a one-byte file through the runtime's atomic write; a failed ASSERT here returns from
// this helper only, so the calling test goes on with the file missing.
void WriteFile(const std::wstring& path) { ASSERT_TRUE(rt::WriteFileAtomic(path, "x")); }

using vtest::FakeLog;

// Stands in for the run-records bar: counts each hand-over and keeps the three slot names in slot
// order. It destroys every non-null icon handle from the record before calling HandedOver, so the
// tests leak no icon handles.
class FakeBar : public RunRecordsSink {
public:
    int calls = 0;
    std::vector<std::wstring> names;
    void ShowRunRecords(RunRecords& r) override {
        ++calls;
        THXLPFS rec = r.Record();
        names = {rec.Fname_1, rec.Fname_2, rec.Fname_3};
        for (HICON i : {rec.I1, rec.I2, rec.I3})
            if (i) DestroyIcon(i);
        r.HandedOver();
    }
};

// Icon source for the records: returns a fresh copy of the stock application icon for any path, so
// every slot gets its own handle that can be destroyed.
HICON TestIcon(const std::wstring&) { return CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)); }

class LaunchingTest : public testing::Test {
protected:
    // Arms the shell seam, whose recorded Calls() the tests compare. It builds a temporary folder
    // holding app.exe under a folder with a blank in its name, two browsers and an icon file;
    // enabledHX is on so that launches rotate the run records.
    void SetUp() override {
        rt::ShellSeam::Arm();
        folder_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-launch"));
        app_ = folder_ + L"sub dir\\app.exe";
        ASSERT_TRUE(rt::ForceDirectories(folder_ + L"sub dir"));
        WriteFile(app_);
        WriteFile(folder_ + L"browser.exe");
        WriteFile(folder_ + L"default.exe");
        WriteFile(folder_ + L"icon.ico");
        settings_.defaultBrowser = folder_ + L"default.exe";
        settings_.enabledHX = true;
    }
    void TearDown() override {
        // The seam is disarmed before the folder and its files are removed.
        rt::ShellSeam::Disarm();
        rt::RemoveTree(folder_);
    }
    // Fields go in the order name, path, argument, icon file; for a web row the argument is its
    // browser.
    TCutData Row(const std::wstring& name, const std::wstring& path, const std::wstring& arg = L"",
                 const std::wstring& icon = L"") {
        return TCutData{name, path, arg, icon};
    }

    std::wstring folder_, app_;
    FakeLog log_;
    FakeBar bar_;
    LaunchSettings settings_;
};

TEST_F(LaunchingTest, EachKindOfPathOpensItsWay) {
    Launcher l(&log_, &bar_, TestIcon);
    struct Case {
        TCutData row;
        int show;
        std::vector<rt::ShellCall> expected;
    };
    std::wstring url = L"http://example.com/a b";
    const Case cases[] = {
        // A file: its arguments and its own folder; blanks around the value go.
        {Row(L"a", L"  " + app_ + L" ", L"-x \"y\""), SW_SHOW,
         {{L"open", app_, L"-x \"y\"", folder_ + L"sub dir\\", SW_SHOW}}},
        // Web: the item's browser, else the default browser; the address in quotes.
        {Row(L"b", url, folder_ + L"browser.exe"), SW_SHOWMAXIMIZED,
         {{L"open", folder_ + L"browser.exe", L"\"" + url + L"\"", L"", SW_SHOWMAXIMIZED}}},
        {Row(L"c", L"https://x/ HTTP://y", folder_ + L"nothere.exe"), SW_SHOW,
         {{L"open", folder_ + L"default.exe", L"\"https://x/ HTTP://y\"", L"", SW_SHOW}}},
        // A folder goes to explorer.
        {Row(L"d", folder_ + L"sub dir"), SW_MINIMIZE,
         {{L"open", L"explorer.exe", L"\"" + folder_ + L"sub dir\"", L"", SW_MINIMIZE}}},
        // Nothing there, or an https address that is no web item by the test.
        {Row(L"e", folder_ + L"nothere.exe"), SW_SHOW, {}},
        {Row(L"f", L"https://example.com/"), SW_SHOW, {}},
    };
    for (const Case& c : cases) {
        // Disarming and arming again clears the recorded calls, so each case is checked against
        // its own launches only.
        rt::ShellSeam::Disarm();
        rt::ShellSeam::Arm();
        l.LaunchItem(&c.row, L"", L"", c.show, settings_);
        auto calls = rt::ShellSeam::Calls();
        ASSERT_EQ(calls.size(), c.expected.size()) << rt::ToUtf8(c.row.Name);
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].verb, c.expected[i].verb);
            EXPECT_EQ(calls[i].file, c.expected[i].file);
            EXPECT_EQ(calls[i].parameters, c.expected[i].parameters);
            EXPECT_EQ(calls[i].directory, c.expected[i].directory);
            EXPECT_EQ(calls[i].show, c.expected[i].show);
            EXPECT_EQ(calls[i].owner, nullptr);
        }
    }
    // Every launch is logged, also when nothing started.
    ASSERT_EQ(log_.rows.size(), 6u);
    // A log row reads the prefix, the trimmed path, a blank and the arguments; case e at index 4
    // shows the blank kept when there are no arguments.
    EXPECT_EQ(log_.Lines()[0], L";执行启动项目|" + app_ + L" -x \"y\"");
    EXPECT_EQ(log_.Lines()[4], L";执行启动项目|" + folder_ + L"nothere.exe ");
}

TEST_F(LaunchingTest, WebItemWithoutAnyBrowserStartsNothingButIsLoggedAndRotated) {
    // Neither the row's browser nor this default browser exists, yet the row is logged, takes slot
    // 0 and is handed to the bar once, while RunSelected reports false.
    settings_.defaultBrowser = folder_ + L"nothere.exe";
    Launcher l(&log_, &bar_, TestIcon);
    TCutData row = Row(L"站", L"http://example.com/");
    EXPECT_FALSE(l.RunSelected(1, {row}, SW_SHOW, settings_));
    EXPECT_TRUE(rt::ShellSeam::Calls().empty());
    EXPECT_EQ(log_.rows.size(), 1u);
    EXPECT_EQ(l.Records().Slot(0).name, L"站");
    EXPECT_EQ(bar_.calls, 1);
}

TEST_F(LaunchingTest, LaunchWithoutRowLeavesTheRecordsAlone) {
    Launcher l(&log_, &bar_, TestIcon);
    // A launch given a path and no row trims nothing and never touches the records.
    l.LaunchItem(nullptr, L" " + app_, L".....", SW_SHOW, settings_);
    auto calls = rt::ShellSeam::Calls();
    // Without a row the path is taken as given: with its blank it is no file.
    EXPECT_TRUE(calls.empty());
    // The path without the blank opens, with the arguments passed through unchanged.
    l.LaunchItem(nullptr, app_, L".....", SW_SHOW, settings_);
    calls = rt::ShellSeam::Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].parameters, L".....");
    EXPECT_EQ(l.Records().Slot(0).name, L"");
}

TEST_F(LaunchingTest, ThreeRowsInOneGoRotateAndTheBarIsCalledOnce) {
    Launcher l(&log_, &bar_, TestIcon);
    // Newest first: after A, B and C in one call the slots read C, B, A, and the bar gets the
    // records a single time.
    std::vector<TCutData> abc = {Row(L"A", app_), Row(L"B", app_), Row(L"C", app_)};
    settings_.executeAutoHide = true;
    EXPECT_TRUE(l.RunSelected(3, abc, SW_SHOW, settings_));
    EXPECT_EQ(rt::ShellSeam::Calls().size(), 3u);
    EXPECT_EQ(bar_.calls, 1);
    EXPECT_EQ(bar_.names, (std::vector<std::wstring>{L"C", L"B", L"A"}));

    // A again: it holds a slot, nothing moves and the bar is not called.
    EXPECT_TRUE(l.RunSelected(3, {abc[0]}, SW_SHOW, settings_));
    EXPECT_FALSE(l.Records().Changed());
    EXPECT_EQ(bar_.calls, 1);
    EXPECT_EQ(l.Records().Slot(0).name, L"C");

    // D, then C as the last row (C still holds a slot): the flag is the
    // last row's, so the bar is not called although D moved the slots.
    EXPECT_TRUE(l.RunSelected(3, {Row(L"D", app_), abc[2]}, SW_SHOW, settings_));
    EXPECT_EQ(bar_.calls, 1);
    // D enters at the front and A, the oldest, drops out, so C, B, A becomes D, C, B; C, already
    // present, leaves them so.
    EXPECT_EQ(l.Records().Slot(0).name, L"D");
    EXPECT_EQ(l.Records().Slot(2).name, L"B");
}

TEST_F(LaunchingTest, EmptyViewDoesNothingAndNoSelectionStillToggles) {
    Launcher l(&log_, &bar_, TestIcon);
    settings_.executeAutoHide = true;
    // A view count of 0 launches and logs nothing; with count 5 and no selection the result
    // follows executeAutoHide and the bar is not called.
    EXPECT_FALSE(l.RunSelected(0, {Row(L"A", app_)}, SW_SHOW, settings_));
    EXPECT_TRUE(rt::ShellSeam::Calls().empty());
    EXPECT_TRUE(log_.rows.empty());
    EXPECT_TRUE(l.RunSelected(5, {}, SW_SHOW, settings_));
    EXPECT_EQ(bar_.calls, 0);
    settings_.executeAutoHide = false;
    EXPECT_FALSE(l.RunSelected(5, {}, SW_SHOW, settings_));
}

TEST_F(LaunchingTest, RecordsStayWhenTheBarIsOff) {
    Launcher l(&log_, &bar_, TestIcon);
    settings_.enabledHX = false;
    // With enabledHX off the launch leaves slot 0 empty and the bar uncalled.
    l.RunSelected(1, {Row(L"A", app_)}, SW_SHOW, settings_);
    EXPECT_EQ(l.Records().Slot(0).name, L"");
    EXPECT_EQ(bar_.calls, 0);
}

TEST_F(LaunchingTest, WebSlotTakesTheDefaultBrowserAndIsSavedWithoutIcon) {
    RunRecords r(TestIcon);
    std::wstring browser = folder_ + L"browser.exe", def = folder_ + L"default.exe";
    // The row names browser.exe, yet the slot takes the default browser passed to Update and drops
    // the icon file; its saved form is name|path|browser| with an empty fourth field.
    r.Update(Row(L"站", L"http://example.com/", browser, folder_ + L"icon.ico"), def);
    EXPECT_EQ(r.Slot(0).argument, def);
    EXPECT_EQ(r.Slot(0).iconFile, L"");
    EXPECT_NE(r.Slot(0).icon, nullptr);
    EXPECT_EQ(r.SavedValue(0), L"站|http://example.com/|" + def + L"|");

    // An application slot keeps its icon file; moving down drops its handle.
    r.Update(Row(L"app", app_, L"", folder_ + L"icon.ico"), def);
    EXPECT_EQ(r.Slot(0).iconFile, folder_ + L"icon.ico");
    EXPECT_NE(r.Slot(0).icon, nullptr);
    EXPECT_EQ(r.Slot(1).name, L"站");
    EXPECT_NE(r.Slot(1).icon, nullptr);  // a web slot gets its browser's icon again
    // The third update pushes app to slot 1, where its icon handle goes but its icon file stays;
    // app2 has no icon file, so slot 0 has no handle.
    r.Update(Row(L"app2", app_), def);
    EXPECT_EQ(r.Slot(1).name, L"app");
    EXPECT_EQ(r.Slot(1).icon, nullptr);
    EXPECT_EQ(r.Slot(1).iconFile, folder_ + L"icon.ico");
    EXPECT_EQ(r.Slot(0).icon, nullptr);  // no icon file
}

TEST_F(LaunchingTest, SavedFormRoundTrips) {
    RunRecords r(TestIcon);
    std::wstring def = folder_ + L"default.exe";
    // Rows go in oldest first, so slot 0 is app; index 2 still saves empty although three rows
    // went in, and the first row's path does not exist.
    r.Update(Row(L"gone", folder_ + L"nothere.exe"), def);
    r.Update(Row(L"dir", folder_ + L"sub dir"), def);
    r.Update(Row(L"app", app_, L"", folder_ + L"icon.ico"), def);
    EXPECT_EQ(r.SavedValue(0), L"app|" + app_ + L"||" + folder_ + L"icon.ico");
    EXPECT_EQ(r.SavedValue(1), L"dir|" + folder_ + L"sub dir||");
    EXPECT_EQ(r.SavedValue(2), L"");

    rt::IniStore config;
    config.WriteString(L"Settings", L"HXFnameInfo3", L"old|C:\\old.exe||");
    // Save writes the non-empty values to HXFnameInfo1 and HXFnameInfo2; the empty third value
    // leaves the stored key untouched.
    r.Save(config);
    EXPECT_EQ(config.ReadString(L"Settings", L"HXFnameInfo1", L""), r.SavedValue(0));
    EXPECT_EQ(config.ReadString(L"Settings", L"HXFnameInfo2", L""), r.SavedValue(1));
    EXPECT_EQ(config.ReadString(L"Settings", L"HXFnameInfo3", L""), L"old|C:\\old.exe||");

    // Read back: fields by position; a value of two fields has no argument.
    config.WriteString(L"Settings", L"HXFnameInfo3", L"two|" + app_);
    RunRecords back(TestIcon);
    // Load reads the values back with the default browser; every slot, also the one without an
    // icon file, comes back with an icon handle.
    back.Load(config, def);
    EXPECT_EQ(back.Slot(0).name, L"app");
    EXPECT_EQ(back.Slot(0).argument, L"");
    EXPECT_EQ(back.Slot(0).iconFile, folder_ + L"icon.ico");
    EXPECT_EQ(back.Slot(1).path, folder_ + L"sub dir");
    EXPECT_EQ(back.Slot(2).name, L"two");
    EXPECT_EQ(back.Slot(2).argument, L"");
    EXPECT_EQ(back.Slot(2).iconFile, L"");
    for (int i = 0; i < 3; ++i) EXPECT_NE(back.Slot(i).icon, nullptr);
}

TEST_F(LaunchingTest, PathKinds) {
    // Kinds follow the last extension only, compared without regard to case: readme.lnk.txt is a
    // plain file and a.LnK a shortcut; an empty or absent path is missing.
    WriteFile(folder_ + L"readme.lnk.txt");
    WriteFile(folder_ + L"a.LnK");
    WriteFile(folder_ + L"b.url");
    EXPECT_EQ(GetPathKind(folder_ + L"readme.lnk.txt"), kPathFile);
    EXPECT_EQ(GetPathKind(folder_ + L"a.LnK"), kPathLnk);
    EXPECT_EQ(GetPathKind(folder_ + L"b.url"), kPathUrl);
    EXPECT_EQ(GetPathKind(folder_ + L"sub dir"), kPathFolder);
    EXPECT_EQ(GetPathKind(folder_ + L"nothere"), kPathMissing);
    EXPECT_EQ(GetPathKind(L""), kPathMissing);
}

TEST(LaunchingRules, RemoveFileExt) {
    // Only the last extension goes, and a dot in a folder name counts as no extension.
    EXPECT_EQ(RemoveFileExt(L"C:\\a\\b.txt"), L"C:\\a\\b");
    EXPECT_EQ(RemoveFileExt(L"C:\\a.b\\c"), L"C:\\a.b\\c");
    EXPECT_EQ(RemoveFileExt(L"x.tar.gz"), L"x.tar");
    EXPECT_EQ(RemoveFileExt(L"noext"), L"noext");
}

}  // namespace
