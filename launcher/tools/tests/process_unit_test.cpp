/*
 * Drives the tools window TForm_Process through each of its panels. It works against a real
 * run-log database file and a Lists.ini item store in a temporary launcher folder, and modal
 * windows are answered through the modal seam. The fixture builds the chain log, RunLogForStore,
 * ItemStore, RecycleBinStore, form, so store deletes reach the bin and bin actions reach the log.
 * Each test queues answers with ModalSeam::Push before the call that opens a dialog, then checks
 * the recorded requests, the controls and what reached disk. The log's clock reads the fixture's
 * day_ field, which names the day tables.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "damaged_files.h"
#include "dpi_fit.h"
#include "launcher/tools/process_unit.h"
#include "launcher_files.h"
#include "modal_place.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "ui/dialogs.h"
#include "ui/skinned.h"

using namespace vr;

namespace {

// Records what the log asks of its host: the enable flags are kept so a test can see logging
// paused and resumed, and each balloon's text is appended in order.
struct FakeHost : RunLogHost {
    bool enabled = true, boxEnabled = true;
    std::vector<std::wstring> balloons;
    bool LogEnabled() const override { return enabled; }
    void SetLogEnabled(bool on) override { enabled = on; }
    void SetLogBoxEnabled(bool e) override { boxEnabled = e; }
    void ShowBalloon(const std::wstring&, const std::wstring& text, bool) override { balloons.push_back(text); }
};

// Fixed clock value for the log; only the calendar day and the hour are set, so minutes and
// seconds are zero.
SYSTEMTIME Day() {
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 14;
    t.wHour = 10;
    return t;
}

class ToolsWindowTest : public ::testing::Test {
protected:
    // Order matters: the store gets its run-log adapter before the bin is built on it, the bin is
    // given to the store, and only then is the form built from references to the log and the bin.
    void SetUp() override {
        rt::Application::Instance().Initialize();
        exe_ = folder_.Touch(L"tool.exe");
        RunLogDatabase::Options o;
        o.liveFile = dir_ + L"VrLog.db";
        o.backupFolder = dir_ + L"DB\\";
        // The lambda captures this, so a test that changes day_ later changes the day the log
        // writes to and names its table after.
        o.clock = [this] { return day_; };
        // Recycling a file here is a plain delete, reporting whether DeleteFileW succeeded.
        o.recycleFile = [](const std::wstring& p) { return DeleteFileW(p.c_str()) != 0; };
        log_ = std::make_unique<RunLogDatabase>(std::move(o), &host_);
        store_ = std::make_unique<ItemStore>(folder_.Lists());
        forStore_ = std::make_unique<RunLogForStore>(*log_, host_);
        store_->SetRunLog(forStore_.get());
        bin_ = std::make_unique<RecycleBinStore>(*store_, forStore_.get());
        store_->SetRecycleBin(bin_.get());
        form_ = std::make_unique<TForm_Process>(*log_, *bin_);
        // From here on modal requests are recorded and answered from the values queued with
        // ModalSeam::Push.
        rt::ModalSeam::Arm();
    }
    // Clears any SeamHook a test installed, then destroys the objects in reverse of construction,
    // so none outlives an object it holds a reference to.
    void TearDown() override {
        rt::ModalSeam::Disarm();
        ui::Form::SeamHook = nullptr;
        form_.reset();
        bin_.reset();
        store_.reset();
        log_.reset();
    }
    // Opens its own connection to the live file, so the count is what was committed to disk, not
    // what a grid shows.
    long long Count(const std::wstring& table) {
        db::Connection c;
        c.Open(dir_ + L"VrLog.db");
        db::Statement st = c.Prepare(L"SELECT count(*) FROM " + db::QuoteIdentifier(table));
        st.Step();
        return st.Int64(0);
    }

    // Declared before dir_ so that dir_ can copy its path during member initialisation.
    vtest::LauncherFolder folder_{L"vt-tools-"};
    const std::wstring dir_ = folder_.path;
    std::wstring exe_;
    SYSTEMTIME day_ = Day();  // the log's clock
    FakeHost host_;
    std::unique_ptr<RunLogDatabase> log_;
    std::unique_ptr<ItemStore> store_;
    std::unique_ptr<RunLogForStore> forStore_;
    std::unique_ptr<RecycleBinStore> bin_;
    std::unique_ptr<TForm_Process> form_;
};

}  // namespace

// Each case pairs a show method, the panel member it must reveal and the caption the modal Form
// request must carry.
TEST_F(ToolsWindowTest, EachToolShowsItsPanelAloneUnderItsCaption) {
    struct Case {
        void (TForm_Process::*show)();
        ui::Panel* TForm_Process::*panel;
        const wchar_t* caption;
    };
    const Case cases[] = {
        {&TForm_Process::ShowFileInfoPanel, &TForm_Process::Panel_FileInfo, L"文件信息"},
        {&TForm_Process::ShowRecycleBin, &TForm_Process::Panel_Rec, L"启动项目回收站"},
        {&TForm_Process::ShowLogViewer, &TForm_Process::Panel_Log, L"日志列表"},
        {&TForm_Process::ShowShowListEditor, &TForm_Process::Panel_EditShowList, L"编辑显示列表"},
        {&TForm_Process::ShowTimedTasks, &TForm_Process::Panel_TimerRun, L"定时任务"},
        {&TForm_Process::ShowPluginEditor, &TForm_Process::Panel_Plug, L"插件编辑"},
    };
    // The database is opened once before any tool, the log viewer among them, is shown.
    ASSERT_TRUE(log_->OpenLogDatabase());
    for (auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Each tool opens modally, so one cancel answer is queued per case and closes the window
        // at once.
        rt::ModalSeam::Push(IDCANCEL);
        (form_.get()->*c.show)();
        auto req = rt::ModalSeam::Requests().back();
        EXPECT_EQ(req.kind, L"Form");
        EXPECT_EQ(req.caption, c.caption);
        ui::Panel* shown = form_.get()->*c.panel;
        EXPECT_EQ(form_->ActivePanel(), shown);
        int visible = 0;
        // Panel_EA is counted although no case shows it, so it must stay hidden for every tool.
        for (auto* p : {form_->Panel_FileInfo, form_->Panel_EA, form_->Panel_Rec, form_->Panel_Log,
                        form_->Panel_EditShowList, form_->Panel_TimerRun, form_->Panel_Plug})
            visible += p->Visible();
        EXPECT_EQ(visible, 1);
        EXPECT_TRUE(shown->Visible());
    }
    // The batch-add panel makes no modal request, so the form stays visible until Hide.
    form_->ShowBatchAddPanel();  // not modal
    EXPECT_EQ(form_->Caption(), L"添加-Vantorel");
    EXPECT_TRUE(form_->Visible());
    form_->Hide();
}

TEST_F(ToolsWindowTest, LogPanelShowsTodaysRowsAndEditsAndDeletesThem) {
    // Three writes on one day go into a single table: one entry in the day list, three grid rows.
    for (auto m : {L"one", L"two", L"three"}) log_->WriteRunLog(L";a", m);
    rt::ModalSeam::Push(IDCANCEL);
    form_->ShowLogViewer();
    ASSERT_EQ(form_->DBDateList->Count(), 1);
    EXPECT_EQ(form_->DBDateList->Item(0), L"年月日2026_12_14");
    ui::DataGrid& g = *form_->DBGrid;
    ASSERT_EQ(g.ColumnCount(), 3);
    EXPECT_EQ(g.ColumnCaption(0), L"序列");
    EXPECT_EQ(g.ColumnCaption(1), L"日期");
    EXPECT_EQ(g.ColumnCaption(2), L"日志");
    ASSERT_EQ(g.Count(), 3);
    // The log column holds both arguments joined with an arrow.
    EXPECT_EQ(g.SubItem(1, 2), L";a → two");

    // In place: the editor over the cell, Enter commits into the file.
    ASSERT_TRUE(g.BeginEdit(1, 2));
    // Typing is simulated by setting the editor's text directly, then Enter arrives as WM_KEYDOWN.
    SetWindowTextW(g.Editor()->Handle(), L"changed");
    SendMessageW(g.Editor()->Handle(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(g.Editing());
    EXPECT_EQ(g.SubItem(1, 2), L"changed");
    // Read back from the database rather than the grid, which proves the commit reached the file.
    EXPECT_EQ(log_->ReadTable(L"年月日2026_12_14").cells[1][2], L"changed");
    // Esc drops the text.
    ASSERT_TRUE(g.BeginEdit(2, 2));
    SetWindowTextW(g.Editor()->Handle(), L"dropped");
    SendMessageW(g.Editor()->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    // After Escape the file keeps the row's original text.
    EXPECT_EQ(log_->ReadTable(L"年月日2026_12_14").cells[2][2], L";a → three");

    // Delete after a confirmation; "No" keeps the row.
    g.SetItemIndex(0);
    // Answer for the delete confirmation; No must leave all three rows.
    rt::ModalSeam::Push(IDNO);
    SendMessageW(g.Handle(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(Count(L"年月日2026_12_14"), 3);
    g.SetItemIndex(0);
    // Cleared so the check below only sees selections made during the confirmed delete.
    form_->SelectionLog.clear();
    rt::ModalSeam::Push(IDYES);
    SendMessageW(g.Handle(), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(Count(L"年月日2026_12_14"), 2);
    EXPECT_EQ(g.Count(), 2);
    // Every row index the form logged after the delete must be below the new row count.
    for (int row : form_->SelectionLog) EXPECT_LT(row, g.Count());
}

TEST_F(ToolsWindowTest, LoadingAFilePausesLoggingUntilTheWindowCloses) {
    log_->WriteRunLog(L";a", L"live");
    // A second database holding one old day table with a single Memo column.
    const std::wstring old = dir_ + L"old.db";
    {
        db::Connection c;
        c.Open(old);
        c.Execute(L"CREATE TABLE \"年月日2020_01_01\" (Memo text)");
        c.Execute(L"INSERT INTO \"年月日2020_01_01\" (Memo) VALUES (?1)", {std::wstring(L"old row")});
    }
    // The open dialog is answered with OK and the chosen path.
    rt::ModalSeam::Push(IDOK, old);
    form_->Loaddb1Click();
    auto req = rt::ModalSeam::Requests().back();
    EXPECT_EQ(req.kind, L"OpenDialog");
    // The dialog starts in the backup folder.
    EXPECT_EQ(req.text, dir_ + L"DB\\");
    EXPECT_EQ(ui::SeamDetail(), L"DB  File|*.db");
    // While another file is loaded, clearing is disabled and the host's logging is switched off.
    EXPECT_FALSE(form_->Clear2->Enabled());
    EXPECT_FALSE(host_.enabled);
    ASSERT_EQ(form_->DBDateList->Count(), 2);  // its day and today's new table
    form_->DBDateList->SetItemIndex(0);
    form_->DBDateListDblClick();
    // The old table has only Memo, so the grid has one column, titled like the sequence column,
    // and the memo text becomes the row caption.
    ASSERT_EQ(form_->DBGrid->ColumnCount(), 1);  // one column, one title
    EXPECT_EQ(form_->DBGrid->ColumnCaption(0), L"序列");
    EXPECT_EQ(form_->DBGrid->Row(0).caption, L"old row");

    // Closing turns logging back on, re-enables clearing and reopens the live file, which lists
    // only today's table.
    form_->FormClose();
    EXPECT_TRUE(form_->Clear2->Enabled());
    EXPECT_TRUE(host_.enabled);
    EXPECT_TRUE(log_->IsLiveFile(log_->OpenFile()));
    EXPECT_EQ(form_->DBDateList->Count(), 1);
}

TEST_F(ToolsWindowTest, ClearingAsksAboutABackupAndStartsAfresh) {
    // The backup is expected in this folder, so it is created first.
    ASSERT_TRUE(rt::ForceDirectories(dir_ + L"DB\\"));
    log_->WriteRunLog(L";a", L"x");
    // Yes to the question whether to back up.
    rt::ModalSeam::Push(IDYES);
    form_->Clear2Click();
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"是否备份数据库,备份后将在根目录的DB目录下");
    // The backup file is named from the clock's year, month and day digits.
    EXPECT_TRUE(rt::FileExists(dir_ + L"DB\\20261214.db"));
    // After clearing, today's table is there again but empty, and still listed.
    EXPECT_EQ(Count(L"年月日2026_12_14"), 0);
    EXPECT_EQ(form_->DBDateList->Count(), 1);
}

TEST_F(ToolsWindowTest, RecycleBinRowsFollowDeletesRestoresAndRemoves) {
    // An application list whose name also serves as the section for its items.
    ASSERT_EQ(store_->AddList(kApplication, L"工具", L"", L""), StoreResult::Done);
    const std::wstring other = folder_.Touch(L"other.exe");
    store_->AddAppItem(L"工具", exe_, L"", L"", nullptr, L"");
    store_->AddAppItem(L"工具", other, L"", L"", nullptr, L"");
    // Deleting through the store moves both items to the bin, whose rows the form's list shows.
    store_->DeleteItem(L"工具", store_->Item(L"工具", L"tool"), L"");
    store_->DeleteItem(L"工具", store_->Item(L"工具", L"other"), L"");
    ui::ListView& rec = *form_->RecList;
    ASSERT_EQ(rec.Count(), 2);
    // A row's caption is the category label and list name joined by a bar; its sub items are the
    // item name and path, and it starts ticked.
    EXPECT_EQ(rec.Row(0).caption, L"应用-启动项目|工具");
    EXPECT_EQ(rec.SubItem(0, 1), L"tool");
    EXPECT_EQ(rec.SubItem(0, 2), exe_);
    EXPECT_TRUE(rec.Checked(0));

    // "还原" from the row menu puts the item back and drops its row.
    rec.SetItemIndex(0);
    form_->SelectionLog.clear();
    // Restore writes the item back into its list's section and removes its entry from the Recycle
    // section.
    form_->Repeat1Click();
    EXPECT_EQ(rec.Count(), 1);
    for (int row : form_->SelectionLog) EXPECT_LT(row, rec.Count());
    rt::IniStore disk(folder_.Lists());
    EXPECT_EQ(disk.ReadString(L"工具", L"tool", L""), exe_);
    EXPECT_FALSE(disk.ValueExists(L"Recycle", L"tool"));

    // "删除" forgets the entry without asking.
    rec.SetItemIndex(0);
    form_->Delete1Click();
    EXPECT_EQ(rec.Count(), 0);
    EXPECT_TRUE(rt::IniStore(folder_.Lists()).ReadSection(L"Recycle").empty());
}

// A write of Lists.ini that fails (another program holds the file) leaves
// the bin's entries in the file: "删除" and "清空" then keep their rows, and
// nothing is logged. Once the file is free they act.
TEST_F(ToolsWindowTest, BinRowsStayWhileTheirEntriesCannotLeaveTheFile) {
    // Two entries under one origin; the checks below read the Recycle section back as four values.
    for (int i = 0; i < 2; ++i)
        bin_->AddToRecycleBin(TCutData{L"n" + std::to_wstring(i), exe_, L"", L""}, L"应用-启动项目|L");
    ASSERT_TRUE(log_->OpenLogDatabase());
    ui::ListView& rec = *form_->RecList;
    ASSERT_EQ(rec.Count(), 2);
    {
        // While the holder exists Lists.ini cannot be written, for the whole block.
        corpus::Holder holder(folder_.Lists());
        ASSERT_TRUE(holder.Holds());
        rec.SetItemIndex(0);
        // Both the single delete and the clear must leave both rows in place while writing fails.
        form_->Delete1Click();
        EXPECT_EQ(rec.Count(), 2);
        form_->Button_RecycleClearClick();
        EXPECT_EQ(rec.Count(), 2);
    }
    // After release the file still carries the whole Recycle section and the day's table has no
    // log row.
    EXPECT_EQ(rt::IniStore(folder_.Lists()).ReadSection(L"Recycle").size(), 4u);
    EXPECT_EQ(Count(L"年月日2026_12_14"), 0);

    // With the file free, deleting the first row leaves only n1.
    rec.SetItemIndex(0);
    form_->Delete1Click();
    ASSERT_EQ(rec.Count(), 1);
    EXPECT_EQ(rec.SubItem(0, 1), L"n1");
    // Clearing now removes the section; the day's table ends with one row, none from the failed
    // attempts.
    form_->Button_RecycleClearClick();
    EXPECT_EQ(rec.Count(), 0);
    EXPECT_FALSE(rt::IniStore(folder_.Lists()).SectionExists(L"Recycle"));
    EXPECT_EQ(Count(L"年月日2026_12_14"), 1);
}

TEST_F(ToolsWindowTest, RestoringTickedRowsReloadsAndReports) {
    // Three entries from lists L0, L1 and L2, so restoring one recreates its own list.
    for (int i = 0; i < 3; ++i) bin_->AddToRecycleBin(TCutData{L"n" + std::to_wstring(i), exe_, L"", L""},
                                                      L"应用-启动项目|L" + std::to_wstring(i));
    // The bulk-select button is pressed before row 1 is ticked; the outcome below shows only n1
    // was restored.
    form_->Button_BKSelectClick();
    form_->RecList->SetChecked(1, true);
    rt::ModalSeam::Push(IDOK);
    form_->Button_ReListClick();
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"选中的启动项目,已经全部还原完成.");
    ASSERT_EQ(form_->RecList->Count(), 2);
    EXPECT_EQ(form_->RecList->SubItem(0, 1), L"n0");
    EXPECT_EQ(form_->RecList->SubItem(1, 1), L"n2");
    rt::IniStore disk(folder_.Lists());
    // The restored item lands in a section named after its list, and the list is registered under
    // Application.
    EXPECT_EQ(disk.ReadString(L"L1", L"n1", L""), exe_);
    EXPECT_EQ(disk.ReadString(L"Application", L"L1", L""), L"L1");

    // Selecting all ticks the two remaining rows, so clearing empties the bin and drops the
    // Recycle section.
    form_->Button_AllSelectClick();
    EXPECT_TRUE(form_->RecList->Checked(0) && form_->RecList->Checked(1));
    form_->Button_RecycleClearClick();
    EXPECT_EQ(form_->RecList->Count(), 0);
    EXPECT_FALSE(rt::IniStore(folder_.Lists()).SectionExists(L"Recycle"));
}

// A restore the store refuses (a name it cannot give an application item)
// says which entries stayed in the bin, from the tool bar and from the row
// menu; the success note only when all went back.
TEST_F(ToolsWindowTest, RefusedRestoresSayWhichEntriesStayedInTheBin) {
    bin_->AddToRecycleBin(TCutData{L"good", exe_, L"", L""}, L"应用-启动项目|L");
    bin_->AddToRecycleBin(TCutData{L".hidden", exe_, L"", L""}, L"应用-启动项目|L");
    form_->Button_AllSelectClick();
    // Two OK answers are queued for the messages the restore may show.
    rt::ModalSeam::Push(IDOK);
    rt::ModalSeam::Push(IDOK);
    form_->Button_ReListClick();
    const std::wstring stayed = L"以下启动项目没有还原, 仍在回收站内:\r\n应用-启动项目|L - .hidden";
    // The last message names each entry left behind as its origin and name.
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, stayed);
    // The success note must appear in no recorded request.
    for (const rt::ModalRequest& r : rt::ModalSeam::Requests()) EXPECT_NE(r.text, L"选中的启动项目,已经全部还原完成.");
    rt::IniStore disk(folder_.Lists());
    EXPECT_EQ(disk.ReadString(L"L", L"good", L""), exe_);
    EXPECT_EQ(disk.ReadString(L"Recycle", L".hidden", L""), exe_);
    ASSERT_EQ(form_->RecList->Count(), 1);

    // The row menu's "还原" of such an entry is no longer silent.
    form_->RecList->SetItemIndex(0);
    // The row menu path gets the same two answers and must end with the same message.
    rt::ModalSeam::Push(IDOK);
    rt::ModalSeam::Push(IDOK);
    form_->Repeat1Click();
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, stayed);
    EXPECT_EQ(form_->RecList->Count(), 1);
}

TEST_F(ToolsWindowTest, SavingTheInformationTextWritesAnsiLines) {
    const std::wstring file = dir_ + L"info.txt";
    form_->FileInfoMeno->SetText(L"文件: a\r\n版本 1");
    // The save dialog is answered with the target path.
    rt::ModalSeam::Push(IDOK, file);
    form_->Save1Click();
    EXPECT_EQ(ui::SeamDetail(), L"Txt   File|*.txt");
    std::string bytes;
    ASSERT_TRUE(rt::ReadFileBytes(file, bytes));
    // The file is ANSI-encoded, and a line break follows the last line too.
    EXPECT_EQ(bytes, rt::EncodeText(L"文件: a\r\n版本 1\r\n", rt::TextEncoding::Ansi));

    form_->Clear1Click();
    const size_t asked = rt::ModalSeam::Requests().size();
    form_->Save1Click();  // nothing to save: no dialog
    EXPECT_EQ(rt::ModalSeam::Requests().size(), asked);
}

// ============================================================== file information and batch add

namespace {

// Folder of the running test program, beside which the version fixture DLL is looked for.
std::wstring TestProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return rt::ExtractFilePath(path);
}

// Picks an entry of a drop-down list as the user's choice does: the selection
// changes, then the parent hears CBN_SELCHANGE.
void Choose(ui::ComboBox& box, int index) {
    // CB_SETCURSEL alone does not notify the parent, so the CBN_SELCHANGE command is sent by hand.
    HWND h = box.Handle();
    SendMessageW(h, CB_SETCURSEL, index, 0);
    SendMessageW(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), CBN_SELCHANGE), reinterpret_cast<LPARAM>(h));
}

// BM_CLICK makes the button send its click notification as a real press does.
void Press(ui::Button& b) { SendMessageW(b.Handle(), BM_CLICK, 0, 0); }

// Item view that only records the names added; it returns the new count as the row index, ignores
// removals and gives every file icon 0.
struct ViewRows : ItemRows {
    std::vector<std::wstring> names;
    int AddRow(const TCutData& item, int) override {
        names.push_back(item.Name);
        return static_cast<int>(names.size());
    }
    void RemoveRow(int) override {}
    int SysIconIndex(const std::wstring&) override { return 0; }
};

}  // namespace

TEST_F(ToolsWindowTest, FileInformationAddsVersionBlockThenDetailsAndOnlyGrows) {
    std::wstring dll = TestProgramFolder() + L"kq_version_fixture.dll";
    ASSERT_TRUE(rt::FileExists(dll));
    std::wstring txt = dir_ + L"说明.txt";
    ASSERT_TRUE(rt::WriteFileAtomic(txt, "hello"));
    // The version block for the DLL comes first, then the text file's details; each call appends.
    form_->ShowVersionInfo(dll);
    form_->ShowFileDetails(txt, false);

    std::vector<std::wstring> lines = form_->FileInfoMeno->Lines();
    // Ten version lines, seven of the library's details ending in the separator, and eight for the
    // text file starting with its heading.
    ASSERT_EQ(lines.size(), 10u + 7u + 8u);
    EXPECT_EQ(lines[0], L"文件 → kq_version_fixture.dll 的信息.");
    EXPECT_EQ(lines[3], L"文件版本 → 1.0.3.27");
    // The library's details follow without a heading of their own.
    EXPECT_EQ(lines[10].rfind(L"文件创建时间 → ", 0), 0u) << lines[10];
    // A separator of 43 dashes between angle brackets closes a details block.
    EXPECT_EQ(lines[16], std::wstring(L"<") + std::wstring(43, L'-') + L">");
    EXPECT_EQ(lines[17], L"文件 → 说明.txt 的信息.");
    // The file holds the five bytes of hello.
    EXPECT_EQ(lines[21], L"文件大小 → 5   Byte(s)");
    EXPECT_EQ(form_->FileInfoMeno->Text().substr(form_->FileInfoMeno->Text().size() - 2), L"\r\n");
}

// The item menu's "文件信息": the text starts afresh, programs and libraries
// get their version block, other files their details with a heading, gone
// files nothing; the panel shows only when a file existed.
TEST_F(ToolsWindowTest, FileInformationOfSelectedRowsStartsAfreshAndSkipsGoneFiles) {
    std::wstring dll = TestProgramFolder() + L"kq_version_fixture.dll";
    std::wstring txt = dir_ + L"说明.txt";
    ASSERT_TRUE(rt::WriteFileAtomic(txt, "hello"));
    form_->FileInfoMeno->SetText(L"旧的文字\r\n");
    size_t before = rt::ModalSeam::Requests().size();
    // A missing program and a folder: neither yields any information.
    form_->ShowFilesInfo({dir_ + L"gone.exe", dir_});
    EXPECT_EQ(rt::ModalSeam::Requests().size(), before) << "no file existed: no panel";
    // The old text is cleared even though nothing was added.
    EXPECT_EQ(form_->FileInfoMeno->Text(), L"");

    rt::ModalSeam::Push(IDCANCEL);
    form_->ShowFilesInfo({dll, dir_ + L"gone.exe", txt});
    // Exactly one modal, the panel, since the DLL and the text file exist.
    ASSERT_EQ(rt::ModalSeam::Requests().size(), before + 1);
    EXPECT_EQ(rt::ModalSeam::Requests().back().caption, L"文件信息");
    std::vector<std::wstring> lines = form_->FileInfoMeno->Lines();
    ASSERT_EQ(lines.size(), 10u + 7u + 8u);
    EXPECT_EQ(lines[3], L"文件版本 → 1.0.3.27");
    EXPECT_EQ(lines[17], L"文件 → 说明.txt 的信息.");
}

TEST_F(ToolsWindowTest, FileInformationTextIsNotCutAtTheEditsDefaultLimit) {
    std::wstring txt = folder_.Touch(L"a.txt");
    // 200 blocks of eight lines; the edit control's default limit is 32767 characters, so the size
    // check shows the limit was raised.
    for (int i = 0; i < 200; ++i) form_->ShowFileDetails(txt, false);
    std::vector<std::wstring> lines = form_->FileInfoMeno->Lines();
    EXPECT_GT(form_->FileInfoMeno->Text().size(), 32767u);
    EXPECT_EQ(lines.size(), 200u * 8u);
}

TEST_F(ToolsWindowTest, BatchAddOffersTheCategoriesAtFirstAndKeepsTheUsersChoiceLater) {
    // The form reads its lists from this store.
    form_->Items = store_.get();
    ASSERT_EQ(store_->AddList(kApplication, L"工具", L"", L""), StoreResult::Done);
    ASSERT_EQ(store_->AddList(kApplication, L"游戏", L"", L""), StoreResult::Done);
    ASSERT_EQ(store_->AddList(kDirectory, L"文件夹", L"", L""), StoreResult::Done);
    form_->ShowBatchAddPanel();
    EXPECT_EQ(form_->ActivePanel(), form_->Panel_EA);
    // All three category labels are offered with the first selected, and only its application
    // lists fill the list box.
    EXPECT_EQ(form_->SelectItems->Items(),
              (std::vector<std::wstring>{L"应用-启动项目", L"网页-启动项目", L"目录-启动项目"}));
    EXPECT_EQ(form_->SelectItems->ItemIndex(), 0);
    EXPECT_EQ(form_->SelectList->Items(), (std::vector<std::wstring>{L"工具", L"游戏"}));
    EXPECT_EQ(form_->SelectList->Text(), L"工具");

    Choose(*form_->SelectItems, 2);
    EXPECT_EQ(form_->SelectList->Items(), std::vector<std::wstring>{L"文件夹"});
    Choose(*form_->SelectItems, 1);  // no web lists: nothing to choose
    EXPECT_EQ(form_->SelectList->Count(), 0);
    KqOaFile::LINK_FILE_INFO link;
    link.Target = exe_;
    // A row exists but no list is chosen, so adding stops with a message and keeps the row.
    form_->AddBatchRow(L"a", link);
    Press(*form_->Button_AddItems);
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"请选择一个列表.");
    EXPECT_EQ(form_->FileList->Count(), 1);

    form_->Hide();
    // Reopening keeps the category the user last chose instead of going back to the first.
    form_->ShowBatchAddPanel();
    EXPECT_EQ(form_->SelectItems->ItemIndex(), 1);
    EXPECT_EQ(form_->SelectItems->Count(), 3);
    form_->Hide();
}

TEST_F(ToolsWindowTest, AddingPutsEveryRowIntoTheChosenListAndEmptiesThePanel) {
    form_->Items = store_.get();
    ASSERT_EQ(store_->AddList(kApplication, L"工具", L"", L""), StoreResult::Done);
    ASSERT_EQ(store_->AddList(kApplication, L"游戏", L"", L""), StoreResult::Done);
    ViewRows view;
    // The form asks these hooks for the shown list and its rows; since the shown list is the
    // target, the added item also reaches the view.
    form_->CurrentList = [] { return std::wstring(L"游戏"); };
    form_->CurrentRows = [&view]() -> ItemRows* { return &view; };
    form_->ShowBatchAddPanel();

    KqOaFile::LINK_FILE_INFO tool, gone;
    tool.Target = exe_;
    tool.Arguments = L"--fast";
    // A target that does not exist.
    gone.Target = dir_ + L"gone.exe";
    form_->AddBatchRow(L"工具程序", tool);
    form_->AddBatchRow(L"旧程序", gone);
    ASSERT_EQ(form_->FileList->Count(), 2);
    EXPECT_EQ(form_->FileList->SubItem(0, 1), exe_);
    EXPECT_EQ(form_->FileList->SubItem(0, 2), L"--fast");

    // Selects the second list without notifying the parent.
    SendMessageW(form_->SelectList->Handle(), CB_SETCURSEL, 1, 0);
    Press(*form_->Button_AddItems);
    EXPECT_EQ(rt::ModalSeam::Requests().back().caption, L"信息");
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"往 → <游戏> 添加完毕.");
    EXPECT_EQ(form_->FileList->Count(), 0);
    // Only the existing program is added, yet the panel is emptied of both rows.
    EXPECT_EQ(view.names, std::vector<std::wstring>{L"工具程序"});
    // A fresh store read from disk sees the item and its argument.
    ItemStore back(folder_.Lists());
    EXPECT_EQ(back.Items(L"游戏"), std::vector<std::wstring>{L"工具程序"});
    EXPECT_EQ(back.ItemArgument(L"游戏", L"工具程序"), L"--fast");

    Press(*form_->Button_AddItems);  // nothing left
    EXPECT_EQ(rt::ModalSeam::Requests().back().text, L"视图列表内没有任何启动项目.");
    form_->Hide();
}

namespace {

// The width the list view itself asks for a column's texts and title.
int NeededWidth(ui::ListView& v, int column) {
    // Autosizes to header and contents, reads the width, then restores the kept width so the view
    // is left as it was.
    HWND h = v.Handle();
    const int kept = ListView_GetColumnWidth(h, column);
    ListView_SetColumnWidth(h, column, LVSCW_AUTOSIZE_USEHEADER);
    const int needed = ListView_GetColumnWidth(h, column);
    ListView_SetColumnWidth(h, column, kept);
    return needed;
}

}  // namespace

// Nothing a user reads is cut: the log's numbers (three digits) and dates
// with their titles, and the shown lists' category labels.
TEST_F(ToolsWindowTest, ColumnsShowTheirTitlesAndTextsWhole) {
    // 120 rows, so the sequence column must show three digits.
    for (int i = 0; i < 120; ++i) log_->WriteRunLog(L";执行启动项目", L"C:\\tool.exe");
    rt::ModalSeam::Push(IDCANCEL);
    form_->ShowLogViewer();
    ASSERT_EQ(form_->DBGrid->Count(), 120);
    ASSERT_EQ(form_->DBGrid->SubItem(119, 0), L"120");

    const std::wstring file = dir_ + L"Config.ini";
    // One show-list entry for each of the three categories.
    ASSERT_TRUE(vtest::WriteAnsiFile(file, L"[ShowList]\r\n甲=甲\r\n乙=乙\r\n丙=丙\r\n"));
    vr::ConfigStore config(file);
    rt::IniStore lists;
    lists.SetText(L"[Application]\r\n甲=甲\r\n[Web]\r\n乙=乙\r\n[Directory]\r\n丙=丙\r\n");
    form_->AttachShowLists(config, lists);
    rt::ModalSeam::Push(IDCANCEL);
    form_->ShowShowListEditor();
    ASSERT_EQ(form_->ShowList->Count(), 3);
    ASSERT_EQ(form_->ShowList->SubItem(2, 0), L"目录");

    struct Case {
        const char* what;
        ui::ListView* view;
        int column;
    } cases[] = {
        {"序列", form_->DBGrid, 0},
        {"日期", form_->DBGrid, 1},
        {"分类", form_->ShowList, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each column must be at least as wide as the list view's own autosize width.
        EXPECT_GE(c.view->ColumnWidth(c.column), NeededWidth(*c.view, c.column));
    }
}

// The information text keeps its own size at any DPI; the window goes round
// it.
TEST_F(ToolsWindowTest, FileInformationTextHasItsOwnSize) {
    form_->ShowFileDetails(exe_, false);
    rt::ModalSeam::Push(IDCANCEL);
    form_->ShowFileInfoPanel();
    RECT r;
    GetWindowRect(form_->FileInfoMeno->Handle(), &r);
    // The expected size is the design size scaled to the current DPI, and the memo must lie
    // strictly inside its panel.
    EXPECT_EQ(r.right - r.left, ui::Scale(349));
    EXPECT_EQ(r.bottom - r.top, ui::Scale(218));
    RECT panel;
    GetWindowRect(form_->Panel_FileInfo->Handle(), &panel);
    EXPECT_TRUE(r.left > panel.left && r.top > panel.top && r.right < panel.right && r.bottom < panel.bottom);
}

// On a screen of any DPI the bin and the log grow with their fonts: the
// buttons keep their captions, the bin's columns their origins, and the day
// list its days, also beside its scroll bar.
TEST_F(ToolsWindowTest, TheBinAndTheLogFitAtEachDpi) {
    // One bin row with a longer list name for the origin column.
    ASSERT_EQ(store_->AddList(kApplication, L"常用工具", L"", L""), StoreResult::Done);
    store_->AddAppItem(L"常用工具", exe_, L"", L"", nullptr, L"");
    store_->DeleteItem(L"常用工具", store_->Item(L"常用工具", L"tool"), L"");
    // Month is 10 while d is below 29 and 11 after; the day runs 2 to 28, then 1 at d 28, then 2
    // to 13, giving 40 distinct days.
    for (int d = 1; d <= 40; ++d) {
        day_.wMonth = static_cast<WORD>(10 + d / 29);
        day_.wDay = static_cast<WORD>(1 + d % 28);
        log_->WriteRunLog(L";执行启动项目", exe_);
    }
    for (int dpi : testsupport::kTestDpis) {
        SCOPED_TRACE(dpi);
        // The form is built inside each DPI scope so its layout is made at that DPI.
        testsupport::ScopedDpi scoped(dpi);
        TForm_Process form(*log_, *bin_);
        form.LoadRecycleBin();
        rt::ModalSeam::Push(IDCANCEL);
        form.ShowRecycleBin();
        ASSERT_EQ(form.RecList->Count(), 1);
        ASSERT_EQ(form.RecList->Row(0).caption, L"应用-启动项目|常用工具");
        // An empty report is the pass condition.
        EXPECT_EQ(testsupport::DpiFitReport(form), "");
        EXPECT_GE(form.RecList->ColumnWidth(0), NeededWidth(*form.RecList, 0)) << "the origin is cut";

        rt::ModalSeam::Push(IDCANCEL);
        form.ShowLogViewer();
        ASSERT_GE(form.DBDateList->Count(), 40);
        EXPECT_EQ(testsupport::DpiFitReport(form), "");
    }
}

using vtest::CentredIn;
using vtest::CloseOnceModal;

// Every tool opens at the centre of the screen with its own panel's size: a
// smaller panel after a larger one does not keep the larger one's corner,
// also when the window was showing another tool meanwhile.
TEST_F(ToolsWindowTest, EachToolOpensAtTheCentreOfTheScreen) {
    ASSERT_TRUE(log_->OpenLogDatabase());
    // With the seam disarmed each modal really opens; CloseOnceModal is set up before each tool
    // and fills the RECT it was given.
    rt::ModalSeam::Disarm();
    const RECT work = ui::MonitorWorkArea(form_->Handle());
    RECT log{}, bin{}, batch{}, tasks{};
    CloseOnceModal(*form_, log);
    form_->ShowLogViewer();
    CloseOnceModal(*form_, bin);
    form_->ShowRecycleBin();
    form_->ShowBatchAddPanel();  // not modal: it stays while the next tool opens
    ASSERT_TRUE(form_->Visible());
    GetWindowRect(form_->Handle(), &batch);
    CloseOnceModal(*form_, tasks);
    form_->ShowTimedTasks();
    EXPECT_FALSE(form_->Visible());
    // The batch panel is narrower than the log, so its centring shows it did not keep the log's
    // corner.
    ASSERT_LT(batch.right - batch.left, log.right - log.left);
    EXPECT_TRUE(CentredIn(log, work));
    EXPECT_TRUE(CentredIn(bin, work));
    EXPECT_TRUE(CentredIn(batch, work));
    EXPECT_TRUE(CentredIn(tasks, work));
}
