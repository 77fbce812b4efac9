#pragma once
// The tools window TForm_Process (one instance, Form_Process): one skinned
// form with seven tool panels, exactly one shown at a time. It carries the
// run log's panel (day list and grid) and the recycle bin's panel; the logic
// of both lives in launcher/runlog and launcher/recycle.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kq_fileinfo.h"
#include "kq_nvcp.h"
#include "kq_stdctrls.h"
#include "launcher/showlists/show_lists.h"
#include "launcher/tasks/timed_tasks.h"
#include "launcher/tools/task_scheduler.h"
#include "kq_oafile.h"
#include "launcher/tools/batch_add.h"
#include "launcher/recycle/recycle_bin.h"
#include "launcher/runlog/run_log.h"
#include "ui/controls.h"
#include "ui/data_grid.h"
#include "ui/dialogs.h"
#include "ui/list_view.h"
#include "ui/mask_edit.h"
#include "ui/menu.h"
#include "ui/skinned.h"

namespace vr {

class TForm_Process;
extern TForm_Process* Form_Process;

class TForm_Process : public ui::SkinnedForm {
public:
    // The timed tasks are those of tasks, or (null) the window's own,
    // started through LaunchTask and InfoBalloon below.
    TForm_Process(RunLogDatabase& log, RecycleBinStore& bin, TimedTaskScheduler* tasks = nullptr,
                  rt::TComponent* owner = nullptr);
    ~TForm_Process() override;

    // What restoring needs of the main window: the current list and its rows.
    std::function<std::wstring()> CurrentList;
    std::function<ItemRows*()> CurrentRows;
    // Fills the plug-in editor (the plug-in feature) before it shows.
    std::function<void()> OnShowPluginEditor;

    // ---- opening a tool ----
    void ShowFileInfoPanel();
    void ShowBatchAddPanel();
    void ShowRecycleBin();
    void ShowLogViewer();
    void ShowShowListEditor();
    // Opens the timed tasks, empty or filled from an item row.
    void ShowTimedTasks();
    void ShowTimedTasks(const TCutData& row);
    void ShowPluginEditor();
    // The panel shown now.
    ui::Panel* ActivePanel() const { return active_; }
    // The closing steps (also run when a modal showing ends without them).
    void FormClose();

    // ---- run log panel ----
    void ShowLogPanelRows();  // the grid on the table the log names
    void DBDateListDblClick();
    void Delete2Click();
    void Clear2Click();
    void Loaddb1Click();
    void BDB1Click();
    void DBGridDeleteRow(int row);
    void FillDayList();

    // ---- recycle bin ----
    void AddToRecycleRow(const RecycleEntry& e);
    // The bin's entries as its rows; LoadRecycleBin reads them with the
    // purge of entries whose file is gone, ShowRecycleEntries without.
    void LoadRecycleBin();
    void ShowRecycleEntries(const std::vector<RecycleEntry>& entries);
    void Repeat1Click();
    void Button_ReListClick();
    void Delete1Click();
    void Button_RecycleClearClick();
    void Button_AllSelectClick();
    void Button_BKSelectClick();
    RecycleEntry EntryOfRow(int row) const;

    // ---- file information ----
    // Adds the version block of a program or library, then its details
    // without a heading.
    void ShowVersionInfo(const std::wstring& path);
    // Adds the details block (times, size, attributes).
    void ShowFileDetails(const std::wstring& path, bool omitHeading);
    // The item menu's "文件信息": the text starts empty, each existing file
    // adds its blocks (programs and libraries with their version), and the
    // panel shows when at least one file existed.
    void ShowFilesInfo(const std::vector<std::wstring>& paths);
    void Copy1Click();
    void Clear1Click();
    void SelectAll1Click();
    void Save1Click();

    // ---- shown lists editor ----
    // Config.ini's ShowList is edited in config; lists gives the labels.
    void AttachShowLists(ConfigStore& config, const rt::IniStore& lists);
    void SwapShowListRows(int a, int b);
    void MoveUp1Click();
    void MoveDown1Click();
    void Delete3Click();
    void PM_SHOWLISTPopup();
    showlists::ShowListEditor* ShowListEditor() { return showLists_.get(); }

    // ---- timed tasks ----
    // What the window's own tasks need of the main window: the launch
    // routine (no row, SW_SHOW), the tray icon's information balloon; and
    // the default browser for a row's icon.
    std::function<void(const std::wstring& path, const std::wstring& arguments)> LaunchTask;
    std::function<void(const std::wstring& title, const std::wstring& text)> InfoBalloon;
    std::function<std::wstring()> DefaultBrowser;
    // Today's date as a date-time number (the clock's by default).
    std::function<int64_t()> TodaySeconds;
    tasks::TimedTaskList& TimedTasks() { return tasks_->Tasks(); }
    TimedTaskScheduler& Scheduler() { return *tasks_; }
    void LoadTaskFromRow(const TCutData& row);
    void Button_AddClick();
    void Button_EditTaskClick();
    void Delete4Click();
    void Button_ClearClick();
    void Button_StartTimerClick();
    void Button_StopTimerClick();
    void TimeTaskListSelectItem(int row);
    // The exit: the clocks stop and the tasks go, without a balloon.
    void ReleaseTimedTasks();
    // ---- batch add ----
    // The item store the rows go into (the tools feature sets it).
    ItemStore* Items = nullptr;
    // A shortcut handed over by the new-shortcut prompt becomes a row.
    void AddBatchRow(const std::wstring& name, const KqOaFile::LINK_FILE_INFO& link);
    std::vector<BatchRow> BatchRows() const;
    void SelectItemsChange();
    void Button_AddItemsClick();

    KqNVCp::TkqMessageBox* kqMessageBox = nullptr;
    KqOaFile::TkqFileInfo* kqFileInfo = nullptr;
    ui::SaveDialog* SaveDialog = nullptr;
    ui::OpenDialog* LogOpenDialog = nullptr;

    ui::Panel* Panel_FileInfo = nullptr;
    ui::Panel* Panel_EA = nullptr;
    ui::Panel* Panel_Rec = nullptr;
    ui::Panel* Panel_Log = nullptr;
    ui::Panel* Panel_EditShowList = nullptr;
    ui::Panel* Panel_TimerRun = nullptr;
    ui::Panel* Panel_Plug = nullptr;

    ui::Memo* FileInfoMeno = nullptr;
    ui::PopupMenu* PM_FileInfoMemo = nullptr;
    ui::MenuItem *Copy1 = nullptr, *Clear1 = nullptr, *SelectAll1 = nullptr, *Save1 = nullptr;

    ui::Panel* LPanel = nullptr;
    ui::ListBox* DBDateList = nullptr;
    ui::Panel* SplitterEx = nullptr;
    ui::DataGrid* DBGrid = nullptr;
    ui::PopupMenu* PM_LogList = nullptr;
    ui::MenuItem *View1 = nullptr, *Delete2 = nullptr, *Clear2 = nullptr, *Loaddb1 = nullptr, *BDB1 = nullptr;

    ui::Panel* EAToolBar = nullptr;
    ui::Label *LAB_Items = nullptr, *LAB_List = nullptr;
    ui::ComboBox *SelectItems = nullptr, *SelectList = nullptr;
    ui::Button* Button_AddItems = nullptr;
    ui::ListView* FileList = nullptr;

    ui::ListView* RecList = nullptr;
    ui::Button *Button_AllSelect = nullptr, *Button_BKSelect = nullptr, *Button_ReList = nullptr,
               *Button_RecycleClear = nullptr;
    ui::PopupMenu* PM_RecList = nullptr;
    ui::MenuItem *Repeat1 = nullptr, *Delete1 = nullptr;

    ui::ListView* ShowList = nullptr;
    ui::PopupMenu* PM_SHOWLIST = nullptr;
    ui::MenuItem *Delete3 = nullptr, *MoveUp1 = nullptr, *MoveDown1 = nullptr;

    ui::ListView* TimeTaskList = nullptr;
    ui::PopupMenu* PM_TimerTaskList = nullptr;
    ui::MenuItem *Delete4 = nullptr, *Clear3 = nullptr;
    ui::Edit *Edit_Path = nullptr, *Edit_Name = nullptr, *Edit_Arg = nullptr;
    ui::MaskEdit* Edit_Time = nullptr;
    ui::Image* Image_Item = nullptr;
    ui::Label* LAB_TaskCount = nullptr;
    TkqLabelDateTime* Lab_DateTime = nullptr;
    ui::Button *Button_Add = nullptr, *Button_EditTask = nullptr, *Button_Clear = nullptr,
               *Button_StartTimer = nullptr, *Button_StopTimer = nullptr;

    // Rows whose selection handler ran (tests look at it).
    std::vector<int> SelectionLog;

private:
    void BuildFileInfoPanel();
    void BuildBatchAddPanel();
    void AddFileInfoText(const std::wstring& block);
    void BuildShell(ui::Panel*& panel, const wchar_t* name, const wchar_t* caption, int w, int h);
    void BuildRecyclePanel();
    void BuildLogPanel();
    void BuildShowListPanel();
    void BuildTimerPanel();
    void FillShowListRows();
    void UpdateTaskControls();
    void AddTaskRow(const tasks::TimedTask& t);
    void ClearTaskFields();
    void SwitchTo(ui::Panel* panel, const wchar_t* caption);
    void ShowTool(bool modal);
    void RemoveRecRow(int row);
    void RowSelected(ui::ListView& view, int row);

    RunLogDatabase& log_;
    RecycleBinStore& bin_;
    ui::Panel* active_ = nullptr;
    std::vector<ui::Panel*> panels_;
    std::vector<std::wstring> gridColumns_;  // the grid table's own column names
    std::vector<long long> gridIds_;          // the row id of each grid row
    bool closed_ = false;
    int removing_ = 0;  // rows are being removed: no selection handling
    int splitFrom_ = -1;
    std::unique_ptr<showlists::ShowListEditor> showLists_;
    std::unique_ptr<TimedTaskScheduler> ownTasks_;
    TimedTaskScheduler* tasks_ = nullptr;
    std::wstring chosenCategory_;  // the category text SelectList was filled for
};

}  // namespace vr
