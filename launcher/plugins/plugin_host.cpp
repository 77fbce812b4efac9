/*
 * Keeps loaded plug-in libraries in a vector of entries in load order, each pairing the owned
 * library with a copied TplugFile. LoadPlugin resolves CreateVrPlug and appends an entry, Execute
 * resolves PlugExecute on each call, and RemovePlugin and RemoveAll run a destroy export before
 * releasing the library. Every call into plug-in code goes through CallPlugin, and every load and
 * unload sits inside an FpuStateGuard. plugIndex_ follows the last entry loaded or looked up, and
 * is clamped or reset on removal.
 */
#include "launcher/plugins/plugin_host.h"

#include "launcher/plugins/fpu_state.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace vr {

namespace {

// Every call into a plug-in: guarded, with our floating-point state kept.
template <typename F>
rt::CallResult CallPlugin(F&& fn) {
    // The guard is constructed first, so it restores the state after GuardedCall returns,
    // including when the call reports a fault.
    FpuStateGuard fpu;
    return rt::GuardedCall(std::forward<F>(fn));
}

// A null text from a plug-in becomes an empty string instead of reaching the converter.
std::wstring FromAnsiZ(const char* s) { return s ? rt::FromAnsi(s) : std::wstring(); }

}  // namespace

TPlugin::TPlugin(HWND application) : application_(application) {}

TPlugin::~TPlugin() { RemoveAll(); }

bool TPlugin::LoadPlugin(const std::wstring& path, std::wstring& name, int& index, HICON& icon,
                         const std::wstring& key) {
    DWORD attr = GetFileAttributesW(path.c_str());
    // Checked before loading, so a missing path or a folder is rejected without the loader being
    // involved.
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return false;
    rt::Library library;
    {
        // A library's start-up code may set its own control word too.
        FpuStateGuard fpu;
        library = rt::Library(path);
    }
    if (!library) return false;
    auto create = library.Proc<vrplug::CreateVrPlugProc>(vrplug::kCreateVrPlug);
    if (!create) return false;
    vrplug::TPlugInfo info{};
    HWND app = application_;
    // info starts zeroed, so a name the plug-in never sets stays null and fails the check below.
    const bool created = CallPlugin([&] { create(app, &info); }).ok();
    if (!created || !info.Name || !*info.Name) {
        // The launcher owns what it was given, taken or not.
        if (info.Icon) DestroyIcon(info.Icon);
        return false;
    }
    Entry e;
    // The handle is read here, before the library is moved into the entry further down.
    e.file.Module = library.Handle();
    e.file.About = FromAnsiZ(info.About);
    e.file.Name = FromAnsiZ(info.Name);
    e.file.Key = key.empty() ? rt::ExtractFileName(path) : key;
    e.library = std::move(library);
    name = e.file.Name;
    icon = info.Icon;
    plugins_.push_back(std::move(e));
    // The new entry is last, so its index is Count()-1, and plugIndex_ moves to it.
    index = Count() - 1;
    plugIndex_ = index;
    return true;
}

TplugFile TPlugin::GetPlugin(int index) {
    if (index < 0 || index >= Count()) return {};
    plugIndex_ = index;
    return plugins_[index].file;
}

void TPlugin::RemovePlugin(int index) {
    if (index < 0 || index >= Count()) return;
    Entry& e = plugins_[index];
    // The destroy export is optional; the library is released either way.
    if (auto destroy = e.library.Proc<vrplug::DestroyProc>(vrplug::kDestroyVrPlug)) CallPlugin([&] { destroy(); });
    {
        FpuStateGuard fpu;
        e.library.Reset();
    }
    plugins_.erase(plugins_.begin() + index);
    // Removing the only entry leaves plugIndex_ at -1; otherwise it stays within 0..Count()-1.
    if (plugIndex_ >= Count()) plugIndex_ = Count() - 1;
}

void TPlugin::RemoveAll() {
    while (!plugins_.empty()) {
        Entry& e = plugins_.back();
        // Entries are taken from the back, and each gets DestroyPlug, which is a different export
        // from the one RemovePlugin calls.
        if (auto destroy = e.library.Proc<vrplug::DestroyProc>(vrplug::kDestroyPlug)) CallPlugin([&] { destroy(); });
        {
            FpuStateGuard fpu;
            e.library.Reset();
        }
        plugins_.pop_back();
    }
    plugIndex_ = -1;
}

TPlugin::RunOutcome TPlugin::Execute(int index, vrplug::TPlugExecuteInfo& info, rt::CallResult* fault) {
    // GetPlugin checks the range and moves plugIndex_ to index; an index outside the range gives a
    // null module.
    TplugFile f = GetPlugin(index);
    if (!f.Module) return RunOutcome::NoPlugin;
    auto run = plugins_[index].library.Proc<vrplug::PlugExecuteProc>(vrplug::kPlugExecute);
    if (!run) return RunOutcome::NoExport;
    vrplug::TPlugExecuteInfo* p = &info;
    rt::CallResult r = CallPlugin([&] { run(p); });
    if (r.ok()) return RunOutcome::Ran;
    // fault is written only on a faulted call, and the entry is not removed here.
    if (fault) *fault = r;
    return RunOutcome::Faulted;
}

PlugExecuteRecord::PlugExecuteRecord(const PluginRow& row)
    : name_(rt::ToAnsi(row.name)),
      path_(rt::ToAnsi(row.path)),
      argument_(rt::ToAnsi(row.argument)),
      iconFile_(rt::ToAnsi(row.iconFile)),
      category_(rt::ToAnsi(row.category)) {
    info_.Name = name_.c_str();
    info_.Path = path_.c_str();
    info_.Argument = argument_.c_str();
    info_.IconFile = iconFile_.c_str();
    info_.ImageIndex = row.imageIndex;
    info_.RowIndex = row.rowIndex;
    // reserved_ is not assigned anywhere, so Reserved points to an empty text and not to null;
    // every pointer stays valid only while this record lives.
    info_.Reserved = reserved_.c_str();
    info_.Category = category_.c_str();
}

}  // namespace vr
