#pragma once
// Test seam for every modal box and dialog. A test arms it and queues
// answers; from then on each modal call records what it would have shown and
// takes the next answer instead of blocking on a real window. Disarmed (the
// default) it does nothing and the real dialog is shown.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt {

struct ModalRequest {
    std::wstring kind;     // "MessageBox", "InputBox", "OpenDialog", "SaveDialog", "FolderDialog", ...
    std::wstring caption;
    std::wstring text;     // message, prompt or initial value
    unsigned flags = 0;    // e.g. MessageBoxW's style flags
    HWND owner = nullptr;
};

struct ModalAnswer {
    int result = 0;        // e.g. IDOK, IDYES; 0 counts as a failed or cancelled box
    std::wstring text;     // input text or chosen path
};

class ModalSeam {
public:
    static void Arm();     // record and answer from now on
    static void Disarm();  // back to real dialogs; forgets queue and record
    static bool Armed();
    static void Push(ModalAnswer answer);  // arms as well
    static void Push(int result, std::wstring text = {});
    // Called by a dialog before it shows itself: when armed, records the
    // request and returns the next answer (a default one, result 0, when the
    // queue is empty); when disarmed, returns nothing and the dialog shows.
    static std::optional<ModalAnswer> Take(const ModalRequest& request);
    static std::vector<ModalRequest> Requests();
    static size_t Pending();
    // Called with each request taken while armed, as if its box were open:
    // what a test does here happens while the box is up. Disarm forgets it.
    static void SetHook(std::function<void(const ModalRequest&)> hook);
};

// MessageBoxW through the seam.
int SeamMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned flags);

// The one warning box of the programs: caption "警告", an OK button and the
// warning icon, through the seam.
void WarningBox(HWND owner, const std::wstring& text);

}  // namespace rt
