#pragma once
// The item menu's rules and shell actions, free of windows: which entries
// the selection enables, the shortcut files written for items, the folder
// Explorer opens, the summary of extracted icons. The menu itself is in
// item_menu.h.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kq_oafile.h"
#include "store/item_store.h"

namespace vr::itemmenu {

inline constexpr wchar_t kNoMultiSelect[] = L"不支持多选操作.";
inline constexpr wchar_t kNoMultiSelectTask[] = L"本操作不支持多选操作.";
inline constexpr wchar_t kNotFileOrFolder[] = L"这不是一个应用或者目录启动项目.";
inline constexpr wchar_t kChangeArgCaption[] = L"更改参数";
inline constexpr wchar_t kChangeBrowserCaption[] = L"更改浏览器";

// Positions of the item menu's top-level entries.
enum Entry : int {
    kExecute = 0, kRunShow, kOpenDir, kSep1, kDelete, kClear, kCut, kPaste, kRename, kChangeArg,
    kChangeIcon, kSep2, kFileInfo, kProperties, kExtractIcon, kSendTo, kPlugins, kSep3, kAddToTimerRun,
    kSetAsList, kAllLists,
    kSetEntries = kAddToTimerRun + 1,  // entries 0 to 18 follow the selection
};

enum class State : std::uint8_t { Off, On, Keep };

struct Enabling {
    std::array<State, kSetEntries> entries{};
    // The caption entry 9 gets; empty: it keeps its caption.
    std::wstring changeArgCaption;
};

// The enabling of entries 0 to 18 for the kind of the list shown (1
// application, 2 web, 3 directory), whether a row is selected, and whether
// the cut buffer is empty.
Enabling ItemMenuEnabling(unsigned kind, bool rowSelected, bool cutBufferEmpty);


// A web item's value holds "HTTP://" in any case.
bool IsWebValue(std::wstring_view value);

// ---- shortcut files -------------------------------------------------------------

// An item name as a file name: characters no file name can hold (\ / : * ?
// " < > | and control characters) and ".." become "_", trailing dots and
// blanks go, device names (rt::IsReservedDeviceName) get a "_" in front; an empty
// result is "_".
std::wstring SafeFileName(std::wstring_view name);
// folder + base + ext, or folder + base + " (2)" + ext, ... for the first
// name that does not exist yet.
std::wstring FreeFileName(const std::wstring& folder, const std::wstring& base, const std::wstring& ext,
                          const std::function<bool(const std::wstring&)>& exists);

struct ShortcutFile {
    std::wstring file;  // inside the folder
    bool url = false;   // a .url file (link is unused then)
    KqOaFile::LINK_FILE_INFO link;
    KqOaFile::URL_FILE_INFO urlInfo;
};
// The shortcut file of one row (caption Name, column 1 Path, column 2
// Argument, column 3 Icon) in folder (with its trailing backslash).
ShortcutFile PlanItemShortcut(const std::wstring& folder, const TCutData& row,
                              const std::function<bool(const std::wstring&)>& fileExists);
// Writes it; false when nothing was written.
bool WriteItemShortcut(const std::wstring& folder, const TCutData& row);

// ---- Explorer and icons ------------------------------------------------------

// The parameters of explorer.exe that open the path's folder with it
// selected; the path is quoted so that commas and blanks stay in it.
std::wstring ExplorerSelectParameters(const std::wstring& path);

// A program or library whose icons can be extracted: an existing file named
// .EXE or .DLL in any case.
bool HasExtractableIcons(const std::wstring& path, const std::function<bool(const std::wstring&)>& fileExists);

struct IconReport {
    int total = 0;
    std::wstring message;   // one line per file with icons
    std::wstring failures;  // one line per file that failed
};
// Runs extract(path, folder) for each path; a failure it raises becomes a
// line of failures instead of leaving here.
IconReport ExtractIcons(const std::vector<std::wstring>& paths, const std::wstring& folder,
                        const std::function<int(const std::wstring&, const std::wstring&)>& extract);

}  // namespace vr::itemmenu
