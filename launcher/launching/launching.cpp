/*
 * Starts items through the shell and keeps three run records in a fixed array, with slot 0 the
 * newest. Launcher::LaunchItem sorts a path into file, web address or folder, opens it and logs
 * it, and for a row passes it to RunRecords::Update, which rotates the slots and picks icons.
 * RunSelected then hands the records to the bar when they changed. Icon handles stay owned by
 * RunRecords until HandedOver, after which the bar frees them. Save and Load carry the slots
 * through an IniStore as pipe-separated text.
 */
#include "launching/launching.h"

#include "kq_units.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"

namespace vr::launching {

namespace {

bool IsFile(const std::wstring& p) { return !p.empty() && rt::FileExists(p); }
bool IsFolder(const std::wstring& p) { return !p.empty() && rt::DirectoryExists(p); }
bool IsWeb(const std::wstring& p) { return rt::Contains(rt::AsciiUpper(p), L"HTTP://"); }

}  // namespace

// ---- path routines -----------------------------------------------------------

std::uint8_t GetPathKind(const std::wstring& path) {
    // An empty or missing file falls to the folder test; an existing "C:\a\b.Lnk" gives ".LNK" and
    // so kPathLnk.
    if (!IsFile(path)) return IsFolder(path) ? kPathFolder : kPathMissing;
    std::wstring ext = rt::AsciiUpper(rt::ExtractFileExt(path));
    if (ext == L".URL") return kPathUrl;
    if (ext == L".LNK") return kPathLnk;
    return kPathFile;
}

std::wstring RemoveFileExt(const std::wstring& path) {
    // With no extension ExtractFileExt is empty and the whole path comes back; "C:\x\app.exe"
    // gives "C:\x\app".
    return path.substr(0, path.size() - rt::ExtractFileExt(path).size());
}

// ---- run records ---------------------------------------------------------------

std::wstring RunRecordKey(int slot) { return L"HXFnameInfo" + std::to_wstring(slot + 1); }

RunRecords::RunRecords(std::function<HICON(const std::wstring&)> iconOf) : iconOf_(std::move(iconOf)) {
    if (!iconOf_) iconOf_ = [](const std::wstring& path) { return KqUnits::GetFileIconHandle(path); };
}

RunRecords::~RunRecords() {
    for (int i = 0; i < 3; ++i) SetIcon(i, nullptr);
}

void RunRecords::SetIcon(int i, HICON icon) {
    // A handle that never reached the bar is still ours to free.
    if (slots_[i].icon && ours_[i] && slots_[i].icon != icon) DestroyIcon(slots_[i].icon);
    slots_[i].icon = icon;
    ours_[i] = icon != nullptr;
}

void RunRecords::MoveDown(int from, const std::wstring& defaultBrowser) {
    RunSlot& to = slots_[from + 1];
    const RunSlot& src = slots_[from];
    to.name = src.name;
    to.path = src.path;
    to.argument = src.argument;
    to.iconFile = src.iconFile;
    // Non-web slots keep no handle; only web addresses get an icon, taken from a browser file in
    // the argument or else from the default browser.
    SetIcon(from + 1, nullptr);
    if (IsWeb(to.path)) {
        if (IsFile(to.argument)) {
            SetIcon(from + 1, iconOf_(to.argument));
        } else {
            SetIcon(from + 1, iconOf_(defaultBrowser));
            to.argument = defaultBrowser;
        }
    }
}

void RunRecords::Update(const TCutData& row, const std::wstring& defaultBrowser) {
    changed_ = true;
    // A name already in any slot leaves every slot as it is and reports no change.
    for (const RunSlot& s : slots_)
        if (s.name == row.Name) {
            changed_ = false;
            return;
        }
    // Slot 1 moves to 2 before slot 0 moves to 1, so nothing is overwritten early: [A,B,C] becomes
    // [A,A,B], then [N,A,B], and C drops out.
    MoveDown(1, defaultBrowser);
    MoveDown(0, defaultBrowser);
    RunSlot& first = slots_[0];
    first.name = row.Name;
    first.path = row.Path;
    first.argument = row.Argument;
    first.iconFile.clear();
    SetIcon(0, nullptr);
    if (!IsWeb(first.path)) {
        if (IsFile(row.Icon)) {
            SetIcon(0, iconOf_(row.Icon));
            first.iconFile = row.Icon;
        }
    } else {
        SetIcon(0, iconOf_(IsFile(first.argument) ? first.argument : defaultBrowser));
        first.argument = defaultBrowser;
    }
}

THXLPFS RunRecords::Record() const {
    // The pointers point into the slot strings and go stale once a later Update or Load reassigns
    // them.
    return THXLPFS{slots_[0].name.c_str(), slots_[0].path.c_str(), slots_[0].argument.c_str(),
                   slots_[1].name.c_str(), slots_[1].path.c_str(), slots_[1].argument.c_str(),
                   slots_[2].name.c_str(), slots_[2].path.c_str(), slots_[2].argument.c_str(),
                   slots_[0].icon,         slots_[1].icon,         slots_[2].icon};
}

void RunRecords::HandedOver() {
    // The bar destroys them after drawing: the slots forget them.
    for (int i = 0; i < 3; ++i) {
        ours_[i] = false;
        slots_[i].icon = nullptr;
    }
}

std::wstring RunRecords::SavedValue(int i) const {
    const RunSlot& s = slots_[i];
    if (!IsFile(s.path) && !IsFolder(s.path) && !IsWeb(s.path)) return {};
    return s.name + L"|" + s.path + L"|" + s.argument + L"|" + (IsFile(s.iconFile) ? s.iconFile : L"");
}

void RunRecords::Save(rt::IniStore& config) const {
    for (int i = 0; i < 3; ++i) {
        std::wstring value = SavedValue(i);
        // Skipping empty values leaves the key's earlier value in the file.
        if (!value.empty()) config.WriteString(kRunRecordSection, RunRecordKey(i), value);
    }
}

void RunRecords::Load(const rt::IniStore& config, const std::wstring& defaultBrowser) {
    for (int i = 0; i < 3; ++i) {
        std::wstring value = config.ReadString(kRunRecordSection, RunRecordKey(i), L"");
        if (value.empty()) continue;
        KqUnits::TStringArray fields;
        KqUnits::SplitString(value, L"|", fields);
        // Missing fields read as empty: "a|C:\x.exe" gives name a, that path, and an empty
        // argument and icon file.
        auto field = [&](size_t n) { return n < fields.size() ? fields[n] : std::wstring(); };
        RunSlot& s = slots_[i];
        s.name = field(0);
        s.path = field(1);
        s.argument = field(2);
        s.iconFile = fields.size() >= 4 ? fields[3] : std::wstring();
        // Icon source by priority: an existing icon file, then the path when it exists, then an
        // argument file, else the default browser.
        std::wstring source = IsFile(s.iconFile)                        ? s.iconFile
                              : IsFile(s.path) || IsFolder(s.path)      ? s.path
                              : IsFile(s.argument)                      ? s.argument
                                                                        : defaultBrowser;
        SetIcon(i, iconOf_(source));
    }
}

// ---- launching -----------------------------------------------------------------

Launcher::Launcher(RunLog* log, RunRecordsSink* bar, std::function<HICON(const std::wstring&)> iconOf)
    : log_(log), bar_(bar), records_(std::move(iconOf)) {}

void Launcher::LaunchItem(const TCutData* row, const std::wstring& pathIn, const std::wstring& argumentIn,
                          int show, const LaunchSettings& settings) {
    // Only a row's path is trimmed; an explicit path goes through as given.
    std::wstring path = row ? rt::Trim(row->Path) : pathIn;
    std::wstring argument = row ? row->Argument : argumentIn;
    if (IsFile(path)) {
        rt::ShellOpen({L"open", path, argument, rt::ExtractFilePath(path), show, nullptr});
    } else if (IsWeb(path)) {
        // A browser file named in the argument wins over the default one; when neither exists,
        // nothing opens.
        std::wstring browser = IsFile(argument) ? argument : IsFile(settings.defaultBrowser) ? settings.defaultBrowser
                                                                                            : std::wstring();
        if (!browser.empty()) rt::ShellOpen({L"open", browser, KqUnits::QuoteParameter(path), L"", show, nullptr});
    } else if (IsFolder(path)) {
        rt::ShellOpen({L"open", L"explorer.exe", KqUnits::QuoteParameter(path), L"", show, nullptr});
    }
    // Logged even when no branch opened anything.
    if (log_ && log_->LogEnabled()) log_->WriteRunLog(kLogLaunched, path + L" " + argument);
    if (settings.enabledHX && row) records_.Update(*row, settings.defaultBrowser);
}

bool Launcher::RunSelected(int rowCount, const std::vector<TCutData>& selected, int show,
                           const LaunchSettings& settings) {
    // An empty view never asks for the toggle; an empty selection in a filled view still returns
    // executeAutoHide.
    if (rowCount <= 0) return false;
    for (const TCutData& row : selected) LaunchItem(&row, L"", L"", show, settings);
    // Changed() tells only of the last row's Update, since each Update resets it.
    if (!selected.empty() && settings.enabledHX && records_.Changed() && bar_) bar_->ShowRunRecords(records_);
    return settings.executeAutoHide;
}

}  // namespace vr::launching
