/*
 * Runs one window that hosts several tool panels: file information, batch add, the recycle bin,
 * the run-log viewer, the shown-lists editor, timed tasks and a plugin shell. The constructor
 * builds every panel and hides them. SwitchTo then shows one panel, sizes the window and sets its
 * caption, and ShowTool displays it modally or not. Closing always hides the window and runs
 * FormClose, which writes back shown lists, returns the log to its live database and refreshes the
 * day list. Rows in the list views are kept equal, index for index, to records held elsewhere:
 * recycle-bin entries, log row ids in gridIds_, and tasks. The removing_ counter marks
 * programmatic row changes so selection handlers can ignore them.
 */
#include "launcher/tools/process_unit.h"

#include <algorithm>

#include "kq_extctrls.h"
#include "launcher/tools/file_info_text.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace vr {

// Set by the first form constructed while it is null. The destructor clears it only if it still
// points at that form.
TForm_Process* Form_Process = nullptr;

namespace {

// Sizes are in 96-DPI pixels; SwitchTo scales them.
struct PanelSize {
    int w, h;
};
// The file information's text has its own size; its panel's border goes round it.
constexpr PanelSize kFileInfoTextSize{349, 218}, kBatchAddSize{473, 257}, kShellSize{520, 360}, kRecSize{760, 420},
                    kLogSize{780, 460}, kShowListSize{260, 300}, kTimerSize{520, 330};

constexpr wchar_t kAskBackup[] = L"是否备份数据库,备份后将在根目录的DB目录下";
constexpr wchar_t kAskDeleteRow[] = L"确定删除选中的日志记录吗?";
constexpr wchar_t kCannotRestore[] = L"无法识别该项目原来的分类,不能还原.";

}  // namespace

// The scheduler comes from the caller, or when none is given the form builds and owns one. Its
// launch, balloon and clock hooks test the optional callbacks at each call, so those callbacks can
// be set after construction. The clock falls back to KqExtCtrls::TodaySeconds.
TForm_Process::TForm_Process(RunLogDatabase& log, RecycleBinStore& bin, TimedTaskScheduler* tasks,
                             rt::TComponent* owner)
    : ui::SkinnedForm(L"TForm_Process", owner), log_(log), bin_(bin), tasks_(tasks) {
    if (!tasks_) {
        TaskSchedulerWiring w;
        w.launch = [this](const std::wstring& path, const std::wstring& arguments) {
            if (LaunchTask) LaunchTask(path, arguments);
        };
        w.balloon = [this](const std::wstring& title, const std::wstring& text) {
            if (InfoBalloon) InfoBalloon(title, text);
        };
        w.today = [this] { return TodaySeconds ? TodaySeconds() : KqExtCtrls::TodaySeconds(); };
        ownTasks_ = std::make_unique<TimedTaskScheduler>(log_, std::move(w));
        tasks_ = ownTasks_.get();
    }
    Name = L"Form_Process";
    SetCaption(L"处理");
    ShowMinimize = false;
    Position = ui::FormPosition::ScreenCenter;
    kqMessageBox = new KqNVCp::TkqMessageBox(this);
    kqFileInfo = new KqOaFile::TkqFileInfo(this);
    SaveDialog = new ui::SaveDialog(this);
    LogOpenDialog = new ui::OpenDialog(this);

    BuildFileInfoPanel();
    BuildBatchAddPanel();
    BuildRecyclePanel();
    BuildLogPanel();
    BuildShowListPanel();
    BuildTimerPanel();
    BuildShell(Panel_Plug, L"Panel_Plug", L"插件编辑", kShellSize.w, kShellSize.h);
    // panels_ lists every hosted panel. SwitchTo hides all but one of them, so a new panel must be
    // added here to take part.
    panels_ = {Panel_FileInfo, Panel_EA, Panel_Rec, Panel_Log, Panel_EditShowList, Panel_TimerRun, Panel_Plug};
    for (auto* p : panels_) p->Hide();

    // Entries the store adds later appear as rows without a reload.
    bin_.OnAdded = [this](const RecycleEntry& e) { AddToRecycleRow(e); };
    OnClose = [this](ui::Form&, ui::CloseAction& action) {
        FormClose();
        // The form is hidden, not freed, so the same panels and state serve the next showing.
        action = ui::CloseAction::Hide;
    };
    if (!Form_Process) Form_Process = this;
}

TForm_Process::~TForm_Process() {
    // Every hook given to the store and the scheduler is cleared first, so neither calls into this
    // form once it is gone.
    bin_.OnAdded = nullptr;
    tasks_->OnStarting = nullptr;
    tasks_->OnTicked = nullptr;
    tasks_->Messages = nullptr;
    if (Form_Process == this) Form_Process = nullptr;
    DestroyComponents();
}

// ============================================================== panels

void TForm_Process::BuildShell(ui::Panel*& panel, const wchar_t* name, const wchar_t* caption, int w, int h) {
    panel = new ui::Panel(this);
    panel->Name = name;
    panel->SetBounds(0, 0, w, h);
    // Filled in by the tool's own work; until then the panel names its tool.
    panel->SetText(caption);
}

void TForm_Process::BuildFileInfoPanel() {
    Panel_FileInfo = new ui::Panel(this);
    Panel_FileInfo->Name = L"Panel_FileInfo";
    Panel_FileInfo->SetBounds(0, 0, kFileInfoTextSize.w, kFileInfoTextSize.h);
    Panel_FileInfo->ShowCaption = false;
    Panel_FileInfo->Padding = 6;
    FileInfoMeno = new ui::Memo(Panel_FileInfo, false);
    FileInfoMeno->Name = L"FileInfoMeno";
    FileInfoMeno->SetAlign(ui::Align::Client);

    PM_FileInfoMemo = new ui::PopupMenu(this);
    ui::MenuItem& m = PM_FileInfoMemo->Items();
    Copy1 = m.Add(L"复制");
    Clear1 = m.Add(L"清空");
    SelectAll1 = m.Add(L"全选");
    Save1 = m.Add(L"保存");
    Copy1->OnClick = [this](ui::MenuItem&) { Copy1Click(); };
    Clear1->OnClick = [this](ui::MenuItem&) { Clear1Click(); };
    SelectAll1->OnClick = [this](ui::MenuItem&) { SelectAll1Click(); };
    Save1->OnClick = [this](ui::MenuItem&) { Save1Click(); };
    FileInfoMeno->PopupMenu = PM_FileInfoMemo;
    // The text only grows: no limit but the system's.
    SendMessageW(FileInfoMeno->Handle(), EM_LIMITTEXT, 0, 0);
}

// The toolbar is laid out left to right with an x that advances by each control's scaled width.
void TForm_Process::BuildBatchAddPanel() {
    Panel_EA = new ui::Panel(this);
    Panel_EA->Name = L"Panel_EA";
    Panel_EA->ShowCaption = false;
    Panel_EA->SetBounds(0, 0, kBatchAddSize.w, kBatchAddSize.h);

    EAToolBar = new ui::Panel(Panel_EA);
    EAToolBar->Name = L"EAToolBar";
    EAToolBar->ShowCaption = false;
    EAToolBar->SetBounds(0, 0, kBatchAddSize.w, ui::Scale(34));
    EAToolBar->SetAlign(ui::Align::Top);
    int x = ui::Scale(8);
    const int rowTop = ui::Scale(6), rowHeight = ui::Scale(24);
    auto label = [&](ui::Label*& l, const wchar_t* name, const wchar_t* caption) {
        l = new ui::Label(EAToolBar);
        l->Name = name;
        l->SetText(caption);
        // Centres the label vertically in the row. For example, at 96 DPI a 15-pixel label in a
        // 24-pixel row sits at 6 + 4 = 10.
        l->SetBounds(x, rowTop + (rowHeight - l->Height()) / 2, l->Width(), l->Height());
        x += l->Width() + ui::Scale(2);
    };
    auto combo = [&](ui::ComboBox*& c, const wchar_t* name, int width) {
        c = new ui::ComboBox(EAToolBar, true);
        c->Name = name;
        c->SetBounds(x, rowTop, ui::Scale(width), ui::Scale(200));
        x += ui::Scale(width);
    };
    auto divider = [&] {
        auto* d = new ui::Panel(EAToolBar);
        d->ShowCaption = false;
        d->SetBevel(ui::BevelStyle::Lowered);
        // A 2-pixel lowered line, placed 7 pixels into a 16-pixel gap and 2 pixels shorter than
        // the row at each end.
        d->SetBounds(x + ui::Scale(7), rowTop + ui::Scale(2), ui::Scale(2), rowHeight - ui::Scale(4));
        x += ui::Scale(16);
    };
    label(LAB_Items, L"LAB_Items", L"分类: ");
    combo(SelectItems, L"SelectItems", 128);
    divider();
    label(LAB_List, L"LAB_List", L"列表: ");
    combo(SelectList, L"SelectList", 120);
    divider();
    Button_AddItems = new ui::Button(EAToolBar, L"添加");
    Button_AddItems->Name = L"Button_AddItems";
    // The button reaches one scaled pixel above and below the combo row.
    Button_AddItems->SetBounds(x, rowTop - ui::Scale(1), ui::Scale(72), rowHeight + ui::Scale(2));
    SelectItems->OnChange = [this](ui::Control&) { SelectItemsChange(); };
    Button_AddItems->OnClick = [this](ui::Control&) { Button_AddItemsClick(); };

    FileList = new ui::ListView(Panel_EA);
    FileList->Name = L"FileList";
    FileList->SetViewStyle(ui::ViewStyle::Report);
    FileList->SetRowSelect(true);
    FileList->SetAlign(ui::Align::Client);
    FileList->AddColumn(L"名称", ui::Scale(120));
    FileList->AddColumn(L"路径", ui::Scale(260));
    FileList->AddColumn(L"参数", ui::Scale(100));
    FileList->AddColumn(L"图标", ui::Scale(160));
}

void TForm_Process::BuildRecyclePanel() {
    Panel_Rec = new ui::Panel(this);
    Panel_Rec->Name = L"Panel_Rec";
    Panel_Rec->ShowCaption = false;
    Panel_Rec->SetBounds(0, 0, kRecSize.w, kRecSize.h);

    auto* bar = new ui::Panel(Panel_Rec);
    bar->ShowCaption = false;
    bar->SetBounds(0, 0, kRecSize.w, ui::Scale(36));
    bar->SetAlign(ui::Align::Top);
    // Unscaled coordinates: buttons at 8, 86, 164 and 242, 72 wide. ScaleChildren converts them
    // below.
    int x = 8;
    auto button = [&](ui::Button*& b, const wchar_t* caption, std::function<void()> click) {
        b = new ui::Button(bar, caption);
        b->SetBounds(x, 5, 72, 26);
        x += 78;
        b->OnClick = [click](ui::Control&) { click(); };
    };
    button(Button_AllSelect, L"全选", [this] { Button_AllSelectClick(); });
    button(Button_BKSelect, L"反选", [this] { Button_BKSelectClick(); });
    button(Button_ReList, L"还原", [this] { Button_ReListClick(); });
    button(Button_RecycleClear, L"清空", [this] { Button_RecycleClearClick(); });
    ui::ScaleChildren(*bar);  // laid out in 96-DPI pixels above

    RecList = new ui::ListView(Panel_Rec);
    RecList->Name = L"RecList";
    RecList->SetViewStyle(ui::ViewStyle::Report);
    RecList->SetRowSelect(true);
    RecList->SetCheckBoxes(true);
    RecList->SetAlign(ui::Align::Client);
    RecList->AddColumn(L"原: 分类 - 列表", ui::Scale(168));
    RecList->AddColumn(L"名称", ui::Scale(110));
    RecList->AddColumn(L"路径", ui::Scale(268));
    // The two untitled columns hold the entry's argument and icon, as RecycleRow fills them.
    RecList->AddColumn(L"", ui::Scale(100));
    RecList->AddColumn(L"", ui::Scale(268));
    RecList->OnSelectItem = [this](ui::ListView& v, int row, bool) { RowSelected(v, row); };

    PM_RecList = new ui::PopupMenu(this);
    Repeat1 = PM_RecList->Items().Add(L"还原");
    Delete1 = PM_RecList->Items().Add(L"删除");
    Repeat1->OnClick = [this](ui::MenuItem&) { Repeat1Click(); };
    Delete1->OnClick = [this](ui::MenuItem&) { Delete1Click(); };
    RecList->PopupMenu = PM_RecList;
}

void TForm_Process::BuildLogPanel() {
    Panel_Log = new ui::Panel(this);
    Panel_Log->Name = L"Panel_Log";
    Panel_Log->ShowCaption = false;
    Panel_Log->SetBounds(0, 0, kLogSize.w, kLogSize.h);

    LPanel = new ui::Panel(Panel_Log);
    LPanel->Name = L"LPanel";
    LPanel->ShowCaption = false;
    LPanel->SetBounds(0, 0, ui::Scale(170), kLogSize.h);
    LPanel->SetAlign(ui::Align::Left);
    DBDateList = new ui::ListBox(LPanel);
    DBDateList->Name = L"DBDateList";
    DBDateList->SetAlign(ui::Align::Client);
    DBDateList->OnDblClick = [this](ui::Control&) { DBDateListDblClick(); };

    // The splitter: dragging it sets the day list's width.
    SplitterEx = new ui::Panel(Panel_Log);
    SplitterEx->Name = L"SplitterEx";
    SplitterEx->ShowCaption = false;
    SplitterEx->SetBounds(ui::Scale(170), 0, ui::Scale(5), kLogSize.h);
    SplitterEx->SetAlign(ui::Align::Left);
    SplitterEx->SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
    // Only a left press starts a drag. The capture keeps move and up messages coming while the
    // cursor leaves the 5-pixel splitter.
    SplitterEx->OnMouseDown = [this](ui::Control& c, ui::MouseButton b, unsigned, int x, int) {
        if (b != ui::MouseButton::Left) return;
        splitFrom_ = x;
        SetCapture(c.Handle());
    };
    SplitterEx->OnMouseMove = [this](ui::Control&, unsigned, int x, int) {
        if (splitFrom_ < 0) return;
        const int least = ui::Scale(60);
        // x is in the splitter's own coordinates, which move with it, so x - splitFrom_ is the
        // drag since the last realign and is added to the current width. The width stays between
        // 60 and the panel width less 120. For example, at 96 DPI a 780-wide log panel with a
        // 170-wide list dragged 50 right gives 220.
        int w = std::clamp(LPanel->Width() + x - splitFrom_, least, std::max(least, Panel_Log->Width() - ui::Scale(120)));
        if (w != LPanel->Width()) {
            LPanel->SetWidth(w);
            Panel_Log->Realign();
        }
    };
    SplitterEx->OnMouseUp = [this](ui::Control&, ui::MouseButton, unsigned, int, int) {
        // splitFrom_ at -1 means no drag, and moves are then ignored.
        splitFrom_ = -1;
        ReleaseCapture();
    };

    DBGrid = new ui::DataGrid(Panel_Log);
    DBGrid->Name = L"DBGrid";
    DBGrid->SetAlign(ui::Align::Client);
    DBGrid->OnCellEdited = [this](ui::DataGrid&, int row, int column, const std::wstring& text, bool& accept) {
        // An edit is kept only after the database row, found by its id and column name, has been
        // updated. Any failure or bad index leaves the cell's old text.
        accept = false;
        if (row < 0 || row >= static_cast<int>(gridIds_.size())) return;
        if (column < 0 || column >= static_cast<int>(gridColumns_.size())) return;
        try {
            log_.UpdateCell(log_.GridTable(), gridIds_[row], gridColumns_[column], text);
            accept = true;
        } catch (const db::Error& e) {
            kqMessageBox->ShowWarning(e.Message());
        }
    };
    DBGrid->OnDeleteRow = [this](ui::DataGrid&, int row) { DBGridDeleteRow(row); };
    DBGrid->OnSelectItem = [this](ui::ListView& v, int row, bool) { RowSelected(v, row); };

    PM_LogList = new ui::PopupMenu(this);
    ui::MenuItem& m = PM_LogList->Items();
    View1 = m.Add(L"查看");
    Delete2 = m.Add(L"删除");
    Clear2 = m.Add(L"清空");
    m.Add(L"-");
    Loaddb1 = m.Add(L"加载数据库");
    BDB1 = m.Add(L"备份数据库");
    View1->OnClick = [this](ui::MenuItem&) { DBDateListDblClick(); };
    Delete2->OnClick = [this](ui::MenuItem&) { Delete2Click(); };
    Clear2->OnClick = [this](ui::MenuItem&) { Clear2Click(); };
    Loaddb1->OnClick = [this](ui::MenuItem&) { Loaddb1Click(); };
    BDB1->OnClick = [this](ui::MenuItem&) { BDB1Click(); };
    // Only the day list gets this menu; the grid has its own delete-row event.
    DBDateList->PopupMenu = PM_LogList;
}

// ============================================================== switching

void TForm_Process::SwitchTo(ui::Panel* panel, const wchar_t* caption) {
    for (auto* p : panels_)
        if (p != panel) p->Hide();
    // The file-information and batch-add panels keep a border.
    panel->SetBevel((panel == Panel_FileInfo || panel == Panel_EA) ? ui::BevelStyle::Lowered : ui::BevelStyle::None);
    // Panels without their own size, here Panel_Plug, take the shell size.
    PanelSize size = panel == Panel_FileInfo ? kFileInfoTextSize
                     : panel == Panel_EA     ? kBatchAddSize
                     : panel == Panel_Rec    ? kRecSize
                     : panel == Panel_Log    ? kLogSize
                     : panel == Panel_EditShowList ? kShowListSize
                     : panel == Panel_TimerRun     ? kTimerSize
                                                   : kShellSize;
    const int w = ui::Scale(size.w), h = ui::Scale(size.h);
    ShowContent(*panel, w, h);
    if (panel == Panel_FileInfo) {
        // The window grows by the panel's border round the text.
        SetContentSize(w + (w - FileInfoMeno->Width()), h + (h - FileInfoMeno->Height()));
        Realign();
    }
    active_ = panel;
    SetCaption(caption);
    // A tool opened while another shows: centred with its own size, as a
    // showing places it.
    if (Visible()) ApplyPosition();
}

void TForm_Process::ShowTool(bool modal) {
    // closed_ is reset for this showing and set by FormClose.
    closed_ = false;
    if (!modal) {
        Show();
        return;
    }
    ShowModal();
    // A modal showing that ended without OnClose still gets FormClose, and closed_ stops it from
    // running twice.
    if (!closed_) FormClose();
}

void TForm_Process::ShowFileInfoPanel() {
    SwitchTo(Panel_FileInfo, L"文件信息");
    // The text opens at its first block.
    SendMessageW(FileInfoMeno->Handle(), EM_SETSEL, 0, 0);
    SendMessageW(FileInfoMeno->Handle(), EM_SCROLLCARET, 0, 0);
    ShowTool(true);
}
void TForm_Process::ShowBatchAddPanel() {
    SwitchTo(Panel_EA, L"添加-Vantorel");
    // The first showing offers the three categories; later ones keep the
    // user's choices.
    if (SelectItems->Count() == 0) {
        // Runs only while the combo is empty, then selects the first category and fills the lists
        // for it.
        for (int i = 0; i < kBatchCategoryCount; ++i) SelectItems->Add(BatchCategoryLabel(i));
        SelectItems->SetItemIndex(0);
        SelectItemsChange();
    }
    // Modeless: the caller gets control back at once, and FormClose runs on close.
    ShowTool(false);
}
void TForm_Process::ShowRecycleBin() {
    SwitchTo(Panel_Rec, L"启动项目回收站");
    ShowTool(true);
}
void TForm_Process::ShowLogViewer() {
    SwitchTo(Panel_Log, L"日志列表");
    FillDayList();
    ShowLogPanelRows();
    ShowTool(true);
}
void TForm_Process::ShowPluginEditor() {
    SwitchTo(Panel_Plug, L"插件编辑");
    // The host fills the panel; without a callback it shows only its caption.
    if (OnShowPluginEditor) OnShowPluginEditor();
    ShowTool(true);
}

void TForm_Process::FormClose() {
    closed_ = true;
    // Runs on every close, so list edits made in the editor are saved then.
    if (showLists_) showLists_->WriteBack();  // a failed write is said by Config.ini's owner
    log_.ReturnToLive();
    // After the log returns to live, Clear is enabled according to the log's own test.
    Clear2->SetEnabled(log_.ClearEnabled());
    FillDayList();
    // Switched-on tasks keep their clock while the window is closed.
    if (!tasks_->Running()) Lab_DateTime->SetEnabled(false);
}

// ============================================================== run log panel

void TForm_Process::FillDayList() {
    DBDateList->Clear();
    for (auto& d : log_.DayList()) DBDateList->Add(d);
}

void TForm_Process::ShowLogPanelRows() {
    // Any cell edit in progress is ended before the rows it edits are replaced.
    DBGrid->EndEdit(false);
    LogTable t;
    try {
        // On a read error t stays default: no columns, no rows and no ids, so the grid shows empty
        // and read-only.
        t = log_.ReadTable(log_.GridTable());
    } catch (const db::Error&) {
        // A table that cannot be read shows empty.
    }
    ++removing_;
    DBGrid->BeginUpdate();
    DBGrid->Clear();
    DBGrid->ClearColumns();
    // The titles go to the columns the table has, however few. One set of
    // widths whichever way the table came: "序列" over three-digit numbers and
    // a date with its time need about 35 and 127 pixels in the UI font at
    // 96 DPI; the rest is room for a wider font.
    static const wchar_t* const titles[] = {L"序列", L"日期", L"日志"};
    static const int widths[] = {40, 140, 520};
    for (size_t i = 0; i < t.columns.size(); ++i)
        DBGrid->AddColumn(i < 3 ? titles[i] : t.columns[i], ui::Scale(i < 3 ? widths[i] : 120));
    std::vector<ui::ListRow> rows;
    rows.reserve(t.cells.size());
    for (size_t r = 0; r < t.cells.size(); ++r) {
        ui::ListRow row;
        auto& cells = t.cells[r];
        if (!cells.empty()) row.caption = cells[0];
        // The first cell is the caption and the rest are sub-items; an empty row gets neither.
        row.subItems.assign(cells.begin() + (cells.empty() ? 0 : 1), cells.end());
        rows.push_back(std::move(row));
    }
    DBGrid->SetRows(std::move(rows));
    // Without row ids no edit or delete could find its database row, so such a table is shown
    // read-only.
    DBGrid->ReadOnly = t.rowIds.empty();
    gridColumns_ = t.columns;
    gridIds_ = t.rowIds;  // beside the rows: a row id may not fit a row's data on 32 bits
    DBGrid->EndUpdate();
    --removing_;
}

void TForm_Process::DBDateListDblClick() {
    int i = DBDateList->ItemIndex();
    // With no day selected, the current table is shown again unchanged.
    if (i >= 0) log_.ViewDay(DBDateList->Item(i));
    ShowLogPanelRows();
}

void TForm_Process::Delete2Click() {
    int i = DBDateList->ItemIndex();
    if (i < 0) return;
    // The dropped day disappears from the list, and the grid shows whatever table the log now
    // points at.
    log_.DropDay(DBDateList->Item(i));
    FillDayList();
    ShowLogPanelRows();
}

void TForm_Process::Clear2Click() {
    if (!Clear2->Enabled()) return;
    // The user's answer only chooses whether to back up first; the log is cleared either way.
    bool backup = kqMessageBox->Ask(kAskBackup);
    log_.Clear(backup);
    FillDayList();
    ShowLogPanelRows();
}

void TForm_Process::Loaddb1Click() {
    ui::OpenDialog* dlg = LogOpenDialog;
    dlg->Filter = L"DB  File|*.db";
    dlg->InitialDir = log_.BackupFolder();
    dlg->FileName.clear();
    if (!dlg->Execute(Handle())) return;
    // A loaded file is for viewing; the close handler's ReturnToLive switches back.
    log_.LoadForViewing(dlg->FileName);
    Clear2->SetEnabled(log_.ClearEnabled());
    FillDayList();
    ShowLogPanelRows();
}

void TForm_Process::BDB1Click() { log_.Backup(); }

void TForm_Process::DBGridDeleteRow(int row) {
    // The row must exist in both the grid and gridIds_.
    if (row < 0 || row >= static_cast<int>(gridIds_.size()) || row >= DBGrid->Count()) return;
    if (!kqMessageBox->Ask(kAskDeleteRow)) return;
    try {
        log_.DeleteRow(log_.GridTable(), gridIds_[row]);
    } catch (const db::Error& e) {
        kqMessageBox->ShowWarning(e.Message());
        return;
    }
    // The id is erased at the same index as the row, so gridIds_[i] still names grid row i.
    gridIds_.erase(gridIds_.begin() + row);
    ++removing_;
    DBGrid->DeleteRow(row);
    --removing_;
}

// ============================================================== recycle bin

void TForm_Process::RowSelected(ui::ListView& view, int row) {
    // Removing rows shifts the ones below: their notifications are no choice
    // of the user's and may name rows that are gone.
    if (removing_ || row < 0 || row >= view.Count()) return;
    // SelectionLog collects the user's selections, in order, from every list that routes through
    // here.
    SelectionLog.push_back(row);
}

namespace {

// New rows start ticked, so restore-all takes every entry unless the user unticks it.
ui::ListRow RecycleRow(const RecycleEntry& e) {
    ui::ListRow row;
    row.caption = e.Origin;
    row.subItems = {e.Item.Name, e.Item.Path, e.Item.Argument, e.Item.Icon};
    row.checked = true;
    return row;
}

}  // namespace

void TForm_Process::AddToRecycleRow(const RecycleEntry& e) { RecList->AddRow(RecycleRow(e)); }

RecycleEntry TForm_Process::EntryOfRow(int row) const {
    // Rebuilds the entry from the row's text alone; missing sub-items become empty strings.
    const ui::ListRow& r = RecList->Row(row);
    auto sub = [&](size_t i) { return i < r.subItems.size() ? r.subItems[i] : std::wstring(); };
    return RecycleEntry{r.caption, TCutData{sub(0), sub(1), sub(2), sub(3)}};
}

void TForm_Process::LoadRecycleBin() { ShowRecycleEntries(bin_.Load()); }

void TForm_Process::ShowRecycleEntries(const std::vector<RecycleEntry>& entries) {
    std::vector<ui::ListRow> rows;
    for (auto& e : entries) rows.push_back(RecycleRow(e));
    // Replacing all rows is a programmatic change, so the selection handler ignores it.
    ++removing_;
    RecList->SetRows(std::move(rows));
    --removing_;
}

void TForm_Process::RemoveRecRow(int row) {
    ++removing_;
    RecList->DeleteRow(row);
    --removing_;
}

void TForm_Process::Repeat1Click() {
    int row = RecList->ItemIndex();
    if (row < 0) return;
    std::wstring last;
    // The current list and its rows are passed when the host supplies them, and otherwise an empty
    // name and null.
    auto r = bin_.Restore(EntryOfRow(row), last, CurrentList ? CurrentList() : L"",
                          CurrentRows ? CurrentRows() : nullptr);
    // Only a restored entry loses its row; for the two refusals the row stays and a warning says
    // why.
    if (r == RecycleBinStore::RestoreResult::Restored)
        RemoveRecRow(row);
    else if (r == RecycleBinStore::RestoreResult::UnknownCategory)
        kqMessageBox->ShowWarning(kCannotRestore);
    else if (r == RecycleBinStore::RestoreResult::Refused)  // a failed write was reported by the store
        kqMessageBox->ShowWarning(StayedInBinText({EntryOfRow(row)}));
}

void TForm_Process::Button_ReListClick() {
    RecycleBinStore::RestoreReport report;
    if (RecList->Count() > 0) {
        // Only ticked rows are sent; unticked ones stay in the bin.
        std::vector<RecycleEntry> ticked;
        for (int i = 0; i < RecList->Count(); ++i)
            if (RecList->Checked(i)) ticked.push_back(EntryOfRow(i));
        report = bin_.RestoreAll(ticked, CurrentList ? CurrentList() : L"", CurrentRows ? CurrentRows() : nullptr);
        ++removing_;
        RecList->Clear();
        --removing_;
    }
    // The rows are always reloaded from the store, so they show exactly what stayed in the bin.
    LoadRecycleBin();
    // A failed write was reported once by the store; then nothing went back.
    if (report.written == StoreResult::WriteFailed) return;
    if (report.stayed.empty())
        kqMessageBox->ShowInformation(kRestoredAll);
    else
        kqMessageBox->ShowWarning(StayedInBinText(report.stayed));
}

// A failed write (reported by the store) leaves the entries in the file:
// their rows stay.
void TForm_Process::Delete1Click() {
    int row = RecList->ItemIndex();
    if (row < 0) return;
    // The first sub-item, the name, picks the entry; a row without sub-items passes an empty name.
    const std::wstring name = RecList->Row(row).subItems.empty() ? std::wstring() : RecList->Row(row).subItems[0];
    if (bin_.Remove(name) == StoreResult::WriteFailed) return;
    RemoveRecRow(row);
}

void TForm_Process::Button_RecycleClearClick() {
    // The store gets the row count along with the request; on a failed write the rows stay.
    if (bin_.Clear(RecList->Count()) == StoreResult::WriteFailed) return;
    ++removing_;
    RecList->Clear();
    --removing_;
}

void TForm_Process::Button_AllSelectClick() {
    RecList->BeginUpdate();
    // Ticks every row, batched between BeginUpdate and EndUpdate.
    for (int i = 0; i < RecList->Count(); ++i) RecList->SetChecked(i, true);
    RecList->EndUpdate();
}

void TForm_Process::Button_BKSelectClick() {
    RecList->BeginUpdate();
    // Unticks every row.
    for (int i = 0; i < RecList->Count(); ++i) RecList->SetChecked(i, false);
    RecList->EndUpdate();
}

// ============================================================== file information

void TForm_Process::AddFileInfoText(const std::wstring& block) {
    // Moving the caret to the end and replacing the empty selection appends the block without
    // resetting the existing text.
    HWND h = FileInfoMeno->Handle();
    int end = GetWindowTextLengthW(h);
    SendMessageW(h, EM_SETSEL, end, end);
    SendMessageW(h, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(block.c_str()));
}

void TForm_Process::ShowVersionInfo(const std::wstring& path) {
    kqFileInfo->SetFileName(path);
    // The version block is followed by the file details, whose heading is left out.
    AddFileInfoText(VersionBlock(path, *kqFileInfo));
    ShowFileDetails(path, true);
}

void TForm_Process::ShowFileDetails(const std::wstring& path, bool omitHeading) {
    AddFileInfoText(DetailsBlock(path, omitHeading));
}

void TForm_Process::ShowFilesInfo(const std::vector<std::wstring>& paths) {
    // Each call starts a fresh text. Missing paths are skipped, and the panel opens only if at
    // least one path exists.
    FileInfoMeno->SetText(L"");
    bool any = false;
    for (const std::wstring& path : paths) {
        if (!rt::FileExists(path)) continue;
        any = true;
        // The extension is compared upper-cased, so "setup.Exe" takes the version path.
        std::wstring ext = rt::AsciiUpper(rt::ExtractFileExt(path));
        if (ext == L".EXE" || ext == L".DLL") ShowVersionInfo(path);
        else ShowFileDetails(path, false);
    }
    if (any) ShowFileInfoPanel();
}

void TForm_Process::Copy1Click() { SendMessageW(FileInfoMeno->Handle(), WM_COPY, 0, 0); }
void TForm_Process::Clear1Click() { FileInfoMeno->SetText(L""); }
void TForm_Process::SelectAll1Click() { FileInfoMeno->SelectAll(); }

void TForm_Process::Save1Click() {
    std::vector<std::wstring> lines = FileInfoMeno->Lines();
    // An empty memo opens no dialog.
    if (lines.empty()) return;
    SaveDialog->Filter = L"Txt   File|*.txt";
    SaveDialog->InitialDir.clear();
    SaveDialog->DefaultExt = L"txt";
    if (!SaveDialog->Execute(Handle())) return;
    std::wstring text;
    // Every line, the last too, ends with CR LF, and the text is written as ANSI.
    for (auto& l : lines) text += l + L"\r\n";
    if (!rt::WriteFileAtomic(SaveDialog->FileName, rt::EncodeText(text, rt::TextEncoding::Ansi)))
        kqMessageBox->ShowError(L"无法写入文件: " + SaveDialog->FileName);
}

// ============================================================== batch add

void TForm_Process::AddBatchRow(const std::wstring& name, const KqOaFile::LINK_FILE_INFO& link) {
    BatchRow r = BatchRowOf(name, link);
    FileList->AddRow(r.name, {r.path, r.argument, r.icon});
}

// Reads the batch rows back from the list's text, with missing sub-items empty, in list order.
std::vector<BatchRow> TForm_Process::BatchRows() const {
    std::vector<BatchRow> rows;
    for (const ui::ListRow& r : FileList->Rows()) {
        auto sub = [&](size_t i) { return i < r.subItems.size() ? r.subItems[i] : std::wstring(); };
        rows.push_back(BatchRow{r.caption, sub(0), sub(1), sub(2)});
    }
    return rows;
}

void TForm_Process::SelectItemsChange() {
    // Refilled only when the category's text changed.
    std::wstring chosen = SelectItems->Text();
    // A change that leaves the same text, with lists already present, keeps the user's list
    // choice.
    if (chosen == chosenCategory_ && SelectList->Count() > 0) return;
    chosenCategory_ = chosen;
    SelectList->Clear();
    if (Items)
        for (const std::wstring& list : BatchListChoices(*Items, SelectItems->ItemIndex())) SelectList->Add(list);
    if (SelectList->Count() > 0) SelectList->SetItemIndex(0);
}

void TForm_Process::Button_AddItemsClick() {
    std::wstring list = SelectList->ItemIndex() >= 0 ? SelectList->Text() : std::wstring();
    // Without Items the add cannot proceed, so the list name is dropped.
    if (!Items) list.clear();
    std::vector<size_t> kept;
    BatchAddOutcome r = Items ? AddBatchRows(*Items, SelectItems->ItemIndex(), list, BatchRows(),
                                             CurrentList ? CurrentList() : L"", CurrentRows ? CurrentRows() : nullptr,
                                             &kept)
                              : BatchAddOutcome::NoList;
    switch (r) {
    case BatchAddOutcome::NoList: kqMessageBox->ShowWarning(kBatchNoList); return;
    case BatchAddOutcome::NoRows: kqMessageBox->ShowWarning(kBatchNoRows); return;
    case BatchAddOutcome::Added:
    case BatchAddOutcome::NothingAdded: break;
    }
    // Rows not added stay for the next "添加"; the store has said why.
    std::vector<ui::ListRow> stay;
    // kept holds positions in BatchRows(), which follows FileList's order, so the same index picks
    // the same row.
    for (size_t i : kept) stay.push_back(FileList->Row(static_cast<int>(i)));
    FileList->SetRows(std::move(stay));
    // The success message is shown only when something was added; NothingAdded just leaves the
    // kept rows.
    if (r == BatchAddOutcome::Added) kqMessageBox->ShowInformation(BatchAddedText(list));
}

}  // namespace vr
