#pragma once
// What the launcher's commands do: the ribbon's buttons, its side buttons,
// the tray menu's entries and the editing ids of the command table, the
// codes of the command message and the hot keys. Each acts on the parts of
// the main window; they are bound once every part exists.
#include <string>

#include "launcher/app/command_queue.h"
#include "launcher/app/lifecycle.h"
#include "launcher/app/main_parts.h"
#include "launcher/chrome/commands.h"

namespace vr {

// The maker's web pages on the server of runtime/server.h.
std::wstring HomePageUrl();      // the server's root
std::wstring FeedbackPageUrl();  // "/uploads/VR/FWEIBO.htm"
std::wstring DemoPageUrl();      // "//uploads/VR/Demo.html", double slash as stored

namespace app {

// Binds every command of the table. The tray's hide/show and exit are off
// while the command queue holds its inputs (the window starts).
void BindCommands(chrome::CommandTable& table, const MainParts& parts, Lifecycle& lifecycle);

// The code -> action table of the command message.
void BindCommandCodes(CommandQueue& queue, const MainParts& parts, Lifecycle& lifecycle);

// WM_HOTKEY: the hot key of id runs.
void RunHotKey(const MainParts& p, WPARAM id);

}  // namespace app
}  // namespace vr
