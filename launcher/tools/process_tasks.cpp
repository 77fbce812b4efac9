// The tools window's shown-lists editor and timed-task panels. Their rules
// are in launcher/showlists and launcher/tasks; here are the controls, and
// the rows kept equal to the editor's and the task list's records.
#include <windows.h>

#include "kq_extctrls.h"
#include "kq_units.h"
#include "launcher/tools/process_unit.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace vr {

// ============================================================== shown lists

void TForm_Process::BuildShowListPanel() {
    Panel_EditShowList = new ui::Panel(this);
    Panel_EditShowList->Name = L"Panel_EditShowList";
    Panel_EditShowList->ShowCaption = false;
    Panel_EditShowList->Padding = 6;

    ShowList = new ui::ListView(Panel_EditShowList);
    ShowList->Name = L"ShowList";
    ShowList->SetViewStyle(ui::ViewStyle::Report);
    ShowList->SetGridLines(true);
    ShowList->SetRowSelect(true);
    ShowList->SetShowColumnHeaders(false);
    ShowList->SetAlign(ui::Align::Client);
    ShowList->AddColumn(L"分类", ui::Scale(50));  // a list column's default width
    ShowList->AddColumn(L"列表", ui::Scale(130));
    ShowList->AddColumn(L"序列", ui::Scale(20));

    PM_SHOWLIST = new ui::PopupMenu(this);
    Delete3 = PM_SHOWLIST->Items().Add(L"删除");
    MoveUp1 = PM_SHOWLIST->Items().Add(L"上移");
    MoveDown1 = PM_SHOWLIST->Items().Add(L"下移");
    Delete3->OnClick = [this](ui::MenuItem&) { Delete3Click(); };
    MoveUp1->OnClick = [this](ui::MenuItem&) { MoveUp1Click(); };
    MoveDown1->OnClick = [this](ui::MenuItem&) { MoveDown1Click(); };
    PM_SHOWLIST->OnPopup = [this](ui::PopupMenu&) { PM_SHOWLISTPopup(); };
    ShowList->PopupMenu = PM_SHOWLIST;
}

// Replaces any earlier editor. Until this is called showLists_ is null, and every shown-list
// handler in this file then shows no rows and changes nothing.
void TForm_Process::AttachShowLists(ConfigStore& config, const rt::IniStore& lists) {
    showLists_ = std::make_unique<showlists::ShowListEditor>(config, lists);
}

// Rebuilds every row from the editor's records, in the editor's order, so row i always stands for
// record i.
void TForm_Process::FillShowListRows() {
    std::vector<ui::ListRow> rows;
    if (showLists_) {
        int i = 0;
        // The third column numbers the rows from 1 because of the pre-increment. For example,
        // three records show "1", "2" and "3".
        for (auto& r : showLists_->Rows()) rows.push_back({r.label, {r.name, std::to_wstring(++i)}});
    }
    // The selected index is put back only if the new row set still reaches it. For example, if row
    // 4 was selected and a removal left rows 0 to 3, nothing is selected afterwards.
    int keep = ShowList->ItemIndex();
    // removing_ is raised around the rebuild so that selection handlers that test it ignore the
    // notifications the rebuild causes.
    ++removing_;
    ShowList->SetRows(std::move(rows));
    --removing_;
    if (keep >= 0 && keep < ShowList->Count()) ShowList->SetItemIndex(keep);
}

void TForm_Process::ShowShowListEditor() {
    SwitchTo(Panel_EditShowList, L"编辑显示列表");
    // The records are read again each time the editor opens, so edits left from an earlier showing
    // are replaced.
    if (showLists_) showLists_->Load();
    ++removing_;
    // Clearing first leaves Count() at 0 when FillShowListRows checks its saved index, so the
    // editor opens with no row selected.
    ShowList->Clear();
    --removing_;
    FillShowListRows();
    // The call is modal, so it returns only after the window closes. FormClose then writes the
    // edited lists back.
    ShowTool(true);
}

void TForm_Process::SwapShowListRows(int a, int b) {
    // A refused swap leaves both the records and the rows untouched.
    if (!showLists_ || !showLists_->Swap(a, b)) return;
    // The selection goes with the contents: the moved list stays selected.
    bool selA = ShowList->Selected(a), selB = ShowList->Selected(b);
    FillShowListRows();
    // FillShowListRows has just restored the old index, so that selection is dropped before the
    // swapped one is set. For example, swapping rows 3 and 2 with row 3 selected gives selB true
    // and selects row 2.
    ShowList->ClearSelection();
    if (selA) ShowList->SetItemIndex(b);
    if (selB) ShowList->SetItemIndex(a);
}

void TForm_Process::MoveUp1Click() {
    int i = ShowList->ItemIndex();
    // Does nothing for the top row or when no row is selected.
    if (i > 0) SwapShowListRows(i, i - 1);
}

void TForm_Process::MoveDown1Click() {
    int i = ShowList->ItemIndex();
    // The last row cannot move down; i + 1 must still be a row.
    if (i >= 0 && i + 1 < ShowList->Count()) SwapShowListRows(i, i + 1);
}

void TForm_Process::Delete3Click() {
    int i = ShowList->ItemIndex();
    if (!showLists_ || i < 0) return;
    showLists_->Remove(i);  // a failed write is said by Config.ini's owner, and the row stays
    // With no selection left, the refill restores none, so no row is selected after a delete.
    ShowList->ClearSelection();
    FillShowListRows();
}

void TForm_Process::PM_SHOWLISTPopup() {
    // The three commands need a selected row. They are enabled or disabled each time, just before
    // the menu opens.
    bool any = ShowList->ItemIndex() >= 0;
    for (auto* m : {Delete3, MoveUp1, MoveDown1}) m->SetEnabled(any);
}

// ============================================================== timed tasks

void TForm_Process::BuildTimerPanel() {
    // A started task's row goes with its record, before the launch runs;
    // after each tick the buttons follow the switch.
    tasks_->OnStarting = [this](int i) {
        // The row is removed while removing_ is raised. Rows below shift up and fire selection
        // notifications, and the counter keeps those from loading a task into the fields.
        ++removing_;
        TimeTaskList->DeleteRow(i);
        --removing_;
    };
    // Each tick can switch the scheduler on or off, so the buttons are re-derived after every
    // tick.
    tasks_->OnTicked = [this] { UpdateTaskControls(); };
    tasks_->Messages = kqMessageBox;

    Panel_TimerRun = new ui::Panel(this);
    Panel_TimerRun->Name = L"Panel_TimerRun";
    Panel_TimerRun->ShowCaption = false;
    ui::Panel* p = Panel_TimerRun;

    TimeTaskList = new ui::ListView(p);
    TimeTaskList->Name = L"TimeTaskList";
    TimeTaskList->SetViewStyle(ui::ViewStyle::Report);
    TimeTaskList->SetGridLines(true);
    TimeTaskList->SetRowSelect(true);
    TimeTaskList->SetCheckBoxes(true);
    // These coordinates are in 96-DPI pixels; ScaleChildren below converts the whole panel at
    // once.
    TimeTaskList->SetBounds(8, 8, 504, 180);
    TimeTaskList->AddColumn(L"任务名", ui::Scale(100));
    TimeTaskList->AddColumn(L"定时时间", ui::Scale(70));
    TimeTaskList->AddColumn(L"执行", ui::Scale(288));
    TimeTaskList->OnSelectItem = [this](ui::ListView& v, int row, bool) {
        RowSelected(v, row);
        // Every real selection is logged, but the fields are filled only for the user's own
        // choices, not during programmatic removals.
        if (!removing_) TimeTaskListSelectItem(row);
    };
    TimeTaskList->OnItemChecked = [this](ui::ListView& v, int row) {
        // The tick box is copied into the record with the same index, which is kept equal by
        // adding and deleting rows together with records. Out-of-range rows are ignored.
        if (row >= 0 && row < v.Count()) TimedTasks().SetChecked(row, v.Checked(row));
    };

    PM_TimerTaskList = new ui::PopupMenu(this);
    Delete4 = PM_TimerTaskList->Items().Add(L"删除");
    Clear3 = PM_TimerTaskList->Items().Add(L"清空");
    Delete4->OnClick = [this](ui::MenuItem&) { Delete4Click(); };
    Clear3->OnClick = [this](ui::MenuItem&) { Button_ClearClick(); };
    TimeTaskList->PopupMenu = PM_TimerTaskList;

    Image_Item = new ui::Image(p);
    Image_Item->Name = L"Image_Item";
    Image_Item->Fit = ui::ImageFit::Center;
    Image_Item->SetBounds(8, 198, 46, 46);

    // Places a caption 40 pixels wide at x, set 4 pixels lower than the edit so its text lines up
    // with the edit's. The edit starts right after it, at x + 40.
    auto field = [&](ui::Edit*& edit, const wchar_t* name, const wchar_t* caption, int x, int y, int w) {
        auto* l = new ui::Label(p);
        l->SetText(caption);
        l->SetBounds(x, y + 4, 40, 18);
        edit = new ui::Edit(p);
        edit->Name = name;
        edit->SetBounds(x + 40, y, w, 24);
    };
    field(Edit_Path, L"Edit_Path", L"路径: ", 64, 196, 408);
    field(Edit_Name, L"Edit_Name", L"名称: ", 64, 226, 168);
    field(Edit_Arg, L"Edit_Arg", L"参数: ", 280, 226, 192);
    auto* timeLabel = new ui::Label(p);
    timeLabel->SetText(L"时间: ");
    timeLabel->SetBounds(64, 260, 40, 18);
    // The mask takes two digits, a colon, two digits, a colon, two digits, the hh:mm:ss form that
    // the task list's time column shows.
    Edit_Time = new ui::MaskEdit(p, L"99:99:99");
    Edit_Time->Name = L"Edit_Time";
    Edit_Time->SetBounds(104, 256, 80, 24);

    Lab_DateTime = new TkqLabelDateTime(p);
    Lab_DateTime->Name = L"Lab_DateTime";
    // The time shown while the panel is open or the tasks are on; the
    // scheduler's own clock starts them.
    Lab_DateTime->SetEnabled(false);
    // Ticks once a second (1000 ms) while enabled.
    Lab_DateTime->SetInterval(1000);
    Lab_DateTime->SetSyDateTime(SyTimeSecond);
    Lab_DateTime->SetText(L"00:00:00");
    Lab_DateTime->SetBounds(200, 260, 80, 18);

    LAB_TaskCount = new ui::Label(p);
    LAB_TaskCount->Name = L"LAB_TaskCount";
    LAB_TaskCount->SetText(TimedTasks().CountLabel());
    LAB_TaskCount->SetBounds(300, 260, 200, 18);

    int x = 8;
    // Buttons run left to right, each 94 wide with a 101 step: 8, 109, 210, 311 and 412. The fifth
    // ends at 506, inside the 504-wide list's span plus its 8-pixel margin.
    auto button = [&](ui::Button*& b, const wchar_t* name, const wchar_t* caption, std::function<void()> click) {
        b = new ui::Button(p, caption);
        b->Name = name;
        b->SetBounds(x, 292, 94, 28);
        x += 101;
        b->OnClick = [click](ui::Control&) { click(); };
    };
    button(Button_Add, L"Button_Add", L"添加", [this] { Button_AddClick(); });
    button(Button_EditTask, L"Button_EditTask", L"修改", [this] { Button_EditTaskClick(); });
    button(Button_Clear, L"Button_Clear", L"清空任务", [this] { Button_ClearClick(); });
    button(Button_StartTimer, L"Button_StartTimer", L"开启定时", [this] { Button_StartTimerClick(); });
    button(Button_StopTimer, L"Button_StopTimer", L"关闭定时", [this] { Button_StopTimerClick(); });
    ui::ScaleChildren(*p);  // laid out in 96-DPI pixels above
    // Rows are added in record order, which sets up the row-equals-record rule the other handlers
    // rely on.
    for (const tasks::TimedTask& t : TimedTasks().Tasks()) AddTaskRow(t);
    UpdateTaskControls();
}

void TForm_Process::UpdateTaskControls() {
    // While the tasks run, only Stop stays enabled; the add, edit, clear and delete commands,
    // buttons and menu items alike, are disabled. When stopped, the reverse holds.
    bool on = tasks_->Running();
    for (ui::Control* c : {static_cast<ui::Control*>(Button_StartTimer), static_cast<ui::Control*>(Button_Clear),
                           static_cast<ui::Control*>(Button_Add), static_cast<ui::Control*>(Button_EditTask)})
        c->SetEnabled(!on);
    Delete4->SetEnabled(!on);
    Clear3->SetEnabled(!on);
    Button_StopTimer->SetEnabled(on);
}

void TForm_Process::ClearTaskFields() {
    Edit_Path->SetText(L"");
    Edit_Name->SetText(L"");
    Edit_Arg->SetText(L"");
    // Clear() is used because the masked edit keeps its mask; SetText with an empty string is used
    // for the plain edits.
    Edit_Time->Clear();
}

void TForm_Process::ShowTimedTasks() {
    SwitchTo(Panel_TimerRun, L"定时任务");
    // Leaves the path, name and argument fields as they were; only the time is cleared.
    Edit_Time->Clear();
    Lab_DateTime->SetEnabled(true);
    ShowTool(true);
}

void TForm_Process::ShowTimedTasks(const TCutData& row) {
    SwitchTo(Panel_TimerRun, L"定时任务");
    Edit_Time->Clear();
    Lab_DateTime->SetEnabled(true);
    // Pre-fills the fields from a launcher row before the modal showing begins.
    LoadTaskFromRow(row);
    ShowTool(true);
}

void TForm_Process::LoadTaskFromRow(const TCutData& row) {
    Edit_Path->SetText(row.Path);
    Edit_Name->SetText(row.Name);
    Edit_Arg->SetText(row.Argument);
    std::wstring iconOf;
    if (rt::FileExists(row.Path) || rt::DirectoryExists(row.Path))
        iconOf = row.Path;
    else if (rt::Contains(rt::AsciiUpper(row.Path), L"HTTP://") && DefaultBrowser)
        iconOf = DefaultBrowser();
    // With no icon source, the image keeps whatever it showed before.
    if (iconOf.empty()) return;
    if (HICON icon = KqUnits::GetFileIconHandle(iconOf)) {
        Image_Item->SetIcon(icon);
        // Each handle obtained here is destroyed once it has been handed to the image, so none
        // stays open per call.
        DestroyIcon(icon);
    }
}

void TForm_Process::Button_AddClick() {
    // The menu and the button share this handler; the Enabled test refuses it while the tasks run,
    // since UpdateTaskControls disables the button then.
    if (!Button_Add->Enabled()) return;
    const std::wstring time = Edit_Time->Text();
    // The task list validates the four fields. On refusal the fields stay for correction and no
    // row is added.
    if (!TimedTasks().Add(Edit_Path->Text(), Edit_Name->Text(), Edit_Arg->Text(), time)) return;
    // A successful Add appends its record last, so appending the row keeps the indices equal.
    AddTaskRow(TimedTasks().Tasks().back());
    Image_Item->Clear();
    ClearTaskFields();
    LAB_TaskCount->SetText(TimedTasks().CountLabel());
}

void TForm_Process::AddTaskRow(const tasks::TimedTask& t) {
    ui::ListRow row;
    row.caption = t.name;
    row.subItems = {t.timeText, t.arg.path};
    row.checked = t.checked;
    TimeTaskList->AddRow(std::move(row));
}

void TForm_Process::Button_EditTaskClick() {
    if (!Button_EditTask->Enabled()) return;
    int i = TimeTaskList->ItemIndex();
    // An index of -1 (no selection) is passed through; Change decides and, when it refuses,
    // nothing below runs.
    if (!TimedTasks().Change(i, Edit_Path->Text(), Edit_Name->Text(), Edit_Arg->Text(), Edit_Time->Text())) return;
    const tasks::TimedTask& t = TimedTasks().Tasks()[i];
    // Column numbers here count the caption as column 0. Name, time and path fill the same three
    // columns that AddTaskRow set as caption and two sub-items.
    TimeTaskList->SetSubItem(i, 0, t.name);
    TimeTaskList->SetSubItem(i, 1, t.timeText);
    TimeTaskList->SetSubItem(i, 2, t.arg.path);
    ClearTaskFields();
}

void TForm_Process::Delete4Click() {
    if (!Delete4->Enabled()) return;
    int i = TimeTaskList->ItemIndex();
    // The record goes first; the row is removed only if the record was.
    if (!TimedTasks().Delete(i)) return;
    ++removing_;
    TimeTaskList->DeleteRow(i);
    --removing_;
}

void TForm_Process::Button_ClearClick() {
    // Clear can be refused by the scheduler; then the rows, fields and count stay.
    if (!Button_Clear->Enabled() || !tasks_->Clear()) return;
    ++removing_;
    TimeTaskList->Clear();
    --removing_;
    Edit_Time->Clear();
    LAB_TaskCount->SetText(TimedTasks().CountLabel());
    UpdateTaskControls();
}

void TForm_Process::Button_StartTimerClick() {
    // The buttons change only when the scheduler reports that it started.
    if (tasks_->Start()) UpdateTaskControls();
}

void TForm_Process::Button_StopTimerClick() {
    // The buttons are updated unconditionally after a stop, since the scheduler is then off.
    tasks_->Stop();
    UpdateTaskControls();
}

void TForm_Process::ReleaseTimedTasks() {
    Lab_DateTime->SetEnabled(false);
    // Detached before the rows go, so a task that starts afterwards cannot delete a row from the
    // cleared list.
    tasks_->OnStarting = nullptr;
    ++removing_;
    TimeTaskList->Clear();
    --removing_;
    tasks_->Release();
}

void TForm_Process::TimeTaskListSelectItem(int row) {
    // Rows and records go together; a row that is not there has no record.
    if (row < 0 || row >= TimeTaskList->Count() || row >= static_cast<int>(TimedTasks().Count())) return;
    Edit_Name->SetText(TimeTaskList->SubItem(row, 0));
    Edit_Time->SetText(TimeTaskList->SubItem(row, 1));
    Edit_Path->SetText(TimeTaskList->SubItem(row, 2));
    // The arguments have no column, so they are read from the record with the same index.
    Edit_Arg->SetText(TimedTasks().Tasks()[row].arg.arguments);
}

}  // namespace vr
