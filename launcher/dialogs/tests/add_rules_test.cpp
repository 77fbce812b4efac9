/*
 * Unit tests for the add-item rules that need no dialog. They cover picking list names out of a
 * category section, turning a typed address into the stored one, the extension marks of the search
 * page, the file-name filter and the found-count text. The fixture builds a temporary folder of
 * sample files and fake shortcut readers, so FoundFileRow and AppPageFromChoice can be checked
 * against each kind of found or chosen file. It also checks the case where an icon named by a
 * shortcut exists and the case where it is gone.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include "launcher/dialogs/add_rules.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"

using namespace vr;
using namespace vr::dialogs;

namespace {

// "I-A" and "N-A" are companion keys of list A, so they are dropped and the names are {A, B}. The
// selected index counts in the filtered names: B is 1 there, not 3 as in the raw keys.
TEST(ListChoiceTest, CompanionKeysAreSkippedAndTheNamedListIsSelected) {
    ListChoice c = ListChoiceOf({L"A", L"I-A", L"N-A", L"B"}, L"B");
    EXPECT_EQ(c.names, (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(c.selected, 1);
}

// The named list is matched with case: "b" does not pick "B". An empty or unknown name leaves -1,
// which means nothing is selected.
TEST(ListChoiceTest, UnknownOrDifferentlyCasedNameLeavesNoSelection) {
    EXPECT_EQ(ListChoiceOf({L"A", L"B"}, L"Elsewhere").selected, -1);
    EXPECT_EQ(ListChoiceOf({L"A", L"B"}, L"b").selected, -1);
    EXPECT_EQ(ListChoiceOf({L"A", L"B"}, L"").selected, -1);
}

// "XN-Y" and "MI-x" hold a companion text inside the name, not only at its start, so they are left
// out. Naming a list that was left out still gives -1.
TEST(ListChoiceTest, ListWhoseNameHoldsACompanionTextIsNotOffered) {
    ListChoice c = ListChoiceOf({L"XN-Y", L"Keep", L"MI-x"}, L"XN-Y");
    EXPECT_EQ(c.names, (std::vector<std::wstring>{L"Keep"}));
    EXPECT_EQ(c.selected, -1);
}

// A secure address is kept as typed: "http://" in front of it made a
// broken address such as "http://https://secure.example".
TEST(WebAddressTest, SchemeIsAddedUnlessAWebSchemeLeads) {
    struct Case {
        const wchar_t* typed;
        const wchar_t* stored;
    } cases[] = {
        {L"example.com", L"http://example.com"},
        {L"HTTP://Example.com/a", L"HTTP://Example.com/a"},
        {L"hTtP://x", L"hTtP://x"},
        {L"https://secure.example", L"https://secure.example"},
        {L"HTTPS://Secure.example/a", L"HTTPS://Secure.example/a"},
        {L"hTtPs://x", L"hTtPs://x"},
        {L"https:/x", L"http://https:/x"},
        {L" https://x", L"http:// https://x"},
        {L"www.https://x", L"http://www.https://x"},
        {L"ftp://files", L"http://ftp://files"},
        {L"", L"http://"},
    };
    for (const Case& c : cases) EXPECT_EQ(WebAddress(c.typed), c.stored) << c.typed;
}

// Ticking "*.*" clears every mark before it and leaves no extension list, which means no filter.
// Ticking mark 3 afterwards clears "*.*" again and leaves just ".TXT".
TEST(ExtensionMarksTest, AllFilesAndTheOthersExcludeEachOther) {
    std::vector<bool> marks(kOfferedExtensions.size(), false);
    marks[0] = marks[1] = true;  // *.EXE, *.LNK
    marks[kAllFilesMark] = true;
    KeepAllFilesApart(marks, kAllFilesMark);
    for (size_t i = 0; i < kAllFilesMark; ++i) EXPECT_FALSE(marks[i]) << i;
    EXPECT_TRUE(marks[kAllFilesMark]);
    EXPECT_TRUE(ExtensionsFromMarks(marks).empty());

    marks[3] = true;  // *.TXT
    KeepAllFilesApart(marks, 3);
    EXPECT_FALSE(marks[kAllFilesMark]);
    EXPECT_EQ(ExtensionsFromMarks(marks), (std::vector<std::wstring>{L".TXT"}));
}

// Extensions come out in mark order, with the leading star removed: marks 0, 1 and 7 give .EXE,
// .LNK and .RMVB.
TEST(ExtensionMarksTest, TickedEntriesLoseTheirStar) {
    std::vector<bool> marks(kOfferedExtensions.size(), false);
    marks[0] = marks[1] = marks[7] = true;
    EXPECT_EQ(ExtensionsFromMarks(marks), (std::vector<std::wstring>{L".EXE", L".LNK", L".RMVB"}));
}

// The filter is a case-insensitive substring test on the file name alone. "note" hits
// "Notepad.exe", but the "notes" folder above readme.txt does not count. An empty filter keeps
// every file.
TEST(NameFilterTest, MatchesTheFileNameOnlyIgnoringCase) {
    EXPECT_TRUE(NameFilterKeeps(L"note", L"C:\\Windows\\Notepad.exe"));
    EXPECT_FALSE(NameFilterKeeps(L"note", L"C:\\notes\\readme.txt"));
    EXPECT_TRUE(NameFilterKeeps(L"", L"C:\\x\\anything.bin"));
}

TEST(FoundCountTest, CountSitsBetweenTheTwoTexts) { EXPECT_EQ(FoundCountText(1), L"共找到文件: 1 个."); }

class FoundFileTest : public ::testing::Test {
protected:
    // The fake link reader expects to be asked only about tool.lnk. The icons come from linkIcon_
    // and urlIcon_, which each test sets before the call, so they point at an existing or a
    // missing file.
    void SetUp() override {
        dir_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vt-addrules-"));
        for (const wchar_t* f : {L"tool.exe", L"tool.lnk", L"site.url", L"pic.ico"})
            ASSERT_TRUE(rt::WriteFileAtomic(dir_ + f, "x"));
        links_.readLink = [this](const std::wstring& path) {
            EXPECT_EQ(path, dir_ + L"tool.lnk");
            KqOaFile::LINK_FILE_INFO info;
            info.Target = L"C:\\Apps\\Real Target.exe";
            info.Arguments = L"-q";
            info.IconLocation = linkIcon_;
            return info;
        };
        links_.readUrl = [this](const std::wstring&) {
            KqOaFile::URL_FILE_INFO info;
            info.URL = L"http://example.com/";
            info.IconFile = urlIcon_;
            return info;
        };
    }
    void TearDown() override { rt::RemoveTree(dir_); }
    std::wstring dir_, linkIcon_, urlIcon_;
    LinkReaders links_;
};

// Rows read as name, path, arguments and icon. A plain program is its own icon. A folder or a
// missing file gives no row.
TEST_F(FoundFileTest, EachKindGivesItsRow) {
    linkIcon_ = dir_ + L"pic.ico";
    urlIcon_ = dir_ + L"gone.ico";
    auto file = FoundFileRow(dir_ + L"tool.exe", links_, L"C:\\browser.exe");
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, (TCutData{L"tool", dir_ + L"tool.exe", L"", dir_ + L"tool.exe"}));
    // The shortcut itself is the path; its arguments and icon come along.
    auto lnk = FoundFileRow(dir_ + L"tool.lnk", links_, L"C:\\browser.exe");
    ASSERT_TRUE(lnk);
    EXPECT_EQ(*lnk, (TCutData{L"tool", dir_ + L"tool.lnk", L"-q", dir_ + L"pic.ico"}));
    // A web shortcut lists its address; a missing icon falls back to the browser.
    auto url = FoundFileRow(dir_ + L"site.url", links_, L"C:\\browser.exe");
    ASSERT_TRUE(url);
    EXPECT_EQ(*url, (TCutData{L"site", L"http://example.com/", L"", L"C:\\browser.exe"}));
    EXPECT_FALSE(FoundFileRow(dir_, links_, L""));
    EXPECT_FALSE(FoundFileRow(dir_ + L"missing.exe", links_, L""));
}

TEST_F(FoundFileTest, ShortcutWithoutUsableIconListsTheShortcutAsIcon) {
    linkIcon_ = dir_ + L"gone.ico";
    auto lnk = FoundFileRow(dir_ + L"tool.lnk", links_, L"");
    ASSERT_TRUE(lnk);
    EXPECT_EQ(lnk->Icon, dir_ + L"tool.lnk");
}

// The icon is optional in the result. When it is set but empty, the chosen icon is cleared; when
// it is absent, the old icon is kept. A .url file or a folder gives no page at all.
TEST_F(FoundFileTest, ChosenProgramFillsTheApplicationPage) {
    auto file = AppPageFromChoice(dir_ + L"tool.exe", links_);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, dir_ + L"tool.exe");
    EXPECT_EQ(file->name, L"tool");
    EXPECT_EQ(file->argument, L"");
    ASSERT_TRUE(file->icon);
    EXPECT_TRUE(file->icon->empty());  // the chosen icon is cleared

    // A shortcut fills the page from its target; a missing icon keeps the old one.
    linkIcon_ = dir_ + L"gone.ico";
    auto lnk = AppPageFromChoice(dir_ + L"tool.lnk", links_);
    ASSERT_TRUE(lnk);
    EXPECT_EQ(lnk->path, L"C:\\Apps\\Real Target.exe");
    EXPECT_EQ(lnk->name, L"Real Target");
    EXPECT_EQ(lnk->argument, L"-q");
    EXPECT_FALSE(lnk->icon);
    linkIcon_ = dir_ + L"pic.ico";
    EXPECT_EQ(AppPageFromChoice(dir_ + L"tool.lnk", links_)->icon, dir_ + L"pic.ico");

    EXPECT_FALSE(AppPageFromChoice(dir_ + L"site.url", links_));
    EXPECT_FALSE(AppPageFromChoice(dir_, links_));
}

// AppPageFromChoice does not catch the reader's exception; it reaches the caller unchanged.
TEST_F(FoundFileTest, UnreadableShortcutRaisesToTheCaller) {
    links_.readLink = [](const std::wstring&) -> KqOaFile::LINK_FILE_INFO { throw std::runtime_error("bad link"); };
    EXPECT_THROW(AppPageFromChoice(dir_ + L"tool.lnk", links_), std::runtime_error);
}

}  // namespace
