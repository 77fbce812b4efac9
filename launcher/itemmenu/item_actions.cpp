/*
 * Rules and shell helpers behind the item menu: the enabling table for the menu's first entries,
 * detection of web values, turning an item name into a shortcut file name that stays in the target
 * folder without overwriting a file, planning and writing .lnk or .url files, and collecting
 * icon-extraction results into one report. PlanItemShortcut decides the file and its contents with
 * the item's file test passed in; WriteItemShortcut then hands that plan to the link object.
 */
#include "itemmenu/item_actions.h"

#include <windows.h>
#include <objbase.h>

#include <exception>

#include "runtime/paths.h"
#include "runtime/text.h"

namespace vr::itemmenu {

Enabling ItemMenuEnabling(unsigned kind, bool rowSelected, bool cutBufferEmpty) {
    Enabling e;
    auto on = [](bool v) { return v ? State::On : State::Off; };
    // With a row selected every entry starts on and rules switch some off: run modes need a
    // non-web kind, the file entries need an application list, Cut and Paste take opposite sides
    // of the cut buffer, and ChangeArg is off for directories. A web list with an empty buffer
    // gives "10011K1011110001111".
    if (rowSelected) {
        e.entries.fill(State::On);
        bool notWeb = kind != kWeb, file = kind != kWeb && kind != kDirectory;
        e.entries[kRunShow] = on(notWeb);
        for (int i : {kOpenDir, kFileInfo, kProperties, kExtractIcon}) e.entries[i] = on(file);
        e.entries[kCut] = on(cutBufferEmpty);
        e.entries[kPaste] = on(!cutBufferEmpty);
        e.entries[kChangeArg] = on(kind != kDirectory);
        // A directory list leaves the caption as it was.
        if (kind != kDirectory) e.changeArgCaption = kind == kWeb ? kChangeBrowserCaption : kChangeArgCaption;
    } else {
        // Without a selection only Paste can be on, and the caption is set even for a directory
        // list, which then gets the argument caption.
        e.entries.fill(State::Off);
        e.entries[kPaste] = on(!cutBufferEmpty);
        e.changeArgCaption = kind == kWeb ? kChangeBrowserCaption : kChangeArgCaption;
    }
    // Clear is never decided by this table; Update leaves its enabling as it was.
    e.entries[kClear] = State::Keep;
    return e;
}


bool IsWebValue(std::wstring_view value) { return rt::Contains(rt::AsciiUpper(value), L"HTTP://"); }

// ---- shortcut files -------------------------------------------------------------

std::wstring SafeFileName(std::wstring_view name) {
    std::wstring s;
    s.reserve(name.size());
    // Control characters and the nine characters that file names cannot hold become '_', so a path
    // separator in a name cannot reach another folder.
    for (wchar_t c : name) s.push_back(c < 32 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos ? L'_' : c);
    // Each ".." becomes one "_" and the search starts over, so runs of dots collapse too:
    // "..\..\evil" is ".._.._evil" after the loop above and "____evil" here.
    for (size_t at; (at = s.find(L"..")) != std::wstring::npos;) s.replace(at, 2, L"_");
    while (!s.empty() && (s.back() == L'.' || s.back() == L' ')) s.pop_back();
    while (!s.empty() && s.front() == L' ') s.erase(0, 1);
    // An empty name, or one whose characters were all trimmed, such as " . ", still needs a file
    // name.
    if (s.empty()) return L"_";
    // A device name gets a leading '_', so "CON" becomes "_CON" and no longer names a device.
    return rt::IsReservedDeviceName(s) ? L"_" + s : s;
}

std::wstring FreeFileName(const std::wstring& folder, const std::wstring& base, const std::wstring& ext,
                          const std::function<bool(const std::wstring&)>& exists) {
    std::wstring file = folder + base + ext;
    // Numbering starts at 2 and counts up while the candidate exists; with a.lnk and a (2).lnk
    // present the result is a (3).lnk. The search ends with the candidate numbered 9999.
    for (int n = 2; exists(file) && n < 10000; ++n) file = folder + base + L" (" + std::to_wstring(n) + L")" + ext;
    return file;
}

ShortcutFile PlanItemShortcut(const std::wstring& folder, const TCutData& row,
                              const std::function<bool(const std::wstring&)>& fileExists) {
    ShortcutFile s;
    std::wstring base = SafeFileName(row.Name);
    // The free name is looked up on the real file system; fileExists only decides the item's icon
    // and working directory.
    auto exists = [](const std::wstring& f) { return GetFileAttributesW(f.c_str()) != INVALID_FILE_ATTRIBUTES; };
    if (IsWebValue(row.Path)) {
        s.url = true;
        s.file = FreeFileName(folder, base, L".url", exists);
        s.urlInfo.URL = row.Path;
        s.urlInfo.IconIndex = 0;
        s.urlInfo.IconFile = fileExists(row.Icon) ? row.Icon : L"";
        return s;
    }
    s.file = FreeFileName(folder, base, L".lnk", exists);
    s.link.Target = row.Path;
    // An existing target gets its own folder as working directory, C:\p\run.exe giving C:\p\;
    // otherwise, as for a folder item, the path itself is used.
    s.link.WorkingDirectory = fileExists(row.Path) ? rt::ExtractFilePath(row.Path) : row.Path;
    s.link.Arguments = row.Argument;
    s.link.IconLocation = fileExists(row.Icon) ? row.Icon : L"";
    return s;
}

bool WriteItemShortcut(const std::wstring& folder, const TCutData& row) {
    ShortcutFile s = PlanItemShortcut(rt::IncludeTrailingBackslash(folder), row,
                                      [](const std::wstring& f) { return !f.empty() && rt::FileExists(f); });
    // The shell's link object needs COM on this thread.
    thread_local bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    (void)com;
    try {
        KqOaFile::TkqLink link;
        if (s.url) link.SetUrlInfo(s.file, s.urlInfo);
        else link.SetLinkInfo(s.file, s.link);
    } catch (const std::exception&) {
        return false;
    }
    // Success is judged by whether the planned file now exists.
    return rt::FileExists(s.file);
}

// ---- Explorer and icons ------------------------------------------------------

std::wstring ExplorerSelectParameters(const std::wstring& path) { return L"/n,/select,\"" + path + L"\""; }

bool HasExtractableIcons(const std::wstring& path, const std::function<bool(const std::wstring&)>& fileExists) {
    std::wstring ext = rt::AsciiUpper(rt::ExtractFileExt(path));
    // The extension test comes first, so fileExists is only called for .EXE and .DLL paths.
    return (ext == L".EXE" || ext == L".DLL") && fileExists(path);
}

IconReport ExtractIcons(const std::vector<std::wstring>& paths, const std::wstring& folder,
                        const std::function<int(const std::wstring&, const std::wstring&)>& extract) {
    IconReport r;
    // Each path is tried on its own, so one failure does not stop the rest; a file with zero icons
    // still gets a message line.
    for (const std::wstring& path : paths) {
        std::wstring name = rt::ExtractFileName(path);
        try {
            int n = extract(path, folder);
            r.total += n;
            r.message += L"文件 → " + name + L" 下共有: " + std::to_wstring(n) + L" 个图标.\r\n";
        } catch (const std::exception& e) {
            std::wstring why = rt::FromUtf8(e.what());
            // The exception's text follows a colon when it has any; otherwise the line ends with a
            // period.
            r.failures += L"文件 → " + name + L" 的图标无法保存" + (why.empty() ? L"." : L": " + why) + L"\r\n";
        } catch (...) {
            r.failures += L"文件 → " + name + L" 的图标无法保存.\r\n";
        }
    }
    return r;
}

}  // namespace vr::itemmenu
