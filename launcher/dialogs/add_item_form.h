#pragma once
// The add-item dialog TForm_AddItem (one instance, Form_AddItem): the
// application, web and folder pages that add one item at a time, and the
// super add (a file search and the running programs) that adds many. Every
// add goes through the item store; the dialog stays open for the next one.
#include <memory>
#include <string>
#include <vector>

#include "kq_dialog.h"
#include "kq_findfile.h"
#include "kq_nvcp.h"
#include "kq_processes.h"
#include "launcher/dialogs/add_rules.h"
#include "launcher/dialogs/dialog_host.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/list_view.h"
#include "ui/menu.h"
#include "ui/skinned.h"

namespace vr {

class TForm_AddItem;
extern TForm_AddItem* Form_AddItem;

// Window ids of the item pages' fields and buttons, so that accessibility
// and automation tools (and our end-to-end tests) can find them.
enum AddItemControlId : int {
    kIdAppPath = 1001, kIdAppName, kIdAppArg, kIdAppList, kIdAppAdd,
    kIdWebUrl, kIdWebName, kIdWebBrowser, kIdWebList, kIdWebAdd,
    kIdDirPath, kIdDirName, kIdDirList, kIdDirAdd,
};

class TForm_AddItem : public ui::SkinnedForm {
public:
    explicit TForm_AddItem(AddDialogHost& host, rt::TComponent* owner = nullptr);
    ~TForm_AddItem() override;

    // Open one view modally; the three item pages preselect list.
    void ShowAddApp(const std::wstring& list);
    void ShowAddWeb(const std::wstring& list);
    void ShowAddDir(const std::wstring& list);
    void ShowSuperAdd();
    // Fills the list choice of a kind (dialogs::ChoiceKind); false when the
    // category has no keys (the user was asked whether to create a list).
    bool FillListCombo(unsigned kind, const std::wstring& list);
    // The view shown now.
    ui::Control* ActiveView() const { return active_; }
    // True once a browser was picked by the browser field's button (and until
    // the page was added); only then must the field name an existing file.
    bool BrowserChosen() const { return browserChosen_; }

    // ---- handlers ----
    void Button_AppAddClick();
    void Button_WebADDClick();
    void Button_DirAddClick();
    void Edit_AppPathButtonClick();
    void Edit_WebExecuteButtonClick();
    void Edit_DirPathButtonClick();
    void SelectIcon(ui::Image* picture);
    void ClearIcon(ui::Image* picture);
    // Super add.
    void Page_SearchFileShow();
    void ExtListClickCheck(int clicked);
    void Button_StartClick();
    void Button_StopClick();
    void AddToFL1Click();
    void Delete1Click();
    void Button_ClearClick();
    void Button_AddToAppListClick();
    void ProssesListShow();
    void AddToVr1Click();
    // Test hook: the search's location without the folder picker.
    void StartSearch(const std::wstring& folder);

    // Shortcut readers (the shell's; replaceable in tests).
    dialogs::LinkReaders Links = dialogs::ShellLinkReaders();

    KqNVCp::TkqMessageBox* kqMessageBox = nullptr;
    ui::OpenDialog* OpenDialog = nullptr;
    ui::OpenDialog* OpenPictureDialog = nullptr;
    KqDialog::TkqDirectoryDialog* kqDirectoryDialog = nullptr;

    ui::Panel* Panel_App = nullptr;
    ui::ButtonEdit* Edit_AppPath = nullptr;
    ui::Edit* Edit_AppName = nullptr;
    ui::Edit* Edit_AppArg = nullptr;
    ui::Image* IMG_APPICON = nullptr;
    ui::Button *Button_APPSelectIcon = nullptr, *Button_APPIMGCLEAR = nullptr, *Button_AppAdd = nullptr;
    ui::ComboBox* AppItemsList = nullptr;

    ui::Panel* Panel_Web = nullptr;
    ui::Edit* Edit_URL = nullptr;
    ui::Edit* Edit_WebName = nullptr;
    ui::ButtonEdit* Edit_WebExecute = nullptr;
    ui::Image* IMG_WEBICON = nullptr;
    ui::Button *Button_WebSelecytImg = nullptr, *Button_WebIMGCLEAR = nullptr, *Button_WebADD = nullptr;
    ui::ComboBox* WebItemsList = nullptr;

    ui::Panel* Panel_Dir = nullptr;
    ui::ButtonEdit* Edit_DirPath = nullptr;
    ui::Edit* Edit_DirName = nullptr;
    ui::Image* IMG_DirIcon = nullptr;
    ui::Button *Button_DirSelectIcon = nullptr, *Button_DirIMGCLEAR = nullptr, *Button_DirAdd = nullptr;
    ui::ComboBox* DirItemsList = nullptr;

    ui::PageControl* Page_FindApp = nullptr;
    ui::TabSheet* Page_SearchFile = nullptr;
    ui::TabSheet* ProssesList = nullptr;
    ui::ListView* ExtList = nullptr;
    ui::Edit* Edit_Fname = nullptr;
    ui::Button *Button_Start = nullptr, *Button_Stop = nullptr, *Button_AddToAppList = nullptr,
               *Button_Clear = nullptr;
    ui::ListView* FileList = nullptr;
    ui::ComboBox* APPLIST = nullptr;
    ui::PopupMenu* PM_FileList = nullptr;
    ui::MenuItem *AddToFL1 = nullptr, *Delete1 = nullptr, *Clear1 = nullptr;
    KqOaFile::TkqFindfile* kqFindfile = nullptr;
    ui::ListView* ProsseList = nullptr;
    ui::ComboBox* AppList_1 = nullptr;
    ui::Button *Button_AddToVr = nullptr, *button_Ref = nullptr;
    ui::PopupMenu* PM_PORLIST = nullptr;
    ui::MenuItem *AddToVr1 = nullptr, *Ref1 = nullptr;
    TkqProcessList* kqProcessList = nullptr;

private:
    bool markingInCode_ = false;  // the search page sets its marks
    ui::Panel* NewPage(const wchar_t* name, int rows);
    ui::Edit* AddField(ui::Panel* page, const wchar_t* label, int row, ui::Edit* edit);
    ui::Image* AddIconRow(ui::Panel* page, int row, const wchar_t* selectCaption, ui::Button*& select,
                          ui::Button*& clear);
    ui::ComboBox* AddListRow(ui::Panel* page, int row);
    ui::Button* AddAddButton(ui::Panel* page, int row);
    void SetControlIds();
    void BuildAppPage();
    void BuildWebPage();
    void BuildDirPage();
    void BuildSuperAdd();
    void BuildSearchPage();
    void BuildProcessPage();
    void ShowView(ui::Control* view, const wchar_t* caption);
    void PageShown();
    ui::ComboBox* ChoiceOf(unsigned kind) const;
    // The chosen list of a choice, empty when none.
    static std::wstring ChosenList(const ui::ComboBox* choice);
    void AddFoundRow(const TCutData& row);
    void RemoveFoundRows();
    void SearchStarted();
    void FileMatched(const std::wstring& path);
    void SearchEnded();
    void StartFileSearch(const std::wstring& folder);

    AddDialogHost& host_;
    ui::Control* active_ = nullptr;
    bool browserChosen_ = false;
    int lastSuperPage_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vr
