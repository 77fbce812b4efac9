#pragma once
// Folder picker: the shell's browse-for-folder dialog, handing back the
// chosen folder and a display name for it.
#include <windows.h>

#include <string>

#include "runtime/component.h"

namespace KqDialog {

class TkqDirectoryDialog : public rt::TComponent {
public:
    explicit TkqDirectoryDialog(rt::TComponent* owner = nullptr);

    std::wstring About = L"关于...";
    HWND Owner;                  // the application window until a form sets its own
    std::wstring Caption;        // "选择目录" when empty
    unsigned BIF = 1;            // BIF_RETURNONLYFSDIRS
    std::wstring Root;           // root of the tree; empty means the desktop

    const std::wstring& DirectoryPath() const { return directoryPath_; }  // with trailing backslash
    const std::wstring& DirectoryName() const { return directoryName_; }

    // True when the user chose a folder. Goes through the modal seam (kind
    // "FolderDialog": the answer's text is the folder, result 0 cancels).
    bool Execute();

    // The folder's last path component, or the volume label of a drive root.
    static std::wstring GetDirectoryName(const std::wstring& path);

private:
    bool BrowseForFolder(const std::wstring& title, const std::wstring& root, std::wstring& path);

    std::wstring directoryPath_;
    std::wstring directoryName_;
};

}  // namespace KqDialog
