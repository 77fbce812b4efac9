#pragma once
// Watching one folder for new shortcut files (.lnk, .url) on a thread of its
// own, with ReadDirectoryChangesW. Each new shortcut is reported to an edit
// control of the launcher: the watcher writes the shortcut's full path as the
// edit's text, then sends the edit's top-level window the command message
// (WM_USERPRO, wParam 0, lParam UP_NEWSHORTCUT). Both are sent, not posted, so the text
// still holds that path when the launcher handles the code.
//
// Stop() only signals. The thread may be blocked in a send to the launcher's
// UI thread, and Stop() is called on that very thread: waiting for the
// thread there would never end. The thread finishes by itself once the send
// returns, sends nothing more, and frees what it shares with the Watch.
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "contracts/launcher_window.h"

namespace monitoring {

inline constexpr UINT kCommandMessage = vr::WM_USERPRO;
inline constexpr LPARAM kNewShortcutCode = vr::UP_NEWSHORTCUT;

// A file name that ends in ".lnk" or ".url", in any case.
bool IsShortcutName(std::wstring_view name);

// The user's desktop folder; empty when the shell names none.
std::wstring UserDesktopFolder();

class Watch {
public:
    // Starts watching folder (not its sub-folders) and reporting to edit.
    // Null when the folder cannot be opened or the thread not started.
    static std::unique_ptr<Watch> Start(const std::wstring& folder, HWND edit);
    ~Watch();  // Stop()
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Tells the thread to end; returns at once.
    void Stop();
    // Waits up to ms for the thread to have ended, handling the calling
    // thread's messages meanwhile (a report may be waiting for them).
    bool WaitEnded(DWORD ms) const;
    // Reports begun so far (the edit's text was about to be sent).
    long ReportsBegun() const;

    struct Shared;

private:
    explicit Watch(std::shared_ptr<Shared> shared, HANDLE thread);
    std::shared_ptr<Shared> shared_;
    HANDLE thread_ = nullptr;
};

}  // namespace monitoring
