#pragma once
// What the launcher's commands do: the ribbon's buttons, its side buttons,
// the tray menu's entries and the editing ids of the command table, and the
// codes of the command message. Each acts on the parts of the main window.
#include <string>

#include "launcher/app/command_queue.h"
#include "launcher/app/lifecycle.h"
#include "launcher/app/main_parts.h"
#include "launcher/chrome/commands.h"
#include "ui/image_list.h"
#include "ui/menu.h"

namespace vr {

namespace pages {
class ItemView;
}

// The maker's web pages on the server of runtime/server.h.
std::wstring HomePageUrl();      // the server's root
std::wstring FeedbackPageUrl();  // "/uploads/VR/FWEIBO.htm"
std::wstring DemoPageUrl();      // "//uploads/VR/Demo.html", double slash as stored

namespace app {

// Binds every command of the table. The tray's hide/show and exit, and the
// editing ids, wait until the first showing has ended or the editing exists.
void BindCommands(chrome::CommandTable& table, const MainParts& parts, Lifecycle& lifecycle);

// The code -> action table of the command message.
void BindCommandCodes(CommandQueue& queue, const MainParts& parts, Lifecycle& lifecycle);

// WM_HOTKEY: the hot key of id runs (after the first showing, when it runs).
void RunHotKey(const MainParts& p, WPARAM id);

// "设为显示列表" of the page menu (the page's selected list) and of the item
// menu (the current list): the list joins [ShowList] once.
void AddPageListToShownLists(const MainParts& parts);
void AddCurrentListToShownLists(const MainParts& parts);

}  // namespace app
}  // namespace vr
