// The view options' rules: reading the View section, the menu clicks and
// the ribbon's roll-up, against the keys they leave in Config.ini.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "launcher/viewoptions/view_options.h"
#include "runtime/text.h"

namespace {

using namespace vr::view;

// Builds a store from the given text; the empty string gives no View section, so every key read
// afterwards takes its default.
rt::IniStore Config(const wchar_t* view) {
    rt::IniStore ini;
    ini.SetText(view);
    return ini;
}

// The View keys as "Key=value" lines in a fixed order, for comparison.
std::wstring ViewKeys(const rt::IniStore& ini) {
    std::wstring out;
    // Only keys present in the store are listed, each as Key=value followed by a semicolon, so an
    // empty result means no View key was stored or written.
    for (const wchar_t* k : {L"StatusBar", L"Search", L"HeaderControl", L"RollupButton", L"TrayButton", L"Left",
                             L"Top", L"LargeIcon", L"SmallIcon", L"Report", L"RibbonRollup"})
        if (ini.ValueExists(L"View", k)) out += std::wstring(k) + L"=" + ini.ReadString(L"View", k, L"") + L";";
    return out;
}

TEST(ViewOptionsTest, MenuTableOfEntries) {
    struct Want {
        int tag;
        const wchar_t *name, *caption, *key;
        Group group;
    };
    // The expected table follows menu order, not tag order: the style and arrangement entries (6
    // to 10) come before the window-button entries 4 and 5, and the details caption keeps its
    // leading space.
    const Want want[] = {
        {1, L"ViewStatusBar1", L"状态栏", L"StatusBar", Group::None},
        {2, L"ViewSearch1", L"搜索", L"Search", Group::None},
        {3, L"ViewHeaderControl1", L"快速栏", L"HeaderControl", Group::None},
        {6, L"ViewLIcon1", L"大图标", L"LargeIcon", Group::ListStyle},
        {7, L"ViewSIcon1", L"小图标", L"SmallIcon", Group::ListStyle},
        {8, L"ViewReport1", L" 详细信息", L"Report", Group::ListStyle},
        {9, L"ViewLeft1", L"从左到右", L"Left", Group::Arrangement},
        {10, L"ViewTop1", L"从上倒下", L"Top", Group::Arrangement},
        {4, L"ViewROLLUPBUTTON1", L"卷起|还原", L"RollupButton", Group::WindowButtons},
        {5, L"ViewTaryButton1", L"最小化到托盘", L"TrayButton", Group::WindowButtons},
    };
    // Checking the size first keeps the indexed loop below inside the table.
    ASSERT_EQ(Entries().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const Entry& e = Entries()[i];
        EXPECT_EQ(e.tag, want[i].tag);
        EXPECT_STREQ(e.name, want[i].name);
        EXPECT_STREQ(e.caption, want[i].caption);
        EXPECT_STREQ(e.key->name, want[i].key);
        EXPECT_STREQ(e.key->section, L"View");
        EXPECT_EQ(e.group, want[i].group);
    }
    EXPECT_STREQ(GroupCaption(Group::ListStyle), L"视图列表样式");
    EXPECT_STREQ(GroupCaption(Group::Arrangement), L"视图列表排列");
    EXPECT_STREQ(GroupCaption(Group::WindowButtons), L"窗口按钮");
}

TEST(ViewOptionsTest, StoredOptionsAndTheirDefaults) {
    struct Case {
        const char* name;
        const wchar_t* file;
        // Indexed by entry number like Applied::visible; slot 0 is never compared.
        bool visible[6];
        bool alignLeft;
        bool styleSet;
        Style style;
        int ribbon;
        bool rolledUp;
        std::vector<int> checked;
    };
    // With no section the defaults come out as every bar and button visible, large icons and Top
    // checked, and ribbon image 19 with the ribbon open.
    const Case cases[] = {
        {"no View section", L"", {false, true, true, true, true, true}, false, true, Style::Icon, 19, false,
         {1, 2, 3, 4, 5, 6, 10}},
        {"bars hidden, list, left, rolled up",
         L"[View]\r\nStatusBar=0\r\nSearch=0\r\nHeaderControl=0\r\nTrayButton=0\r\nLeft=1\r\nTop=0\r\n"
         L"LargeIcon=0\r\nSmallIcon=1\r\nRibbonRollup=18\r\n",
         {false, false, false, false, true, false}, true, true, Style::List, 18, true, {4, 7, 9}},
        {"edited: two styles and both arrangements true; the last applied wins",
         L"[View]\r\nLeft=1\r\nTop=1\r\nLargeIcon=0\r\nSmallIcon=1\r\nReport=1\r\n",
         {false, true, true, true, true, true}, false, true, Style::Report, 19, false, {1, 2, 3, 4, 5, 7, 8, 9, 10}},
        {"edited: no style and no arrangement leave the design state",
         L"[View]\r\nLeft=0\r\nTop=0\r\nLargeIcon=0\r\nRibbonRollup=7\r\n",
         {false, true, true, true, true, true}, false, false, Style::Icon, 7, false, {1, 2, 3, 4, 5}},
    };
    // In the third case Left and Top are both true, so alignLeft is false, and SmallIcon and
    // Report are both true, so Report is applied while both stay checked; in the fourth no style
    // is true, so styleSet is false, and the stored image 7 is kept without rolling up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewOptions o;
        Applied a = o.Load(Config(c.file));
        // Only tags 1 to 5 carry a visibility.
        for (int tag = 1; tag <= 5; ++tag) EXPECT_EQ(a.visible[tag], c.visible[tag]) << tag;
        EXPECT_EQ(a.alignLeft, c.alignLeft);
        EXPECT_EQ(a.styleSet, c.styleSet);
        // Without a stored style the style field means nothing, so it is compared only when set.
        if (c.styleSet) EXPECT_EQ(a.style, c.style);
        EXPECT_EQ(a.ribbonImage, c.ribbon);
        EXPECT_EQ(a.ribbonRolledUp, c.rolledUp);
        std::vector<int> checked;
        // The checks are read back from ViewOptions, not Applied, so stored values that lost in
        // Applied still show as checked.
        for (int tag = 1; tag <= 10; ++tag)
            if (o.Checked(tag)) checked.push_back(tag);
        EXPECT_EQ(checked, c.checked);
    }
}

TEST(ViewOptionsTest, ClicksChangeTheViewAndTheKeys) {
    struct Case {
        const char* name;
        const wchar_t* file;
        std::vector<int> clicks;
        Change::What what;  // of the last click
        std::vector<int> checkedAfter;
        const wchar_t* keysAfter;
    };
    using W = Change::What;
    // In the tray case the second click writes TrayButton=1 over the first's 0; a click on a
    // checked style or arrangement only re-checks it, so the keys stay as stored and an empty file
    // stays empty.
    const Case cases[] = {
        {"status bar off", L"", {1}, W::Visibility, {2, 3, 4, 5, 6, 10}, L"StatusBar=0;"},
        {"tray button off and on", L"", {5, 5}, W::Visibility, {1, 2, 3, 4, 5, 6, 10}, L"TrayButton=1;"},
        {"details chosen", L"", {8}, W::Style, {1, 2, 3, 4, 5, 8, 10}, L"LargeIcon=0;SmallIcon=0;Report=1;"},
        {"clicking the checked style keeps it and writes nothing",
         L"[View]\r\nLargeIcon=0\r\nSmallIcon=1\r\n", {7}, W::None, {1, 2, 3, 4, 5, 7, 10},
         L"LargeIcon=0;SmallIcon=1;"},
        {"two styles stored: large icons unchecks both and writes all three",
         L"[View]\r\nLargeIcon=0\r\nSmallIcon=1\r\nReport=1\r\n", {6}, W::Style, {1, 2, 3, 4, 5, 6, 10},
         L"LargeIcon=1;SmallIcon=0;Report=0;"},
        {"two styles stored: clicking a checked one keeps both",
         L"[View]\r\nLargeIcon=0\r\nSmallIcon=1\r\nReport=1\r\n", {8}, W::None, {1, 2, 3, 4, 5, 7, 8, 10},
         L"LargeIcon=0;SmallIcon=1;Report=1;"},
        {"left chosen", L"", {9}, W::Arrangement, {1, 2, 3, 4, 5, 6, 9}, L"Left=1;Top=0;"},
        {"clicking the checked arrangement keeps it", L"", {10}, W::None, {1, 2, 3, 4, 5, 6, 10}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::IniStore ini = Config(c.file);
        ViewOptions o;
        o.Load(ini);
        Change last;
        // Each click writes into the same store that Load read, so later clicks see earlier keys;
        // only the last Change is compared.
        for (int tag : c.clicks) last = o.Click(tag, ini);
        EXPECT_EQ(last.what, c.what);
        std::vector<int> checked;
        for (int tag = 1; tag <= 10; ++tag)
            if (o.Checked(tag)) checked.push_back(tag);
        EXPECT_EQ(checked, c.checkedAfter);
        EXPECT_EQ(ViewKeys(ini), c.keysAfter);
    }
}

// The image-list size follows the style and is used again by a change of
// arrangement.
TEST(ViewOptionsTest, ImageListSizeFollowsTheStyle) {
    // From the defaults (large icons and Top checked): details gives size 1, then Left reuses that
    // 1, large icons sets 0, Top reuses 0, and small icons yields the list style.
    rt::IniStore ini;
    ViewOptions o;
    o.Load(ini);
    EXPECT_EQ(o.Click(kReport, ini).imageListSize, 1);
    EXPECT_EQ(o.Click(kLeft, ini).imageListSize, 1);
    Change c = o.Click(kLargeIcon, ini);
    EXPECT_EQ(c.style, Style::Icon);
    EXPECT_EQ(c.imageListSize, 0);
    EXPECT_EQ(o.Click(kTop, ini).imageListSize, 0);
    EXPECT_EQ(o.Click(kSmallIcon, ini).style, Style::List);
}

TEST(ViewOptionsTest, RibbonButtonRollsUpAndDown) {
    struct Case {
        const wchar_t* file;
        bool rolledUp;
        int stored;
    };
    // An empty file starts at image 19 and rolls up to 18; 18 rolls down to 19; any other image,
    // such as 5, also rolls down to 19.
    for (const Case& c : {Case{L"", true, 18}, Case{L"[View]\r\nRibbonRollup=18\r\n", false, 19},
                          Case{L"[View]\r\nRibbonRollup=5\r\n", false, 19}}) {
        rt::IniStore ini = Config(c.file);
        ViewOptions o;
        o.Load(ini);
        EXPECT_EQ(o.ClickRibbonButton(ini), c.rolledUp) << rt::ToUtf8(c.file);
        EXPECT_EQ(o.RibbonImage(), c.stored);
        // The fallback 0 matches neither image, so this passes only if the click wrote the key.
        EXPECT_EQ(ini.ReadInteger(L"View", L"RibbonRollup", 0), c.stored);
    }
}

}  // namespace
