#pragma once
// The input box and the open and save dialogs. Each goes through
// rt::ModalSeam first (kinds "InputBox", "OpenDialog", "SaveDialog").
#include <windows.h>

#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/controls.h"

namespace ui {

// The input box's window: the prompt over one edit line, OK and cancel.
class InputBoxForm : public Form {
public:
    InputBoxForm(const std::wstring& caption, const std::wstring& prompt, const std::wstring& value);
    Label* Prompt = nullptr;
    Edit* Value = nullptr;
    Button* Ok = nullptr;
    Button* Cancel = nullptr;
};

// Asks for a text; true with value set when the user confirmed.
// Seam: caption, text = prompt; the answer's text is the value (result
// IDOK / non-zero confirms). SeamDetail() then holds the pre-filled value.
bool InputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value, HWND owner = nullptr);
// The typed text, or defaultValue when cancelled.
std::wstring InputBox(const std::wstring& caption, const std::wstring& prompt, const std::wstring& defaultValue,
                      HWND owner = nullptr);

// Filter texts as the programs write them: "Exe  File|*.exe|All|*.*".
class OpenDialog : public Component {
public:
    explicit OpenDialog(Component* owner = nullptr);
    std::wstring Title;
    std::wstring Filter;
    int FilterIndex = 1;        // 1-based, as chosen
    std::wstring InitialDir;
    std::wstring FileName;      // in: proposed; out: chosen (first of several)
    std::wstring DefaultExt;    // without the dot
    bool MultiSelect = false;
    bool FileMustExist = true;
    // False: choosing a shortcut returns the .lnk file itself.
    bool FollowShortcuts = true;
    std::vector<std::wstring> Files;  // every chosen file
    // Seam: caption = Title, text = InitialDir, flags = FilterIndex; the
    // answer's text is the chosen path (several: separated by '\n').
    // SeamDetail() then holds the filter.
    virtual bool Execute(HWND owner = nullptr);

protected:
    bool Run(bool save, HWND owner);
};

class SaveDialog : public OpenDialog {
public:
    explicit SaveDialog(Component* owner = nullptr);
    bool OverwritePrompt = true;
    bool Execute(HWND owner = nullptr) override;
};

// Second text of the last dialog answered by the seam: the input box's
// pre-filled value or a file dialog's filter.
const std::wstring& SeamDetail();
// The file name the last file dialog answered by the seam proposed.
const std::wstring& SeamProposedName();
// "A|*.a|B|*.b" -> "A\0*.a\0B\0*.b\0\0" (a trailing lone name is dropped).
std::wstring FilterToWin32(const std::wstring& filter);

}  // namespace ui
