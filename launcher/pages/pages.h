#pragma once
// The category pages, the rows of a list in the item view, the tabs, the
// lists shown at start and the whole-category view: rules over the item
// store and the settings file, free of windows. The main window turns the
// results into page entries, tab sections and list-view rows.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/ini_store.h"
#include "store/item_store.h"

namespace vr::pages {

// Run-log categories of this feature.
inline constexpr wchar_t kLogListCreated[] = L";分类内创建了列表";
inline constexpr wchar_t kLogFileGone[] = L";以下文件不存在已删除";
inline constexpr wchar_t kLogAddedToShown[] = L";添加列表到软件启动显示";
inline constexpr wchar_t kLogCategoryViewed[] = L";查看了分类内所有列表";

// The settings section of the lists opened as tabs at start.

// ---- category pages ----------------------------------------------------------

struct PageEntryData {
    std::wstring list, icon, note;
};
// The list keys of a category's section in stored order, each with its
// "I-" and "N-" values (empty when missing).
std::vector<PageEntryData> CategoryPageEntries(const rt::IniStore& lists, unsigned kind);
// "应用-启动项目 创建了列表: " (by kind) + list; empty for another kind.
std::wstring ListCreatedText(unsigned kind, std::wstring_view list);

// ---- tabs, labels and the lists shown at start -------------------------------

// Length(name) x 10 + 28 pixels, Length counting UTF-16 characters.
int ListTabWidth(std::wstring_view list);
// The label of the first category section (application, web, directory)
// holding a key that contains the name anywhere, companion keys included;
// empty for an empty name or when none does.
std::wstring GetListCategoryLabel(const rt::IniStore& lists, std::wstring_view list);
// "→" + name, the text of the shown-list log row.
std::wstring ShownListText(std::wstring_view list);
// "→" + section + "分类内的所有的启动项目.", the text of the category-view log row.
std::wstring CategoryViewedText(std::wstring_view section);

// ---- file tests ----------------------------------------------------------------

// The file-system questions the rules ask; tests fake them.
class FileTests {
public:
    virtual ~FileTests() = default;
    virtual bool FileExists(const std::wstring& path) = 0;
    virtual bool DirectoryExists(const std::wstring& path) = 0;
    // 0 nothing there, 1 a file, 2 a folder: one question where both count.
    virtual int PathKind(const std::wstring& path) {
        return DirectoryExists(path) ? 2 : FileExists(path) ? 1 : 0;
    }
    // Whether the volume holding an absolute path answers now (a drive that
    // is there, a share that can be reached). Relative paths answer.
    virtual bool VolumeAnswers(const std::wstring& path) = 0;
};
// The real file system; volumes are asked once per root and load.
FileTests& RealFileTests();

// "C:\" for "C:\a\b", "\\server\share\" for "\\server\share\a"; empty for a
// relative path.
std::wstring VolumeRoot(std::wstring_view path);
// The letters https in any case, a colon and two slashes at the start.
bool StartsWithHttps(std::wstring_view value);
// "HTTP://" anywhere, its letters in any case: a web item's value.
bool IsWebValue(std::wstring_view value);
// A key as section keys compare (without regard to case, as the store's do).
std::wstring KeyOf(std::wstring_view key);
// The same in place, for walks that reuse one buffer.
void UpperKey(std::wstring& key);
// "A-" or "I-", in either case, at the start: a key that may be another
// key's argument or icon.
bool IsArgumentOrIconKey(std::wstring_view key);

// ---- rows of the item view --------------------------------------------------

// One row: caption Name; sub-items Path, Argument, Icon. The image is the
// system icon of the first candidate that exists, else of the last one; the
// test waits until the row is painted (PickImageSource).
struct ViewRow {
    TCutData item;
    std::vector<std::wstring> imageCandidates;
};
// The candidate that gives the row's image: the first existing file or
// folder among all but the last, else the last. Empty candidates are skipped.
std::wstring PickImageSource(const std::vector<std::wstring>& candidates, FileTests& files);
// The image candidates of a row. A list's rows: the icon file, then the
// value; for a web address or an https value the icon file, the browser,
// then the default browser. The whole-category view: the icon file, the
// value, the argument, then the default browser.
std::vector<std::wstring> ImageCandidates(const TCutData& row, bool wholeCategory,
                                          const std::wstring& defaultBrowser);
// The image of a search hit's row: its icon file when that exists, else its
// value, or the default browser for a web address.
std::wstring HitImageSource(const TCutData& item, const std::wstring& defaultBrowser, FileTests& files);

// An item with the list that holds it (the rows of several lists in one view).
struct ListedItem {
    std::wstring list;
    TCutData item;
};

struct LoadListContext {
    std::wstring programFolder;   // the launcher's folder, with its backslash
    std::wstring defaultBrowser;  // DefaultBrowser
    FileTests* files = nullptr;   // nullptr: the real file system
    RunLog* log = nullptr;        // tested with LogEnabled() before each row
};

// LoadList's reading of one list: the rows in stored order. Items whose file
// is gone are deleted from the store (their "A-" and "I-" keys stay), the
// store is written and a log row is written for each; an item on a volume
// that does not answer now is kept.
std::vector<ViewRow> ReadListRows(ItemStore& store, std::wstring_view list, const LoadListContext& ctx);

// The same reading in two halves, so that the view can show the rows before
// every item's file has been looked for:
// 1. ReadListRowsUnchecked: the rows with their shown values (no image
//    candidates), asking the file system only about relative values
//    (whether the launcher's folder holds them); every row that may be gone
//    is listed for the check.
// 2. FindGoneItems (any thread): the listed items whose file is gone.
// 3. RemoveGoneItems (the UI thread): deletes them from the store, with
//    their log rows, and writes it once.
struct ItemCheck {
    std::wstring name;   // the item key
    std::wstring value;  // the value as stored
};
struct UncheckedRows {
    std::vector<ViewRow> rows;
    std::vector<ItemCheck> checks;  // in stored order
};
UncheckedRows ReadListRowsUnchecked(const ItemStore& store, std::wstring_view list, const LoadListContext& ctx);
// Stops early, with what it found so far, once stop() holds.
std::vector<ItemCheck> FindGoneItems(const std::vector<ItemCheck>& checks, const std::wstring& programFolder,
                                     FileTests& files, const std::function<bool()>& stop = {});
// Items whose stored value has changed meanwhile (edited, removed) are
// left alone. Returns the names deleted.
std::vector<std::wstring> RemoveGoneItems(ItemStore& store, std::wstring_view list,
                                          const std::vector<ItemCheck>& gone, RunLog* log);

// The list keys of a category section (by section name, blanks around it
// removed), for the whole-category view.
std::vector<std::wstring> CategoryListKeys(const rt::IniStore& lists, std::wstring_view section);
// The items of a list in stored order (item keys only), each with its "A-"
// and "I-" values (any case; empty when missing), in one walk over the
// section: values as stored, nothing resolved or deleted.
std::vector<TCutData> ListItems(const rt::IniStore& lists, std::wstring_view list);
// The rows of one list for the whole-category view: ListItems with their
// image candidates.
std::vector<ViewRow> CategoryListRows(const rt::IniStore& lists, std::wstring_view list,
                                      const std::wstring& defaultBrowser);

// ---- icons ---------------------------------------------------------------------

// How icons are looked up: a file's own, and the icon of a type that every
// file of it shows (the shell's look-up of one file costs several ms).
struct IconLookups {
    std::function<int(const std::wstring& path)> file;
    // Whether every file with this extension shows its type's icon; empty:
    // every file is looked up on its own.
    std::function<bool(const std::wstring& ext)> fromType;
    std::function<int(const std::wstring& ext)> type;
    // Whether an existing file of a type whose files have icons of their
    // own has none and shows its type's; empty: never.
    std::function<bool(const std::wstring& path)> showsTypeIcon;
};

// Image indexes of paths, looked up once per path (ignoring case); an
// existing file whose type gives every file the same icon costs one look-up
// per type.
class IconCache {
public:
    explicit IconCache(std::function<int(const std::wstring&)> lookup) { lookups_.file = std::move(lookup); }
    IconCache(IconLookups lookups, FileTests& files) : lookups_(std::move(lookups)), files_(&files) {}
    int IndexOf(const std::wstring& path);
    size_t Size() const { return map_.size(); }
    // The look-ups made, of files and of types.
    size_t Lookups() const { return count_; }

private:
    std::wstring TypeOf(const std::wstring& path);

    IconLookups lookups_;
    FileTests* files_ = nullptr;
    std::unordered_map<std::wstring, int> map_;
    std::unordered_map<std::wstring, bool> fromType_;  // by extension
    std::unordered_map<std::wstring, int> types_;      // by extension
    size_t count_ = 0;
};

}  // namespace vr::pages
