#include "store/item_store.h"

#include <windows.h>
#include <shellapi.h>

#include "runtime/paths.h"
#include "runtime/text.h"

namespace vr {

namespace {

constexpr std::wstring_view kAddLog = L";列表内添加启动项目";
constexpr std::wstring_view kAddedText = L" 增加了 - ";

bool Exists(const std::wstring& file) { return !file.empty() && rt::FileExists(file); }

}  // namespace

std::wstring CategoryLabel(unsigned kind) {
    switch (kind) {
    case kApplication: return L"应用-启动项目";
    case kWeb: return L"网页-启动项目";
    case kDirectory: return L"目录-启动项目";
    }
    return {};
}

std::wstring CategorySection(unsigned kind) {
    switch (kind) {
    case kApplication: return L"Application";
    case kWeb: return L"Web";
    case kDirectory: return L"Directory";
    }
    return {};
}

CategoryKind CategoryKindOfLabel(std::wstring_view label) {
    for (unsigned k = kApplication; k <= kDirectory; ++k)
        if (label == CategoryLabel(k)) return static_cast<CategoryKind>(k);
    return kNoCategory;
}

ItemKind ItemKindOf(const std::wstring& value) {
    if (rt::Contains(rt::AsciiUpper(value), L"HTTP://")) return ItemKind::Web;
    if (!value.empty() && rt::DirectoryExists(value)) return ItemKind::Directory;
    return ItemKind::Application;
}

bool IsListKey(std::wstring_view key) {
    return !rt::Contains(key, L"I-") && !rt::Contains(key, L"N-");
}
bool IsItemKey(std::wstring_view key) {
    return !rt::Contains(key, L"I-") && !rt::Contains(key, L"A-");
}
bool IsRecycleKey(std::wstring_view key) {
    return IsItemKey(key) && !rt::Contains(key, L"IL-");
}

std::wstring CutExtension(std::wstring_view name) {
    size_t dot = name.rfind(L'.');
    return std::wstring(dot == std::wstring_view::npos ? name : name.substr(0, dot));
}

std::wstring CheckName(std::wstring_view name) {
    if (name.empty()) return L"名称不能为空.";
    if (name.find_first_of(L"=\r\n") != std::wstring_view::npos)
        return L"名称不能包含 = 或换行符.";
    if (name.front() == L'[' || name.front() == L';') return L"名称不能以 [ 或 ; 开头.";
    // The file's reader trims blanks around keys.
    if (static_cast<unsigned>(name.front()) <= 32 || static_cast<unsigned>(name.back()) <= 32)
        return L"名称首尾不能有空格.";
    return {};
}

std::wstring CheckValue(std::wstring_view value) {
    if (value.find_first_of(L"\r\n") != std::wstring_view::npos)
        return L"路径或参数不能包含换行符.";
    return {};
}

// ---------------------------------------------------------------------------

ItemStore::ItemStore(std::wstring fileName) : ini_(std::move(fileName)) {}

std::wstring ItemStore::DefaultFileName() { return rt::ProgramFolder() + L"Config\\Lists.ini"; }

bool ItemStore::Save() {
    if (ini_.UpdateFile()) return true;
    // A missing Config folder is made, then the write is tried once more.
    std::wstring folder = rt::ExtractFilePath(ini_.FileName());
    return !folder.empty() && !rt::DirectoryExists(folder) && rt::ForceDirectories(folder) &&
           ini_.UpdateFile();
}

bool ItemStore::Commit(const std::function<void()>& change) {
    rt::IniStore before = ini_;
    change();
    if (Save()) return true;
    // The view must never show what the file does not hold.
    ini_ = std::move(before);
    Refuse(WriteFailedText(ini_.FileName()));
    return false;
}

std::wstring ItemStore::WriteFailedText(const std::wstring& fileName) {
    return L"启动项目配置文件无法写入: " + fileName;
}

std::wstring ItemStore::CheckItemName(std::wstring_view name) const {
    std::wstring w = CheckName(name);
    if (!w.empty()) return w;
    // A list section's reader skips keys holding "A-" or "I-" anywhere, and
    // the recycle bin skips "IL-": such an item would be written but never
    // shown again. "N-" hides nothing there.
    for (std::wstring_view p : {L"A-", L"I-", L"IL-"})
        if (rt::Contains(name, p)) return L"名称不能包含 A-、I- 或 IL-.";
    return {};
}

std::wstring ItemStore::CheckListName(std::wstring_view name) const {
    if (name.empty()) return L"列表名称不能为空.";
    std::wstring w = CheckName(name);
    if (!w.empty()) return w;
    // A category section's reader skips keys holding "I-" or "N-" anywhere.
    for (std::wstring_view p : {L"I-", L"N-"})
        if (rt::Contains(name, p)) return L"列表名称不能包含 I- 或 N-.";
    for (std::wstring_view fixed : {L"Application", L"Web", L"Directory", L"AddList", L"Recycle"})
        if (rt::SameText(name, fixed))
            return L"列表名称不能使用 Application、Web、Directory、AddList、Recycle.";
    // Lists of all categories share the file's sections, which ignore case.
    for (unsigned k = kApplication; k <= kDirectory; ++k)
        for (auto& l : Lists(k))
            if (rt::SameText(l, name)) return L"该列表名称已存在.";
    return {};
}

bool ItemStore::Refuse(const std::wstring& warning) {
    lastWarning_ = warning;
    if (warnings_) warnings_->ShowWarning(warning);
    return false;
}

void ItemStore::Log(std::wstring_view category, const std::wstring& text) {
    if (log_ && log_->LogEnabled()) log_->WriteRunLog(category, text);
}

std::wstring ItemStore::DefaultBrowser() const {
    return defaultBrowser_ ? defaultBrowser_() : std::wstring();
}

// --- readers ---------------------------------------------------------------

std::vector<std::wstring> ItemStore::Lists(unsigned kind) const {
    std::vector<std::wstring> r;
    std::wstring section = CategorySection(kind);
    if (section.empty()) return r;
    for (auto& k : ini_.ReadSection(section))
        if (IsListKey(k)) r.push_back(k);
    return r;
}

std::wstring ItemStore::ListIcon(unsigned kind, std::wstring_view list) const {
    return ini_.ReadString(CategorySection(kind), L"I-" + std::wstring(list), L"");
}

std::wstring ItemStore::ListNote(unsigned kind, std::wstring_view list) const {
    return ini_.ReadString(CategorySection(kind), L"N-" + std::wstring(list), L"");
}

CategoryKind ItemStore::ListCategory(std::wstring_view list) const {
    for (unsigned k = kApplication; k <= kDirectory; ++k)
        for (auto& l : Lists(k))
            if (rt::SameText(l, list)) return static_cast<CategoryKind>(k);
    return kNoCategory;
}

std::vector<std::wstring> ItemStore::Items(std::wstring_view list) const {
    std::vector<std::wstring> r;
    if (list.empty()) return r;
    for (auto& k : ini_.ReadSection(list))
        if (IsItemKey(k)) r.push_back(k);
    return r;
}

std::wstring ItemStore::ItemValue(std::wstring_view list, std::wstring_view name) const {
    return ini_.ReadString(list, name, L"");
}
std::wstring ItemStore::ItemArgument(std::wstring_view list, std::wstring_view name) const {
    return ini_.ReadString(list, L"A-" + std::wstring(name), L"");
}
std::wstring ItemStore::ItemIcon(std::wstring_view list, std::wstring_view name) const {
    return ini_.ReadString(list, L"I-" + std::wstring(name), L"");
}
TCutData ItemStore::Item(std::wstring_view list, std::wstring_view name) const {
    return TCutData{std::wstring(name), ItemValue(list, name), ItemArgument(list, name),
                    ItemIcon(list, name)};
}

// --- changes ---------------------------------------------------------------

bool ItemStore::AddList(unsigned kind, std::wstring_view list, std::wstring_view note,
                        const std::wstring& iconFile) {
    lastWarning_.clear();
    std::wstring section = CategorySection(kind);
    if (section.empty()) return false;
    std::wstring w = CheckListName(list);
    if (w.empty()) w = CheckValue(note);
    if (!w.empty()) return Refuse(w);
    std::wstring name(list);
    return Commit([&] {
        ini_.WriteString(section, name, name);
        if (!note.empty()) ini_.WriteString(section, L"N-" + name, note);
        if (Exists(iconFile)) ini_.WriteString(section, L"I-" + name, iconFile);
    });
}

int ItemStore::AddAppItem(std::wstring_view list, const std::wstring& path,
                          std::wstring_view argument, const std::wstring& iconFile,
                          ItemRows* rows, std::wstring_view name) {
    lastWarning_.clear();
    if (!Exists(path)) return 0;  // refused silently
    std::wstring full = name.empty() ? rt::ExtractFileName(path) : std::wstring(name);
    std::wstring item = CutExtension(full);
    bool icon = Exists(iconFile);

    std::wstring w;
    if (list.empty()) w = L"请选择添加到的列表.";
    else if (item.empty() && !full.empty()) w = L"名称去掉扩展名后为空.";
    else w = CheckItemName(item);
    for (std::wstring_view v : {std::wstring_view(path), argument,
                                icon ? std::wstring_view(iconFile) : std::wstring_view()}) {
        if (w.empty()) w = CheckValue(v);
    }
    if (!w.empty()) return Refuse(w), 0;

    if (!Commit([&] {
            ini_.WriteString(list, item, path);
            if (!argument.empty()) ini_.WriteString(list, L"A-" + item, argument);
            if (icon) ini_.WriteString(list, L"I-" + item, iconFile);
        }))
        return 0;

    int count = 0;
    if (rows)
        count = rows->AddRow(TCutData{item, path, std::wstring(argument), iconFile},
                             rows->SysIconIndex(icon ? iconFile : path));
    Log(kAddLog, CategoryLabel(kApplication) + L" " + std::wstring(list) +
                     std::wstring(kAddedText) + path);
    return count;
}

int ItemStore::AddWebItem(std::wstring_view list, std::wstring_view name,
                          std::wstring_view address, const std::wstring& iconFile,
                          ItemRows* rows, const std::wstring& browser) {
    lastWarning_.clear();
    std::wstring item = CutExtension(name);
    bool icon = Exists(iconFile), hasBrowser = Exists(browser);

    std::wstring w;
    if (list.empty()) w = L"请选择添加到的列表.";
    else if (item.empty() && !name.empty()) w = L"名称去掉扩展名后为空.";
    else w = CheckItemName(item);
    for (std::wstring_view v : {address, hasBrowser ? std::wstring_view(browser) : std::wstring_view(),
                                icon ? std::wstring_view(iconFile) : std::wstring_view()}) {
        if (w.empty()) w = CheckValue(v);
    }
    if (!w.empty()) return Refuse(w), 0;

    if (!Commit([&] {
            ini_.WriteString(list, item, address);  // the address itself is not tested
            if (hasBrowser) ini_.WriteString(list, L"A-" + item, browser);
            if (icon) ini_.WriteString(list, L"I-" + item, iconFile);
        }))
        return 0;
    if (!rows) return 0;  // a list not shown: no row and no log row

    std::wstring shownBrowser = hasBrowser ? browser : DefaultBrowser();
    int count = rows->AddRow(TCutData{item, std::wstring(address), shownBrowser, iconFile},
                             rows->SysIconIndex(icon ? iconFile : shownBrowser));
    Log(kAddLog, CategoryLabel(kWeb) + L" " + std::wstring(list) + std::wstring(kAddedText) +
                     std::wstring(address));
    return count;
}

int ItemStore::AddDirItem(std::wstring_view list, std::wstring_view name, std::wstring_view folder,
                          const std::wstring& iconFile, ItemRows* rows) {
    lastWarning_.clear();
    bool icon = Exists(iconFile);
    std::wstring w = list.empty() ? L"请选择添加到的列表." : CheckItemName(name);
    for (std::wstring_view v : {folder, icon ? std::wstring_view(iconFile) : std::wstring_view()}) {
        if (w.empty()) w = CheckValue(v);
    }
    if (!w.empty()) return Refuse(w), 0;

    std::wstring item(name);  // folder names keep their dots
    if (!Commit([&] {
            ini_.WriteString(list, item, folder);  // the folder is not tested
            if (icon) ini_.WriteString(list, L"I-" + item, iconFile);
        }))
        return 0;

    int count = 0;
    if (rows)
        count = rows->AddRow(TCutData{item, std::wstring(folder), L"", iconFile},
                             rows->SysIconIndex(icon ? iconFile : std::wstring(folder)));
    Log(kAddLog, CategoryLabel(kDirectory) + L" " + std::wstring(list) +
                     std::wstring(kAddedText) + std::wstring(folder));
    return count;
}

bool ItemStore::DeleteItem(std::wstring_view list, const TCutData& item,
                           std::wstring_view categoryLabel, ItemRows* rows, int rowIndex) {
    if (list.empty() || item.Name.empty()) return false;
    std::wstring listName(list), text;
    // The label is taken before the change: the list may lose its last item.
    std::wstring label = categoryLabel.empty() ? CategoryLabel(ListCategory(list))
                                               : std::wstring(categoryLabel);
    if (!Commit([&] {
            ini_.DeleteKey(list, item.Name);
            ini_.DeleteKey(list, L"I-" + item.Name);
            ini_.DeleteKey(list, L"A-" + item.Name);
        }))
        return false;
    // Only an item really gone from the file goes to the bin.
    if (bin_ && bin_->RecycleBinEnabled()) {
        bin_->AddToRecycleBin(item, label + L"|" + listName);
        text = listName + L" - 启动项目删除放入了回收站.";
    } else {
        text = listName + L" - 启动项目删除没有放入回收站.";
    }
    if (rows && rowIndex >= 0) rows->RemoveRow(rowIndex);
    Log(L";删除启动项目", text);
    return true;
}

void ItemStore::RecycleItemLines(std::wstring_view origin, const std::vector<std::wstring>& lines) {
    if (lines.empty() || !bin_) return;
    std::wstring text = L"[A]\r\n";
    for (auto& l : lines) {
        text += l;
        text += L"\r\n";
    }
    rt::IniStore temp;
    temp.SetText(text);
    for (auto& key : temp.ReadSection(L"A")) {
        if (!IsItemKey(key)) continue;
        bin_->AddToRecycleBin(TCutData{key, temp.ReadString(L"A", key, L""),
                                       temp.ReadString(L"A", L"A-" + key, L""),
                                       temp.ReadString(L"A", L"I-" + key, L"")},
                              origin);
    }
}

// ---------------------------------------------------------------------------

bool DeleteToRecycleBin(const std::wstring& path) {
    if (!Exists(path)) return false;  // folders do not count
    std::wstring full = rt::FullPathName(path);
    if (full.empty()) return false;
    // The shell takes a list of paths ended by two null characters.
    std::wstring from = full;
    from.push_back(L'\0');
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.hwnd = nullptr;
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT;
    return SHFileOperationW(&op) == 0;
}

}  // namespace vr
