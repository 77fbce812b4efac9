#pragma once
// The import of the first run: desktop shortcuts, Internet favourites and
// the shell's special folders harvested into three lists of
// Config\Lists.ini, and the lists that received something shown at start
// (Config.ini's ShowList). What an import finds is gathered in memory and
// written at its end, each file once and whole as the launcher writes it
// (Lists.ini through its item store, Config.ini through the settings'
// owner): kept in its encoding, a damaged file copied first, a file held by
// another program left as it was and said, an [AddList] request appended
// meanwhile kept. No window here: the form
// hands in its check boxes, rows, buttons and message boxes through
// ImportHost, and where the shell's folders are through ShellFolders.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kq_ansi.h"
#include "runtime/component.h"
#include "runtime/ini_store.h"

namespace gd {

// Shell folder ids used by the import.
inline constexpr int kDesktopDirectory = 16;  // CSIDL_DESKTOPDIRECTORY
inline constexpr int kFavorites = 6;          // CSIDL_FAVORITES
// The special folders of the third source, in the order they are listed.
inline constexpr int kSpecialFolders[] = {37, 36, 6, 38, 43, 26, 9, 11, 13, 14, 39};

// Where the shell's folders are.
class ShellFolders {
public:
    virtual ~ShellFolders() = default;
    // The folder's path, ANSI; empty when there is none.
    virtual std::string Path(int csidl) = 0;
};

// The shell's own answer, the folder created when missing.
class SystemShellFolders : public ShellFolders {
public:
    std::string Path(int csidl) override;
};

// One row of the result list: caption, second and third column, and the file
// whose system icon the row shows.
struct ImportRow {
    std::string caption, target, arguments, iconOf;
};

// What the import needs of its window.
class ImportHost {
public:
    virtual ~ImportHost() = default;
    // CheckBox1..3 (box 0 desktop, 1 favourites, 2 system folders), as
    // ticked now: the boxes stay usable during an import.
    virtual bool Ticked(int box) const = 0;
    virtual void ClearRows() = 0;
    virtual void AddRow(const ImportRow& row) = 0;
    // True: Start disabled and Stop enabled; false: the other way round.
    virtual void SetImporting(bool importing) = 0;
    // The information box "信息".
    virtual void ShowInformation(const std::string& text) = 0;
    // The warning box "警告".
    virtual void ShowWarning(const std::string& text) = 0;
};

// The page icons of the three lists, relative to the program folder, in the
// order of the boxes.
extern const wchar_t* const kListIcons[3];

// Whether an item or folder name survives the item store and is shown by
// the launcher: the item store's own name rules (ANSI text).
bool StorableName(std::string_view name);

class TImporter : public rt::TComponent {
public:
    // programFolder: the folder holding Config\ (with its backslash).
    TImporter(rt::TComponent* owner, ImportHost& host, ShellFolders& folders, std::string programFolder);
    ~TImporter() override;

    // The import button. Ignored while an earlier import still unwinds.
    void Start();
    // The stop button, also called at the end of an import: what was found
    // written (Lists.ini, then the lists that received something into
    // ShowList), the summary or the warning of a failed write, the buttons
    // back.
    void Stop();
    // A closing window: a running import is stopped and written as Stop
    // does, without the summary (a failed write is still said).
    void Abort();
    // An import is on the call stack (searching, or showing its summary).
    bool Importing() const { return depth_ > 0; }
    // Frees what the import gathered; refused (false) while an import unwinds.
    bool ReleaseListsIni();
    bool HasListsIni() const { return ini_ != nullptr; }

    // Program-wide counters, 0 at start.
    int LinkCount = 0;      // desktop shortcuts written whose target file exists
    int FavoriteCount = 0;  // internet shortcuts found under the favourites
    int FolderCount = 0;    // special folders written
    // Of the last import: entries left out for their names or values, and
    // shortcuts that could not be read (with the first error).
    int SkippedCount = 0;
    int UnreadableCount = 0;
    std::string FirstReadError;
    // Of the last write: what the stores said of it (a copy kept of a
    // damaged file before it was written over), added to the summary.
    std::vector<std::wstring> Notes;

    // The stop request: 0 at the start of an import, 1 once Stop ran.
    int StopRequest() const { return stopRequest_; }
    std::string SummaryText() const;
    std::string ListsFile() const { return programFolder_ + "Config\\Lists.ini"; }
    std::string ConfigFile() const { return programFolder_ + "Config\\Config.ini"; }

    KqOaFile::TkqFindfileA* kqFindfile;
    KqOaFile::TkqLinkA* kqLink;

private:
    void kqFindfileStart();
    void kqFindfileFileMatch(const KqOaFile::TFileInfoA& info);
    void WriteCategory(unsigned kind, std::wstring_view list, std::wstring_view note, std::wstring_view icon);
    void WriteItem(std::wstring_view list, const std::string& key, const std::string& value);
    void ImportFolders();
    void StopSearch();
    // Writes what the import gathered into Lists.ini and then the lists whose
    // counter is above 0 into ShowList, each file read and written once. The
    // warning to show, empty when all was written; nothing of a file that
    // failed is written, and Config.ini is left alone when Lists.ini failed.
    std::string WriteStores();

    ImportHost& host_;
    ShellFolders& folders_;
    std::string programFolder_;
    // What the running import found, in the order found (no file).
    std::unique_ptr<rt::IniStore> ini_;
    int stopRequest_ = 0;
    int depth_ = 0;
};

}  // namespace gd
