#pragma once
// The rules of the new-shortcut prompt, free of windows: which reported
// paths earn a prompt, and what a shortcut becomes as a batch-add row.
#include <string>

#include "kq_oafile.h"

namespace vr {

// Decides, path by path, whether a reported path gets a prompt. A path that
// is no existing file, or that equals the last path examined exactly (case
// counts), gets none and leaves the last path as it was. Any other path
// becomes the last one, also when it is then turned away for not being a
// shortcut (.lnk or .url).
class PromptGate {
public:
    bool Examine(const std::wstring& path);
    const std::wstring& LastPromptedPath() const { return last_; }

private:
    std::wstring last_;
};

// The batch-add row of a shortcut file: name is the file name without its
// extension; a .lnk gives its target, arguments and icon location as the
// shell reads them, a .url its address as target and its icon file and
// index. False, with nothing filled, when the path is no longer an existing
// shortcut. The shell's failure to read a .lnk is raised (EOleSysError).
// The calling thread needs COM.
bool ReadShortcutRow(const std::wstring& path, KqOaFile::TkqLink& reader, std::wstring& name,
                     KqOaFile::LINK_FILE_INFO& info);

}  // namespace vr
