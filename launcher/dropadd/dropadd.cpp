#include "dropadd/dropadd.h"

#include <windows.h>
#include <objbase.h>

#include "kq_dialog.h"
#include "kq_oafile.h"
#include "kq_units.h"
#include "launching/launching.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace vr::dropadd {

namespace {

bool IsFile(const std::wstring& path) { return !path.empty() && rt::FileExists(path); }

// The shell's link object needs COM on the calling thread; the launcher's
// UI thread does not start it anywhere else.
void EnsureCom() {
    thread_local bool started = false;
    if (started) return;
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    started = SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
}

// A .lnk's fields; false when the shell cannot read it.
bool ReadLink(const std::wstring& path, KqOaFile::LINK_FILE_INFO& info) {
    EnsureCom();
    try {
        KqOaFile::TkqLink link;
        link.GetLinkInfo(path, info);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// AddAppItem for a .lnk whose target is a file: the shortcut's own name, its
// arguments, its icon when that file exists, else the shortcut itself.
bool AddLinkedFile(ItemStore& store, std::wstring_view list, const std::wstring& lnk,
                   const KqOaFile::LINK_FILE_INFO& info, ItemRows* rows) {
    if (!IsFile(info.Target)) return false;
    std::wstring icon = IsFile(info.IconLocation) ? info.IconLocation : lnk;
    store.AddAppItem(list, info.Target, info.Arguments, icon, rows, rt::ExtractFileName(lnk));
    return store.LastWarning().empty();
}

}  // namespace

bool AddDroppedPath(const AddContext& ctx, std::wstring_view list, const std::wstring& path) {
    if (!ctx.store || list.empty()) return false;
    ItemStore& store = *ctx.store;
    switch (launching::GetPathKind(path)) {
        case launching::kPathFile:
            store.AddAppItem(list, path, L"", path, ctx.rows, rt::ExtractFileName(path));
            return store.LastWarning().empty();
        case launching::kPathLnk: {
            KqOaFile::LINK_FILE_INFO info;
            if (!ReadLink(path, info)) return false;
            if (rt::DirectoryExists(info.Target)) {
                store.AddDirItem(list, KqDialog::TkqDirectoryDialog::GetDirectoryName(info.Target), info.Target,
                                 info.Target, ctx.rows);
                return store.LastWarning().empty();
            }
            return AddLinkedFile(store, list, path, info, ctx.rows);
        }
        case launching::kPathUrl: {
            KqOaFile::URL_FILE_INFO info;
            KqOaFile::TkqLink().GetUrlInfo(path, info);
            std::wstring icon = IsFile(info.IconFile) ? info.IconFile
                                : ctx.defaultBrowser ? ctx.defaultBrowser()
                                                     : std::wstring();
            store.AddWebItem(list, rt::ExtractFileName(path), info.URL, icon, ctx.rows, L"");
            return store.LastWarning().empty();
        }
        case launching::kPathFolder:
            store.AddDirItem(list, KqDialog::TkqDirectoryDialog::GetDirectoryName(path), path, path, ctx.rows);
            return store.LastWarning().empty();
        default:
            return false;
    }
}

int AddDroppedPaths(const AddContext& ctx, std::wstring_view list, const std::vector<std::wstring>& paths) {
    if (list.empty()) return 0;
    int added = 0;
    for (const std::wstring& p : paths)
        if (AddDroppedPath(ctx, list, p)) ++added;
    return added;
}

// ---- the order of a list ------------------------------------------------------

bool SaveListOrder(ItemStore& store, std::wstring_view list, const std::vector<TCutData>& rows) {
    if (rows.empty() || list.empty()) return false;
    rt::IniStore& ini = store.FListsIni();
    rt::IniStore before = ini;
    ini.EraseSection(list);
    for (const TCutData& r : rows) {
        ini.WriteString(list, r.Name, r.Path);
        if (!r.Argument.empty()) ini.WriteString(list, L"A-" + r.Name, r.Argument);
        if (IsFile(r.Icon)) ini.WriteString(list, L"I-" + r.Name, r.Icon);
    }
    if (store.Save()) return true;
    // The file keeps the old order; so does memory.
    ini = std::move(before);
    if (StoreWarnings* w = store.Warnings()) w->ShowWarning(ItemStore::WriteFailedText(ini.FileName()));
    return false;
}

// ---- the mailbox ----------------------------------------------------------------

std::vector<MailboxEntry> ReadMailbox(const std::wstring& fileName) {
    std::vector<MailboxEntry> entries;
    std::string bytes;
    if (!rt::ReadFileBytes(fileName, bytes)) return entries;
    rt::TextEncoding encoding;
    std::wstring text = rt::DecodeText(bytes, encoding);
    bool inside = false;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = rt::Trim(std::wstring_view(text).substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == L';') continue;
        if (line.front() == L'[') {
            size_t close = line.find(L']');
            std::wstring name = rt::Trim(std::wstring_view(line).substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
            inside = rt::SameText(name, kMailboxSection);
            continue;
        }
        if (!inside) continue;
        size_t eq = line.find(L'=');
        if (eq == std::wstring::npos) continue;
        std::wstring value = rt::Trim(std::wstring_view(line).substr(eq + 1));
        // A value in double quotes loses them, as the profile functions do.
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
        entries.push_back({rt::Trim(std::wstring_view(line).substr(0, eq)), std::move(value)});
    }
    return entries;
}

int ProcessMailbox(ItemStore& store, const std::wstring& currentList, ItemRows* rows) {
    std::vector<MailboxEntry> entries = ReadMailbox(store.FListsIni().FileName());
    if (entries.size() < 2) return 0;
    rt::IniStore& ini = store.FListsIni();
    std::wstring target = entries.front().value;
    // Items written into a fixed section would turn into lists or be lost:
    // such a target is no list, and the request is only cleared.
    for (const wchar_t* fixed : {L"Application", L"Web", L"Directory", L"Recycle", kMailboxSection})
        if (rt::SameText(target, fixed)) target.clear();
    // The requests ride along in the store in memory: every write of an
    // added item keeps the ones not yet handled in the file, so none is lost
    // when the launcher stops half-way. Keys get their order as their names.
    ini.EraseSection(kMailboxSection);
    if (!target.empty()) {
        ini.WriteString(kMailboxSection, L"0", target);
        for (size_t i = 1; i < entries.size(); ++i)
            ini.WriteString(kMailboxSection, std::to_wstring(i), entries[i].value);
    }
    ItemRows* shown = target == currentList ? rows : nullptr;
    int added = 0;
    for (size_t i = 1; i < entries.size() && !target.empty(); ++i) {
        const std::wstring& path = entries[i].value;
        bool tried = false;
        switch (launching::GetPathKind(path)) {
            case launching::kPathFile:
                tried = true;
                store.AddAppItem(target, path, L"", L"", shown, KqUnits::ExtractFileNameNoExt(path));
                break;
            case launching::kPathLnk: {
                KqOaFile::LINK_FILE_INFO info;
                if (ReadLink(path, info) && IsFile(info.Target)) {
                    tried = true;
                    AddLinkedFile(store, target, path, info, shown);
                }
                break;
            }
            default:
                break;  // folders, internet shortcuts and missing paths are skipped
        }
        if (tried && store.LastWarning() == ItemStore::WriteFailedText(ini.FileName())) {
            // The file could not be written: it still holds every request
            // not handled yet; memory lets go of them.
            ini.EraseSection(kMailboxSection);
            return added;
        }
        if (tried && store.LastWarning().empty()) ++added;
        ini.DeleteKey(kMailboxSection, std::to_wstring(i));
    }
    ini.EraseSection(kMailboxSection);
    store.Save();
    return added;
}

}  // namespace vr::dropadd
