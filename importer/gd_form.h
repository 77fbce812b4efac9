#pragma once
// The importer's only window (unit Main): three source boxes, the import and
// stop buttons and the list of what was found. The import itself is
// TImporter's; closing the window starts the launcher unless it runs.
#include <string>

#include "gd_import.h"
#include "kq_nvcp.h"
#include "ui/controls.h"
#include "ui/list_view.h"

namespace gd {

inline constexpr wchar_t kFormClass[] = L"TForm_GD";
inline constexpr wchar_t kCaption[] = L"Kq-Vantorel     一键导入";
inline constexpr char kLauncherFile[] = "Kq-Vantorel.exe";
inline constexpr int kClientWidth = 496;
inline constexpr int kClientHeight = 399;

class TForm_GD : public ui::Form, private ImportHost {
public:
    // folders: where the shell's folders are; programFolder: the folder of
    // Config\ and of the launcher, with its backslash. Laid out for the
    // screen's DPI.
    TForm_GD(ShellFolders& folders, std::string programFolder, rt::TComponent* owner = nullptr);
    ~TForm_GD() override;

    ui::Panel* Panel;
    ui::CheckBox* CheckBox1;
    ui::CheckBox* CheckBox2;
    ui::CheckBox* CheckBox3;
    ui::Button* Button_Start;
    ui::Button* Button_Stop;
    ui::ListView* ListView;
    TImporter* Importer;
    KqNVCp::TkqMessageBox* kqMessageBox;

    void Button_StartClick();
    void Button_StopClick();
    void FormClose(ui::CloseAction& action);

private:
    // ImportHost
    bool Ticked(int box) const override;
    void ClearRows() override;
    void AddRow(const ImportRow& row) override;
    void SetImporting(bool importing) override;
    void ShowInformation(const std::string& text) override;
    void ShowWarning(const std::string& text) override;

    std::string programFolder_;
    // The window was closed while an import ran: it closes once the import
    // has unwound.
    bool closePending_ = false;
};

}  // namespace gd
