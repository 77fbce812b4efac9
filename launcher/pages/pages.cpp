#include "pages/pages.h"

#include <windows.h>

#include <mutex>
#include <unordered_set>

#include "runtime/paths.h"
#include "runtime/text.h"

namespace vr::pages {

void UpperKey(std::wstring& key) {
    if (!key.empty()) CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
}

std::wstring KeyOf(std::wstring_view key) {
    std::wstring k(key);
    UpperKey(k);
    return k;
}

bool IsArgumentOrIconKey(std::wstring_view key) {
    if (key.size() < 2 || key[1] != L'-') return false;
    wchar_t c = key[0];
    return c == L'A' || c == L'a' || c == L'I' || c == L'i';
}

namespace {

// "A-", "I-" or "N-", in either case, at the start: a key that may be the
// argument, icon or note of another key.
bool MayBeCompanionKey(const std::wstring& key) {
    return IsArgumentOrIconKey(key) || (key.size() >= 2 && key[1] == L'-' && (key[0] == L'N' || key[0] == L'n'));
}

// One walk over a section, without copies: the keys that pass a test in
// stored order with their values, and the companion keys by upper-cased
// name, so that a list of thousands of items is neither copied nor searched
// per key. The companions are indexed at the first look-up: a walk that
// keeps no key pays nothing for them. Valid while the store is not changed.
struct SectionWalk {
    struct Key {
        const std::wstring* name;
        const std::wstring* value;
    };
    std::vector<Key> keys;

    template <class Test>
    SectionWalk(const rt::IniStore& ini, std::wstring_view section, Test test) {
        ini.ForEachKey(section, [&](const std::wstring& name, const std::wstring& value) {
            if (test(name)) keys.push_back({&name, &value});
            if (MayBeCompanionKey(name)) companionKeys_.push_back({&name, &value});
        });
    }
    // The value of prefix + name ("A-", "I-", "N-"), any case; empty when missing.
    std::wstring Companion(std::wstring_view prefix, const std::wstring& name) {
        if (companionKeys_.empty()) return {};
        if (companions_.empty())
            for (const Key& k : companionKeys_) companions_.emplace(KeyOf(*k.name), k.value);  // the first of a name wins
        auto it = companions_.find(KeyOf(std::wstring(prefix) + name));
        return it == companions_.end() ? std::wstring() : *it->second;
    }

private:
    std::vector<Key> companionKeys_;
    std::unordered_map<std::wstring, const std::wstring*> companions_;
};

}  // namespace

// "HTTP://" anywhere, ASCII letters in any case; no copy of the value.
bool IsWebValue(std::wstring_view v) {
    static constexpr wchar_t kHttp[] = L"HTTP://";
    constexpr size_t n = 7;
    for (size_t i = 0; i + n <= v.size(); ++i) {
        size_t k = 0;
        while (k < n) {
            wchar_t c = v[i + k];
            if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
            if (c != kHttp[k]) break;
            ++k;
        }
        if (k == n) return true;
    }
    return false;
}

namespace {

// A path that cannot be joined to a folder: drive-qualified or UNC.
bool IsDriveOrUncPath(std::wstring_view v) {
    return (v.size() >= 2 && v[1] == L':') || rt::StartsWith(v, L"\\\\");
}

class RealFiles : public FileTests {
public:
    bool FileExists(const std::wstring& path) override { return !path.empty() && rt::FileExists(path); }
    bool DirectoryExists(const std::wstring& path) override {
        return !path.empty() && rt::DirectoryExists(path);
    }
    int PathKind(const std::wstring& path) override {
        if (path.empty()) return 0;
        DWORD a = GetFileAttributesW(path.c_str());
        if (a == INVALID_FILE_ATTRIBUTES) return 0;
        return (a & FILE_ATTRIBUTE_DIRECTORY) ? 2 : 1;
    }
    bool VolumeAnswers(const std::wstring& path) override {
        std::wstring root = VolumeRoot(path);
        if (root.empty()) return true;
        std::wstring key = KeyOf(root);
        ULONGLONG now = GetTickCount64();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = answers_.find(key);
            // A plugged-in stick or a share back on line is noticed soon.
            if (it != answers_.end() && now - it->second.at < kKeepMs) return it->second.answers;
        }
        bool answers = Ask(root);
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[key] = {answers, now};
        return answers;
    }

private:
    static constexpr ULONGLONG kKeepMs = 3000;
    struct Answer {
        bool answers;
        ULONGLONG at;
    };
    static bool Ask(const std::wstring& root) {
        // No message box for a drive without a disc.
        UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        bool answers = GetDriveTypeW(root.c_str()) != DRIVE_NO_ROOT_DIR &&
                       GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES;
        SetErrorMode(oldMode);
        return answers;
    }
    std::mutex mutex_;
    std::unordered_map<std::wstring, Answer> answers_;
};

}  // namespace

// ---- category pages ----------------------------------------------------------

std::vector<PageEntryData> CategoryPageEntries(const rt::IniStore& lists, unsigned kind) {
    std::vector<PageEntryData> entries;
    std::wstring section = CategorySection(kind);
    if (section.empty()) return entries;
    SectionWalk walk(lists, section, [](const std::wstring& key) { return IsListKey(key); });
    for (const SectionWalk::Key& k : walk.keys)
        entries.push_back({*k.name, walk.Companion(L"I-", *k.name), walk.Companion(L"N-", *k.name)});
    return entries;
}

std::wstring ListCreatedText(unsigned kind, std::wstring_view list) {
    std::wstring label = CategoryLabel(kind);
    return label.empty() ? std::wstring() : label + L" 创建了列表: " + std::wstring(list);
}

// ---- tabs, labels and the lists shown at start -------------------------------

int ListTabWidth(std::wstring_view list) { return static_cast<int>(list.size()) * 10 + 28; }

std::wstring GetListCategoryLabel(const rt::IniStore& lists, std::wstring_view list) {
    if (list.empty()) return {};
    for (unsigned kind = kApplication; kind <= kDirectory; ++kind)
        for (const std::wstring& key : lists.ReadSection(CategorySection(kind)))
            if (rt::Contains(key, list)) return CategoryLabel(kind);
    return {};
}

std::wstring ShownListText(std::wstring_view list) { return L"→" + std::wstring(list); }

std::wstring CategoryViewedText(std::wstring_view section) {
    return L"→" + std::wstring(section) + L"分类内的所有的启动项目.";
}

// ---- file tests ----------------------------------------------------------------

FileTests& RealFileTests() {
    static RealFiles files;
    return files;
}

std::wstring VolumeRoot(std::wstring_view path) {
    if (path.size() >= 2 && path[1] == L':' && iswalpha(path[0]))
        return std::wstring(1, path[0]) + L":\\";
    if (rt::StartsWith(path, L"\\\\")) {
        size_t server = path.find_first_of(L"\\/", 2);
        if (server == std::wstring_view::npos || server == 2) return {};
        size_t share = path.find_first_of(L"\\/", server + 1);
        std::wstring root(path.substr(0, share));
        if (share == server + 1) return {};
        return root + L"\\";
    }
    return {};
}

bool StartsWithHttps(std::wstring_view value) {
    return value.size() >= 8 && rt::SameTextAscii(value.substr(0, 8), L"https://");
}

// ---- rows of the item view --------------------------------------------------

std::wstring PickImageSource(const std::vector<std::wstring>& candidates, FileTests& files) {
    if (candidates.empty()) return {};
    for (size_t i = 0; i + 1 < candidates.size(); ++i) {
        const std::wstring& c = candidates[i];
        if (!c.empty() && (files.FileExists(c) || files.DirectoryExists(c))) return c;
    }
    return candidates.back();
}

std::wstring HitImageSource(const TCutData& item, const std::wstring& defaultBrowser, FileTests& files) {
    if (!item.Icon.empty() && files.FileExists(item.Icon)) return item.Icon;
    return IsWebValue(item.Path) ? defaultBrowser : item.Path;
}

std::vector<std::wstring> ImageCandidates(const TCutData& row, bool wholeCategory,
                                          const std::wstring& defaultBrowser) {
    if (wholeCategory) return {row.Icon, row.Path, row.Argument, defaultBrowser};
    if (IsWebValue(row.Path) || StartsWithHttps(row.Path)) return {row.Icon, row.Argument, defaultBrowser};
    return {row.Icon, row.Path};
}

namespace {

// The value a row shows: a relative value naming a file in the launcher's
// folder becomes that path, unless it names a folder as stored.
std::wstring ShownValue(const std::wstring& value, const std::wstring& programFolder, FileTests& files) {
    if (IsWebValue(value) || StartsWithHttps(value) || IsDriveOrUncPath(value)) return value;
    std::wstring joined = programFolder + value;
    if (files.FileExists(joined) && !files.DirectoryExists(value)) return joined;
    return value;
}

// Gone: no web address, no folder, not found in the launcher's folder, no
// file, no https address, and its volume answers (a drive that is not there
// now, a stick unplugged, a share off line, says nothing about the item).
bool IsGone(const std::wstring& value, const std::wstring& programFolder, FileTests& files) {
    if (IsWebValue(value)) return false;
    // One question of the file system answers both tests of the value.
    int kind = files.PathKind(value);
    if (kind != 0) return false;
    if (!IsDriveOrUncPath(value) && files.FileExists(programFolder + value)) return false;
    if (StartsWithHttps(value)) return false;
    return files.VolumeAnswers(value);
}

}  // namespace

UncheckedRows ReadListRowsUnchecked(const ItemStore& store, std::wstring_view list, const LoadListContext& ctx) {
    UncheckedRows out;
    if (list.empty()) return out;
    FileTests& files = ctx.files ? *ctx.files : RealFileTests();
    SectionWalk walk(store.FListsIni(), list, [](const std::wstring& key) { return IsItemKey(key); });
    out.rows.reserve(walk.keys.size());
    for (const SectionWalk::Key& k : walk.keys) {
        const std::wstring& name = *k.name;
        const std::wstring& value = *k.value;
        std::wstring shown = ShownValue(value, ctx.programFolder, files);
        // A web address or a value found in the launcher's folder is there.
        if (!IsWebValue(value) && shown == value && !StartsWithHttps(value)) out.checks.push_back({name, value});
        // The image candidates wait for ReadListRows: the view looks a row's
        // image up when it is painted.
        ViewRow row;
        row.item = TCutData{name, std::move(shown), walk.Companion(L"A-", name), walk.Companion(L"I-", name)};
        out.rows.push_back(std::move(row));
    }
    return out;
}

std::vector<ItemCheck> FindGoneItems(const std::vector<ItemCheck>& checks, const std::wstring& programFolder,
                                     FileTests& files, const std::function<bool()>& stop) {
    std::vector<ItemCheck> gone;
    for (const ItemCheck& c : checks) {
        if (stop && stop()) break;
        if (IsGone(c.value, programFolder, files)) gone.push_back(c);
    }
    return gone;
}

std::vector<std::wstring> RemoveGoneItems(ItemStore& store, std::wstring_view list,
                                          const std::vector<ItemCheck>& gone, RunLog* log) {
    std::vector<std::wstring> removed;
    std::vector<std::wstring> values;
    const rt::IniStore& ini = store.FListsIni();
    for (const ItemCheck& c : gone) {
        if (!ini.ValueExists(list, c.name) || ini.ReadString(list, c.name, L"") != c.value) continue;
        removed.push_back(c.name);
        values.push_back(c.value);
    }
    if (removed.empty()) return removed;
    // All of them in one write; when it fails they stay, in the file and in
    // the view, and nothing is logged.
    StoreResult r = store.Commit(
        [&](rt::IniStore& changing) {
            for (const std::wstring& n : removed) changing.DeleteKey(list, n);
        },
        [log, values] {
            if (log && log->LogEnabled())
                for (const std::wstring& v : values) log->WriteRunLog(kLogFileGone, v);
        });
    if (r != StoreResult::Done) removed.clear();
    return removed;
}

std::vector<ViewRow> ReadListRows(ItemStore& store, std::wstring_view list, const LoadListContext& ctx) {
    FileTests& files = ctx.files ? *ctx.files : RealFileTests();
    UncheckedRows read = ReadListRowsUnchecked(store, list, ctx);
    std::vector<std::wstring> removed =
        RemoveGoneItems(store, list, FindGoneItems(read.checks, ctx.programFolder, files), ctx.log);
    for (ViewRow& r : read.rows) r.imageCandidates = ImageCandidates(r.item, false, ctx.defaultBrowser);
    if (removed.empty()) return std::move(read.rows);
    std::unordered_set<std::wstring> names;
    for (const std::wstring& n : removed) names.insert(KeyOf(n));
    std::vector<ViewRow> rows;
    rows.reserve(read.rows.size());
    for (ViewRow& r : read.rows)
        if (!names.count(KeyOf(r.item.Name))) rows.push_back(std::move(r));
    return rows;
}

std::vector<std::wstring> CategoryListKeys(const rt::IniStore& lists, std::wstring_view section) {
    std::vector<std::wstring> keys;
    for (std::wstring& key : lists.ReadSection(rt::Trim(section)))
        if (IsListKey(key)) keys.push_back(std::move(key));
    return keys;
}

std::vector<TCutData> ListItems(const rt::IniStore& lists, std::wstring_view list) {
    std::vector<TCutData> items;
    if (list.empty()) return items;
    SectionWalk walk(lists, list, [](const std::wstring& key) { return IsItemKey(key); });
    items.reserve(walk.keys.size());
    for (const SectionWalk::Key& k : walk.keys) {
        const std::wstring& name = *k.name;
        items.push_back(TCutData{name, *k.value, walk.Companion(L"A-", name), walk.Companion(L"I-", name)});
    }
    return items;
}

std::vector<ViewRow> CategoryListRows(const rt::IniStore& lists, std::wstring_view list,
                                      const std::wstring& defaultBrowser) {
    std::vector<ViewRow> rows;
    std::vector<TCutData> items = ListItems(lists, list);
    rows.reserve(items.size());
    for (TCutData& item : items) {
        ViewRow row;
        row.imageCandidates = ImageCandidates(item, true, defaultBrowser);
        row.item = std::move(item);
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---- icons ---------------------------------------------------------------------

int IconCache::IndexOf(const std::wstring& path) {
    std::wstring key = KeyOf(path);
    auto it = map_.find(key);
    if (it != map_.end()) return it->second;
    int index = -1;
    std::wstring type = TypeOf(path);
    if (!type.empty()) {
        auto t = types_.find(type);
        if (t == types_.end()) {
            ++count_;
            t = types_.emplace(type, lookups_.type(rt::ExtractFileExt(path))).first;
        }
        index = t->second;
    } else {
        ++count_;
        index = lookups_.file ? lookups_.file(path) : -1;
    }
    map_.emplace(std::move(key), index);
    return index;
}

// The extension (as a key) of an existing file that shows its type's icon;
// empty where the file is looked up on its own.
std::wstring IconCache::TypeOf(const std::wstring& path) {
    if (!files_ || !lookups_.fromType || !lookups_.type) return {};
    std::wstring ext = rt::ExtractFileExt(path);
    if (ext.size() < 2) return {};
    std::wstring key = KeyOf(ext);
    auto d = fromType_.find(key);
    if (d == fromType_.end()) d = fromType_.emplace(key, lookups_.fromType(ext)).first;
    // The shell gives a missing file no icon, and a folder named like a file
    // a folder's.
    if (!d->second && !lookups_.showsTypeIcon) return {};
    if (files_->PathKind(path) != 1) return {};
    if (d->second) return key;
    return lookups_.showsTypeIcon(path) ? key : std::wstring();
}

}  // namespace vr::pages
