/*
 * Checks the shown-list editor against a real Config.ini in a temporary folder and an in-memory
 * item store with three category sections. Each test writes the file, loads a ConfigStore from it
 * that records its warnings, builds an editor on both, and then compares the editor's rows, the
 * store's list and the keys read back from disk. Together they fix when the file is written: a
 * removal at once, a new order only at WriteBack.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/settings/config_ini.h"
#include "launcher/showlists/show_lists.h"
#include "launcher_files.h"
#include "runtime/paths.h"
#include "runtime/text.h"

using namespace vr::showlists;

namespace {

class ShowListsTest : public testing::Test {
protected:
    // The item store: Web's 常用软件 holds 软件, an Application key, so the later section's label wins
    // for that name.
    void SetUp() override {
        lists_.SetText(
            L"[Application]\r\n软件=软件\r\n工具=工具\r\n[Web]\r\n常用软件=常用软件\r\n网站=网站\r\n"
            L"[Directory]\r\n文件夹=文件夹\r\n");
    }

    // Config.ini on disk with the given ShowList keys, then loaded.
    void WriteConfig(const std::vector<std::wstring>& keys) {
        // Other sections around ShowList let tests check that writes keep them; each key equals
        // its value.
        std::wstring text = L"[Settings]\r\nDbClick=1\r\n[ShowList]\r\n";
        for (auto& k : keys) text += k + L"=" + k + L"\r\n";
        text += L"[Hotkey]\r\nRunfile=0\r\n";
        // A failing ASSERT here returns from this helper only, leaving config_ as it was.
        ASSERT_TRUE(vtest::WriteAnsiFile(File(), text));
        config_ = std::make_unique<vr::ConfigStore>(File());
        // Collects each warning text the store reports, for the count checked in the last test.
        config_->SetWarnings([this](const std::wstring& t) { said_.push_back(t); });
    }
    std::wstring File() const { return dir_ + L"Config.ini"; }
    // The keys of ShowList as the file on disk holds them.
    std::vector<std::wstring> OnDisk() const {
        rt::IniStore back(File());
        back.Load();
        // Every key on disk must still equal its value after a write.
        for (auto& k : back.ReadSection(vr::cfg::kShowList))
            EXPECT_EQ(back.ReadString(vr::cfg::kShowList, k, L""), k) << "key and value differ";
        return back.ReadSection(vr::cfg::kShowList);
    }
    std::vector<std::wstring> RowNames(const ShowListEditor& e) const {
        std::vector<std::wstring> n;
        for (auto& r : e.Rows()) n.push_back(r.name);
        return n;
    }

    vtest::LauncherFolder folder_{L"vt-showlist-"};
    const std::wstring dir_ = folder_.path;
    rt::IniStore lists_;
    std::unique_ptr<vr::ConfigStore> config_;
    std::vector<std::wstring> said_;
};

using Names = std::vector<std::wstring>;

}  // namespace

TEST_F(ShowListsTest, ShortLabelIsThatOfTheLastSectionWithAKeyHoldingTheName) {
    struct Case {
        const wchar_t* name;
        const wchar_t* label;
    } cases[] = {
        {L"工具", L"应用"},
        {L"网站", L"网页"},
        {L"文件夹", L"目录"},
        {L"软件", L"网页"},  // part of the web list 常用软件: the later section wins
        {L"不在了", L""},
    };
    // Names are printed in UTF-8 on failure.
    for (const auto& c : cases) EXPECT_EQ(GetListShortLabel(lists_, c.name), c.label) << rt::ToUtf8(c.name);
}

TEST_F(ShowListsTest, RowsFollowTheStoredOrderWithTheirLabels) {
    WriteConfig({L"网站", L"工具", L"不在了", L"文件夹"});
    ShowListEditor e(*config_, lists_);
    e.Load();
    ASSERT_EQ(e.Rows().size(), 4u);
    EXPECT_EQ(RowNames(e), (Names{L"网站", L"工具", L"不在了", L"文件夹"}));
    EXPECT_EQ(e.Rows()[0].label, L"网页");
    EXPECT_EQ(e.Rows()[1].label, L"应用");
    // A name found in no section still gets a row, with an empty label.
    EXPECT_EQ(e.Rows()[2].label, L"");
    EXPECT_EQ(e.Rows()[3].label, L"目录");
    EXPECT_FALSE(e.OrderChanged());
}

TEST_F(ShowListsTest, MovesAreWrittenBackAtTheClosingOnly) {
    WriteConfig({L"甲", L"乙", L"丙"});
    ShowListEditor e(*config_, lists_);
    e.Load();
    // A first row up, a last row down and an index below zero: each returns -1 and marks nothing.
    EXPECT_EQ(e.MoveUp(0), -1);
    EXPECT_EQ(e.MoveDown(2), -1);
    EXPECT_EQ(e.MoveDown(-1), -1);
    EXPECT_FALSE(e.OrderChanged()) << "a move that cannot happen marked the order";
    // With 甲 乙 丙, MoveDown(0) swaps rows 0 and 1 and returns 1.
    EXPECT_EQ(e.MoveDown(0), 1);  // 乙 甲 丙
    EXPECT_EQ(e.MoveUp(2), 1);    // 乙 丙 甲
    EXPECT_TRUE(e.OrderChanged());
    EXPECT_EQ(RowNames(e), (Names{L"乙", L"丙", L"甲"}));
    EXPECT_EQ(OnDisk(), (Names{L"甲", L"乙", L"丙"})) << "a move wrote the file before the closing";

    ASSERT_TRUE(e.WriteBack());
    EXPECT_FALSE(e.OrderChanged());
    EXPECT_EQ(OnDisk(), (Names{L"乙", L"丙", L"甲"}));
    // The other sections are kept.
    rt::IniStore back(File());
    back.Load();
    EXPECT_EQ(back.ReadString(L"Settings", L"DbClick", L""), L"1");
    EXPECT_EQ(back.ReadString(L"Hotkey", L"Runfile", L""), L"0");
    // Reopened, the editor shows the new order.
    vr::ConfigStore reopened(File());
    ShowListEditor again(reopened, lists_);
    again.Load();
    EXPECT_EQ(RowNames(again), (Names{L"乙", L"丙", L"甲"}));
}

TEST_F(ShowListsTest, RemovingWritesAtOnceAndKeepsTheStoredOrder) {
    WriteConfig({L"甲", L"乙", L"丙", L"丁"});
    ShowListEditor e(*config_, lists_);
    e.Load();
    // Index 4 is past the last of four rows.
    EXPECT_FALSE(e.Remove(4));
    ASSERT_TRUE(e.Remove(1));
    EXPECT_EQ(OnDisk(), (Names{L"甲", L"丙", L"丁"}));
    EXPECT_EQ(RowNames(e), (Names{L"甲", L"丙", L"丁"}));
    // A removal is written at once and does not mark the order.
    EXPECT_FALSE(e.OrderChanged());
    // Without a move the closing writes nothing: a key added meanwhile by
    // the main window stays.
    ASSERT_TRUE(config_->AddShownList(L"戊"));
    ASSERT_TRUE(e.WriteBack());
    EXPECT_EQ(OnDisk(), (Names{L"甲", L"丙", L"丁", L"戊"}));
}

TEST_F(ShowListsTest, MovingThenRemovingEveryRowLeavesNoShownList) {
    WriteConfig({L"甲", L"乙"});
    ShowListEditor e(*config_, lists_);
    e.Load();
    // The move marks the order, so the later WriteBack writes the now empty ShowList while
    // Settings stays.
    ASSERT_EQ(e.MoveDown(0), 1);
    ASSERT_TRUE(e.Remove(0));
    ASSERT_TRUE(e.Remove(0));
    EXPECT_TRUE(e.Rows().empty());
    ASSERT_TRUE(e.WriteBack());
    EXPECT_TRUE(OnDisk().empty());
    rt::IniStore back(File());
    back.Load();
    EXPECT_EQ(back.ReadString(L"Settings", L"DbClick", L""), L"1");
}

// A removal or a new order the file refuses leaves the rows and the settings
// in memory as the file holds them, and is said once.
TEST_F(ShowListsTest, AFailedWriteLeavesRowsAndMemoryAsTheFile) {
    WriteConfig({L"甲", L"乙", L"丙"});
    ShowListEditor e(*config_, lists_);
    e.Load();
    // A read-only file makes each write fail; the store then keeps its memory as the file holds
    // it.
    ASSERT_TRUE(SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(e.Remove(1));
    EXPECT_EQ(RowNames(e), (Names{L"甲", L"乙", L"丙"}));
    EXPECT_EQ(config_->ShownLists(), (Names{L"甲", L"乙", L"丙"}));
    ASSERT_EQ(e.MoveDown(0), 1);
    EXPECT_FALSE(e.WriteBack());
    EXPECT_EQ(config_->ShownLists(), (Names{L"甲", L"乙", L"丙"}));
    SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(OnDisk(), (Names{L"甲", L"乙", L"丙"}));
    // One warning for the failed removal and one for the failed WriteBack.
    EXPECT_EQ(said_, (Names(2, vr::ConfigStore::WriteFailedText(File()))));
}
