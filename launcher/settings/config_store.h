#pragma once
// Config\Config.ini's one owner: the settings in memory and the one path by
// which they change (rt::IniChangePath, as the item store's Lists.ini): the
// change in memory, then the write; a failed write puts memory back as the
// file holds it and is said once; a file another program holds is never
// written over and a damaged one is copied first. Every writer of the file
// (the settings, the view options, the plug-ins, the shown lists, the exit)
// changes it here. No windows.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ini_change.h"
#include "runtime/ini_store.h"

namespace vr {

class ConfigStore {
public:
    // Loads the file when it exists; a missing one is written at the first
    // change.
    explicit ConfigStore(std::wstring fileName);
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;

    // The settings in memory, to read.
    const rt::IniStore& Ini() const { return ini_; }
    const std::wstring& FileName() const { return ini_.FileName(); }
    // Where the warnings go (the warning box); nowhere until set.
    void SetWarnings(std::function<void(const std::wstring&)> warn) { path_.warn = std::move(warn); }

    // A change: made in memory, then the whole file is written (also when it
    // does not exist yet). True when the file holds it; false, after the
    // one warning, when the file could not be read or written, and memory
    // is then as before.
    bool Change(const std::function<void(rt::IniStore&)>& change);
    // A change that stays in memory until the next write (a hot key set,
    // the slider while dragged, the window's place at exit).
    void Hold(const std::function<void(rt::IniStore&)>& change);
    // Writes memory as it is: what Hold kept reaches the file.
    bool Save();
    // The warning of a file that could not be read at start, when it could not.
    void SayIfUnreadable() { path_.SayIfUnreadable(); }

    // Section ShowList: the lists opened as tabs at start, in tab order; key
    // and value are both the list's name.
    std::vector<std::wstring> ShownLists() const;
    // Exact, with case.
    bool IsShownList(std::wstring_view list) const;
    // Adds the list at the end unless it is there; true when the file holds it.
    bool AddShownList(const std::wstring& list);
    // Removes the list when it is there; true when the file no longer holds it.
    bool RemoveShownList(const std::wstring& list);
    // The section becomes the lists in this order (none: empty).
    bool SetShownLists(const std::vector<std::wstring>& lists);

    static std::wstring WriteFailedText(const std::wstring& fileName);
    static std::wstring UnreadableText(const std::wstring& fileName);
    static std::wstring KeptCopyText(const std::wstring& copy);
    static std::wstring CommentsKeptText(const std::wstring& copy);

private:
    rt::IniStore ini_;
    rt::IniChangePath path_;
};

}  // namespace vr
