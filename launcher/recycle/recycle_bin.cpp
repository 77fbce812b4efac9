#include "launcher/recycle/recycle_bin.h"

#include "runtime/paths.h"
#include "runtime/text.h"

namespace vr {

namespace {

// The origin "label|list": the label before the first '|', the list after
// it (a list name may hold a '|' of its own).
std::wstring OriginLabel(std::wstring_view origin) { return std::wstring(origin.substr(0, origin.find(L'|'))); }
std::wstring OriginList(std::wstring_view origin) {
    size_t bar = origin.find(L'|');
    return bar == std::wstring_view::npos ? std::wstring() : std::wstring(origin.substr(bar + 1));
}

}  // namespace

std::wstring StayedInBinText(const std::vector<RecycleEntry>& stayed) {
    std::wstring text = L"以下启动项目没有还原, 仍在回收站内:";
    for (const RecycleEntry& e : stayed) text += L"\r\n" + e.Origin + L" - " + e.Item.Name;
    return text;
}

RecycleBinStore::RestoreReport RecycleBinStore::RestoreAll(const std::vector<RecycleEntry>& entries,
                                                           const std::wstring& currentList, ItemRows* rows) {
    RestoreReport report;
    std::vector<RestoreResult> results;
    std::wstring last;
    report.written = store_.Batch([&](rt::IniStore&) {
        for (const RecycleEntry& e : entries) results.push_back(Restore(e, last, currentList, rows));
    });
    for (size_t i = 0; i < entries.size(); ++i) {
        if (report.written != StoreResult::WriteFailed && results[i] == RestoreResult::Restored)
            ++report.restored;
        else
            report.stayed.push_back(entries[i]);
    }
    return report;
}

void RecycleBinStore::AddToRecycleBin(const TCutData& item, std::wstring_view origin) {
    RecycleEntry e = EntryOf(origin, item);
    // The panel shows the row once the entry is in the file.
    store_.Commit([&](rt::IniStore& ini) { WriteKeys(ini, e); }, [this, e] {
        if (OnAdded) OnAdded(e);
    });
}

RecycleEntry RecycleBinStore::EntryOf(std::wstring_view origin, const TCutData& item) const {
    RecycleEntry e{std::wstring(origin), TCutData{item.Name, item.Path, L"", L""}};
    e.Item.Argument = item.Argument;
    if (rt::FileExists(item.Icon)) e.Item.Icon = item.Icon;
    return e;
}

void RecycleBinStore::WriteKeys(rt::IniStore& ini, const RecycleEntry& e) {
    const std::wstring& n = e.Item.Name;
    // A later entry of the same name replaces all of the earlier one's keys.
    DeleteKeys(ini, n);
    ini.WriteString(kSection, L"IL-" + n, e.Origin);
    ini.WriteString(kSection, n, e.Item.Path);
    if (!e.Item.Argument.empty()) ini.WriteString(kSection, L"A-" + n, e.Item.Argument);
    if (!e.Item.Icon.empty()) ini.WriteString(kSection, L"I-" + n, e.Item.Icon);
}

RecycleEntry RecycleBinStore::Add(std::wstring_view origin, const TCutData& item) {
    RecycleEntry e = EntryOf(origin, item);
    store_.Commit([&](rt::IniStore& ini) { WriteKeys(ini, e); });
    return e;
}

std::vector<RecycleEntry> RecycleBinStore::Read(std::vector<std::wstring>* gone) const {
    const auto& ini = store_.FListsIni();
    std::vector<RecycleEntry> rows;
    for (auto& key : ini.ReadSection(kSection)) {
        if (!IsRecycleKey(key)) continue;
        std::wstring value = ini.ReadString(kSection, key, L"");
        if (rt::FileExists(value)) {
            rows.push_back({ini.ReadString(kSection, L"IL-" + key, L""),
                            TCutData{key, value, ini.ReadString(kSection, L"A-" + key, L""),
                                     ini.ReadString(kSection, L"I-" + key, L"")}});
        } else if (gone) {
            gone->push_back(key);
        }
    }
    return rows;
}

std::vector<RecycleEntry> RecycleBinStore::Load() {
    std::vector<std::wstring> gone;
    std::vector<RecycleEntry> rows = Read(&gone);
    // Nothing purged, nothing written.
    if (!gone.empty())
        store_.Commit([&](rt::IniStore& ini) {
            for (auto& key : gone) DeleteKeys(ini, key);
        });
    return rows;
}

void RecycleBinStore::DeleteKeys(rt::IniStore& ini, const std::wstring& name) {
    for (const wchar_t* prefix : {L"", L"I-", L"IL-", L"A-"}) ini.DeleteKey(kSection, prefix + name);
}

StoreResult RecycleBinStore::Remove(const std::wstring& name) {
    return store_.Commit([&](rt::IniStore& ini) { DeleteKeys(ini, name); });
}

StoreResult RecycleBinStore::Clear(int shownRows) {
    return store_.Commit([&](rt::IniStore& ini) { ini.EraseSection(kSection); }, [this, shownRows] {
        if (Logging())
            log_->WriteRunLog(L";清空了回收站内容", L"所以在回收站内的内容已经全部给清空,共清空内容 " +
                                                      std::to_wstring(shownRows) + L" 项.");
    });
}

RecycleBinStore::RestoreResult RecycleBinStore::Restore(const RecycleEntry& entry, std::wstring& lastList,
                                                        const std::wstring& currentList, ItemRows* rows) {
    const std::wstring label = OriginLabel(entry.Origin), list = OriginList(entry.Origin);
    const CategoryKind kind = CategoryKindOfLabel(label);
    // No category and no add routine fit: the entry stays in the bin.
    if (kind == kNoCategory || list.empty()) return RestoreResult::UnknownCategory;
    // An origin naming a list of another category, or a name no list may
    // have (a fixed section, a companion mark), would put the item where no
    // list of its kind is: the entry stays.
    const CategoryKind holder = store_.ListCategory(list);
    if (holder != kNoCategory && holder != kind) return RestoreResult::Refused;
    if (holder == kNoCategory && !CheckListNameRules(list, {}).empty()) return RestoreResult::Refused;
    const rt::IniStore& ini = store_.FListsIni();
    const std::wstring section = CategorySection(kind);
    const TCutData& it = entry.Item;
    ItemRows* shown = (rows && !currentList.empty() && list == currentList) ? rows : nullptr;
    bool added = false;
    std::wstring checked = lastList;

    StoreResult written = store_.Batch([&](rt::IniStore&) {
        if (list != checked) {
            bool present = false;
            for (auto& key : ini.ReadSection(section))
                if (rt::SameText(key, list)) present = true;
            if (!present) {
                unsigned k = kind;
                std::wstring l = list;
                store_.Commit([&](rt::IniStore& w) { w.WriteString(section, list, list); }, [this, k, l] {
                    if (OnListCreated) OnListCreated(k, l);
                });
            }
            checked = list;
        }
        // The entry leaves first, so that an item of the same name the list
        // holds can take its place in the bin.
        store_.Commit([&](rt::IniStore& w) { DeleteKeys(w, it.Name); });
        AddResult r;
        switch (kind) {
            case kApplication: r = store_.AddAppItem(list, it.Path, it.Argument, it.Icon, shown, it.Name); break;
            case kWeb: r = store_.AddWebItem(list, it.Name, it.Path, it.Icon, shown, it.Argument); break;
            default: r = store_.AddDirItem(list, it.Name, it.Path, it.Icon, shown); break;
        }
        added = r.Added();
        // A refused add (a file gone meanwhile, a name the list cannot take)
        // must not lose the entry.
        if (!added) {
            store_.Commit([&](rt::IniStore& w) { WriteKeys(w, EntryOf(entry.Origin, it)); });
            return;
        }
        std::wstring text = L"分类-列表: " + label + L"|" + list + L" - " + it.Name + L" " + it.Path;
        store_.Commit([](rt::IniStore&) {}, [this, text] {
            if (Logging()) log_->WriteRunLog(L";还原回收站列内容", text);
        });
    });
    if (written == StoreResult::WriteFailed) return RestoreResult::WriteFailed;
    lastList = checked;
    return added ? RestoreResult::Restored : RestoreResult::Refused;
}

}  // namespace vr
