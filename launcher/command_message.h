#pragma once
// The launcher's side of the command message that other programs send to
// its main window (the message, its codes and the sender's call are in
// contracts/launcher_window.h).
#include <windows.h>

#include "contracts/launcher_window.h"

namespace vr {

// What the main window does for each code.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual void RunExitSequence() = 0;          // 0
    virtual void ShowIfHidden() = 0;             // 1
    virtual void PromptNewShortcut() = 0;        // 3
    virtual void ProcessAddListMailbox() = 0;    // 4
    virtual void RebuildCategoryPages() = 0;     // 5
    virtual void TurnOffFailedBar() = 0;         // 6
};

// Runs the handler of the code; any other code, and any non-zero wParam, do
// nothing. The message's result is always 0.
void DispatchCommand(CommandTarget& target, WPARAM wParam, LPARAM lParam);

}  // namespace vr
