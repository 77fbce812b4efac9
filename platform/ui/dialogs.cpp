/*
 * Runs the input box and the open and save file dialogs, each offering its request first to
 * rt::ModalSeam::Take. When that gives an answer, no window is shown: the answer's result and text
 * become the outcome, and the file-scope strings behind SeamDetail and SeamProposedName record
 * what the dialog would have shown. Otherwise InputQuery shows an InputBoxForm modally, and Run
 * fills an OPENFILENAMEW, calls the comdlg32 function looked up at run time and splits the
 * returned buffer into Files.
 */
#include "ui/dialogs.h"

#include <commdlg.h>

#include "runtime/library.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "ui/controls.h"
#include "ui/skinned.h"

namespace ui {

namespace {
std::wstring g_seamDetail;
std::wstring g_seamProposedName;
}

const std::wstring& SeamDetail() { return g_seamDetail; }
const std::wstring& SeamProposedName() { return g_seamProposedName; }

InputBoxForm::InputBoxForm(const std::wstring& caption, const std::wstring& prompt, const std::wstring& value)
    : Form(L"VantorelInputBox") {
    SetBorderStyle(BorderStyle::Dialog);
    SetText(caption);
    Position = FormPosition::OwnerCenter;
    Prompt = new Label(this);
    Prompt->AutoSize = true;
    Prompt->SetBounds(12, 12, 336, 20);
    Value = new Edit(this);
    Value->SetBounds(12, 38, 336, 24);
    Value->SetText(value);
    Ok = new Button(this, L"确定");
    Ok->SetBounds(192, 80, 75, 26);
    Ok->ModalResult = mrOk;
    Ok->SetDefault(true);
    Cancel = new Button(this, L"取消");
    Cancel->SetBounds(273, 80, 75, 26);
    Cancel->ModalResult = mrCancel;
    CancelButton = Cancel;
    // Laid out above in 96-DPI pixels: the box grows with the screen, as its
    // font does.
    SetClientSize(Scale(360), Scale(118));
    ScaleChildren(*this);
    Prompt->SetText(prompt);  // sized to its text in the font of the screen
    // Set on show, so the pre-filled value is focused and selected and typing replaces it.
    OnShow = [this](Form&) {
        Value->SetFocus();
        Value->SelectAll();
    };
}

bool InputQuery(const std::wstring& caption, const std::wstring& prompt, std::wstring& value, HWND owner) {
    if (auto a = rt::ModalSeam::Take(rt::ModalRequest{L"InputBox", caption, prompt, 0, owner})) {
        g_seamDetail = value;
        // A result of 0 or IDCANCEL cancels; any other result confirms, with the answer's text as
        // the value.
        if (a->result == 0 || a->result == IDCANCEL) return false;
        value = a->text;
        return true;
    }
    InputBoxForm f(caption, prompt, value);
    // Makes owner the form's owner window, so the box stays above it.
    if (owner) SetWindowLongPtrW(f.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    // Any result but mrOk, closing the window included, leaves value unchanged.
    if (f.ShowModal() != mrOk) return false;
    value = f.Value->Text();
    return true;
}

std::wstring InputBox(const std::wstring& caption, const std::wstring& prompt, const std::wstring& defaultValue,
                      HWND owner) {
    std::wstring v = defaultValue;
    if (!InputQuery(caption, prompt, v, owner)) return defaultValue;
    return v;
}

std::wstring FilterToWin32(const std::wstring& filter) {
    std::wstring out;
    size_t start = 0;
    std::vector<std::wstring> parts;
    while (true) {
        // Example: "A|*.a|B" splits into A, *.a and B; the pair gives "A\0*.a\0", the lone B is
        // dropped, and a last \0 ends the list.
        size_t bar = filter.find(L'|', start);
        parts.push_back(filter.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
        if (bar == std::wstring::npos) break;
        start = bar + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        out += parts[i];
        out.push_back(L'\0');
        out += parts[i + 1];
        out.push_back(L'\0');
    }
    out.push_back(L'\0');
    return out;
}

OpenDialog::OpenDialog(Component* owner) : Component(owner) {}

bool OpenDialog::Execute(HWND owner) { return Run(false, owner); }

SaveDialog::SaveDialog(Component* owner) : OpenDialog(owner) { FileMustExist = false; }

bool SaveDialog::Execute(HWND owner) { return Run(true, owner); }

bool OpenDialog::Run(bool save, HWND owner) {
    // Cleared first, so a cancelled or failed dialog leaves Files empty.
    Files.clear();
    if (auto a = rt::ModalSeam::Take(rt::ModalRequest{save ? L"SaveDialog" : L"OpenDialog", Title, InitialDir,
                                                       static_cast<unsigned>(FilterIndex), owner})) {
        g_seamDetail = Filter;
        g_seamProposedName = FileName;
        if (a->result == 0 || a->result == IDCANCEL) return false;
        // Splits the answer on '\n' and skips empty pieces: "a\n\nb\n" gives a and b.
        size_t start = 0;
        while (start <= a->text.size()) {
            size_t nl = a->text.find(L'\n', start);
            std::wstring f = a->text.substr(start, nl == std::wstring::npos ? std::wstring::npos : nl - start);
            if (!f.empty()) Files.push_back(f);
            if (nl == std::wstring::npos) break;
            start = nl + 1;
        }
        FileName = Files.empty() ? L"" : Files.front();
        return true;
    }
    std::wstring filter = FilterToWin32(Filter);
    // A multi-select answer holds every name in one buffer, hence the larger size.
    std::vector<wchar_t> buf(MultiSelect ? 65536 : 4096, L'\0');
    std::wstring initialName = FileName;
    // A proposed name with a folder: the folder becomes the start folder.
    std::wstring initialDir = InitialDir;
    // Example: FileName "D:\out\r.txt" with an empty InitialDir starts the dialog in the folder
    // that rt::ExtractFilePath gives and proposes "r.txt"; an InitialDir that is already set is
    // kept.
    if (!initialName.empty() && initialName.find_first_of(L"\\/") != std::wstring::npos) {
        if (initialDir.empty()) initialDir = rt::ExtractFilePath(initialName);
        initialName = rt::ExtractFileName(initialName);
    }
    lstrcpynW(buf.data(), initialName.c_str(), static_cast<int>(buf.size()));
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner ? owner : GetActiveWindow();
    ofn.lpstrFilter = Filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = FilterIndex;
    ofn.lpstrFile = buf.data();
    ofn.nMaxFile = static_cast<DWORD>(buf.size());
    ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    if (save) {
        // In this file only SaveDialog::Execute passes save as true, so the cast reaches its
        // OverwritePrompt.
        if (static_cast<SaveDialog*>(this)->OverwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
    } else {
        if (FileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
        if (MultiSelect) ofn.Flags |= OFN_ALLOWMULTISELECT;
        if (!FollowShortcuts) ofn.Flags |= OFN_NODEREFERENCELINKS;
    }
    // comdlg32 (with the printing libraries it loads) comes at the first
    // file dialog, not at the program's start.
    using FileDialogFn = BOOL(WINAPI*)(LPOPENFILENAMEW);
    const auto run = rt::SystemProc<FileDialogFn>(L"comdlg32.dll", save ? "GetSaveFileNameW" : "GetOpenFileNameW");
    // A missing library or function is treated as a cancel.
    BOOL ok = run && run(&ofn);
    if (!ok) return false;
    // Kept, so the next Execute starts on the filter the user ended on.
    FilterIndex = static_cast<int>(ofn.nFilterIndex);
    // Several files: folder\0name\0name\0\0.
    const wchar_t* p = buf.data();
    std::wstring first = p;
    p += first.size() + 1;
    // With one file picked, the buffer holds its full path and then an empty string, so *p is 0
    // and the single-path branch runs even under MultiSelect.
    if (MultiSelect && *p) {
        // Example: "C:\docs\0a.txt\0b.txt\0\0" yields one entry per name, each the folder joined
        // with that name.
        std::wstring dir = rt::IncludeTrailingBackslash(first);
        while (*p) {
            std::wstring name = p;
            Files.push_back(dir + name);
            p += name.size() + 1;
        }
    } else {
        Files.push_back(first);
    }
    // Both branches push a path, so Files is not empty here.
    FileName = Files.front();
    return true;
}

}  // namespace ui
