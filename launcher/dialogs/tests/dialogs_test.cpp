// The add-item dialog, its super add and the new-list dialog, driven through
// their controls with every box answered by the modal seam; the item store's
// file is read back after each add.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>

#include "launcher/dialogs/add_item_form.h"
#include "launcher/dialogs/new_list_form.h"
#include "launcher_files.h"
#include "modal_place.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "started_process.h"
#include "ui/dialogs.h"

using namespace vr;

namespace {

// The fake records rows in the order the dialog hands them to the view. AddRow returns the new
// size, not the row's index.
struct FakeRows : ItemRows {
    std::vector<TCutData> rows;
    int AddRow(const TCutData& item, int) override {
        rows.push_back(item);
        return static_cast<int>(rows.size());
    }
    void RemoveRow(int index) override { rows.erase(rows.begin() + index); }
    int SysIconIndex(const std::wstring&) override { return 0; }
};

// Every host call is counted or recorded. The fake is also the store's warnings sink, so store
// warnings land in the same vector as WarnMain texts. RowsFor gives the fake view only for
// currentList, which stands for the list in view.
struct FakeHost : AddDialogHost, StoreWarnings {
    explicit FakeHost(const std::wstring& file) : store(file) { store.SetWarnings(this); }
    ItemStore store;
    FakeRows viewRows;
    std::wstring currentList;
    bool askAnswer = false;
    int asked = 0, newListShown = 0, balloons = 0;
    std::vector<std::wstring> warnings, infos;
    struct Page {
        unsigned kind;
        std::wstring list, icon, note;
    };
    std::vector<Page> pages;

    ItemStore& Store() override { return store; }
    ItemRows* RowsFor(const std::wstring& list) override { return list == currentList ? &viewRows : nullptr; }
    std::wstring DefaultBrowser() override { return L"C:\\Browser\\browse.exe"; }
    bool AskMain(const std::wstring&) override {
        ++asked;
        return askAnswer;
    }
    void WarnMain(const std::wstring& text) override { warnings.push_back(text); }
    void InformMain(const std::wstring& text) override { infos.push_back(text); }
    void ShowAddedBalloon() override { ++balloons; }
    void ShowNewListDialog() override { ++newListShown; }
    void AddCategoryPage(unsigned kind, const std::wstring& list, const std::wstring& icon,
                         const std::wstring& note) override {
        pages.push_back({kind, list, icon, note});
    }
    void ShowWarning(std::wstring_view text) override { warnings.emplace_back(text); }
};

class DialogsTest : public ::testing::Test {
protected:
    // Lists.ini gets Application lists A and B, with I-A and N-A as A's companion keys, one Web
    // list and one Directory list. The seam is armed after the form is built, so every box the
    // test then raises is answered instead of shown.
    void SetUp() override {
        rt::Application::Instance().Initialize();
        exe_ = folder_.Touch(L"tool.exe");
        WriteLists(
            "[Application]\r\nA=A\r\nI-A=x.ico\r\nN-A=note\r\nB=B\r\n"
            "[Web]\r\nSites=Sites\r\n[Directory]\r\nPlaces=Places\r\n");
        host_ = std::make_unique<FakeHost>(folder_.Lists());
        form_ = std::make_unique<TForm_AddItem>(*host_);
        rt::ModalSeam::Arm();
    }
    // The form is released before the host it was built on.
    void TearDown() override {
        rt::ModalSeam::Disarm();
        form_.reset();
        host_.reset();
    }
    void WriteLists(const char* text) { ASSERT_TRUE(rt::WriteFileAtomic(folder_.Lists(), text)); }
    // The stored file, read anew.
    rt::IniStore Stored() { return rt::IniStore(folder_.Lists()); }
    // Texts of the message boxes shown since the last call.
    std::vector<std::wstring> Boxes() {
        // Only MessageBox requests are kept. Re-arming starts a new record, so each call returns
        // what came since the previous one; tests call it once first to drop earlier boxes.
        std::vector<std::wstring> texts;
        for (const rt::ModalRequest& r : rt::ModalSeam::Requests())
            if (r.kind == L"MessageBox") texts.push_back(r.text);
        rt::ModalSeam::Disarm();
        rt::ModalSeam::Arm();
        return texts;
    }

    // folder_ is declared before dir_, so dir_ is initialised from a folder that already exists.
    vtest::LauncherFolder folder_{L"vt-dialogs-"};
    const std::wstring dir_ = folder_.path;
    std::wstring exe_;
    std::unique_ptr<FakeHost> host_;
    std::unique_ptr<TForm_AddItem> form_;
};

// B is the list in view, so the new rows also reach viewRows. The hidden companion keys leave B at
// index 1. Each add clears the path and name for the next item and shows one balloon. Arguments
// are stored under "A-" plus the name.
TEST_F(DialogsTest, ApplicationPagePreselectsTheListAndAddsSeveralItemsInOneOpening) {
    host_->currentList = L"B";
    form_->ShowAddApp(L"B");
    EXPECT_EQ(form_->ActiveView(), form_->Panel_App);
    EXPECT_EQ(form_->Caption(), L"添加-应用Vantorel");
    EXPECT_EQ(form_->AppItemsList->Items(), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(form_->AppItemsList->ItemIndex(), 1);

    for (const wchar_t* name : {L"First", L"Second"}) {
        form_->Edit_AppPath->SetText(exe_);
        form_->Edit_AppName->SetText(name);
        form_->Edit_AppArg->SetText(L"-x");
        form_->Button_AppAdd->Click();
        EXPECT_TRUE(form_->Edit_AppPath->Text().empty());
        EXPECT_TRUE(form_->Edit_AppName->Text().empty());
    }
    EXPECT_EQ(host_->balloons, 2);
    rt::IniStore stored = Stored();
    EXPECT_EQ(stored.ReadString(L"B", L"First", L""), exe_);
    EXPECT_EQ(stored.ReadString(L"B", L"A-Second", L""), L"-x");
    // The list in view shows the new rows at once.
    ASSERT_EQ(host_->viewRows.rows.size(), 2u);
    EXPECT_EQ(host_->viewRows.rows[1].Name, L"Second");
}

// Sites is a Web list, so no application list is preselected. A folder or a missing file counts as
// a wrong file, and an empty name is refused. The first Boxes call drops what opening raised.
// After each refusal the fields stay, nothing reaches list A, and no balloon is shown.
TEST_F(DialogsTest, ApplicationPageRefusesWhatItCannotAdd) {
    struct Case {
        const wchar_t* list;  // opened for
        std::wstring path;
        const wchar_t* name;
        const wchar_t* warning;
    } cases[] = {
        {L"Sites", exe_, L"n", L"请选择添加到的列表."},  // a list of another category: no selection
        {L"A", dir_, L"n", L"选择的文件不正确."},
        {L"A", dir_ + L"gone.exe", L"n", L"选择的文件不正确."},
        {L"A", exe_, L"", L"名称不能为空."},
    };
    for (const Case& c : cases) {
        form_->ShowAddApp(c.list);
        form_->Edit_AppPath->SetText(c.path);
        form_->Edit_AppName->SetText(c.name);
        Boxes();
        form_->Button_AppAdd->Click();
        EXPECT_EQ(Boxes(), std::vector<std::wstring>{c.warning}) << c.list << L" " << c.path;
        EXPECT_EQ(form_->Edit_AppPath->Text(), c.path);  // fields stay
    }
    EXPECT_EQ(host_->balloons, 0);
    EXPECT_EQ(Stored().ReadSection(L"A"), std::vector<std::wstring>{});
}

// The browser field opens with a prompt text. Adding with it writes only the item's own key, and
// the scheme is added unless an https address leads. A browser that was picked but deleted before
// the add is refused with the wrong-file warning.
TEST_F(DialogsTest, WebPageAddsTheSchemeAndPassesTheBrowserPrompt) {
    form_->ShowAddWeb(L"Sites");
    EXPECT_EQ(form_->Caption(), L"添加-网页Vantorel");
    EXPECT_EQ(form_->Edit_WebExecute->Text(), L"选择执行浏览器 → ");
    form_->Edit_URL->SetText(L"example.com");
    form_->Edit_WebName->SetText(L"Example");
    form_->Button_WebADD->Click();
    rt::IniStore stored = Stored();
    EXPECT_EQ(stored.ReadString(L"Sites", L"Example", L""), L"http://example.com");
    // No browser was chosen: the prompt text went to the store, which keeps no browser.
    EXPECT_EQ(stored.ReadSection(L"Sites"), std::vector<std::wstring>{L"Example"});
    EXPECT_EQ(host_->balloons, 1);
    // A secure address is stored as typed.
    form_->Edit_URL->SetText(L"HTTPS://secure.example/a");
    form_->Edit_WebName->SetText(L"Secure");
    form_->Button_WebADD->Click();
    EXPECT_EQ(Stored().ReadString(L"Sites", L"Secure", L""), L"HTTPS://secure.example/a");
    EXPECT_EQ(host_->balloons, 2);

    // A browser chosen by the button that has gone since is refused.
    rt::ModalSeam::Push(IDOK, dir_ + L"browser.exe");
    ASSERT_TRUE(rt::WriteFileAtomic(dir_ + L"browser.exe", "x"));
    form_->Edit_WebExecuteButtonClick();
    EXPECT_TRUE(form_->BrowserChosen());
    DeleteFileW((dir_ + L"browser.exe").c_str());
    form_->Edit_WebName->SetText(L"Other");
    Boxes();
    form_->Button_WebADD->Click();
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"选择的文件不正确."});
}

// The picked folder fills the path and a non-empty name. An empty path is still accepted and is
// stored under the typed name.
TEST_F(DialogsTest, FolderPageTakesThePickedFolderAndAcceptsAnEmptyOne) {
    form_->ShowAddDir(L"Places");
    rt::ModalSeam::Push(IDOK, dir_);
    form_->Edit_DirPath->BrowseButton().Click();
    EXPECT_EQ(form_->Edit_DirPath->Text(), dir_);
    EXPECT_FALSE(form_->Edit_DirName->Text().empty());
    form_->Edit_DirPath->SetText(L"");
    form_->Edit_DirName->SetText(L"Nowhere");
    form_->Button_DirAdd->Click();
    EXPECT_EQ(host_->balloons, 1);
    EXPECT_TRUE(Stored().ValueExists(L"Places", L"Nowhere"));
}

// There is no Web list, so opening asks once. The yes answer opens the new-list dialog, and no
// Form request shows that the add form itself never opened. The re-arm drops requests from
// building the new form.
TEST_F(DialogsTest, EmptyCategoryOffersTheNewListDialogAndDoesNotOpen) {
    WriteLists("[Application]\r\nA=A\r\n");
    host_ = std::make_unique<FakeHost>(folder_.Lists());
    form_ = std::make_unique<TForm_AddItem>(*host_);
    host_->askAnswer = true;
    rt::ModalSeam::Disarm();
    rt::ModalSeam::Arm();
    form_->ShowAddWeb(L"");
    EXPECT_EQ(host_->asked, 1);
    EXPECT_EQ(host_->newListShown, 1);
    for (const rt::ModalRequest& r : rt::ModalSeam::Requests()) EXPECT_NE(r.kind, L"Form");
}

// Each opening is centred on the screen with the size of its page: the
// larger super-add page, and a smaller page after it, do not keep the
// corner of the first opening.
TEST_F(DialogsTest, EachOpeningIsCentredWithItsPagesSize) {
    // The seam is off so each opening really shows. CloseOnceModal records the window rectangle of
    // the next modal opening and closes it, so it is called before each Show.
    rt::ModalSeam::Disarm();
    const RECT work = ui::MonitorWorkArea(form_->Handle());
    RECT app{}, super{}, again{};
    vtest::CloseOnceModal(*form_, app);
    form_->ShowAddApp(L"A");
    vtest::CloseOnceModal(*form_, super);
    form_->ShowSuperAdd();
    vtest::CloseOnceModal(*form_, again);
    form_->ShowAddApp(L"A");
    ASSERT_GT(super.right - super.left, app.right - app.left);
    EXPECT_TRUE(vtest::CentredIn(app, work));
    EXPECT_TRUE(vtest::CentredIn(super, work));
    EXPECT_TRUE(vtest::CentredIn(again, work));
}

// The tree has alpha.exe and notes.txt at the top, beta.EXE one folder down and readme.txt two
// down. Creating folders that already exist on later rounds just fails, and the loop ignores that.
class SuperAddTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        tree_ = dir_ + L"tree\\";
        for (const wchar_t* f : {L"alpha.exe", L"sub\\beta.EXE", L"sub\\deep\\readme.txt", L"notes.txt"}) {
            std::wstring path = tree_ + f;
            CreateDirectoryW(tree_.c_str(), nullptr);
            CreateDirectoryW((tree_ + L"sub").c_str(), nullptr);
            CreateDirectoryW((tree_ + L"sub\\deep").c_str(), nullptr);
            ASSERT_TRUE(rt::WriteFileAtomic(path, "x"));
        }
        form_->ShowSuperAdd();
    }
    // The captions are sorted so the check does not depend on the order in which the search finds
    // files.
    std::vector<std::wstring> FoundNames() {
        std::vector<std::wstring> names;
        for (int i = 0; i < form_->FileList->Count(); ++i) names.push_back(form_->FileList->Row(i).caption);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::wstring tree_;
};

// The default marks are EXE and LNK, so only alpha and beta are found; the upper-case .EXE shows
// the extension match ignores case. APPLIST index 0 is list A. Adding moves every row into it and
// empties the list.
TEST_F(SuperAddTest, SearchFindsTheTickedKindsReportsTheCountAndAddsEveryRow) {
    EXPECT_EQ(form_->Caption(), L"应用启动项目超级添加");
    EXPECT_TRUE(form_->ExtList->Checked(0));
    EXPECT_TRUE(form_->ExtList->Checked(1));
    EXPECT_EQ(form_->APPLIST->ItemIndex(), 0);
    Boxes();
    form_->StartSearch(tree_);
    EXPECT_EQ(FoundNames(), (std::vector<std::wstring>{L"alpha", L"beta"}));
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"共找到文件: 2 个."});
    EXPECT_TRUE(form_->Button_Start->Enabled());
    EXPECT_FALSE(form_->Button_Stop->Enabled());

    form_->Button_AddToAppList->Click();
    EXPECT_EQ(form_->FileList->Count(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"添加完成."});
    rt::IniStore stored = Stored();
    EXPECT_EQ(stored.ReadString(L"A", L"alpha", L""), tree_ + L"alpha.exe");
    EXPECT_EQ(stored.ReadString(L"A", L"beta", L""), tree_ + L"sub\\beta.EXE");
}

// A Lists.ini that cannot be written: one warning for the whole add, the
// rows stay for another try, and no success note. A row the rules refuse
// stays too while the others go in.
TEST_F(SuperAddTest, RowsNotAddedStayAndOnlyAnAddSaysItWasDone) {
    // Read-only Lists.ini makes every write fail: one store warning for the whole add, no success
    // box and both rows kept. Then a caption with "-I-" is refused by the store's name rule while
    // the other row is added.
    form_->StartSearch(tree_);
    ASSERT_EQ(form_->FileList->Count(), 2);
    Boxes();
    const std::wstring file = folder_.Lists();
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    form_->Button_AddToAppList->Click();
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(host_->warnings, std::vector<std::wstring>{ItemStore::WriteFailedText(file)});
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(form_->FileList->Count(), 2);
    EXPECT_FALSE(Stored().ValueExists(L"A", L"alpha"));

    // The single-row "添加" with the file locked keeps its row as well.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    form_->FileList->SetItemIndex(0);
    form_->AddToFL1Click();
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(form_->FileList->Count(), 2);

    // One row named so that the store refuses it: it stays, the other goes in.
    host_->warnings.clear();
    form_->FileList->SetCaption(0, L"TOOL-I-1");
    form_->Button_AddToAppList->Click();
    EXPECT_EQ(host_->warnings, std::vector<std::wstring>{L"名称不能包含 A-、I- 或 IL-."});
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"添加完成."});
    ASSERT_EQ(form_->FileList->Count(), 1);
    EXPECT_EQ(form_->FileList->Row(0).caption, L"TOOL-I-1");
}

// "*.*" clears the EXE and LNK marks and lists all four files. "NOT" matches only notes.txt,
// ignoring case. Ticking TXT clears "*.*" again.
TEST_F(SuperAddTest, AllFilesMarkAndNameFilterDecideWhatIsListed) {
    form_->ExtList->SetChecked(static_cast<int>(dialogs::kAllFilesMark), true);
    EXPECT_FALSE(form_->ExtList->Checked(0));
    EXPECT_FALSE(form_->ExtList->Checked(1));
    form_->StartSearch(tree_);
    EXPECT_EQ(FoundNames(), (std::vector<std::wstring>{L"alpha", L"beta", L"notes", L"readme"}));
    // The filter looks at file names only: "deep" is a folder on the way.
    form_->Edit_Fname->SetText(L"NOT");
    form_->StartSearch(tree_);
    EXPECT_EQ(FoundNames(), std::vector<std::wstring>{L"notes"});
    form_->ExtList->SetChecked(3, true);  // *.TXT
    EXPECT_FALSE(form_->ExtList->Checked(static_cast<int>(dialogs::kAllFilesMark)));
}

// Showing the search page again ticks "*.EXE" and "*.LNK" and leaves the
// other marks as they were: a "*.*" the user ticked stays.
TEST_F(SuperAddTest, ShowingTheSearchPageKeepsTheOtherMarks) {
    // Reshowing sets only marks 0 and 1. The "*.*" left ticked still widens the search to every
    // file.
    const int all = static_cast<int>(dialogs::kAllFilesMark);
    form_->ExtList->SetChecked(all, true);
    ASSERT_FALSE(form_->ExtList->Checked(0));
    form_->ShowSuperAdd();  // the page comes into view again
    EXPECT_TRUE(form_->ExtList->Checked(0));
    EXPECT_TRUE(form_->ExtList->Checked(1));
    EXPECT_TRUE(form_->ExtList->Checked(all));
    form_->StartSearch(tree_);
    EXPECT_EQ(FoundNames(), (std::vector<std::wstring>{L"alpha", L"beta", L"notes", L"readme"}));
}

// The first click has a target list but no search, so it asks for a search first. With no target
// and still no rows, the target warning comes instead, so the target is checked first.
TEST_F(SuperAddTest, AddingWithoutTargetOrRowsWarns) {
    Boxes();
    form_->Button_AddToAppList->Click();
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"未查找过文件,请先查找文件."});
    form_->APPLIST->SetItemIndex(-1);
    form_->Button_AddToAppList->Click();
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"请选择需要添加到的列表内."});
}

TEST_F(SuperAddTest, ClosingTheDialogStopsTheSearchAndASecondStartIsIgnored) {
    int folders = 0;
    // The handler runs when the search enters its first subfolder. Inside it, the second start is
    // ignored and Close stops the search, so folders stays 1 and beta is never reached.
    form_->kqFindfile->OnFolderChange = [&](const std::wstring&) {
        ++folders;
        // A second start while one runs does nothing; closing stops it.
        form_->StartSearch(dir_);
        form_->Close();
    };
    form_->StartSearch(tree_);
    EXPECT_EQ(folders, 1);
    // Only what was found before the first subfolder: beta lies deeper.
    EXPECT_EQ(FoundNames(), std::vector<std::wstring>{L"alpha"});
    EXPECT_TRUE(form_->Button_Start->Enabled());
    EXPECT_FALSE(form_->kqFindfile->Searching());
}

// A running program of the test's own, ended with the test (the lister
// leaves out the program that lists).
class RunningHelper {
public:
    // The helper is started from the program folder by its quoted path. If starting fails,
    // hProcess stays null and the destructor does nothing; otherwise it ends the helper, waits up
    // to five seconds and closes both handles.
    RunningHelper() : path_(rt::ProgramFolder() + L"proclist_helper.exe") {
        std::wstring cmd = L"\"" + path_ + L"\"";
        running_ = vtest::StartRunning(path_.c_str(), cmd, nullptr, pi_);
    }
    ~RunningHelper() {
        if (!pi_.hProcess) return;
        TerminateProcess(pi_.hProcess, 0);
        WaitForSingleObject(pi_.hProcess, 5000);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
    const std::wstring& Path() const { return path_; }
    bool Running() const { return running_; }

private:
    std::wstring path_;
    PROCESS_INFORMATION pi_{};
    bool running_ = false;
};

// Page 1 lists processes. The helper's row is found by its path in column 1, compared without
// case. The add page offers the same application lists A and B. With no row selected, the add only
// warns; the selected row goes into A, named after its file without the extension.
TEST_F(SuperAddTest, ProcessPageListsARunningProgramAndAddsIt) {
    RunningHelper helper;
    ASSERT_TRUE(helper.Running());
    form_->Page_FindApp->SetActivePageIndex(1);
    form_->ProssesListShow();
    int row = -1;
    for (int i = 0; i < form_->ProsseList->Count(); ++i)
        if (rt::SameText(form_->ProsseList->SubItem(i, 1), helper.Path())) row = i;
    ASSERT_GE(row, 0);
    EXPECT_EQ(form_->AppList_1->Items(), (std::vector<std::wstring>{L"A", L"B"}));

    Boxes();
    form_->ProsseList->SetItemIndex(-1);
    form_->AddToVr1Click();
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"请选择一个进程后,进行添加."});
    form_->ProsseList->SetItemIndex(row);
    form_->AddToVr1Click();
    EXPECT_EQ(Boxes(), std::vector<std::wstring>{L"添加完成."});
    // Named after the program file, without its extension.
    EXPECT_TRUE(rt::SameText(Stored().ReadString(L"A", L"proclist_helper", L""), helper.Path()));
}

class NewListTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        newForm_ = std::make_unique<TForm_New>(*host_);
    }
    // newForm_ holds a reference to host_, so it is released before the base fixture releases the
    // host.
    void TearDown() override {
        newForm_.reset();
        DialogsTest::TearDown();
    }
    std::unique_ptr<TForm_New> newForm_;
};

// The Web button is kind 2. The note is stored under "N-" plus the name, and with no icon chosen
// no "I-" key is written. There is one success note and one page entry, and the name field is not
// cleared.
TEST_F(NewListTest, CreatesTheListWithItsNoteAndPageEntry) {
    newForm_->FormShow();
    newForm_->Edit_Name->SetText(L"Fresh");
    newForm_->Edit_Note->SetText(L"my note");
    newForm_->Button_Web->Click();
    rt::IniStore stored = Stored();
    EXPECT_EQ(stored.ReadString(L"Web", L"Fresh", L""), L"Fresh");
    EXPECT_EQ(stored.ReadString(L"Web", L"N-Fresh", L""), L"my note");
    EXPECT_FALSE(stored.ValueExists(L"Web", L"I-Fresh"));
    EXPECT_EQ(host_->infos, std::vector<std::wstring>{L"创建成功."});
    ASSERT_EQ(host_->pages.size(), 1u);
    EXPECT_EQ(host_->pages[0].kind, 2u);
    EXPECT_EQ(host_->pages[0].list, L"Fresh");
    // The dialog stays filled for the next creation.
    EXPECT_EQ(newForm_->Edit_Name->Text(), L"Fresh");
}

// Each refused name gives exactly one warning and writes nothing; only the empty name's text is
// compared. The refused names are a category name, "recycle", "b" (list B in another case), a name
// holding "N-" and one holding "=". Directory still holds only Places.
TEST_F(NewListTest, RefusedNamesWriteNothing) {
    struct Case {
        const wchar_t* name;
        const wchar_t* warning;
    } cases[] = {
        {L"", L"列表名称不能为空."},
        {L"Application", nullptr},
        {L"recycle", nullptr},
        {L"b", nullptr},  // another list's name, ignoring case
        {L"PN-X", nullptr},
        {L"a=b", nullptr},
    };
    for (const Case& c : cases) {
        host_->warnings.clear();
        newForm_->Edit_Name->SetText(c.name);
        newForm_->Button_Dir->Click();
        ASSERT_EQ(host_->warnings.size(), 1u) << c.name;
        if (c.warning) EXPECT_EQ(host_->warnings[0], c.warning);
    }
    EXPECT_TRUE(host_->infos.empty());
    EXPECT_TRUE(host_->pages.empty());
    EXPECT_EQ(Stored().ReadSection(L"Directory"), std::vector<std::wstring>{L"Places"});
}

}  // namespace
