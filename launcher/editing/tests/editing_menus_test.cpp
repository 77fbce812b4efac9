// The editing entries of the item menu and the page menu over real controls
// and a real Lists.ini: entries run by their command ids, dialogs answered
// through the modal seam, the file read back after each command.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>

#include "launcher/editing/editing_menus.h"
#include "launcher/itemmenu/item_menu.h"
#include "launcher_files.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "store/tests/store_fakes.h"
#include "ui/dialogs.h"

using namespace vr;
using namespace vr::editing;

namespace {

// Every item's file is there: no row leaves the view by the gone-item check.
struct AllFilesThere : pages::FileTests {
    bool FileExists(const std::wstring&) override { return true; }
    bool DirectoryExists(const std::wstring&) override { return false; }
    bool VolumeAnswers(const std::wstring&) override { return true; }
};

using vtest::FakeWarnings;

// Three application lists (A with note "note A", B and C) and one web list W; both A and B hold an
// item named Word, A's Word has the argument -x, C has no section of its own, and W's value holds
// an "=".
const wchar_t kLists[] =
    L"[Application]\r\nA=A\r\nN-A=note A\r\nB=B\r\nC=C\r\n\r\n[Web]\r\nW=W\r\n\r\n"
    L"[A]\r\nWord=C:\\w.exe\r\nA-Word=-x\r\nb=C:\\b.exe\r\nc=C:\\c.exe\r\n\r\n"
    L"[B]\r\nWord=C:\\other.exe\r\n\r\n[W]\r\nsite=http://s/?a=1\r\n\r\n";

// Builds real controls over a fresh Lists.ini for each test; the modal seam is armed, so every
// input box or open dialog takes the reply pushed with ModalSeam::Push and records its request.
class EditingMenusTest : public testing::Test {
protected:
    // The order matters: the application and the UI are initialized before any control is made,
    // the seam is armed before any command can open a dialog, and the file is written before the
    // ItemStore reads it.
    void SetUp() override {
        rt::Application::Instance().Initialize(L"test");
        ui::InitUi();
        rt::ModalSeam::Arm();
        ASSERT_TRUE(vtest::WriteAnsiFile(file, kLists));
        store = std::make_unique<ItemStore>(file);
        store->SetWarnings(&warnings);
        form = std::make_unique<ui::Form>(L"TForm_EditingMenusTest");
        view = new ui::ListView(form.get());
        view->SetMultiSelect(true);
        label = new ui::Label(form.get());
        tabs = new ui::HeaderTabs(form.get());
        for (auto*& p : pages) p = new ui::PageListBox(form.get());
        // Each page is filled with the lists of one kind and their notes, in file order; the page
        // index is the kind minus one, so kApplication's lists land on pages[0].
        for (unsigned k = kApplication; k <= kDirectory; ++k)
            for (auto& l : store->Lists(k)) pages[k - 1]->Add(l, store->ListNote(k, l), -1);
        pages::ItemViewWiring vw;
        vw.files = &files;
        vw.programFolder = dir;
        vw.iconLookup = [](const std::wstring&) { return -1; };
        // The view gets the stub file tests and an icon lookup that finds no icon, so rows show
        // whatever the store holds.
        itemView = std::make_unique<pages::ItemView>(*store, pages::ItemViewParts{view, label}, std::move(vw));

        MenuWiring w;
        w.owner = form.get();
        w.view = itemView.get();
        w.pages = {pages[0], pages[1], pages[2]};
        w.tabs = tabs;
        // Only the first tab whose section is the list goes; a list with no tab leaves the tabs as
        // they are.
        w.removeListTab = [this](const std::wstring& list) {
            for (int i = 0; i < tabs->Count(); ++i)
                if (tabs->Section(i) == list) return tabs->Delete(i);
        };
        // Config.ini starts empty, so no list is shown at start until a test adds one with
        // AddShownList.
        ASSERT_TRUE(rt::WriteFileAtomic(folder.Config(), ""));
        config = std::make_unique<ConfigStore>(folder.Config());
        w.config = config.get();
        w.loadPageIcon = [](const std::wstring&) { return 3; };
        // Every question is recorded for the tests to compare, and all of them get the same
        // answer, answerYes, which a test may flip.
        w.ask = [this](const std::wstring& q) {
            questions.push_back(q);
            return answerYes;
        };
        w.openDialog = new ui::OpenDialog(form.get());
        w.programFolder = [this] { return dir; };
        // Counts hand-offs, so a test sees the page menu passed the choice on without a main
        // window.
        w.setAsShownList = [this] { ++shownListAdds; };
        menus = std::make_unique<EditingMenus>(*store, std::move(w));
        // The editor inside the menus reports to the same FakeWarnings as the store, so
        // warnings.shown holds both.
        menus->Edit().SetWarnings(&warnings);
        // The item menu as the main window builds it, joined to the entries.
        itemmenu::Wiring iw;
        iw.owner = form.get();
        iw.view = itemView.get();
        itemMenu = std::make_unique<itemmenu::ItemMenu>(std::move(iw));
        itemMenu->JoinEditing(*menus);
        menus->BuildPageMenu();
    }
    // Objects wired with the form, the view and the item view are destroyed before what they point
    // to; the seam is disarmed last.
    void TearDown() override {
        itemMenu.reset();
        menus.reset();
        itemView.reset();
        form.reset();
        rt::ModalSeam::Disarm();
    }
    // Shows a list as a tab click does: label, name, rows.
    void Show(const std::wstring& list) {
        // Rows of an earlier Show or search are cleared first, so Captions only lists the list now
        // opened.
        view->Clear();
        itemView->OpenList(list);
        ASSERT_EQ(itemView->CurrentKind(), store->ListCategory(list));
        ASSERT_EQ(label->Text(), CategoryLabel(store->ListCategory(list)));
    }
    void Select(std::initializer_list<int> rows) {
        // The earlier selection is cleared first, so only the rows given end up selected.
        view->ClearSelection();
        for (int r : rows) view->SetSelected(r, true);
    }
    // Runs a menu entry as a click on it does: its command to the menu host.
    static void Run(ui::MenuItem* item) {
        // SendMessageW is synchronous: by the time Run returns, the command and any seam-answered
        // dialog it opened have finished.
        SendMessageW(ui::MenuHost(), WM_COMMAND, item->Command(), 0);
    }
    ui::MenuItem* PageEntry(const wchar_t* name) {
        // Only the top level of the page menu is searched, by Name; nullptr comes back when no
        // entry has that name.
        ui::MenuItem& root = menus->PM_ItemsList->Items();
        for (int i = 0; i < root.Count(); ++i)
            if (root.Item(i)->Name == name) return root.Item(i);
        return nullptr;
    }
    std::vector<std::wstring> Captions() const {
        std::vector<std::wstring> c;
        for (int i = 0; i < view->Count(); ++i) c.push_back(view->Row(i).caption);
        return c;
    }
    // A second ItemStore opened on the file reads what was written to disk, not the in-memory
    // store the commands used.
    ItemStore Disk() const { return ItemStore(file); }

    // Declared before dir and file, which are initialized from it; members initialize in
    // declaration order.
    vtest::LauncherFolder folder{L"vt-editmenus-"};
    const std::wstring dir = folder.path, file = folder.Lists();
    AllFilesThere files;
    std::unique_ptr<ConfigStore> config;
    bool answerYes = true;
    int shownListAdds = 0;
    std::vector<std::wstring> questions;
    FakeWarnings warnings;
    std::unique_ptr<ItemStore> store;
    std::unique_ptr<ui::Form> form;
    ui::ListView* view = nullptr;
    ui::Label* label = nullptr;
    ui::HeaderTabs* tabs = nullptr;
    ui::PageListBox* pages[3] = {};
    std::unique_ptr<pages::ItemView> itemView;
    std::unique_ptr<EditingMenus> menus;
    std::unique_ptr<itemmenu::ItemMenu> itemMenu;
};

}  // namespace

TEST_F(EditingMenusTest, RenameOneRowPrefillsItsName) {
    Show(L"A");
    Select({0});
    // The reply is queued before the click: the input box answers OK with the new name without a
    // window showing.
    rt::ModalSeam::Push(IDOK, L"文字");
    Run(menus->Rename2);
    auto req = rt::ModalSeam::Requests();
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(req[0].kind, L"InputBox");
    EXPECT_EQ(req[0].caption, L"重命名");
    EXPECT_EQ(req[0].text, L"输入一个新名称.");
    // The input box was prefilled with the row's current name.
    EXPECT_EQ(ui::SeamDetail(), L"Word");
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"文字", L"b", L"c"}));
    EXPECT_EQ(Disk().Item(L"A", L"文字"), (TCutData{L"文字", L"C:\\w.exe", L"-x", L""}));
    // B's item of the same name keeps its value: the rename reached only the selected row's list
    // A.
    EXPECT_EQ(Disk().ItemValue(L"B", L"Word"), L"C:\\other.exe");
}

TEST_F(EditingMenusTest, RenameSeveralAsksThenNumbersOrRefusesWhole) {
    Show(L"A");
    // Two rows, b and c, are selected, so the command asks first and then numbers one name for all
    // rows.
    Select({1, 2});
    rt::ModalSeam::Push(IDOK, L"DATA");  // DATA-1 would be hidden by the store
    Run(menus->Rename2);
    EXPECT_EQ(questions, std::vector<std::wstring>{kAskRenameSeveral});
    // DATA-1 holds "A-", so the whole numbered rename is refused and the warning names the first
    // name that failed; no row changes.
    EXPECT_EQ(warnings.shown, std::vector<std::wstring>{L"名称不能包含 A-、I- 或 IL-. (DATA-1)"});
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Word", L"b", L"c"}));
    EXPECT_EQ(Disk().Items(L"A"), (std::vector<std::wstring>{L"Word", L"b", L"c"}));

    rt::ModalSeam::Push(IDOK, L"Tool");
    Run(menus->Rename2);
    // With "Tool" the rows are named Tool-1 and Tool-2 in row order, on screen and on disk.
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Word", L"Tool-1", L"Tool-2"}));
    EXPECT_EQ(Disk().Items(L"A"), (std::vector<std::wstring>{L"Word", L"Tool-1", L"Tool-2"}));

    answerYes = false;  // No to the question: no input box, nothing changed
    size_t asked = rt::ModalSeam::Requests().size();
    Run(menus->Rename2);
    // The refused question leaves the pushed replies unused: no new request was made.
    EXPECT_EQ(rt::ModalSeam::Requests().size(), asked);
}

TEST_F(EditingMenusTest, WebRowsAskForABrowserProgram) {
    Show(L"W");
    Select({0});
    rt::ModalSeam::Push(IDOK, L"C:\\browser.exe");
    // Update reads the selection, so a web row turns the argument entry into the browser entry
    // before the caption is checked.
    itemMenu->Update();
    EXPECT_EQ(menus->ChangeArg1->Caption(), L"更改浏览器");
    Run(menus->ChangeArg1);
    ASSERT_EQ(rt::ModalSeam::Requests().size(), 1u);
    EXPECT_EQ(rt::ModalSeam::Requests()[0].kind, L"OpenDialog");
    // The open dialog was limited to exe files; its chosen path becomes the row's third column and
    // the item's argument, the third field of TCutData.
    EXPECT_EQ(ui::SeamDetail(), L"Exe  File|*.exe");
    EXPECT_EQ(view->SubItem(0, 2), L"C:\\browser.exe");
    EXPECT_EQ(Disk().Item(L"W", L"site"), (TCutData{L"site", L"http://s/?a=1", L"C:\\browser.exe", L""}));
}

// The whole-category view: rows of lists A and B, both holding "Word".
TEST_F(EditingMenusTest, CommandsReachTheRowsOwnListInTheCategoryView) {
    Show(L"A");
    itemView->ShowWholeCategory(L"Application");
    // The whole-category view shows no list label.
    EXPECT_EQ(label->Text(), L"");
    ASSERT_EQ(Captions(), (std::vector<std::wstring>{L"Word", L"b", L"c", L"Word"}));  // A's, then B's
    // RowList gives each row's own list, which the commands use instead of the list shown before.
    EXPECT_EQ(itemView->RowList(3), L"B");
    EXPECT_EQ(itemView->RowList(0), L"A");
    Select({3});
    Run(menus->Delete1);
    // Only B's Word left the file; A's item of the same name stays.
    EXPECT_EQ(Disk().Items(L"B"), std::vector<std::wstring>{});
    EXPECT_EQ(Disk().Items(L"A"), (std::vector<std::wstring>{L"Word", L"b", L"c"}));
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Word", L"b", L"c"}));
    // nothing is shown as a list here: a paste is refused
    Select({1});
    // Cutting b takes its row out of the view and keeps it in the editor's buffer.
    Run(menus->Cut1);
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Word", L"c"}));
    Run(menus->Paste1);
    EXPECT_EQ(warnings.shown, std::vector<std::wstring>{kPasteNoList});
    // The refused paste keeps the cut items in the buffer for a later paste.
    EXPECT_FALSE(menus->Edit().Buffer().Empty());
}

// Search hits of several lists: a delete reaches the hit's own list, not
// the list shown before the search.
TEST_F(EditingMenusTest, CommandsOnSearchHitsReachTheirOwnList) {
    Show(L"A");
    itemView->BeginSearchRows();
    // Two hits of the same name from different lists; the row order follows the order given.
    itemView->AddSearchRows(
        {{L"A", TCutData{L"Word", L"C:\\w.exe", L"-x", L""}}, {L"B", TCutData{L"Word", L"C:\\other.exe", L"", L""}}});
    itemView->EndSearchRows();
    ASSERT_EQ(Captions(), (std::vector<std::wstring>{L"Word", L"Word"}));
    Select({1});
    Run(menus->Delete1);
    EXPECT_EQ(Disk().Items(L"B"), std::vector<std::wstring>{}) << "the hit left its own list";
    EXPECT_EQ(Disk().Items(L"A"), (std::vector<std::wstring>{L"Word", L"b", L"c"})) << "the list shown before";
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"Word"});
}

TEST_F(EditingMenusTest, CutAndPasteFollowTheCategoryOfTheListShown) {
    Show(L"A");
    Select({1, 2});
    // With rows selected and nothing cut, Cut is on and Paste off; after the cut the two swap.
    itemMenu->Update();
    EXPECT_TRUE(menus->Cut1->Enabled());
    EXPECT_FALSE(menus->Paste1->Enabled());
    Run(menus->Cut1);
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"Word"});
    EXPECT_EQ(Disk().Items(L"A"), std::vector<std::wstring>{L"Word"});
    itemMenu->Update();
    EXPECT_FALSE(menus->Cut1->Enabled());
    EXPECT_TRUE(menus->Paste1->Enabled());
    Show(L"W");
    itemView->SetCurrentKind(kApplication);  // the last page pressed was the application page
    // The target list W is a web list, so the application items are refused although the current
    // kind is application.
    Run(menus->Paste1);
    EXPECT_EQ(warnings.shown, std::vector<std::wstring>{L"剪切的是应用启动项目,请存放到应用分类列表内."});
    EXPECT_TRUE(Disk().Items(L"W") == std::vector<std::wstring>{L"site"});
    Show(L"B");
    Run(menus->Paste1);
    // Pasted items are appended after B's own Word, in the order they were cut, and the buffer is
    // emptied.
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Word", L"b", L"c"}));
    EXPECT_EQ(Disk().Items(L"B"), (std::vector<std::wstring>{L"Word", L"b", L"c"}));
    EXPECT_TRUE(menus->Edit().Buffer().Empty());
}

// The page menu as it pops up: every entry on only when the page of the
// current kind has entries and one of them is chosen.
TEST_F(EditingMenusTest, PageMenuIsEnabledOnlyForAChosenEntryOfTheCurrentPage) {
    struct Case {
        unsigned kind;
        int chosen;  // on the page of that kind; -1 none
        bool on;
    };
    // Kind 0 stands for no current page: every entry stays off whatever a page has chosen.
    const Case cases[] = {
        {kApplication, 0, true}, {kApplication, 2, true}, {kApplication, -1, false},
        {kWeb, 0, true},         {kDirectory, -1, false}, {0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.chosen));
        // Every page's choice is cleared first, so a choice from the previous case cannot count.
        for (ui::PageListBox* p : pages) p->SetItemIndex(-1);
        if (c.kind >= kApplication && c.kind <= kDirectory) pages[c.kind - 1]->SetItemIndex(c.chosen);
        // Another page's choice does not count.
        if (c.kind != kApplication) pages[0]->SetItemIndex(1);
        itemView->SetCurrentKind(c.kind);
        // Calls the popup handler directly as the menu does when it opens, which sets each entry
        // on or off.
        menus->PM_ItemsList->OnPopup(*menus->PM_ItemsList);
        ui::MenuItem& root = menus->PM_ItemsList->Items();
        ASSERT_EQ(root.Count(), 8);
        for (int i = 0; i < root.Count(); ++i) EXPECT_EQ(root.Item(i)->Enabled(), c.on) << i;
    }
}

// The three pages share the page menu; its "设为启动显示" hands the choice to
// the main window.
TEST_F(EditingMenusTest, ThePagesShareThePageMenuWhoseShownListEntryIsHandedOn) {
    // All three pages point to the one page menu.
    for (ui::PageListBox* p : pages) EXPECT_EQ(p->PopupMenu, menus->PM_ItemsList);
    ui::MenuItem* entry = PageEntry(L"SetAsList1");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Caption(), L"设为启动显示");
    EXPECT_EQ(shownListAdds, 0);
    itemView->SetCurrentKind(kApplication);
    pages[0]->SetItemIndex(1);
    // Index 1 on the application page is B; the update turns the entry on before the click.
    menus->UpdatePageMenu();
    Run(entry);
    EXPECT_EQ(shownListAdds, 1);
}

TEST_F(EditingMenusTest, PageMenuRenamesNotesMovesAndDeletesLists) {
    itemView->SetCurrentKind(kApplication);
    // The current list and its tab are set up by hand, so the rename can be seen moving both.
    itemView->SetCurrentList(L"A");
    tabs->Add(L"A");
    pages[0]->SetItemIndex(0);
    menus->UpdatePageMenu();
    EXPECT_TRUE(PageEntry(L"Rename1")->Enabled());

    rt::ModalSeam::Push(IDOK, L"新A");
    Run(PageEntry(L"Rename1"));
    // The rename box asks for the new list name; after OK the page entry, the current list, the
    // tab and the section all carry it.
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"输入新名称. ");
    EXPECT_EQ(pages[0]->Entry(0).title, L"新A");
    EXPECT_EQ(itemView->CurrentList(), L"新A");
    EXPECT_EQ(tabs->Section(0), L"新A");
    EXPECT_EQ(Disk().Items(L"新A"), (std::vector<std::wstring>{L"Word", L"b", L"c"}));

    rt::ModalSeam::Push(IDOK, L"B");  // another list's name: refused
    Run(PageEntry(L"Rename1"));
    EXPECT_EQ(warnings.shown, std::vector<std::wstring>{L"该列表名称已存在."});
    EXPECT_EQ(pages[0]->Entry(0).title, L"新A");

    rt::ModalSeam::Push(IDOK, L"说明");
    Run(PageEntry(L"EditNote1"));
    // The note box names the list by its new name and is prefilled with its note.
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"输入 <新A> 的注释信息. ");
    EXPECT_EQ(ui::SeamDetail(), L"note A");
    EXPECT_EQ(Disk().ListNote(kApplication, L"新A"), L"说明");

    // A, now 新A, moves one place down; the page's choice stays at index 0, which now holds B.
    Run(PageEntry(L"DownMove1"));
    EXPECT_EQ(pages[0]->Entry(0).title, L"B");
    EXPECT_EQ(pages[0]->ItemIndex(), 0);
    EXPECT_EQ(Disk().Lists(kApplication), (std::vector<std::wstring>{L"B", L"新A", L"C"}));
    Run(PageEntry(L"UpMove1"));  // the first place up: nothing
    EXPECT_EQ(Disk().Lists(kApplication), (std::vector<std::wstring>{L"B", L"新A", L"C"}));

    // Index 1 is 新A again after the move; both lists are shown lists before the delete.
    pages[0]->SetItemIndex(1);
    ASSERT_TRUE(config->AddShownList(L"新A"));
    ASSERT_TRUE(config->AddShownList(L"B"));
    // After the yes answer the list leaves the page, its tab, the ShowList section of Config.ini
    // and the file.
    Run(PageEntry(L"Delete2"));
    EXPECT_EQ(questions.back(), kAskDeleteList);
    EXPECT_EQ(pages[0]->Count(), 2);
    EXPECT_EQ(tabs->Count(), 0);
    EXPECT_EQ(rt::IniStore(dir + L"Config.ini").ReadSection(L"ShowList"), std::vector<std::wstring>{L"B"});
    EXPECT_FALSE(Disk().FListsIni().SectionExists(L"新A"));
}

TEST_F(EditingMenusTest, ClearingTheShownListRemovesItAndEmptiesTheCurrentList) {
    Show(L"A");
    tabs->Add(L"A");
    // Clear1 asks first; with yes the shown list A loses its rows, its tab, its place in the
    // category and its section.
    Run(menus->Clear1);
    EXPECT_EQ(questions, std::vector<std::wstring>{kAskClearList});
    EXPECT_EQ(view->Count(), 0);
    EXPECT_EQ(itemView->CurrentList(), L"");
    EXPECT_EQ(tabs->Count(), 0);
    EXPECT_EQ(Disk().Lists(kApplication), (std::vector<std::wstring>{L"B", L"C"}));
    EXPECT_FALSE(Disk().FListsIni().SectionExists(L"A"));
}

// Rows of several lists shown before one of their lists was renamed name
// the old list. A command on such a row changes nothing, shows no new
// value, says so, and the view drops the rows whose item is no longer in
// their list; rows of the other lists stay.
TEST_F(EditingMenusTest, RowsOfARenamedListAreShownAgainNotActedOn) {
    // Each case fills the view with rows of both A and B, the first row being A's.
    struct Case {
        const char* what;
        std::function<void()> fill;  // rows of lists A and B
    };
    const Case cases[] = {
        {"the whole-category view", [this] { itemView->ShowWholeCategory(L"Application"); }},
        {"search hits",
         [this] {
             itemView->BeginSearchRows();
             itemView->AddSearchRows(
                 {{L"A", store->Item(L"A", L"Word")}, {L"A", store->Item(L"A", L"b")}, {L"B", store->Item(L"B", L"Word")}});
             itemView->EndSearchRows();
         }},
    };
    struct Command {
        const char* what;
        ui::MenuItem* EditingMenus::*entry;
        std::vector<int> replies;  // to the input box, in order
        const wchar_t* text;
    };
    const Command commands[] = {
        {"更改参数", &EditingMenus::ChangeArg1, {IDOK}, L"-new"},
        {"重命名", &EditingMenus::Rename2, {IDOK}, L"新名"},
        {"删除", &EditingMenus::Delete1, {}, L""},
        {"剪切", &EditingMenus::Cut1, {}, L""},
    };
    // Every pair starts from a fresh fixture; warnings is a member SetUp does not replace, so it
    // is cleared by hand.
    for (const Case& c : cases)
        for (const Command& cmd : commands) {
            SCOPED_TRACE(std::string(c.what) + " / " + cmd.what);
            TearDown();
            SetUp();
            warnings.shown.clear();
            Show(L"A");
            c.fill();
            ASSERT_EQ(itemView->RowList(0), L"A");
            ASSERT_EQ(itemView->RowList(view->Count() - 1), L"B");
            itemView->SetCurrentKind(kApplication);
            // Index 0 on the application page is A, so the page rename below renames A, whose rows
            // are still on screen.
            pages[0]->SetItemIndex(0);
            rt::ModalSeam::Push(IDOK, L"新A");
            Run(PageEntry(L"Rename1"));
            ASSERT_EQ(Disk().Items(L"新A"), (std::vector<std::wstring>{L"Word", L"b", L"c"}));
            // The file after the list rename; the command on the old row must leave it byte for
            // byte as it is.
            const std::wstring before = rt::IniStore(file).GetText();

            Select({0});
            // Only commands that open an input box get replies; delete and cut push none.
            for (int r : cmd.replies) rt::ModalSeam::Push(r, cmd.text);
            // The entry is taken through the member pointer of this command from the live menus of
            // this round.
            Run((*menus).*cmd.entry);
            EXPECT_EQ(warnings.shown, std::vector<std::wstring>{kRowsGone});
            EXPECT_EQ(rt::IniStore(file).GetText(), before);
            EXPECT_TRUE(menus->Edit().Buffer().Empty());
            // Only B's row is left, as it was.
            ASSERT_EQ(Captions(), std::vector<std::wstring>{L"Word"});
            EXPECT_EQ(itemView->RowList(0), L"B");
            // B's row keeps an empty argument column, so the refused argument change reached no
            // row.
            EXPECT_EQ(view->SubItem(0, 2), L"");
        }
}
