#pragma once
// The plug-in host TPlugin: keeps the loaded plug-in libraries in load order
// and makes every call into them. Each call (and the loading itself) runs
// with the floating-point control state saved and put back, and each call
// is guarded: a fault inside a plug-in comes back as a CallResult instead of
// taking the launcher down. No windows here.
#include <windows.h>

#include <string>
#include <vector>

#include "contracts/plugin_abi.h"
#include "runtime/library.h"

namespace vr {

// A copy of one loaded plug-in's data.
struct TplugFile {
    HMODULE Module = nullptr;
    std::wstring About;
    // The plug-in's name and the Config.ini key it was loaded under (the
    // library's file name), kept so that removing it touches its own key.
    std::wstring Name;
    std::wstring Key;
};

class TPlugin {
public:
    // application: the window handle handed to CreateVrPlug.
    explicit TPlugin(HWND application);
    virtual ~TPlugin();
    TPlugin(const TPlugin&) = delete;
    TPlugin& operator=(const TPlugin&) = delete;

    int PlugIndex() const { return plugIndex_; }
    int Count() const { return static_cast<int>(plugins_.size()); }

    // Loads the library at path and asks it for its data. False when the
    // file is missing, cannot be loaded, has no CreateVrPlug, faults in it
    // or gives no name (an icon it gave is then destroyed). On success the
    // caller owns icon. key defaults to the file name without folder.
    bool LoadPlugin(const std::wstring& path, std::wstring& name, int& index, HICON& icon,
                    const std::wstring& key = {});
    // A copy of entry index; outside 0..Count()-1 a zero module and empty texts.
    TplugFile GetPlugin(int index);
    // DestroyVrPlug (when exported), then the library is released.
    void RemovePlugin(int index);
    // From the last to the first: DestroyPlug (when exported), release.
    void RemoveAll();

    enum class RunOutcome { Ran, NoPlugin, NoExport, Faulted };
    // PlugExecute of entry index with the record; a fault's account goes
    // to *fault. A faulted plug-in stays loaded: the caller decides.
    RunOutcome Execute(int index, vrplug::TPlugExecuteInfo& info, rt::CallResult* fault = nullptr);

private:
    struct Entry {
        rt::Library library;
        TplugFile file;
    };
    HWND application_;
    int plugIndex_ = -1;
    std::vector<Entry> plugins_;
};

// One row of the item view as a plug-in gets it: the texts converted to the
// system's ANSI code page ("?" for characters it lacks), owned here and
// valid while this object lives.
struct PluginRow {
    std::wstring name, path, argument, iconFile;
    int imageIndex = -1;
    int rowIndex = 0;
    std::wstring category;
};

class PlugExecuteRecord {
public:
    explicit PlugExecuteRecord(const PluginRow& row);
    PlugExecuteRecord(const PlugExecuteRecord&) = delete;
    PlugExecuteRecord& operator=(const PlugExecuteRecord&) = delete;
    vrplug::TPlugExecuteInfo& Info() { return info_; }

private:
    std::string name_, path_, argument_, iconFile_, reserved_, category_;
    vrplug::TPlugExecuteInfo info_{};
};

}  // namespace vr
