#pragma once
// The new-list dialog TForm_New (one instance, Form_New), shown without
// waiting: a name, a note and an icon, and one button per category that
// creates the list there. It stays open for the next list.
#include <string>

#include "launcher/dialogs/dialog_host.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/ribbon.h"
#include "ui/skinned.h"

namespace vr {

class TForm_New;
extern TForm_New* Form_New;

class TForm_New : public ui::SkinnedForm {
public:
    explicit TForm_New(AddDialogHost& host, rt::TComponent* owner = nullptr);
    ~TForm_New() override;

    // Validates the name, writes the list into section (kind 1 application,
    // 2 web, 3 directory) and adds its page entry.
    void CreateList(const std::wstring& section, unsigned kind);
    void Button_AppClick() { CreateList(L"Application", 1); }
    void Button_WebClick() { CreateList(L"Web", 2); }
    void Button_DirClick() { CreateList(L"Directory", 3); }
    void Button_SelectIconClick();
    void Button_IMGCLEARClick();
    void FormShow();

    ui::Edit* Edit_Name = nullptr;
    ui::Edit* Edit_Note = nullptr;
    ui::Image* IMG_ICON = nullptr;
    ui::Button *Button_SelectIcon = nullptr, *Button_IMGCLEAR = nullptr;
    ui::Label* Lab_PT = nullptr;
    ui::SpeedButton *Button_App = nullptr, *Button_Web = nullptr, *Button_Dir = nullptr;
    // Its file name is the chosen icon (empty: none).
    ui::OpenDialog* OpenPictureDialog = nullptr;

private:
    ui::SpeedButton* AddCategoryButton(ui::Control* parent, int left, int image, const wchar_t* hint);
    AddDialogHost& host_;
};

}  // namespace vr
