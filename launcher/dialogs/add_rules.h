#pragma once
// Rules of the add-item dialog and its super add, free of windows: the list
// choice of a page, the web address, what a chosen or found file puts into
// a page or a row, and the search's extension marks.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kq_oafile.h"
#include "launcher/store/item_store.h"

namespace vr::dialogs {

// Category kinds of the list choices; kSuperAdd fills the super add's choice
// with the application lists and never preselects.
enum ChoiceKind : unsigned { kChoiceApp = 1, kChoiceWeb = 2, kChoiceDir = 3, kSuperAdd = 4 };
const wchar_t* SectionOfChoice(unsigned kind);

// The list names of a category section in their order (companion keys, and
// lists whose names hold "I-" or "N-", skipped) and the position of name
// among them, -1 when it is not there (compared exactly).
struct ListChoice {
    std::vector<std::wstring> names;
    int selected = -1;
};
ListChoice ListChoiceOf(const std::vector<std::wstring>& sectionKeys, const std::wstring& name);

// The address stored for what the user typed: "http://" in front unless the
// text already begins with it or with "https://", in any case.
std::wstring WebAddress(const std::wstring& typed);

// The shell's readers of shortcut files, replaceable in tests. ReadLink may
// throw (the shell could not read the link).
struct LinkReaders {
    std::function<KqOaFile::LINK_FILE_INFO(const std::wstring&)> readLink;
    std::function<KqOaFile::URL_FILE_INFO(const std::wstring&)> readUrl;
};
LinkReaders ShellLinkReaders();

// What a program chosen on the application page puts into it. icon: nullopt
// keeps the chosen icon, an empty text clears it.
struct AppPageFill {
    std::wstring path, name, argument;
    std::optional<std::wstring> icon;
};
std::optional<AppPageFill> AppPageFromChoice(const std::wstring& chosen, const LinkReaders& links);

// ---- the super add's file search ----

inline constexpr std::array<const wchar_t*, 15> kOfferedExtensions = {
    L"*.EXE", L"*.LNK", L"*.URL", L"*.TXT", L"*.CHM", L"*.PDF", L"*.MKV", L"*.RMVB",
    L"*.WMV", L"*.AVI", L"*.PNG", L"*.JPG", L"*.BMP", L"*.GIF", L"*.*"};
inline constexpr size_t kAllFilesMark = kOfferedExtensions.size() - 1;

// After a mark was clicked: "*.*" and the other marks exclude each other.
void KeepAllFilesApart(std::vector<bool>& marks, size_t clicked);
// The search's extension list (".EXE", ...); empty, meaning every file, when
// "*.*" is ticked.
std::vector<std::wstring> ExtensionsFromMarks(const std::vector<bool>& marks);
// The name filter holds when it is empty or occurs, ignoring case, in the
// file name (the folder part does not count).
bool NameFilterKeeps(const std::wstring& filter, const std::wstring& fullPath);
// The row a found file gives (name, path, argument, icon file); none for a
// kind that is neither a file nor a shortcut.
std::optional<TCutData> FoundFileRow(const std::wstring& path, const LinkReaders& links,
                                     const std::wstring& defaultBrowser);

// The information text after a search that found count files.
std::wstring FoundCountText(int count);

}  // namespace vr::dialogs
