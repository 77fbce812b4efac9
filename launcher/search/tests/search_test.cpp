// Search over the item store: matching, scope, order, which hits show and
// their icons.
#include "search/search.h"

#include "runtime/text.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using vr::search::Hit;

class FakeFiles : public vr::pages::FileTests {
public:
    std::set<std::wstring> files, folders;
    bool FileExists(const std::wstring& p) override { return files.count(p) > 0; }
    bool DirectoryExists(const std::wstring& p) override { return folders.count(p) > 0; }
    bool VolumeAnswers(const std::wstring&) override { return true; }
};

rt::IniStore Store(const std::wstring& text) {
    rt::IniStore ini;
    ini.SetText(text);
    return ini;
}

std::vector<std::wstring> Names(const std::vector<Hit>& hits) {
    std::vector<std::wstring> r;
    for (const Hit& h : hits) r.push_back(h.list + L"/" + h.item.Name);
    return r;
}

TEST(SearchMatch, CaseFoldingTouchesOnlyLatinLetters) {
    struct Case {
        const wchar_t *name, *text;
        bool matchCase, found;
    } cases[] = {
        {L"Notepad", L"pad", false, true},      {L"NOTEPAD", L"pad", false, true},
        {L"NOTEPAD", L"pad", true, false},      {L"NotePad", L"tep", true, false},
        {L"记事本Pro", L"PRO", false, true},     {L"记事本", L"事", true, true},
        {L"ÄRGER", L"ä", false, false},         {L"Ωmega", L"ω", false, false},
        {L"abc", L"abcd", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vr::search::NameMatches(c.name, c.text, c.matchCase), c.found) << c.name << " / " << c.text;
}

class SearchTest : public testing::Test {
protected:
    void SetUp() override {
        files_.files = {L"C:\\a\\notepad.exe", L"C:\\a\\pad2.exe", L"C:\\i\\pad.ico", L"C:\\b\\browser.exe"};
        files_.folders = {L"C:\\docs\\pads"};
        ini_ = Store(
            L"[Application]\r\n工具=\r\nI-工具=C:\\x.ico\r\n办公=\r\n"
            L"[Web]\r\n站点=\r\n更多=\r\n"
            L"[Directory]\r\n目录=\r\nN-目录=注释\r\n"
            L"[工具]\r\nNotepad=C:\\a\\notepad.exe\r\nA-Notepad=-x\r\nI-Notepad=C:\\i\\pad.ico\r\n"
            L"GonePad=C:\\gone\\pad.exe\r\nWI-PAD=C:\\a\\pad2.exe\r\nDATA-Pad=C:\\a\\pad2.exe\r\n"
            L"[办公]\r\nPad2=C:\\a\\pad2.exe\r\nNotepad=C:\\a\\notepad.exe\r\n"
            L"[站点]\r\nPadSite=http://pad.example/\r\nA-PadSite=C:\\b\\browser.exe\r\nPadSecure=HTTPS://s.example/\r\n"
            L"[更多]\r\nmorePAD=Http://m.example/\r\n"
            L"[目录]\r\nPads=C:\\docs\\pads\r\n");
    }
    FakeFiles files_;
    rt::IniStore ini_;
};

TEST_F(SearchTest, AllCategoriesInOrderOfCategoryListAndItem) {
    auto hits = vr::search::SearchItems(ini_, L"pad", false, 0, files_);
    // Missing files, https values (no "HTTP://") and names holding "I-" or
    // "A-" are never found; an item in two lists is found in each.
    std::vector<std::wstring> want = {L"工具/Notepad", L"办公/Pad2", L"办公/Notepad",
                                      L"站点/PadSite", L"更多/morePAD", L"目录/Pads"};
    EXPECT_EQ(Names(hits), want);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].item, (vr::TCutData{L"Notepad", L"C:\\a\\notepad.exe", L"-x", L"C:\\i\\pad.ico"}));
    EXPECT_EQ(hits[3].item.Argument, L"C:\\b\\browser.exe");
}

TEST_F(SearchTest, ScopeAndCaseFlag) {
    EXPECT_EQ(Names(vr::search::SearchItems(ini_, L"pad", false, 2, files_)),
              (std::vector<std::wstring>{L"站点/PadSite", L"更多/morePAD"}));
    EXPECT_EQ(vr::search::SearchItems(ini_, L"pad", false, 3, files_).size(), 1u);
    EXPECT_EQ(Names(vr::search::SearchItems(ini_, L"Pad", true, 1, files_)), (std::vector<std::wstring>{L"办公/Pad2"}));
    EXPECT_EQ(vr::search::SearchItems(ini_, L"pad", false, 1, files_).size(), 3u);
    EXPECT_TRUE(vr::search::SearchItems(ini_, L"pad", false, 4, files_).empty());
    EXPECT_TRUE(vr::search::SearchItems(ini_, L"pad", false, -1, files_).empty());
    EXPECT_TRUE(vr::search::SearchItems(ini_, L"", false, 0, files_).empty());
    EXPECT_TRUE(vr::search::SearchItems(ini_, L"没有这个", false, 0, files_).empty());
}

// A search in the smallest steps (one piece of work each) over a list of
// more hits than a piece holds: every hit keeps its own argument and icon,
// wherever they stand in the section and in whichever case, the first of a
// repeated key winning; the store changing between steps neither loses nor
// invents hits, nor reads freed lines.
TEST_F(SearchTest, ASearchInStepsKeepsEachHitsCompanionsAcrossPiecesAndChanges) {
    constexpr int kHits = 1300;
    auto name = [](int i) { return L"Big" + std::to_wstring(i); };
    std::wstring big = L"[大]\r\n";
    // Icons before their items, arguments after, every third in lower case
    // with an upper-case copy after it that must lose.
    for (int i = 0; i < kHits; ++i) big += L"I-" + name(i) + L"=" + name(i) + L".ico\r\n";
    for (int i = 0; i < kHits; ++i) big += name(i) + L"=C:\\a\\notepad.exe\r\n";
    for (int i = 0; i < kHits; ++i)
        big += i % 3 ? L"A-" + name(i) + L"=-" + name(i) + L"\r\n"
                     : L"a-" + rt::AsciiLower(name(i)) + L"=-" + name(i) + L"\r\nA-" + name(i) + L"=wrong\r\n";
    rt::IniStore ini = Store(L"[Application]\r\n大=\r\n小=\r\n后=\r\n" + big +
                             L"[小]\r\nBigSmall=C:\\a\\notepad.exe\r\n[后]\r\nBigLater=C:\\a\\notepad.exe\r\n");

    vr::search::SearchRun run(L"big", false, 1);
    std::vector<Hit> hits;
    int steps = 0;
    while (!run.Done()) {
        for (Hit& h : run.Step(ini, files_, [] { return false; })) hits.push_back(std::move(h));
        if (++steps == 2) {
            // The big list is read: changes to it now do not reach this run,
            // and its lines are not read from the store again.
            ini.EraseSection(L"大");
            ini.WriteString(L"Application", L"大", L"");
            // A list not read yet: gone before its turn, it gives nothing.
            ini.EraseSection(L"小");
            // A list not read yet, changed: read as it is at its turn.
            ini.WriteString(L"后", L"BigLaterToo", L"C:\\a\\pad2.exe");
        }
        ASSERT_LT(steps, 100000) << "the search does not end";
    }
    EXPECT_GT(steps, kHits) << "each file test is a piece of work of its own";
    ASSERT_EQ(hits.size(), kHits + 2u);
    EXPECT_EQ(run.Count(), kHits + 2u);
    for (int i = 0; i < kHits; ++i) {
        ASSERT_EQ(hits[i].list, L"大");
        EXPECT_EQ(hits[i].item, (vr::TCutData{name(i), L"C:\\a\\notepad.exe", L"-" + name(i), name(i) + L".ico"})) << i;
    }
    EXPECT_EQ(Names({hits.begin() + kHits, hits.end()}), (std::vector<std::wstring>{L"后/BigLater", L"后/BigLaterToo"}));
}

TEST_F(SearchTest, CountText) {
    EXPECT_EQ(vr::search::CountText(0), L"搜索完毕,共搜索匹配到结果: 0 个.");
    EXPECT_EQ(vr::search::CountText(12), L"搜索完毕,共搜索匹配到结果: 12 个.");
}

}  // namespace
