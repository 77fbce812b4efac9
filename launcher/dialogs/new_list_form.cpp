/*
 * The new-list dialog takes a name, a note and an optional icon picked from the program's Icons
 * folder, and has three category buttons. CreateList adds a list of a given kind through the
 * host's item store and, once the store accepts it, reports success and adds the list's entry to
 * the category page. Every showing empties the fields and the icon, so nothing carries over from
 * the previous list. The first instance made registers itself as Form_New and unregisters when
 * destroyed.
 */
#include "launcher/dialogs/new_list_form.h"

#include "runtime/paths.h"
#include "skin/icon_index.h"

namespace vr {

TForm_New* Form_New = nullptr;

namespace {

constexpr int kWidth = 330, kHeight = 200;

}  // namespace

TForm_New::TForm_New(AddDialogHost& host, rt::TComponent* owner) : ui::SkinnedForm(L"TForm_New", owner), host_(host) {
    Name = L"Form_New";
    SetCaption(L"新建列表");
    Position = ui::FormPosition::ScreenCenter;
    ShowMinimize = false;
    OpenPictureDialog = new ui::OpenDialog(this);
    OpenPictureDialog->Filter = L"Icon File |*.ico";

    // Everything sits on one panel inside the skinned frame.
    auto* body = new ui::Panel(this);
    body->SetAlign(ui::Align::Client);
    // Each label is right-aligned in a fixed 48-wide box left of its field, 4 lower so it lines up
    // with the 24-high edit.
    auto label = [body](const wchar_t* text, int y) {
        auto* l = new ui::Label(body);
        l->AutoSize = false;
        l->Alignment = ui::TextAlign::Right;
        l->SetText(text);
        l->SetBounds(ui::Scale(8), ui::Scale(y + 4), ui::Scale(48), ui::Scale(18));
    };
    label(L"名称: ", 12);
    Edit_Name = new ui::Edit(body);
    Edit_Name->SetBounds(ui::Scale(60), ui::Scale(12), ui::Scale(258), ui::Scale(24));
    label(L"注释: ", 44);
    Edit_Note = new ui::Edit(body);
    Edit_Note->SetBounds(ui::Scale(60), ui::Scale(44), ui::Scale(258), ui::Scale(24));

    auto* bevel = new ui::Panel(body);
    bevel->SetBevel(ui::BevelStyle::Lowered);
    // The lowered 44-square panel frames the 40-square image with a 2-pixel inset on each side.
    bevel->SetBounds(ui::Scale(60), ui::Scale(78), ui::Scale(44), ui::Scale(44));
    IMG_ICON = new ui::Image(bevel);
    IMG_ICON->Fit = ui::ImageFit::Center;
    IMG_ICON->SetBounds(ui::Scale(2), ui::Scale(2), ui::Scale(40), ui::Scale(40));
    Button_SelectIcon = new ui::Button(body, L"选择图标-32X32");
    Button_SelectIcon->SetBounds(ui::Scale(114), ui::Scale(88), ui::Scale(120), ui::Scale(26));
    Button_IMGCLEAR = new ui::Button(body, L"清除");
    Button_IMGCLEAR->SetBounds(ui::Scale(240), ui::Scale(88), ui::Scale(60), ui::Scale(26));

    Lab_PT = new ui::Label(body);
    Lab_PT->SetText(L"添加到分类 → ");
    Lab_PT->SetBounds(ui::Scale(12), ui::Scale(150), ui::Scale(100), ui::Scale(18));
    // One 48-size image list serves all three category buttons.
    auto* images = ui::CreateSkinImages(this, 48);
    // The buttons sit 64 apart (120, 184, 248), leaving 14 between the 50-wide buttons.
    Button_App = AddCategoryButton(body, 120, skin::kIconCatApp, L"创建到应用启动项目分类.");
    Button_Web = AddCategoryButton(body, 184, skin::kIconCatWeb, L"创建到网页启动项目分类.");
    Button_Dir = AddCategoryButton(body, 248, skin::kIconCatDir, L"创建到目录启动项目分类.");
    for (ui::SpeedButton* b : {Button_App, Button_Web, Button_Dir}) b->Images = images;

    Button_App->OnClick = [this](ui::Control&) { Button_AppClick(); };
    Button_Web->OnClick = [this](ui::Control&) { Button_WebClick(); };
    Button_Dir->OnClick = [this](ui::Control&) { Button_DirClick(); };
    Button_SelectIcon->OnClick = [this](ui::Control&) { Button_SelectIconClick(); };
    Button_IMGCLEAR->OnClick = [this](ui::Control&) { Button_IMGCLEARClick(); };
    OnShow = [this](ui::Form&) { FormShow(); };
    SetContentSize(ui::Scale(kWidth), ui::Scale(kHeight));
    // A later instance leaves Form_New pointing at the first.
    if (!Form_New) Form_New = this;
}

TForm_New::~TForm_New() {
    // The check keeps a second instance's destruction from unregistering the first.
    if (Form_New == this) Form_New = nullptr;
}

ui::SpeedButton* TForm_New::AddCategoryButton(ui::Control* parent, int left, int image, const wchar_t* hint) {
    auto* b = new ui::SpeedButton(parent, image, hint);
    b->SetBounds(ui::Scale(left), ui::Scale(132), ui::Scale(50), ui::Scale(50));
    return b;
}

void TForm_New::FormShow() {
    Edit_Name->SetText(L"");
    Edit_Note->SetText(L"");
    // Clearing also empties the picture dialog's FileName, which CreateList reads as the icon;
    // without it a new list would take the previous list's icon.
    Button_IMGCLEARClick();
}

void TForm_New::Button_SelectIconClick() {
    std::wstring before = OpenPictureDialog->FileName;
    // InitialDir is set on every click, so the picker always opens in the Icons folder.
    OpenPictureDialog->InitialDir = rt::ProgramFolder() + L"Icons\\";
    if (!OpenPictureDialog->Execute(Handle()) || OpenPictureDialog->FileName.empty()) {
        OpenPictureDialog->FileName = before;  // a cancelled dialog keeps the earlier choice
        return;
    }
    // The shown picture and FileName now agree, and CreateList takes the icon from FileName.
    IMG_ICON->LoadFromFile(OpenPictureDialog->FileName);
}

void TForm_New::Button_IMGCLEARClick() {
    IMG_ICON->Clear();
    OpenPictureDialog->FileName.clear();
}

void TForm_New::CreateList(const std::wstring& section, unsigned kind) {
    (void)section;  // the store knows each kind's section
    std::wstring name = Edit_Name->Text(), note = Edit_Note->Text();
    // Only the name is required; an empty note is stored as it is.
    if (name.empty()) return host_.WarnMain(L"列表名称不能为空.");
    // A picked file that no longer exists gives the list no icon instead of a broken path.
    std::wstring icon = rt::FileExists(OpenPictureDialog->FileName) ? OpenPictureDialog->FileName : std::wstring();
    // The store refuses (with its warning) a name it could not keep apart:
    // a fixed section, another list's name, companion-key texts.
    if (host_.Store().AddList(kind, name, note, icon) != StoreResult::Done) return;
    // This runs only after Done, so a refused name changes no page, and the fields keep their text
    // either way.
    host_.InformMain(L"创建成功.");
    host_.AddCategoryPage(kind, name, icon, note);
}

}  // namespace vr
