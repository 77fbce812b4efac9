/*
 * Builds the importer's window and serves as its ImportHost, so TImporter reads the check boxes,
 * fills the list and toggles the buttons through the private overrides here. An import runs
 * synchronously inside the Start button's click. A close during that import is refused: FormClose
 * aborts the import and sets closePending_, and the click's AfterImport guard posts WM_CLOSE again
 * once the import has left the stack. A close with no import running frees the gathered lists and
 * starts the launcher if no process of that name runs.
 */
#include "gd_form.h"

#include "gd_units.h"
#include "kq_units.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"
#include "ui/skinned.h"

namespace gd {

namespace {

// Height of the top strip in 96-DPI pixels, scaled like the client size.
constexpr int kPanelHeight = 38;

}  // namespace

TForm_GD::TForm_GD(ShellFolders& folders, std::string programFolder, rt::TComponent* owner)
    : ui::Form(kFormClass, owner), programFolder_(std::move(programFolder)) {
    // Laid out below in 96-DPI pixels: the window, the strip and the
    // columns grow with the screen, as its font does.
    Name = L"Form_GD";
    SetFont(ui::Font{L"Tahoma", 8});
    SetBorderStyle(ui::BorderStyle::Single);
    SetBorderIcons(true, false, false);
    Position = ui::FormPosition::ScreenCenter;
    SetCaption(kCaption);
    SetClientSize(ui::Scale(kClientWidth), ui::Scale(kClientHeight));

    Panel = new ui::Panel(this);
    Panel->Name = L"Panel";
    Panel->SetBounds(0, 0, ui::Scale(kClientWidth), ui::Scale(kPanelHeight));
    Panel->SetAlign(ui::Align::Top);
    Panel->SetBevel(ui::BevelStyle::Raised);

    // Every box is a ticked child of Panel at top 10, height 19, in 96-DPI pixels; ScaleChildren
    // below resizes them with the buttons.
    auto box = [&](const wchar_t* name, const wchar_t* caption, int left, int width) {
        auto* b = new ui::CheckBox(Panel, caption);
        b->Name = name;
        b->SetBounds(left, 10, width, 19);
        b->SetChecked(true);
        return b;
    };
    // The order here is the index Ticked answers: 0 desktop, 1 favourites, 2 system folders.
    CheckBox1 = box(L"CheckBox1", L"桌面快捷方式", 12, 100);
    CheckBox2 = box(L"CheckBox2", L"收藏夹", 120, 68);
    CheckBox3 = box(L"CheckBox3", L"系统目录", 196, 80);

    Button_Start = new ui::Button(Panel, L"一键导入");
    Button_Start->Name = L"Button_Start";
    Button_Start->SetBounds(320, 7, 80, 25);
    Button_Start->OnClick = [this](ui::Control&) { Button_StartClick(); };
    Button_Stop = new ui::Button(Panel, L"停止");
    Button_Stop->Name = L"Button_Stop";
    Button_Stop->SetBounds(406, 7, 80, 25);
    // Stays disabled until the importer calls SetImporting(true).
    Button_Stop->SetEnabled(false);
    Button_Stop->OnClick = [this](ui::Control&) { Button_StopClick(); };
    ui::ScaleChildren(*Panel);

    ListView = new ui::ListView(this);
    ListView->Name = L"ListView";
    ListView->SetAlign(ui::Align::Client);
    ListView->SetViewStyle(ui::ViewStyle::Report);
    ListView->SetGridLines(true);
    ListView->SetRowSelect(true);
    // Four columns: caption, target, arguments and a fourth that AddRow always leaves empty.
    for (int width : {120, 260, 100, 180}) ListView->AddColumn(L"", ui::Scale(width));
    // FormCreate: the rows show the shell's small icons.
    KqUnits::AttachSysImageListA(ListView->Handle());

    kqMessageBox = new KqNVCp::TkqMessageBox(this);
    kqMessageBox->Name = L"kqMessageBox";
    kqMessageBox->MessageLanguage = KqNVCp::MlChinese;
    // The importer keeps references to this form and to folders, so both must outlive it; WinMain
    // keeps folders alive past the form's deletion.
    Importer = new TImporter(this, *this, folders, programFolder_);
    Importer->Name = L"Importer";

    OnClose = [this](ui::Form&, ui::CloseAction& action) { FormClose(action); };
    TerminateOnClose = true;
}

TForm_GD::~TForm_GD() { DestroyComponents(); }

void TForm_GD::Button_StartClick() {
    // The destructor runs when Start returns or throws. If a click on Start comes while an import
    // is still on the stack, Start returns at once; this inner guard sees Importing() still true
    // and posts nothing, so only the outermost click posts the deferred close.
    struct AfterImport {
        TForm_GD& form;
        ~AfterImport() {
            // The close waited for this import to unwind.
            if (form.closePending_ && !form.Importer->Importing()) PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
        }
    } after{*this};
    Importer->Start();
}

void TForm_GD::Button_StopClick() { Importer->Stop(); }

void TForm_GD::FormClose(ui::CloseAction& action) {
    if (Importer->Importing()) {
        // The search runs below this message: it is stopped and left to
        // unwind, and the window closes after it (nothing may be written
        // through a freed INI object).
        Importer->Abort();
        closePending_ = true;
        // None keeps the window; the WM_CLOSE posted after the import brings FormClose back here.
        action = ui::CloseAction::None;
        return;
    }
    // No import is running at this point, so the release cannot be refused.
    Importer->ReleaseListsIni();
    if (!IsProcessRunning(kLauncherFile))
        rt::ShellOpen({L"open", rt::FromAnsi(programFolder_ + kLauncherFile), L"", L"", SW_SHOW, nullptr});
    action = ui::CloseAction::Hide;
}

bool TForm_GD::Ticked(int box) const {
    switch (box) {
        case 0: return CheckBox1->Checked();
        case 1: return CheckBox2->Checked();
        case 2: return CheckBox3->Checked();
    }
    // Any box number outside 0..2 reads as unticked.
    return false;
}

void TForm_GD::ClearRows() { ListView->Clear(); }

void TForm_GD::AddRow(const ImportRow& row) {
    // The icon comes from the shell's image list for row.iconOf, which the importer sets to the
    // shortcut itself when its icon file is missing.
    ListView->AddRow(rt::FromAnsi(row.caption), {rt::FromAnsi(row.target), rt::FromAnsi(row.arguments), L""},
                     KqUnits::GetSysIconIndexA(row.iconOf));
}

void TForm_GD::SetImporting(bool importing) {
    Button_Start->SetEnabled(!importing);
    Button_Stop->SetEnabled(importing);
}

void TForm_GD::ShowInformation(const std::string& text) {
    kqMessageBox->ShowInformation(rt::FromAnsi(text));
}

void TForm_GD::ShowWarning(const std::string& text) { kqMessageBox->ShowWarning(rt::FromAnsi(text)); }

}  // namespace gd
