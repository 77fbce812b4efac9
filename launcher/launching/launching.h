#pragma once
// Starting items and the three run records: the launch routine, the run of
// the selected rows, the rotation of the records and their saved form in
// Config.ini, and two path routines. Free of windows: the main window passes
// the rows, the settings and the two outside parts (run log, floating bar).
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "contracts/floating_bar.h"
#include "runtime/ini_store.h"
#include "store/item_store.h"

namespace vr::launching {

inline constexpr wchar_t kLogLaunched[] = L";执行启动项目";

// ---- path routines -----------------------------------------------------------

enum PathKind : std::uint8_t {
    kPathMissing = 0,
    kPathFile = 1,
    kPathLnk = 2,
    kPathUrl = 3,
    kPathFolder = 4,
};
// 0 neither file nor folder, 1 a file, 2 ".LNK", 3 ".URL" (any case), 4 a folder.
std::uint8_t GetPathKind(const std::wstring& path);
// The path minus its extension (from the file name's last "." on).
std::wstring RemoveFileExt(const std::wstring& path);

// ---- settings ------------------------------------------------------------------

// What launching reads of the settings, as plain values.
struct LaunchSettings {
    bool dbClick = false;          // DbClick
    bool executeAutoHide = false;  // ExecuteAutoHide
    bool enabledHX = false;        // EnabledHX
    std::wstring defaultBrowser;   // DefaultBrowser
};

// ---- run records ---------------------------------------------------------------

struct RunSlot {
    std::wstring name, path, argument, iconFile;
    HICON icon = nullptr;  // 0: the floating bar takes the shell's icon of the path
};

// Saved in section Settings of Config.ini.
inline constexpr wchar_t kRunRecordSection[] = L"Settings";
// "HXFnameInfo1" .. "HXFnameInfo3" for slot 0 .. 2.
std::wstring RunRecordKey(int slot);

class RunRecords {
public:
    // iconOf: a new icon handle for a file (GetFileIconHandle by default).
    explicit RunRecords(std::function<HICON(const std::wstring&)> iconOf = {});
    ~RunRecords();
    RunRecords(const RunRecords&) = delete;
    RunRecords& operator=(const RunRecords&) = delete;

    // Slot 0 holds the item started last.
    const RunSlot& Slot(int i) const { return slots_[i]; }
    // Whether the last rotation changed the slots.
    bool Changed() const { return changed_; }

    // Moves a started row (caption, value, argument, icon file) to the
    // front, unless an item of its name already holds a slot.
    void Update(const TCutData& row, const std::wstring& defaultBrowser);

    // The record for the floating bar. Its texts live as long as the slots;
    // its icon handles become the bar's once HandedOver() is called.
    THXLPFS Record() const;
    void HandedOver();

    // The saved text of a slot: name|path|argument|icon file (the icon file
    // only when it exists); empty when the slot is not saved (its path is
    // no file, folder or web address).
    std::wstring SavedValue(int i) const;
    // Writes the saved slots into config; unsaved slots keep their keys.
    void Save(rt::IniStore& config) const;
    // Fills the slots from config (the first showing); empty values leave
    // their slot empty.
    void Load(const rt::IniStore& config, const std::wstring& defaultBrowser);

private:
    void SetIcon(int i, HICON icon);
    void MoveDown(int from, const std::wstring& defaultBrowser);
    std::function<HICON(const std::wstring&)> iconOf_;
    RunSlot slots_[3];
    bool ours_[3] = {false, false, false};  // handles not yet given to the bar
    bool changed_ = false;
};

// The floating bar's side of the run records: the main window hands them to
// SetImageShow.
class RunRecordsSink {
public:
    virtual ~RunRecordsSink() = default;
    virtual void ShowRunRecords(RunRecords& records) = 0;
};

// ---- launching -----------------------------------------------------------------

class Launcher {
public:
    Launcher(RunLog* log, RunRecordsSink* bar, std::function<HICON(const std::wstring&)> iconOf = {});

    RunRecords& Records() { return records_; }
    void SetRunLog(RunLog* log) { log_ = log; }
    void SetBar(RunRecordsSink* bar) { bar_ = bar; }

    // Starts a row (path from its value without surrounding blanks, argument
    // from its argument) or, without a row, the given path and argument.
    void LaunchItem(const TCutData* row, const std::wstring& path, const std::wstring& argument, int show,
                    const LaunchSettings& settings);
    // Starts the selected rows in view order. rowCount is the number of rows
    // in the view. Returns whether the main window's tray toggle must run.
    bool RunSelected(int rowCount, const std::vector<TCutData>& selected, int show, const LaunchSettings& settings);

private:
    RunLog* log_;
    RunRecordsSink* bar_;
    RunRecords records_;
};

}  // namespace vr::launching
