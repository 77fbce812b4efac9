#pragma once
// The item store Config\Lists.ini: categories, their lists and the launch
// items of each list, held in memory and written whole to the file after
// every change. No windows here: the main window owns an ItemStore and hands
// it its item view, run log and recycle bin through the small interfaces
// below.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/held_file.h"
#include "runtime/ini_change.h"
#include "runtime/ini_store.h"
#include "store/name_rules.h"

namespace vr {

// Category kind: 1 application, 2 web, 3 directory; 0 none.
enum CategoryKind : unsigned char {
    kNoCategory = 0,
    kApplication = 1,
    kWeb = 2,
    kDirectory = 3,
};

// "应用-启动项目", "网页-启动项目", "目录-启动项目"; empty for any other kind.
std::wstring CategoryLabel(unsigned kind);
// "Application", "Web", "Directory"; empty for any other kind.
std::wstring CategorySection(unsigned kind);
// The kind of a category label; 0 for any other text.
CategoryKind CategoryKindOfLabel(std::wstring_view label);

// The four strings of a launch item, as the cut buffer and the recycle bin
// take them.
struct TCutData {
    std::wstring Name, Path, Argument, Icon;
    bool operator==(const TCutData&) const = default;
};

enum class ItemKind { Application, Web, Directory };
// Web when the upper-cased value contains "HTTP://", a folder when it names
// an existing one, an application item otherwise.
ItemKind ItemKindOf(const std::wstring& value);

// Companion keys are told apart by a case-sensitive "contains" test.
bool IsListKey(std::wstring_view key);     // neither "I-" nor "N-"
bool IsItemKey(std::wstring_view key);     // neither "I-" nor "A-"
bool IsRecycleKey(std::wstring_view key);  // neither "I-", "A-" nor "IL-"

// The name without the text after its last "." (and the "." itself).
std::wstring CutExtension(std::wstring_view name);

// The item view's rows, supplied by the main window (faked in tests).
class ItemRows {
public:
    virtual ~ItemRows() = default;
    // Appends a row (caption = item.Name; sub-items Path, Argument, Icon);
    // returns the number of rows afterwards.
    virtual int AddRow(const TCutData& item, int imageIndex) = 0;
    // Removes one row and lets the view arrange its icons again.
    virtual void RemoveRow(int index) = 0;
    // The row whose caption is the item name, ignoring case; -1 when none.
    virtual int RowOf(std::wstring_view name) {
        (void)name;
        return -1;
    }
    // Index in the system image list of the icon of a file or folder.
    virtual int SysIconIndex(const std::wstring& path) = 0;
};

// The user-visible run log. LogEnabled() is the write-log setting.
class RunLog {
public:
    virtual ~RunLog() = default;
    virtual bool LogEnabled() const = 0;
    virtual void WriteRunLog(std::wstring_view category, std::wstring_view text) = 0;
};

// The recycle bin of the tools window. RecycleBinEnabled() is its setting.
class RecycleBin {
public:
    virtual ~RecycleBin() = default;
    virtual bool RecycleBinEnabled() const = 0;
    virtual void AddToRecycleBin(const TCutData& item, std::wstring_view origin) = 0;
};

// Where refused names and failed writes are reported (the warning box).
class StoreWarnings {
public:
    virtual ~StoreWarnings() = default;
    virtual void ShowWarning(std::wstring_view text) = 0;
};

// What a change of the store came to.
enum class StoreResult {
    Done,         // in memory and in the file
    Skipped,      // nothing to do and nothing said (an application item whose file is gone)
    Refused,      // the rules turned it away; the warning was shown
    WriteFailed,  // the file could not be written: memory is as before; reported once
};

// An add's result: rows is the number of the view's rows afterwards (0 when
// no rows were given, nothing was added, or the add is part of a batch).
struct AddResult {
    StoreResult result = StoreResult::Skipped;
    int rows = 0;
    bool Added() const { return result == StoreResult::Done; }
};

// The lines of one section of an INI file on disk, in file order, repeated
// keys included, whatever the file's encoding. ok is false when the file
// could not be read.
struct FileSection {
    bool ok = false;
    std::vector<std::pair<std::wstring, std::wstring>> lines;
};
FileSection ReadFileSection(const std::wstring& fileName, std::wstring_view section);

// Removes the temporary files a write of this file left behind when the
// program was ended during it ("<file>.~<process>-<n>.tmp" of processes no
// longer running).
void RemoveStaleWriteFiles(const std::wstring& fileName);

class ItemStore {
public:
    static constexpr wchar_t kMailboxSection[] = L"AddList";

    // Loads the file when it exists; a missing file is created in the ANSI
    // code page at the first write.
    explicit ItemStore(std::wstring fileName);

    // Config\Lists.ini beside the running program.
    static std::wstring DefaultFileName();

    void SetRunLog(RunLog* log) { log_ = log; }
    void SetRecycleBin(RecycleBin* bin) { bin_ = bin; }
    void SetWarnings(StoreWarnings* warnings) { warnings_ = warnings; }
    StoreWarnings* Warnings() const { return warnings_; }
    // The settings' default browser, asked for each web row that needs it.
    void SetDefaultBrowser(std::function<std::wstring()> source) {
        defaultBrowser_ = std::move(source);
    }

    // The store in memory, to read. It changes only through Commit and
    // Batch, which hand it to their changes.
    const rt::IniStore& FListsIni() const { return ini_; }
    const std::wstring& FileName() const { return ini_.FileName(); }
    // Writes the store from memory as it is (command code 5).
    StoreResult WriteAll();
    // The warning of a failed write of that file.
    static std::wstring WriteFailedText(const std::wstring& fileName);
    // The warning of a file that could not be read: the store is empty and
    // refuses every change until the file reads again.
    static std::wstring UnreadableText(const std::wstring& fileName);
    // The notice of the copy kept before a damaged file was first written over.
    static std::wstring KeptCopyText(const std::wstring& copy);
    // The notice of the copy kept before a write that drops comment lines.
    static std::wstring CommentsKeptText(const std::wstring& copy);

    // A file that could not be read at start (another program holds it, no
    // permission) is said once here; nothing is written over it. Each later
    // change first reads it again: until it reads, the change is refused
    // with the same warning; once it reads, the store takes the file's
    // content (OnReloaded then rebuilds what shows it) and the change is
    // made over it.
    void SayIfUnreadable();
    bool ReadOnly() const { return ini_.State() == rt::LoadState::Unreadable; }
    std::function<void()> OnReloaded;

    // Warnings for a new name, empty when it may be used. A list name must
    // also not be a fixed section nor, ignoring case, the name of a list of
    // any category (all lists share one section namespace).
    std::wstring CheckItemName(std::wstring_view name) const;
    std::wstring CheckListName(std::wstring_view name) const;

    // Readers.
    std::vector<std::wstring> Lists(unsigned kind) const;   // list keys, in order
    std::wstring ListIcon(unsigned kind, std::wstring_view list) const;
    std::wstring ListNote(unsigned kind, std::wstring_view list) const;
    // The first category (application, web, directory) holding the list key
    // exactly (ignoring case); 0 when none does.
    CategoryKind ListCategory(std::wstring_view list) const;
    std::vector<std::wstring> Items(std::wstring_view list) const;  // item keys, in order
    std::wstring ItemValue(std::wstring_view list, std::wstring_view name) const;
    std::wstring ItemArgument(std::wstring_view list, std::wstring_view name) const;
    std::wstring ItemIcon(std::wstring_view list, std::wstring_view name) const;
    TCutData Item(std::wstring_view list, std::wstring_view name) const;

    // Writes a new list's keys into its category (note when not empty, icon
    // when the file exists). Refused, with a warning, for a refused name.
    StoreResult AddList(unsigned kind, std::wstring_view list, std::wstring_view note,
                        const std::wstring& iconFile);

    // The three adds. An item of the same name (ignoring case) is replaced:
    // its value is written over in place, and the old item, when it differs,
    // goes to the recycle bin (when that is on) with its argument and icon
    // keys, so that nothing of it stays with the new one; the view's row of
    // the old item gives way to the new row.
    AddResult AddAppItem(std::wstring_view list, const std::wstring& path, std::wstring_view argument,
                         const std::wstring& iconFile, ItemRows* rows, std::wstring_view name);
    AddResult AddWebItem(std::wstring_view list, std::wstring_view name, std::wstring_view address,
                         const std::wstring& iconFile, ItemRows* rows, const std::wstring& browser);
    AddResult AddDirItem(std::wstring_view list, std::wstring_view name, std::wstring_view folder,
                         const std::wstring& iconFile, ItemRows* rows);

    // Deletes one item of the named list: item is the row's caption and
    // sub-items. categoryLabel is the first half of the recycle origin; when
    // empty, the label of the list's own category is taken. rowIndex >= 0
    // removes that row from rows. The recycle bin's entry is written in the
    // same write. Skipped when there was no item or no list.
    StoreResult DeleteItem(std::wstring_view list, const TCutData& item, std::wstring_view categoryLabel,
                           ItemRows* rows = nullptr, int rowIndex = -1);

    // Hands every item of some key lines of one list section (name=value,
    // "A-" and "I-" lines) to the recycle bin with the origin text. The
    // caller decides whether the bin is on.
    void RecycleItemLines(std::wstring_view origin, const std::vector<std::wstring>& lines);

    // A change of the store: it gets the store to change, and nothing else
    // does.
    using Change = std::function<void(rt::IniStore&)>;

    // The one path of every change (rt::IniChangePath): check first (the
    // caller), then the change in memory, then the write. A failed write
    // puts the store back as it was (at the cost of what the change touched)
    // and is reported once: WriteFailed. after runs only once the change is
    // in the file (the view's rows, log rows, the bin's panel). Features that
    // change the store in ways of their own (editing, the bin, the mailbox)
    // go through it too. A Commit inside another Commit or a Batch joins it.
    // Whether anything is written is decided by the store itself: a change
    // that changes nothing writes nothing (Done, the file stays as it is);
    // while the file cannot be read, nothing runs: WriteFailed, with the
    // warning.
    StoreResult Commit(const Change& change, std::function<void()> after = {});
    // Runs changes (adds, deletes, commits, and changes made to the store it
    // is handed) with one write at their end: Done when it was written or
    // its commits changed nothing, Skipped when nothing ran that changed or
    // asked for a change, WriteFailed when the write failed and every change
    // of the batch was undone. The results the changes returned meanwhile
    // stand only when the batch's is Done. Warnings of refused changes are
    // shown at the end, each text once.
    StoreResult Batch(const Change& changes);

    // The mailbox requests taken in by the running change: the next write
    // leaves them out of the file's [AddList] (see Save).
    void TakeMailbox(const std::vector<std::pair<std::wstring, std::wstring>>& lines);

    // Shows a refusal (or keeps it for the end of the running batch).
    void Refuse(const std::wstring& warning);

private:
    // Writes the whole store to its file, making a missing folder. The
    // [AddList] mailbox belongs to outside writers: the section written is
    // the file's own, less the requests taken in, read while the file is
    // held so that no writer's request slips in unseen.
    bool Save();
    // Commit, Batch and WriteAll: one run of the change path.
    StoreResult Run(const Change& change, bool batch);
    // Puts the held file's [AddList] into memory, less the requests taken in.
    void KeepMailbox(const rt::HeldFile& file);
    template <class Add>
    AddResult AddItem(unsigned kind, std::wstring_view list, const std::wstring& item, const TCutData& written,
                      const TCutData& shown, int image, ItemRows* rows, bool log, Add&& write);
    void Log(std::wstring_view category, const std::wstring& text);
    std::wstring DefaultBrowser() const;

    rt::IniStore ini_;
    rt::IniChangePath path_;
    RunLog* log_ = nullptr;
    RecycleBin* bin_ = nullptr;
    StoreWarnings* warnings_ = nullptr;
    std::function<std::wstring()> defaultBrowser_;
    // The running change: its depth, whether it changed anything, what runs
    // after its write, the warnings kept for its end.
    int depth_ = 0;
    bool changed_ = false, batching_ = false, forceWrite_ = false;
    std::vector<std::function<void()>> after_;
    std::vector<std::wstring> heldWarnings_;
    std::vector<std::pair<std::wstring, std::wstring>> mailboxTaken_;
    // Size and last-write time of the file the store last wrote; none until
    // then (the file is read at the first write).
    std::optional<rt::FileStamp> stamp_;
};

// Moves a file (not a folder) to the system's Recycle Bin, silently and
// without asking; true when the shell reports success.
bool DeleteToRecycleBin(const std::wstring& path);

}  // namespace vr
