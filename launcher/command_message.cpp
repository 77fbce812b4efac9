/*
 * Maps the command message's codes to the target's handlers; messages with a non-zero wParam, and
 * codes not listed here, are ignored.
 */
#include "command_message.h"

namespace vr {

void DispatchCommand(CommandTarget& target, WPARAM wParam, LPARAM lParam) {
    if (wParam != 0) return;
    switch (lParam) {
        case UP_EXIT: target.RunExitSequence(); break;
        case UP_SHOW: target.ShowIfHidden(); break;
        case UP_NEWSHORTCUT: target.PromptNewShortcut(); break;
        case UP_ADDLIST: target.ProcessAddListMailbox(); break;
        case UP_REBUILDPAGES: target.RebuildCategoryPages(); break;
        case UP_RUNBARFAILED: target.TurnOffFailedBar(); break;
        default: break;
    }
}

}  // namespace vr
