// The editing commands over a real Lists.ini: the file is read back from
// disk after every command (nothing lost, nothing merged, nothing hidden),
// with the real recycle bin in its [Recycle] section.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>

#include "launcher/editing/editing.h"
#include "launcher/recycle/recycle_bin.h"
#include "launcher_files.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "store/tests/store_fakes.h"

using namespace vr;
using namespace vr::editing;

namespace {

using vtest::FakeLog;
using Log = std::vector<std::pair<std::wstring, std::wstring>>;

using vtest::FakeWarnings;

class EditingTest : public testing::Test {
protected:
    void SetUp() override { icon = folder.Touch(L"a.ico"); }
    void TearDown() override {
        editor.reset();
        bin.reset();
        store.reset();
    }
    // Writes the file, then opens store, bin and editor on it.
    void Open(const std::wstring& text) {
        ASSERT_TRUE(vtest::WriteAnsiFile(file, text));
        Reopen();
    }
    // Opens store, bin and editor on the file as it is: the next start.
    void Reopen() {
        editor.reset();
        bin.reset();
        store = std::make_unique<ItemStore>(file);
        store->SetRunLog(&log);
        store->SetWarnings(&warnings);
        bin = std::make_unique<RecycleBinStore>(*store, &log);
        store->SetRecycleBin(bin.get());
        editor = std::make_unique<Editor>(*store, &warnings);
        editor->SetRunLog(&log);
        editor->SetRecycleBin(bin.get());
    }
    // The file as it is on disk now.
    std::wstring Disk() const {
        std::string bytes;
        EXPECT_TRUE(rt::ReadFileBytes(file, bytes));
        rt::TextEncoding e;
        return rt::DecodeText(bytes, e);
    }
    // The recycle bin's lines on disk.
    std::vector<std::wstring> BinLines() const {
        return rt::IniStore(file).ReadSectionValues(L"Recycle");
    }
    Row R(const std::wstring& list, const std::wstring& name) const { return Row{list, store->Item(list, name)}; }

    vtest::LauncherFolder folder{L"vt-editing-"};
    const std::wstring dir = folder.path, file = folder.Lists();
    std::wstring icon;
    FakeLog log;
    FakeWarnings warnings;
    std::unique_ptr<ItemStore> store;
    std::unique_ptr<RecycleBinStore> bin;
    std::unique_ptr<Editor> editor;
};

// Two application lists and a web list; list 工具 and list 网址 both hold an
// item named Word.
const wchar_t kBase[] =
    L"[Application]\r\n工具=工具\r\nN-工具=常用\r\n备用=备用\r\n\r\n"
    L"[Web]\r\n网址=网址\r\n\r\n"
    L"[工具]\r\nWord=C:\\w.exe\r\nA-Word=-x\r\nI-Word=C:\\w.ico\r\nWordPad=C:\\Word.exe\r\nI-WordPad=p.ico\r\n\r\n"
    L"[备用]\r\nTool=C:\\t.exe\r\n\r\n"
    L"[网址]\r\nWord=http://a/?q=Word&x=1\r\n\r\n";

}  // namespace

// --- items -----------------------------------------------------------------------

TEST_F(EditingTest, RenameItemRewritesItsThreeKeysAndMovesTheSectionLast) {
    Open(kBase);
    ASSERT_TRUE(editor->RenameItem(R(L"工具", L"Word"), L"文字"));
    EXPECT_EQ(Disk(),
              L"[Application]\r\n工具=工具\r\nN-工具=常用\r\n备用=备用\r\n\r\n"
              L"[Web]\r\n网址=网址\r\n\r\n"
              L"[备用]\r\nTool=C:\\t.exe\r\n\r\n"
              L"[网址]\r\nWord=http://a/?q=Word&x=1\r\n\r\n"
              L"[工具]\r\n文字=C:\\w.exe\r\nA-文字=-x\r\nI-文字=C:\\w.ico\r\nWordPad=C:\\Word.exe\r\nI-WordPad=p.ico\r\n\r\n");
    EXPECT_EQ(editor->LastWarning(), L"");
    // a value holding "=" stays whole; another case of its own name is fine
    ASSERT_TRUE(editor->RenameItem(R(L"网址", L"Word"), L"WORD"));
    EXPECT_EQ(store->ItemValue(L"网址", L"WORD"), L"http://a/?q=Word&x=1");
    EXPECT_EQ(ItemStore(file).Items(L"网址"), std::vector<std::wstring>{L"WORD"});
    EXPECT_TRUE(log.rows.empty());
}

TEST_F(EditingTest, RenameItemRefusesNamesThatMergeOrHide) {
    struct Case {
        std::wstring name, warning;
    } cases[] = {
        {L"wordpad", L"该列表中已有同名的启动项目."},
        {L"DATA-1", L"名称不能包含 A-、I- 或 IL-."},
        {L"X-I-1", L"名称不能包含 A-、I- 或 IL-."},
        {L"a=b", L"名称不能包含 = 或换行符."},
        {L"", L"名称不能为空."},
    };
    for (auto& c : cases) {
        Open(kBase);
        warnings.shown.clear();
        EXPECT_FALSE(editor->RenameItem(R(L"工具", L"Word"), c.name)) << c.name;
        EXPECT_EQ(Disk(), kBase) << c.name;
        EXPECT_EQ(warnings.shown, std::vector<std::wstring>{c.warning}) << c.name;
    }
    // a list without lines holds no such item: nothing changes, and the
    // row's item is said to be gone
    Open(kBase);
    warnings.shown.clear();
    EXPECT_FALSE(editor->RenameItem(Row{L"空", TCutData{L"x", L"", L"", L""}}, L"y"));
    EXPECT_EQ(Disk(), kBase);
    EXPECT_EQ(warnings.shown, std::vector<std::wstring>{kRowsGone});
}

TEST_F(EditingTest, NumberedRenameGivesTextDashNInRowOrder) {
    Open(L"[L]\r\nc=3\r\nA-c=-c\r\na=1\r\nb=2\r\nTool-2=keep\r\n\r\n");
    std::vector<std::wstring> names;
    // Tool-2 is renamed itself, so its name is free for another row
    ASSERT_TRUE(editor->RenameNumbered({R(L"L", L"b"), R(L"L", L"Tool-2"), R(L"L", L"c")}, L"Tool", &names));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Tool-1", L"Tool-2", L"Tool-3"}));
    EXPECT_EQ(Disk(), L"[L]\r\nTool-3=3\r\nA-Tool-3=-c\r\na=1\r\nTool-1=2\r\nTool-2=keep\r\n\r\n");
}

TEST_F(EditingTest, NumberedRenameIsCheckedWholeBeforeAnythingIsWritten) {
    const std::wstring text = L"[L]\r\na=1\r\nb=2\r\nx-2=keep\r\n\r\n[M]\r\na=9\r\n\r\n";
    struct Case {
        std::wstring text, warning;
    } cases[] = {
        {L"DATA", L"名称不能包含 A-、I- 或 IL-. (DATA-1)"},  // "DATA-1" holds "A-"
        {L"MI", L"名称不能包含 A-、I- 或 IL-. (MI-1)"},
        {L"X", L"该列表中已有同名的启动项目. (X-2)"},      // x-2 is kept, compared without case
    };
    for (auto& c : cases) {
        Open(text);
        EXPECT_FALSE(editor->RenameNumbered({R(L"L", L"a"), R(L"L", L"b")}, c.text)) << c.text;
        EXPECT_EQ(editor->LastWarning(), c.warning);
        EXPECT_EQ(Disk(), text);
    }
}

// In the whole-category view rows of several lists stand together: each
// command reaches the row's own list, not a same-named item elsewhere.
TEST_F(EditingTest, CommandsReachTheRowsOwnList) {
    Open(kBase);
    Row web = R(L"网址", L"Word");
    ASSERT_TRUE(editor->SetArgument({web}, L"C:\\b.exe"));
    ASSERT_TRUE(editor->SetIcon({web}, icon));
    EXPECT_EQ(store->Item(L"工具", L"Word"), (TCutData{L"Word", L"C:\\w.exe", L"-x", L"C:\\w.ico"}));
    ItemStore disk(file);
    EXPECT_EQ(disk.Item(L"网址", L"Word"), (TCutData{L"Word", L"http://a/?q=Word&x=1", L"C:\\b.exe", icon}));
    ASSERT_TRUE(editor->RestoreDefaultIcon(R(L"工具", L"Word")));
    EXPECT_EQ(ItemStore(file).ItemIcon(L"网址", L"Word"), icon);
    EXPECT_EQ(ItemStore(file).ItemIcon(L"工具", L"Word"), L"");
    ASSERT_TRUE(editor->DeleteRows({R(L"网址", L"Word"), R(L"备用", L"Tool")}, L""));
    ItemStore after(file);
    EXPECT_EQ(after.Items(L"工具"), (std::vector<std::wstring>{L"Word", L"WordPad"}));
    EXPECT_TRUE(after.Items(L"网址").empty());
    EXPECT_TRUE(after.Items(L"备用").empty());
}

TEST_F(EditingTest, ArgumentAndIconForSeveralRowsInOneWrite) {
    Open(L"[L]\r\na=1\r\nA-a=old\r\nb=2\r\n\r\n");
    ASSERT_TRUE(editor->SetArgument({R(L"L", L"a"), R(L"L", L"b")}, L"-new"));
    ASSERT_TRUE(editor->SetIcon({R(L"L", L"a"), R(L"L", L"b")}, icon));
    EXPECT_EQ(Disk(), L"[L]\r\na=1\r\nA-a=-new\r\nb=2\r\nA-b=-new\r\nI-a=" + icon + L"\r\nI-b=" + icon + L"\r\n\r\n");
    // empty texts change nothing; a row whose item is gone gets no stray keys
    // and is not reported done
    EXPECT_FALSE(editor->SetArgument({R(L"L", L"a")}, L""));
    EXPECT_FALSE(editor->SetArgument({Row{L"L", TCutData{L"gone", L"", L"", L""}}}, L"-g"));
    EXPECT_EQ(editor->LastWarning(), kRowsGone);
    EXPECT_FALSE(ItemStore(file).FListsIni().ValueExists(L"L", L"A-gone"));
    EXPECT_FALSE(editor->SetArgument({R(L"L", L"a")}, L"x\r\ny=1"));
    EXPECT_EQ(store->ItemArgument(L"L", L"a"), L"-new");
}

TEST_F(EditingTest, AFailedWriteLeavesTheStoreAsItWas) {
    Open(kBase);
    // A read-only file: no write can succeed.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    std::wstring before = store->FListsIni().GetText();
    EXPECT_FALSE(editor->RenameItem(R(L"工具", L"Word"), L"新"));
    EXPECT_FALSE(editor->Cut({R(L"工具", L"Word")}));
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(editor->Buffer().Empty());
    EXPECT_EQ(store->FListsIni().GetText(), before);
    ASSERT_EQ(warnings.shown.size(), 2u);
    EXPECT_NE(warnings.shown[0].find(L"无法写入"), std::wstring::npos);
}

// --- lists -----------------------------------------------------------------------

TEST_F(EditingTest, RenameListMovesItsKeysAndItsSectionLast) {
    Open(L"[Application]\r\nA=A\r\nB=B\r\nI-B=b.ico\r\nN-B=note\r\nC=C\r\n\r\n[B]\r\nx=1\r\n\r\n[A]\r\ny=2\r\n\r\n");
    ASSERT_TRUE(editor->RenameList(kApplication, L"B", L"新"));
    EXPECT_EQ(Disk(), L"[Application]\r\nA=A\r\nC=C\r\n新=新\r\nI-新=b.ico\r\nN-新=note\r\n\r\n"
                      L"[A]\r\ny=2\r\n\r\n[新]\r\nx=1\r\n\r\n");
    // a list without items, icon or note: an empty section, empty values
    ASSERT_TRUE(editor->RenameList(kApplication, L"C", L"D"));
    EXPECT_EQ(Disk(), L"[Application]\r\nA=A\r\n新=新\r\nI-新=b.ico\r\nN-新=note\r\nD=D\r\nI-D=\r\nN-D=\r\n\r\n"
                      L"[A]\r\ny=2\r\n\r\n[新]\r\nx=1\r\n\r\n[D]\r\n\r\n");
    EXPECT_EQ(ItemStore(file).Lists(kApplication), (std::vector<std::wstring>{L"A", L"新", L"D"}));
}

TEST_F(EditingTest, RenameListRefusesNamesThatMergeOrHide) {
    const std::wstring text = L"[Application]\r\nA=A\r\n\r\n[Web]\r\nW=W\r\n\r\n[A]\r\nx=1\r\n\r\n[W]\r\ny=2\r\n\r\n";
    struct Case {
        std::wstring name, warning;
    } cases[] = {
        {L"w", L"该列表名称已存在."},  // a list of another category
        {L"Recycle", L"列表名称不能使用 Application、Web、Directory、AddList、Recycle."},
        {L"web", L"列表名称不能使用 Application、Web、Directory、AddList、Recycle."},
        {L"VPN-1", L"列表名称不能包含 I- 或 N-."},
        {L"[x", L"名称不能以 [ 或 ; 开头."},
    };
    for (auto& c : cases) {
        Open(text);
        EXPECT_FALSE(editor->RenameList(kApplication, L"A", c.name)) << c.name;
        EXPECT_EQ(editor->LastWarning(), c.warning) << c.name;
        EXPECT_EQ(Disk(), text) << c.name;
    }
    Open(text);
    EXPECT_TRUE(editor->RenameList(kApplication, L"A", L"a"));  // its own name in another case
    EXPECT_EQ(ItemStore(file).Items(L"a"), std::vector<std::wstring>{L"x"});
}

TEST_F(EditingTest, NoteStaysInPlaceIconMovesLast) {
    Open(L"[Application]\r\nA=A\r\nN-A=old\r\nI-A=a.ico\r\nB=B\r\n\r\n");
    ASSERT_TRUE(editor->SetListNote(kApplication, L"A", L"新注释"));
    ASSERT_TRUE(editor->SetListIcon(kApplication, L"A", icon));
    ASSERT_TRUE(editor->SetListNote(kApplication, L"B", L"b"));
    EXPECT_EQ(Disk(), L"[Application]\r\nA=A\r\nN-A=新注释\r\nB=B\r\nI-A=" + icon + L"\r\nN-B=b\r\n\r\n");
    EXPECT_FALSE(editor->SetListNote(kApplication, L"A", L""));
    EXPECT_EQ(ItemStore(file).ListNote(kApplication, L"A"), L"新注释");
}

TEST_F(EditingTest, CategoryOrderFollowsThePage) {
    Open(L"[Application]\r\nA=A\r\nI-A=\r\nN-A=na\r\nB=other\r\nI-B=b.ico\r\nC=C\r\n\r\n[A]\r\nx=1\r\n\r\n");
    // C is not on the page (yet): it keeps its place after the others
    ASSERT_TRUE(editor->SaveCategoryOrder(kApplication, {L"B", L"A"}));
    EXPECT_EQ(Disk(), L"[A]\r\nx=1\r\n\r\n[Application]\r\nB=B\r\nI-B=b.ico\r\nA=A\r\nN-A=na\r\nC=C\r\n\r\n");
    Open(L"[Web]\r\nW=W\r\n\r\n");
    ASSERT_TRUE(editor->SaveCategoryOrder(kWeb, {L"W"}));
    EXPECT_EQ(Disk(), L"[Web]\r\nW=W\r\n\r\n");
    Open(L"");
    EXPECT_FALSE(editor->SaveCategoryOrder(kWeb, {}));
}

TEST(MoveInOrder, Table) {
    struct Case {
        int i;
        bool up, moved;
        std::vector<std::wstring> after;
    } cases[] = {
        {0, true, false, {L"a", L"b", L"c"}},
        {2, false, false, {L"a", L"b", L"c"}},
        {1, true, true, {L"b", L"a", L"c"}},
        {1, false, true, {L"a", L"c", L"b"}},
        {3, true, false, {L"a", L"b", L"c"}},
        {-1, false, false, {L"a", L"b", L"c"}},
    };
    for (auto& c : cases) {
        std::vector<std::wstring> order{L"a", L"b", L"c"};
        EXPECT_EQ(MoveInOrder(order, c.i, c.up), c.moved) << c.i;
        EXPECT_EQ(order, c.after) << c.i;
    }
}

// --- deleting --------------------------------------------------------------------

TEST_F(EditingTest, DeletingSeveralRowsRecyclesOneBatchPerList) {
    Open(L"[Application]\r\nL=L\r\n\r\n[L]\r\na=C:\\a.exe\r\nA-a=-a\r\nI-a=" + icon +
         L"\r\nb=C:\\b.exe\r\nI-b=C:\\gone.ico\r\nc=C:\\c.exe\r\n\r\n");
    ASSERT_TRUE(editor->DeleteRows({R(L"L", L"a"), R(L"L", L"b")}, L"应用-启动项目"));
    ItemStore disk(file);
    EXPECT_EQ(disk.Items(L"L"), std::vector<std::wstring>{L"c"});
    EXPECT_FALSE(disk.FListsIni().ValueExists(L"L", L"I-b"));
    // the missing icon is not recycled
    EXPECT_EQ(BinLines(), (std::vector<std::wstring>{L"IL-a=应用-启动项目|L", L"a=C:\\a.exe", L"A-a=-a",
                                                     L"I-a=" + icon, L"IL-b=应用-启动项目|L", L"b=C:\\b.exe"}));
    EXPECT_EQ(log.rows, (Log{{L";删除启动项目", L"L - 启动项目删除放入了回收站."}}));
}

TEST_F(EditingTest, DeletedRowsComeBackFromTheBin) {
    std::wstring exe = dir + L"t.exe";
    ASSERT_TRUE(rt::WriteFileAtomic(exe, "x"));
    Open(L"[Web]\r\nW=W\r\n\r\n[W]\r\nt=" + exe + L"\r\nu=" + exe + L"\r\n\r\n");
    // the whole-category view shows no label: the list's own category is the origin
    ASSERT_TRUE(editor->DeleteRows({R(L"W", L"t"), R(L"W", L"u")}, L""));
    std::vector<RecycleEntry> entries = bin->Load();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Origin, L"网页-启动项目|W");
    std::wstring last;
    EXPECT_EQ(bin->Restore(entries[0], last), RecycleBinStore::RestoreResult::Restored);
    EXPECT_EQ(ItemStore(file).Items(L"W"), std::vector<std::wstring>{L"t"});
}

TEST_F(EditingTest, DeletingWithTheBinOffLogsSo) {
    Open(L"[L]\r\na=1\r\nb=2\r\n\r\n");
    bin->SetEnabled(false);
    ASSERT_TRUE(editor->DeleteRows({R(L"L", L"a"), R(L"L", L"b")}, L""));
    EXPECT_EQ(Disk(), L"[L]\r\n\r\n");
    EXPECT_TRUE(BinLines().empty());
    EXPECT_EQ(log.rows, (Log{{L";删除启动项目", L"L - 启动项目删除没有放入回收站."}}));
}

TEST_F(EditingTest, DeleteListRemovesItsKeysSectionAndShownEntry) {
    Open(L"[Application]\r\nA=A\r\nI-A=a.ico\r\nN-A=n\r\nB=B\r\n\r\n[A]\r\nx=C:\\x.exe\r\nA-x=-q\r\n\r\n[B]\r\ny=1\r\n\r\n");
    ASSERT_TRUE(rt::WriteFileAtomic(dir + L"Config.ini", "[ShowList]\r\nA=A\r\nB=B\r\n"));
    ConfigStore config(dir + L"Config.ini");
    ASSERT_TRUE(editor->DeleteList(kApplication, L"A", &config));
    EXPECT_EQ(rt::IniStore(dir + L"Config.ini").ReadSection(L"ShowList"), std::vector<std::wstring>{L"B"});
    ItemStore disk(file);
    EXPECT_EQ(disk.Lists(kApplication), std::vector<std::wstring>{L"B"});
    EXPECT_FALSE(disk.FListsIni().SectionExists(L"A"));
    EXPECT_FALSE(disk.FListsIni().ValueExists(L"Application", L"N-A"));
    EXPECT_EQ(BinLines(), (std::vector<std::wstring>{L"IL-x=应用-启动项目|A", L"x=C:\\x.exe", L"A-x=-q"}));
    EXPECT_EQ(log.rows, (Log{{L";清空了分类内的列表", L"A - 列表清空放入了回收站."}}));
}

TEST_F(EditingTest, ClearCategoryErasesEveryListOfItOnly) {
    Open(L"[Application]\r\nA=A\r\nN-A=n\r\nB=B\r\n\r\n[Web]\r\nW=W\r\n\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n\r\n[W]\r\nz=3\r\n\r\n");
    bin->SetEnabled(false);
    EXPECT_EQ(editor->ClearCategory(kApplication), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(Disk(), L"[Web]\r\nW=W\r\n\r\n[W]\r\nz=3\r\n\r\n");
    EXPECT_EQ(log.rows, (Log{{L";清空列表", L"应用-启动项目A,  - 清空列表没有存入回收站."},
                             {L";清空列表", L"应用-启动项目B,  - 清空列表没有存入回收站."}}));
}

// --- cut and paste -------------------------------------------------------------------

const wchar_t kCutBase[] =
    L"[Application]\r\nA=A\r\nB=B\r\n\r\n[Web]\r\nW=W\r\n\r\n"
    L"[A]\r\nx=C:\\x.exe\r\nA-x=-x\r\ny=C:\\y.exe\r\n\r\n[B]\r\nX=C:\\other.exe\r\nb=1\r\n\r\n[W]\r\n\r\n";

TEST_F(EditingTest, CutThenPasteIntoAListOfTheSameCategory) {
    Open(kCutBase);
    ASSERT_TRUE(editor->Cut({R(L"A", L"y")}));
    EXPECT_EQ(ItemStore(file).Items(L"A"), std::vector<std::wstring>{L"x"});
    EXPECT_FALSE(editor->Cut({R(L"A", L"x")}));  // one cut until a paste
    // another category: warned, kept
    EXPECT_FALSE(editor->Paste(L"W"));
    EXPECT_EQ(editor->LastWarning(), L"剪切的是应用启动项目,请存放到应用分类列表内.");
    EXPECT_FALSE(editor->Paste(L""));
    EXPECT_EQ(editor->LastWarning(), kPasteNoList);
    EXPECT_EQ(editor->Buffer().entries.size(), 1u);
    ASSERT_TRUE(editor->Paste(L"B"));
    EXPECT_TRUE(editor->Buffer().Empty());
    EXPECT_EQ(ItemStore(file).Items(L"B"), (std::vector<std::wstring>{L"X", L"b", L"y"}));
    EXPECT_TRUE(log.rows.empty());
    EXPECT_TRUE(BinLines().empty());
}

TEST_F(EditingTest, PasteNeverMergesWithAnItemOfTheSameName) {
    Open(kCutBase);
    ASSERT_TRUE(editor->Cut({R(L"A", L"x")}));
    EXPECT_FALSE(editor->Paste(L"B"));  // B holds X
    EXPECT_EQ(editor->LastWarning(), L"该列表中已有同名的启动项目. (x)");
    EXPECT_EQ(ItemStore(file).Item(L"B", L"X").Path, L"C:\\other.exe");
    // back into its own list: at the end, with its argument
    ASSERT_TRUE(editor->Paste(L"A"));
    EXPECT_EQ(ItemStore(file).Items(L"A"), (std::vector<std::wstring>{L"y", L"x"}));
    EXPECT_EQ(ItemStore(file).ItemArgument(L"A", L"x"), L"-x");
}

// At the exit, items cut and never pasted go back where they were (a web
// or folder item in the bin would be purged at the next start); a taken
// name goes to the bin instead.
TEST_F(EditingTest, CutItemsAreNotLostAtExit) {
    Open(kCutBase);
    ASSERT_TRUE(editor->Cut({R(L"A", L"x"), R(L"A", L"y")}));
    editor->ReleaseCutBuffer();
    EXPECT_TRUE(editor->Buffer().Empty());
    EXPECT_TRUE(BinLines().empty());
    EXPECT_EQ(ItemStore(file).Items(L"A"), (std::vector<std::wstring>{L"x", L"y"}));
    Open(kCutBase);
    bin->SetEnabled(false);
    ASSERT_TRUE(editor->Cut({R(L"A", L"x"), R(L"A", L"y")}));
    store->AddDirItem(L"A", L"Y", dir, L"", nullptr);
    editor->ReleaseCutBuffer();
    ItemStore disk(file);
    EXPECT_EQ(disk.Items(L"A"), (std::vector<std::wstring>{L"Y", L"x"}));
    EXPECT_EQ(disk.Item(L"A", L"x"), (TCutData{L"x", L"C:\\x.exe", L"-x", L""}));
    EXPECT_EQ(disk.ItemValue(L"A", L"Y"), dir);
    EXPECT_EQ(BinLines(), (std::vector<std::wstring>{L"IL-y=应用-启动项目|A", L"y=C:\\y.exe"}));
}

TEST_F(EditingTest, CutRefusesRowsOfSeveralCategories) {
    Open(kCutBase + std::wstring(L"[W]\r\nw=http://w/\r\n\r\n"));
    EXPECT_FALSE(editor->Cut({R(L"A", L"x"), R(L"W", L"w")}));
    EXPECT_EQ(editor->LastWarning(), kCutMixedKinds);
    EXPECT_EQ(ItemStore(file).Items(L"A").size(), 2u);
}

// Renamed with numbers, rows whose new names are other selected rows' old
// names: every item keeps its own value and argument, nothing merges.
TEST_F(EditingTest, NumberedRenameOverTheSelectionsOwnNamesMergesNothing) {
    Open(L"[Application]\r\nL=L\r\n\r\n[L]\r\nNew=C:\\new.exe\r\nTool-1=C:\\t1.exe\r\nA-Tool-1=-one\r\n"
         L"Tool-2=C:\\t2.exe\r\nTool-3=C:\\t3.exe\r\nOther=C:\\o.exe\r\n\r\n");
    std::vector<std::wstring> names;
    ASSERT_TRUE(editor->RenameNumbered({R(L"L", L"New"), R(L"L", L"Tool-1"), R(L"L", L"Tool-2"), R(L"L", L"Tool-3")},
                                       L"Tool", &names));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Tool-1", L"Tool-2", L"Tool-3", L"Tool-4"}));
    rt::IniStore disk(file);
    EXPECT_EQ(disk.ReadSectionValues(L"L"),
              (std::vector<std::wstring>{L"Tool-1=C:\\new.exe", L"Tool-2=C:\\t1.exe", L"A-Tool-2=-one",
                                         L"Tool-3=C:\\t2.exe", L"Tool-4=C:\\t3.exe", L"Other=C:\\o.exe"}));

    // A final name an unselected item holds, ignoring case: refused, nothing written.
    Open(L"[Application]\r\nL=L\r\n\r\n[L]\r\na=1\r\nb=2\r\nX-2=3\r\n\r\n");
    std::wstring before = Disk();
    EXPECT_FALSE(editor->RenameNumbered({R(L"L", L"a"), R(L"L", L"b")}, L"x", &names));
    EXPECT_EQ(warnings.shown, std::vector<std::wstring>{L"该列表中已有同名的启动项目. (x-2)"});
    EXPECT_EQ(Disk(), before);
}

// A list renamed onto a section no page shows (a mailbox target, say) would
// merge with it: any existing section name is refused, ignoring case.
TEST_F(EditingTest, RenamingAListOntoAnySectionIsRefused) {
    Open(L"[Application]\r\nA=A\r\n\r\n[A]\r\nx=C:\\x.exe\r\n\r\n[外来]\r\nx=C:\\other.exe\r\nA-x=-q\r\n\r\n");
    std::wstring before = Disk();
    EXPECT_FALSE(editor->RenameList(kApplication, L"A", L"外来"));
    EXPECT_EQ(warnings.shown, std::vector<std::wstring>{L"该列表名称已存在."});
    EXPECT_EQ(Disk(), before);
    // Its own name in another case is no clash.
    EXPECT_TRUE(editor->RenameList(kApplication, L"A", L"a"));
}

// Items cut from a list no category holds paste nowhere: nothing happens,
// no empty warning, and the next cut is offered again (it puts them back).
TEST_F(EditingTest, ItemsCutFromAListWithNoCategoryKeepTheCutUsable) {
    Open(L"[Application]\r\nA=A\r\n\r\n[A]\r\na=C:\\a.exe\r\n\r\n[外来]\r\nx=C:\\x.exe\r\nA-x=-q\r\n\r\n");
    ASSERT_TRUE(editor->Cut({R(L"外来", L"x")}));
    EXPECT_FALSE(editor->Paste(L"A"));
    EXPECT_TRUE(warnings.shown.empty());
    EXPECT_EQ(ItemStore(file).Items(L"A"), std::vector<std::wstring>{L"a"});
    EXPECT_TRUE(editor->CutOffered());
    ASSERT_TRUE(editor->Cut({R(L"A", L"a")}));
    ItemStore disk(file);
    EXPECT_EQ(disk.Item(L"外来", L"x"), (TCutData{L"x", L"C:\\x.exe", L"-q", L""}));
    EXPECT_TRUE(disk.Items(L"A").empty());
    EXPECT_FALSE(editor->CutOffered());
    ASSERT_TRUE(editor->Paste(L"A"));
    EXPECT_EQ(ItemStore(file).Items(L"A"), std::vector<std::wstring>{L"a"});
}

// Rows shown before their list was renamed or deleted (the whole-category
// view, search hits) still name the old list. A command on such a row acts
// on nothing: it is refused whole with the warning, and nothing is written,
// logged or put into the bin; a row of another list beside it changes
// nothing either.
TEST_F(EditingTest, RowsWhoseListWasRenamedOrDeletedActOnNothingAndSaySo) {
    struct Action {
        const char* what;
        std::function<bool(Editor&, const Row& gone, const Row& other)> run;
    };
    const Action actions[] = {
        {"rename", [](Editor& e, const Row& g, const Row&) { return e.RenameItem(g, L"新名"); }},
        {"numbered rename", [](Editor& e, const Row& g, const Row& o) { return e.RenameNumbered({o, g}, L"T"); }},
        {"argument", [](Editor& e, const Row& g, const Row&) { return e.SetArgument({g}, L"-y"); }},
        {"icon", [this](Editor& e, const Row& g, const Row&) { return e.SetIcon({g}, icon); }},
        {"default icon", [](Editor& e, const Row& g, const Row&) { return e.RestoreDefaultIcon(g); }},
        {"delete one", [](Editor& e, const Row& g, const Row&) { return e.DeleteRows({g}, L"应用-启动项目"); }},
        {"delete two", [](Editor& e, const Row& g, const Row& o) { return e.DeleteRows({o, g}, L""); }},
        {"cut", [](Editor& e, const Row& g, const Row&) { return e.Cut({g}); }},
    };
    for (bool deleted : {false, true})
        for (const Action& a : actions) {
            SCOPED_TRACE(std::string(a.what) + (deleted ? " / list deleted" : " / list renamed"));
            Open(kBase);
            const Row gone = R(L"工具", L"Word"), other = R(L"备用", L"Tool");
            if (deleted)
                ASSERT_TRUE(editor->DeleteList(kApplication, L"工具", nullptr));
            else
                ASSERT_TRUE(editor->RenameList(kApplication, L"工具", L"新工具"));
            log.rows.clear();
            warnings.shown.clear();
            const std::wstring before = Disk();

            EXPECT_FALSE(a.run(*editor, gone, other));
            EXPECT_EQ(warnings.shown, std::vector<std::wstring>{kRowsGone});
            EXPECT_EQ(editor->LastWarning(), kRowsGone);
            EXPECT_TRUE(editor->ItemsGone());
            EXPECT_EQ(Disk(), before);
            EXPECT_TRUE(log.rows.empty());
            EXPECT_TRUE(editor->Buffer().Empty());
            EXPECT_FALSE(editor->Holds(gone));
            EXPECT_TRUE(editor->Holds(other));
            // The next command on a row that is there runs and clears the mark.
            ASSERT_TRUE(editor->SetArgument({other}, L"-z"));
            EXPECT_FALSE(editor->ItemsGone());
        }
}

// Items cut and not pasted when the program is ended without its exit (a
// kill, a crash, a power cut) are in the file from the cut on: the next
// start puts them back into their lists, or into the bin when their list is
// gone or their name was taken meanwhile. Nothing is logged.
TEST_F(EditingTest, CutItemsOutliveAProgramEndedWithoutItsExit) {
    struct Case {
        const char* what;
        bool binOn;
        std::function<void(Editor&)> meanwhile;  // before the program ends
        std::vector<std::wstring> itemsOfA;
        std::vector<std::wstring> bin;
    };
    const Case cases[] = {
        {"bin on", true, nullptr, {L"x", L"y"}, {}},
        {"bin off", false, nullptr, {L"x", L"y"}, {}},
        {"a name taken meanwhile", true,
         [this](Editor& e) { e.Store().AddDirItem(L"A", L"Y", dir, L"", nullptr); },
         {L"Y", L"x"},
         {L"IL-y=应用-启动项目|A", L"y=C:\\y.exe"}},
        {"the list deleted meanwhile", true,
         [](Editor& e) { e.DeleteList(kApplication, L"A", nullptr); },
         {},
         {L"IL-x=应用-启动项目|A", L"x=C:\\x.exe", L"A-x=-x", L"IL-y=应用-启动项目|A", L"y=C:\\y.exe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(kCutBase);
        ASSERT_TRUE(editor->Cut({R(L"A", L"x"), R(L"A", L"y")}));
        EXPECT_TRUE(ItemStore(file).Items(L"A").empty());
        if (c.meanwhile) c.meanwhile(*editor);
        log.rows.clear();

        Reopen();  // the process ended here, without ReleaseCutBuffer
        bin->SetEnabled(c.binOn);
        EXPECT_EQ(editor->Buffer().entries.size(), 2u);
        editor->ReleaseCutBuffer();  // the next start
        EXPECT_TRUE(editor->Buffer().Empty());
        ItemStore disk(file);
        EXPECT_EQ(disk.Items(L"A"), c.itemsOfA);
        if (!c.itemsOfA.empty()) EXPECT_EQ(disk.Item(L"A", L"x"), (TCutData{L"x", L"C:\\x.exe", L"-x", L""}));
        EXPECT_EQ(BinLines(), c.bin);
        EXPECT_FALSE(disk.FListsIni().SectionExists(kCutSection));
        EXPECT_TRUE(log.rows.empty());
        // Started again, nothing comes back twice.
        Reopen();
        EXPECT_TRUE(editor->Buffer().Empty());
    }
}

// The record of a cut lives from the cut to the paste (or the exit) and no
// longer; a web item's argument and a folder come back whole.
TEST_F(EditingTest, ThePasteTakesTheCutItemsOutOfTheFilesRecord) {
    Open(kCutBase + std::wstring(L"[W]\r\nsite=http://s/?a=1&b=2\r\nA-site=C:\\b.exe\r\n\r\n"));
    ASSERT_TRUE(editor->Cut({R(L"W", L"site")}));
    EXPECT_TRUE(rt::IniStore(file).SectionExists(kCutSection));
    EXPECT_FALSE(editor->Paste(L"A"));  // another category: the record stays
    EXPECT_TRUE(rt::IniStore(file).SectionExists(kCutSection));
    ASSERT_TRUE(store->AddList(kWeb, L"W2", L"", L"") == StoreResult::Done);
    ASSERT_TRUE(editor->Paste(L"W2"));
    EXPECT_FALSE(rt::IniStore(file).SectionExists(kCutSection));
    EXPECT_EQ(ItemStore(file).Item(L"W2", L"site"), (TCutData{L"site", L"http://s/?a=1&b=2", L"C:\\b.exe", L""}));
    Reopen();
    EXPECT_TRUE(editor->Buffer().Empty());
}

// The record is the user's file: whatever another program or an accident
// leaves there is read without harm. Entries without a list or a name, or
// with a name no list may hold, are dropped; the others go back.
TEST_F(EditingTest, AHostileCutRecordIsReadWithoutHarm) {
    struct Case {
        const char* what;
        std::wstring record;
        std::vector<std::wstring> itemsOfA;
    };
    const Case cases[] = {
        {"a whole entry", L"Kind=1\r\nL1=A\r\nN1=z\r\nP1=C:\\z.exe\r\n", {L"x", L"y", L"z"}},
        {"no kind, keys out of order", L"P7=C:\\z.exe\r\nN7=z\r\nL7=A\r\n", {L"x", L"y", L"z"}},
        {"a kind that is no kind", L"Kind=99x\r\nL1=A\r\nN1=z\r\nP1=C:\\z.exe\r\n", {L"x", L"y", L"z"}},
        {"no list", L"Kind=1\r\nN1=z\r\nP1=C:\\z.exe\r\n", {L"x", L"y"}},
        {"no name", L"Kind=1\r\nL1=A\r\nP1=C:\\z.exe\r\n", {L"x", L"y"}},
        {"a name no list may hold", L"L1=A\r\nN1=A-z\r\nP1=C:\\z.exe\r\n", {L"x", L"y"}},
        {"a name the list holds", L"L1=A\r\nN1=X\r\nP1=C:\\other.exe\r\n", {L"x", L"y"}},
        {"huge and odd indexes, stray keys",
         L"L99999999999999999999=A\r\nN99999999999999999999=big\r\nL-1=A\r\nN-1=neg\r\nfoo=bar\r\n"
         L"L2=A\r\nN2=two\r\nP2=C:\\2.exe\r\n",
         {L"x", L"y", L"two"}},
        {"two entries of one name", L"L1=A\r\nN1=d\r\nP1=C:\\1.exe\r\nL2=A\r\nN2=d\r\nP2=C:\\2.exe\r\n",
         {L"x", L"y", L"d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(kCutBase + std::wstring(L"[") + kCutSection + L"]\r\n" + c.record + L"\r\n");
        EXPECT_NO_THROW(editor->ReleaseCutBuffer());
        ItemStore disk(file);
        EXPECT_EQ(disk.Items(L"A"), c.itemsOfA);
        EXPECT_EQ(disk.ItemValue(L"B", L"X"), L"C:\\other.exe");
        EXPECT_FALSE(disk.FListsIni().SectionExists(kCutSection));
    }
}
