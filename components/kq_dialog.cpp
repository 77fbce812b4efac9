/*
 * Shows the shell's folder browser and returns the chosen folder with a display name for it.
 * Execute clears the last result, fills in a default Caption and calls BrowseForFolder. If a
 * folder was chosen, it stores the path with a trailing backslash and derives the name through
 * GetDirectoryName. BrowseForFolder first asks rt::ModalSeam for a prepared answer and shows the
 * real dialog only when none comes. While the dialog is up, DisabledWindows keeps the thread's
 * other windows disabled. All shell memory goes through the allocator from SHGetMalloc.
 */
#include "kq_dialog.h"

#include <shlobj.h>

#include <vector>

#include "runtime/application.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace KqDialog {

namespace {

// Returning TRUE continues the enumeration. Only visible, enabled windows are collected, so a
// window that was already disabled stays disabled afterwards.
BOOL CALLBACK CollectEnabled(HWND wnd, LPARAM param) {
    if (IsWindowVisible(wnd) && IsWindowEnabled(wnd))
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
    return TRUE;
}

// Disables the program's other windows while a modal dialog is up.
class DisabledWindows {
public:
    DisabledWindows() {
        EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&windows_));
        for (HWND w : windows_) EnableWindow(w, FALSE);
    }
    ~DisabledWindows() {
        // IsWindow skips windows destroyed while the dialog was up.
        for (HWND w : windows_)
            if (IsWindow(w)) EnableWindow(w, TRUE);
    }
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;

private:
    std::vector<HWND> windows_;
};

}  // namespace

TkqDirectoryDialog::TkqDirectoryDialog(rt::TComponent* owner)
    : rt::TComponent(owner), Owner(rt::Application::Instance().Handle()) {}

bool TkqDirectoryDialog::Execute() {
    directoryPath_.clear();
    directoryName_.clear();
    // The default is written back into Caption, so it stays set for later calls.
    if (Caption.empty()) Caption = L"选择目录";
    std::wstring path;
    // On cancel or failure, both results stay empty because they were cleared above.
    if (!BrowseForFolder(Caption, Root, path)) return false;
    directoryPath_ = rt::IncludeTrailingBackslash(path);
    directoryName_ = GetDirectoryName(directoryPath_);
    return true;
}

bool TkqDirectoryDialog::BrowseForFolder(const std::wstring& title, const std::wstring& root,
                                         std::wstring& path) {
    // A seam answer replaces the dialog entirely; a result of 0 or empty text counts as a cancel.
    if (auto answer = rt::ModalSeam::Take({L"FolderDialog", title, root, BIF, Owner})) {
        if (answer->result == 0 || answer->text.empty()) return false;
        path = answer->text;
        return true;
    }

    IMalloc* malloc = nullptr;
    if (FAILED(SHGetMalloc(&malloc)) || !malloc) return false;
    // pszDisplayName needs a buffer of MAX_PATH characters; it comes from the shell allocator like
    // the lists freed below.
    auto* display = static_cast<wchar_t*>(malloc->Alloc(MAX_PATH * sizeof(wchar_t)));
    if (!display) {
        malloc->Release();
        return false;
    }
    display[0] = L'\0';

    PIDLIST_ABSOLUTE rootList = nullptr;
    if (!root.empty()) {
        IShellFolder* desktop = nullptr;
        if (SUCCEEDED(SHGetDesktopFolder(&desktop)) && desktop) {
            std::wstring text = root;  // ParseDisplayName wants a writable text
            ULONG eaten = 0;
            // When parsing fails, rootList stays null and the tree starts at the desktop.
            if (FAILED(desktop->ParseDisplayName(Owner, nullptr, text.data(), &eaten,
                                                 reinterpret_cast<PIDLIST_RELATIVE*>(&rootList), nullptr)))
                rootList = nullptr;
            desktop->Release();
        }
    }

    BROWSEINFOW bi{};
    bi.hwndOwner = Owner;
    bi.pidlRoot = rootList;
    bi.pszDisplayName = display;
    bi.lpszTitle = title.c_str();
    bi.ulFlags = BIF;

    PIDLIST_ABSOLUTE chosen = nullptr;
    {
        // This scope ends as soon as the dialog returns, so the windows are enabled again before
        // cleanup.
        DisabledWindows disabled;
        chosen = SHBrowseForFolderW(&bi);
    }
    bool ok = false;
    if (chosen) {
        wchar_t buf[MAX_PATH + 1] = L"";
        // Succeeds only when the chosen item has a file-system path of at least one character.
        ok = SHGetPathFromIDListW(chosen, buf) && buf[0];
        if (ok) path = buf;
        malloc->Free(chosen);
    }
    if (rootList) malloc->Free(rootList);
    malloc->Free(display);
    malloc->Release();
    return ok;
}

// "C:\" gives the label of volume C:, or empty text when the query fails. "C:\Data\Sub" becomes
// "C:\Data\Sub\", loses the backslash and yields "Sub". A text without a backslash is returned
// whole.
std::wstring TkqDirectoryDialog::GetDirectoryName(const std::wstring& path) {
    std::wstring p = rt::IncludeTrailingBackslash(path);
    if (rt::EndsWith(p, L":\\")) {
        wchar_t label[MAX_PATH + 1] = L"";
        if (!GetVolumeInformationW(p.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
            return {};
        return label;
    }
    p.pop_back();
    size_t slash = p.rfind(L'\\');
    return slash == std::wstring::npos ? p : p.substr(slash + 1);
}

}  // namespace KqDialog
