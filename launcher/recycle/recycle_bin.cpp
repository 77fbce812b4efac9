#include "launcher/recycle/recycle_bin.h"

#include "runtime/paths.h"
#include "runtime/text.h"

namespace vr {

namespace {

// Field index (from 1) of text split at '|'; empty past the last one.
std::wstring Field(std::wstring_view text, int index) {
    size_t start = 0;
    for (int i = 1; i < index; ++i) {
        size_t bar = text.find(L'|', start);
        if (bar == std::wstring_view::npos) return {};
        start = bar + 1;
    }
    size_t end = text.find(L'|', start);
    return std::wstring(text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
}

}  // namespace

void RecycleBinStore::AddToRecycleBin(const TCutData& item, std::wstring_view origin) {
    RecycleEntry e = Add(origin, item);
    if (OnAdded) OnAdded(e);
}

RecycleEntry RecycleBinStore::Add(std::wstring_view origin, const TCutData& item) {
    auto& ini = store_.FListsIni();
    RecycleEntry e{std::wstring(origin), TCutData{item.Name, item.Path, L"", L""}};
    const std::wstring& n = item.Name;
    // A later entry of the same name replaces all of the earlier one's keys.
    DeleteKeys(n);
    ini.WriteString(kSection, L"IL-" + n, origin);
    ini.WriteString(kSection, n, item.Path);
    if (!item.Argument.empty()) {
        e.Item.Argument = item.Argument;
        ini.WriteString(kSection, L"A-" + n, item.Argument);
    }
    if (rt::FileExists(item.Icon)) {
        e.Item.Icon = item.Icon;
        ini.WriteString(kSection, L"I-" + n, item.Icon);
    }
    store_.Save();
    return e;
}

std::vector<RecycleEntry> RecycleBinStore::Load() {
    auto& ini = store_.FListsIni();
    std::vector<RecycleEntry> rows;
    for (auto& key : ini.ReadSection(kSection)) {
        if (!IsRecycleKey(key)) continue;
        std::wstring value = ini.ReadString(kSection, key, L"");
        if (rt::FileExists(value)) {
            rows.push_back({ini.ReadString(kSection, L"IL-" + key, L""),
                            TCutData{key, value, ini.ReadString(kSection, L"A-" + key, L""),
                                     ini.ReadString(kSection, L"I-" + key, L"")}});
        } else {
            DeleteKeys(key);
        }
    }
    store_.Save();
    return rows;
}

void RecycleBinStore::DeleteKeys(const std::wstring& name) {
    auto& ini = store_.FListsIni();
    for (const wchar_t* prefix : {L"", L"I-", L"IL-", L"A-"}) ini.DeleteKey(kSection, prefix + name);
}

void RecycleBinStore::Remove(const std::wstring& name) {
    DeleteKeys(name);
    store_.Save();
}

void RecycleBinStore::Clear(int shownRows) {
    if (Logging())
        log_->WriteRunLog(L";清空了回收站内容", L"所以在回收站内的内容已经全部给清空,共清空内容 " +
                                                  std::to_wstring(shownRows) + L" 项.");
    store_.FListsIni().EraseSection(kSection);
    store_.Save();
}

RecycleBinStore::RestoreResult RecycleBinStore::Restore(const RecycleEntry& entry, std::wstring& lastList,
                                                        const std::wstring& currentList, ItemRows* rows) {
    const std::wstring label = Field(entry.Origin, 1), list = Field(entry.Origin, 2);
    const CategoryKind kind = CategoryKindOfLabel(label);
    // No category and no add routine fit: the entry stays in the bin.
    if (kind == kNoCategory || list.empty()) return RestoreResult::UnknownCategory;
    auto& ini = store_.FListsIni();
    const std::wstring section = CategorySection(kind);

    if (list != lastList) {
        bool present = false;
        for (auto& key : ini.ReadSection(section))
            if (rt::SameText(key, list)) present = true;
        if (!present) {
            ini.WriteString(section, list, list);
            store_.Save();
            if (OnListCreated) OnListCreated(kind, list);
        }
        lastList = list;
    }

    const TCutData& it = entry.Item;
    ItemRows* shown = (rows && !currentList.empty() && list == currentList) ? rows : nullptr;
    std::wstring key = it.Name;
    switch (kind) {
        case kApplication:
            store_.AddAppItem(list, it.Path, it.Argument, it.Icon, shown, it.Name);
            key = CutExtension(it.Name.empty() ? rt::ExtractFileName(it.Path) : it.Name);
            break;
        case kWeb:
            store_.AddWebItem(list, it.Name, it.Path, it.Icon, shown, it.Argument);
            key = CutExtension(it.Name);
            break;
        default:
            store_.AddDirItem(list, it.Name, it.Path, it.Icon, shown);
            break;
    }
    // A refused add (a file gone meanwhile, a name the list cannot take)
    // must not lose the entry.
    if (!store_.LastWarning().empty() || store_.ItemValue(list, key) != it.Path) return RestoreResult::Refused;

    Remove(it.Name);
    if (Logging())
        log_->WriteRunLog(L";还原回收站列内容", L"分类-列表: " + label + L"|" + list + L" - " + it.Name + L" " + it.Path);
    return RestoreResult::Restored;
}

}  // namespace vr
