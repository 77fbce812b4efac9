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
    return store.AddAppItem(list, info.Target, info.Arguments, icon, rows, rt::ExtractFileName(lnk)).Added();
}

}  // namespace

bool AddDroppedPath(const AddContext& ctx, std::wstring_view list, const std::wstring& path) {
    if (!ctx.store || list.empty()) return false;
    ItemStore& store = *ctx.store;
    switch (launching::GetPathKind(path)) {
        case launching::kPathFile:
            return store.AddAppItem(list, path, L"", path, ctx.rows, rt::ExtractFileName(path)).Added();
        case launching::kPathLnk: {
            KqOaFile::LINK_FILE_INFO info;
            if (!ReadLink(path, info)) return false;
            if (rt::DirectoryExists(info.Target))
                return store
                    .AddDirItem(list, KqDialog::TkqDirectoryDialog::GetDirectoryName(info.Target), info.Target,
                                info.Target, ctx.rows)
                    .Added();
            return AddLinkedFile(store, list, path, info, ctx.rows);
        }
        case launching::kPathUrl: {
            KqOaFile::URL_FILE_INFO info;
            KqOaFile::TkqLink().GetUrlInfo(path, info);
            // Only a web page becomes a web item: a script, a local file or
            // nothing at all is refused, and so is an address the shell
            // could not open.
            std::wstring w = CheckWebAddress(info.URL);
            if (!w.empty()) {
                store.Refuse(w + L" (" + rt::ExtractFileName(path) + L")");
                return false;
            }
            std::wstring icon = IsFile(info.IconFile) ? info.IconFile
                                : ctx.defaultBrowser ? ctx.defaultBrowser()
                                                     : std::wstring();
            return store.AddWebItem(list, rt::ExtractFileName(path), info.URL, icon, ctx.rows, L"").Added();
        }
        case launching::kPathFolder:
            return store.AddDirItem(list, KqDialog::TkqDirectoryDialog::GetDirectoryName(path), path, path, ctx.rows)
                .Added();
        default:
            return false;
    }
}

int AddDroppedPaths(const AddContext& ctx, std::wstring_view list, const std::vector<std::wstring>& paths) {
    if (list.empty() || !ctx.store) return 0;
    int added = 0;
    // One write for the whole drop; nothing of it stays when that fails.
    StoreResult written = ctx.store->Batch([&](rt::IniStore&) {
        for (const std::wstring& p : paths)
            if (AddDroppedPath(ctx, list, p)) ++added;
    });
    return written == StoreResult::WriteFailed ? 0 : added;
}

// ---- the order of a list ------------------------------------------------------

bool SaveListOrder(ItemStore& store, std::wstring_view list, const std::vector<TCutData>& rows) {
    if (rows.empty() || list.empty()) return false;
    // A failed write leaves the old order in the file and in memory.
    return store.Commit([&](rt::IniStore& ini) {
        ini.EraseSection(list);
        for (const TCutData& r : rows) {
            ini.WriteString(list, r.Name, r.Path);
            if (!r.Argument.empty()) ini.WriteString(list, L"A-" + r.Name, r.Argument);
            if (IsFile(r.Icon)) ini.WriteString(list, L"I-" + r.Name, r.Icon);
        }
    }) == StoreResult::Done;
}

// ---- the mailbox ----------------------------------------------------------------

namespace {
std::vector<MailboxEntry> EntriesOf(const FileSection& section) {
    std::vector<MailboxEntry> entries;
    for (auto& [key, v] : section.lines) {
        std::wstring value = v;
        // A value in double quotes loses them, as the profile functions do.
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
        entries.push_back({key, std::move(value)});
    }
    return entries;
}
}  // namespace

std::vector<MailboxEntry> ReadMailbox(const std::wstring& fileName) {
    return EntriesOf(ReadFileSection(fileName, kMailboxSection));
}

int ProcessMailbox(ItemStore& store, const std::wstring& currentList, ItemRows* rows) {
    // The requests added and the lines taken out of the file are one read.
    FileSection section = ReadFileSection(store.FileName(), kMailboxSection);
    std::vector<MailboxEntry> entries = EntriesOf(section);
    if (entries.size() < 2) return 0;
    // A null character ends any name the system reads: a value holding one
    // names no list and no file (written, it would damage the file).
    auto holdsNull = [](const std::wstring& v) { return v.find(L'\0') != std::wstring::npos; };
    std::wstring target = entries.front().value;
    // Items written into a fixed section would turn into lists or be lost:
    // such a target is no list, and the request is only cleared.
    if (IsFixedSection(target) || holdsNull(target)) target.clear();
    ItemRows* shown = target == currentList ? rows : nullptr;
    int added = 0;
    // One write takes the items in and the requests out of the file; when it
    // fails, the file keeps every request and nothing was added. A request
    // an outside program appends meanwhile stays for the next code 4.
    StoreResult written = store.Batch([&](rt::IniStore&) {
        store.TakeMailbox(section.lines);
        for (size_t i = 1; i < entries.size() && !target.empty(); ++i) {
            const std::wstring& path = entries[i].value;
            if (holdsNull(path)) continue;
            switch (launching::GetPathKind(path)) {
                case launching::kPathFile:
                    if (store.AddAppItem(target, path, L"", L"", shown, KqUnits::ExtractFileNameNoExt(path)).Added())
                        ++added;
                    break;
                case launching::kPathLnk: {
                    KqOaFile::LINK_FILE_INFO info;
                    if (ReadLink(path, info) && IsFile(info.Target) && AddLinkedFile(store, target, path, info, shown))
                        ++added;
                    break;
                }
                default:
                    break;  // folders, internet shortcuts and missing paths are skipped
            }
        }
    });
    return written == StoreResult::WriteFailed ? 0 : added;
}

}  // namespace vr::dropadd
