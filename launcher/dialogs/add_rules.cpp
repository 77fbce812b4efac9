/*
 * Window-free rules behind the add dialog: a choice kind's section name, the list names taken from
 * a section's keys, the stored web address, and what a chosen or found file puts into a page or a
 * search row. Shortcut and URL files are read only through the LinkReaders passed in, so a caller
 * can swap the shell readers out. The search's marks are a vector of bools parallel to
 * kOfferedExtensions, whose last entry "*.*" and the others exclude each other.
 */
#include "launcher/dialogs/add_rules.h"

#include "launcher/launching/launching.h"
#include "launcher/pages/pages.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace vr::dialogs {

// Every kind other than web or directory, kSuperAdd and unknown values included, falls to the
// application section.
const wchar_t* SectionOfChoice(unsigned kind) {
    switch (kind) {
        case kChoiceWeb: return L"Web";
        case kChoiceDir: return L"Directory";
        default: return L"Application";
    }
}

ListChoice ListChoiceOf(const std::vector<std::wstring>& sectionKeys, const std::wstring& name) {
    ListChoice c;
    for (const std::wstring& key : sectionKeys) {
        if (!IsListKey(key)) continue;
        // selected is taken before the push, so it indexes names rather than sectionKeys, and only
        // the first exact match counts. Example: keys {A, X, B} with X rejected by IsListKey and
        // name "B" give names {A, B} and selected 1. An empty name never selects.
        if (c.selected < 0 && !name.empty() && key == name) c.selected = static_cast<int>(c.names.size());
        c.names.push_back(key);
    }
    return c;
}

std::wstring WebAddress(const std::wstring& typed) {
    if (rt::AsciiUpper(typed.substr(0, 7)) == L"HTTP://" || pages::StartsWithHttps(typed)) return typed;
    return L"http://" + typed;
}

LinkReaders ShellLinkReaders() {
    // Each call builds its own TkqLink and returns the info it filled, so the readers keep no
    // state between calls.
    return {[](const std::wstring& path) {
                KqOaFile::TkqLink link;
                KqOaFile::LINK_FILE_INFO info;
                link.GetLinkInfo(path, info);
                return info;
            },
            [](const std::wstring& path) {
                KqOaFile::TkqLink link;
                KqOaFile::URL_FILE_INFO info;
                link.GetUrlInfo(path, info);
                return info;
            }};
}

namespace {

std::wstring NameOf(const std::wstring& path) { return launching::RemoveFileExt(rt::ExtractFileName(path)); }

}  // namespace

std::optional<AppPageFill> AppPageFromChoice(const std::wstring& chosen, const LinkReaders& links) {
    switch (launching::GetPathKind(chosen)) {
        // A plain file gives an empty icon text, which clears the page's icon. A shortcut fills
        // from its target and leaves the icon as it was unless the link's icon file exists.
        case launching::kPathFile: return AppPageFill{chosen, NameOf(chosen), L"", std::wstring()};
        case launching::kPathLnk: {
            KqOaFile::LINK_FILE_INFO info = links.readLink(chosen);
            AppPageFill fill{info.Target, NameOf(info.Target), info.Arguments, std::nullopt};
            if (!info.IconLocation.empty() && rt::FileExists(info.IconLocation)) fill.icon = info.IconLocation;
            return fill;
        }
        // Every other kind, kPathUrl included, yields nothing.
        default: return std::nullopt;
    }
}

// The clicked mark itself is left as it is. With 15 marks, clicking 14 clears 0 to 13, and
// clicking 3 clears only 14.
void KeepAllFilesApart(std::vector<bool>& marks, size_t clicked) {
    if (clicked >= marks.size()) return;
    if (clicked == kAllFilesMark) {
        for (size_t i = 0; i < marks.size(); ++i)
            if (i != kAllFilesMark) marks[i] = false;
    } else if (kAllFilesMark < marks.size()) {
        marks[kAllFilesMark] = false;
    }
}

std::vector<std::wstring> ExtensionsFromMarks(const std::vector<bool>& marks) {
    std::vector<std::wstring> exts;
    // substr(1) drops the star, so "*.EXE" gives ".EXE".
    if (kAllFilesMark < marks.size() && marks[kAllFilesMark]) return exts;
    for (size_t i = 0; i < marks.size() && i < kAllFilesMark; ++i)
        if (marks[i]) exts.push_back(std::wstring(kOfferedExtensions[i]).substr(1));
    return exts;
}

bool NameFilterKeeps(const std::wstring& filter, const std::wstring& fullPath) {
    if (filter.empty()) return true;
    // Only ASCII letters are folded. Filter "note" keeps "C:\\x\\NOTEPAD.EXE" but not
    // "C:\\note\\a.exe".
    return rt::AsciiUpper(rt::ExtractFileName(fullPath)).find(rt::AsciiUpper(filter)) != std::wstring::npos;
}

std::optional<TCutData> FoundFileRow(const std::wstring& path, const LinkReaders& links,
                                     const std::wstring& defaultBrowser) {
    // Unlike AppPageFromChoice, a shortcut's row keeps the shortcut's own path, and the shortcut
    // serves as its icon when the link has none. A URL row puts the address in the path column.
    switch (launching::GetPathKind(path)) {
        case launching::kPathFile: return TCutData{NameOf(path), path, L"", path};
        case launching::kPathLnk: {
            KqOaFile::LINK_FILE_INFO info = links.readLink(path);
            bool icon = !info.IconLocation.empty() && rt::FileExists(info.IconLocation);
            return TCutData{NameOf(path), path, info.Arguments, icon ? info.IconLocation : path};
        }
        case launching::kPathUrl: {
            KqOaFile::URL_FILE_INFO info = links.readUrl(path);
            bool icon = !info.IconFile.empty() && rt::FileExists(info.IconFile);
            return TCutData{NameOf(path), info.URL, L"", icon ? info.IconFile : defaultBrowser};
        }
        default: return std::nullopt;
    }
}

std::wstring FoundCountText(int count) { return L"共找到文件: " + std::to_wstring(count) + L" 个."; }

}  // namespace vr::dialogs
