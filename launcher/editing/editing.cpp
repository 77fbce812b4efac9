/*
 * Edits the launcher's list file through an ItemStore: item renames, arguments and icons, list
 * names, notes, icons and order, deletions with optional recycling, and cut and paste of items.
 * Most operations start with Begin, check their rows or names, and on a failed check record and
 * show a warning through Refuse. Changes go through Commit, which hands a lambda editing the
 * IniStore to the store and keeps the store's write-failure text. A rewritten section is erased
 * and appended again at the end of the file text. Cut items are held both in buffer_ and in the
 * cut-record section of the file, so items a run could not return are found again by ReadCutRecord
 * at the next start and put back by WriteBack.
 */
#include "launcher/editing/editing.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <map>
#include <set>

#include "launcher/pages/pages.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "store/name_rules.h"

namespace vr::editing {

namespace {

// "key=value" split at the first "=": the value stays whole.
std::wstring KeyOf(const std::wstring& line) {
    // A line without "=" is all key; for "A-Tool=x=y" the key is "A-Tool".
    size_t eq = line.find(L'=');
    return eq == std::wstring::npos ? line : line.substr(0, eq);
}
// For "A-Tool=x=y" the value is "x=y"; a line without "=" gives an empty value.
std::wstring ValueOf(const std::wstring& line) {
    size_t eq = line.find(L'=');
    return eq == std::wstring::npos ? std::wstring() : line.substr(eq + 1);
}

// Names are compared with rt::SameText, not with ==.
bool HasName(const std::vector<std::wstring>& names, std::wstring_view name) {
    for (auto& n : names)
        if (rt::SameText(n, name)) return true;
    return false;
}

// Rows grouped by their list, lists in the order of their first row.
std::vector<std::pair<std::wstring, std::vector<TCutData>>> ByList(const std::vector<Row>& rows) {
    std::vector<std::pair<std::wstring, std::vector<TCutData>>> groups;
    for (const Row& r : rows) {
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](auto& g) { return rt::SameText(g.first, r.list); });
        if (it == groups.end()) {
            groups.push_back({r.list, {}});
            it = groups.end() - 1;
        }
        it->second.push_back(r.item);
    }
    return groups;
}

}  // namespace

// Builds the prompt text with the list name in angle brackets.
std::wstring NotePrompt(std::wstring_view list) {
    return L"输入 <" + std::wstring(list) + L"> 的注释信息. ";
}

// The category is named by its CategoryLabel text.
std::wstring AskClearCategory(unsigned kind) {
    return L"清空将导致整个 <" + CategoryLabel(kind) + L"> 的列表包括启动项目全部删除,确定要清空吗？";
}

// Any kind other than the three cases gives an empty string.
std::wstring PasteKindWarning(unsigned kind) {
    switch (kind) {
    case kApplication: return L"剪切的是应用启动项目,请存放到应用分类列表内.";
    case kWeb: return L"剪切的是网页启动项目,请存放到网页分类列表内.";
    case kDirectory: return L"剪切的是目录启动项目,请存放到目录分类列表内.";
    }
    return {};
}

// Swaps the entry with its neighbour. For {a, b, c}: i=0 up gives j=-1 and returns false with
// nothing changed; i=0 down gives {b, a, c}.
bool MoveInOrder(std::vector<std::wstring>& order, int i, bool up) {
    int n = static_cast<int>(order.size());
    if (i < 0 || i >= n) return false;
    int j = up ? i - 1 : i + 1;
    if (j < 0 || j >= n) return false;
    std::swap(order[i], order[j]);
    return true;
}

// ---------------------------------------------------------------------------

void Editor::Begin() {
    // Resets the state of the previous call, so lastWarning_ and itemsGone_ describe only the
    // current operation.
    lastWarning_.clear();
    itemsGone_ = false;
}

// Returns true when it refused. An empty rows vector passes all_of and returns false, which is why
// callers test rows.empty() on their own. itemsGone_ lets a caller tell this case apart from other
// refusals.
bool Editor::RefuseGone(const std::vector<Row>& rows) {
    if (std::all_of(rows.begin(), rows.end(), [&](const Row& r) { return Holds(r); })) return false;
    itemsGone_ = true;
    Refuse(kRowsGone);
    return true;
}

// Returns false every time so callers can write "return Refuse(w)". With no warnings_ the warning
// is only recorded.
bool Editor::Refuse(const std::wstring& warning) {
    lastWarning_ = warning;
    if (warnings_) warnings_->ShowWarning(warning);
    return false;
}

// The text is set directly rather than through Refuse, because the store has already shown the
// failure and Refuse would show it a second time.
bool Editor::Commit(const ItemStore::Change& change, std::function<void()> after) {
    if (store_.Commit(change, std::move(after)) == StoreResult::Done) return true;
    // Reported once by the store.
    lastWarning_ = ItemStore::WriteFailedText(store_.FileName());
    return false;
}

// Only the item's name key is checked, not its A- or I- keys; an empty list or name never counts
// as held.
bool Editor::Holds(const Row& row) const {
    return !row.list.empty() && !row.item.Name.empty() && store_.FListsIni().ValueExists(row.list, row.item.Name);
}

void Editor::Log(std::wstring_view category, const std::wstring& text) {
    if (log_ && log_->LogEnabled()) log_->WriteRunLog(category, text);
}

// The fallback is used when the list's category has no label.
std::wstring Editor::OriginLabel(const std::wstring& list, std::wstring_view fallback) const {
    std::wstring label = CategoryLabel(store_.ListCategory(list));
    return label.empty() ? std::wstring(fallback) : label;
}

// Rebuilds the whole file text: a CRLF is added when the text does not end in a newline, then the
// header and each line, each followed by CRLF. For "[A]\r\nx=1" and section B with "y=2" the
// result is "[A]\r\nx=1\r\n[B]\r\ny=2\r\n". Clear before SetText replaces the old content instead
// of merging with it.
void Editor::AppendSection(rt::IniStore& ini, const std::wstring& name, const std::vector<std::wstring>& lines) {
    std::wstring text = ini.GetText();
    if (!text.empty() && text.back() != L'\n') text += L"\r\n";
    text += L"[" + name + L"]\r\n";
    for (auto& l : lines) text += l + L"\r\n";
    ini.Clear();
    ini.SetText(text);
}

// --- items -------------------------------------------------------------------

bool Editor::RenameItem(const Row& row, const std::wstring& newName) {
    Begin();
    if (RefuseGone({row})) return false;
    const rt::IniStore& ini = store_.FListsIni();
    // The section's lines are read before the change, and the commit lambda uses this captured
    // copy.
    std::vector<std::wstring> lines = ini.ReadSectionValues(row.list);
    std::wstring w = CheckItemNameRules(newName, store_.Items(row.list), row.item.Name);
    if (!w.empty()) return Refuse(w);
    const std::wstring& old = row.item.Name;
    // The item's own key and its A- and I- keys are renamed in place with their values kept.
    // Renaming Tool to Kit turns "Tool=c:\t.exe" and "A-Tool=/x" into "Kit=c:\t.exe" and
    // "A-Kit=/x".
    for (auto& l : lines) {
        std::wstring key = KeyOf(l);
        if (rt::SameText(key, old)) l = newName + L"=" + ValueOf(l);
        else if (rt::SameText(key, L"A-" + old)) l = L"A-" + newName + L"=" + ValueOf(l);
        else if (rt::SameText(key, L"I-" + old)) l = L"I-" + newName + L"=" + ValueOf(l);
    }
    // Erasing and appending keeps the keys in their order within the section; the section itself
    // ends up last in the file.
    return Commit([&](rt::IniStore& ini) {
        ini.EraseSection(row.list);
        AppendSection(ini, row.list, lines);
    });
}

bool Editor::RenameNumbered(const std::vector<Row>& rows, const std::wstring& text,
                            std::vector<std::wstring>* newNames) {
    Begin();
    if (rows.empty() || RefuseGone(rows)) return false;
    // The final names first: every new name must stay apart, ignoring case,
    // from the other new names of its list and from the items of its list
    // that are not renamed (the renamed ones give their names up). Then every
    // list is rewritten once with all its renames at the same time, so that
    // "New" -> "Tool-1" and "Tool-1" -> "Tool-2" never meet.
    std::vector<std::wstring> names;
    // Names follow the order of rows: text "Tool" with three rows gives Tool-1, Tool-2 and Tool-3.
    for (size_t i = 0; i < rows.size(); ++i) names.push_back(text + L"-" + std::to_wstring(i + 1));
    // For each row, the names taken are the list's items that are not renamed plus the new names
    // of the other rows in the same list.
    for (size_t i = 0; i < rows.size(); ++i) {
        std::vector<std::wstring> taken;
        for (auto& n : store_.Items(rows[i].list)) {
            bool renamed = false;
            for (auto& r : rows)
                if (rt::SameText(r.list, rows[i].list) && rt::SameText(r.item.Name, n)) renamed = true;
            if (!renamed) taken.push_back(n);
        }
        for (size_t j = 0; j < rows.size(); ++j)
            if (j != i && rt::SameText(rows[j].list, rows[i].list)) taken.push_back(names[j]);
        std::wstring w = CheckItemNameRules(names[i], taken);
        if (!w.empty()) return Refuse(w + L" (" + names[i] + L")");
    }
    auto groups = ByList(rows);
    bool ok = Commit([&](rt::IniStore& ini) {
        for (auto& g : groups) {
            std::vector<std::wstring> lines = ini.ReadSectionValues(g.first);
            // A list whose section has no lines is left alone and not rewritten.
            if (lines.empty()) continue;
            for (auto& l : lines) {
                std::wstring key = KeyOf(l);
                // Keys are matched against the old names as read from the file, and the break
                // stops after the first match, so each line is renamed at most once.
                for (size_t i = 0; i < rows.size(); ++i) {
                    if (!rt::SameText(rows[i].list, g.first)) continue;
                    const std::wstring& old = rows[i].item.Name;
                    std::wstring renamed;
                    if (rt::SameText(key, old)) renamed = names[i];
                    else if (rt::SameText(key, L"A-" + old)) renamed = L"A-" + names[i];
                    else if (rt::SameText(key, L"I-" + old)) renamed = L"I-" + names[i];
                    else continue;
                    l = renamed + L"=" + ValueOf(l);
                    break;
                }
            }
            ini.EraseSection(g.first);
            AppendSection(ini, g.first, lines);
        }
    });
    // The new names are handed out only after a successful write, in the order of rows.
    if (ok && newNames) *newNames = names;
    return ok;
}

bool Editor::SetArgument(const std::vector<Row>& rows, const std::wstring& argument) {
    Begin();
    // An empty argument returns false with no warning.
    if (rows.empty() || argument.empty() || RefuseGone(rows)) return false;
    std::wstring w = CheckValue(argument);
    if (!w.empty()) return Refuse(w);
    return Commit([&](rt::IniStore& ini) {
        for (const Row& r : rows)
            ini.WriteString(r.list, L"A-" + r.item.Name, argument);
    });
}

// Works like SetArgument, but on the I- key.
bool Editor::SetIcon(const std::vector<Row>& rows, const std::wstring& iconFile) {
    Begin();
    if (rows.empty() || iconFile.empty() || RefuseGone(rows)) return false;
    std::wstring w = CheckValue(iconFile);
    if (!w.empty()) return Refuse(w);
    return Commit([&](rt::IniStore& ini) {
        for (const Row& r : rows)
            ini.WriteString(r.list, L"I-" + r.item.Name, iconFile);
    });
}

bool Editor::RestoreDefaultIcon(const Row& row) {
    Begin();
    if (row.list.empty() || row.item.Name.empty() || RefuseGone({row})) return false;
    // Without its I- key the item has no icon file of its own.
    return Commit([&](rt::IniStore& ini) { ini.DeleteKey(row.list, L"I-" + row.item.Name); });
}

// --- lists -------------------------------------------------------------------

bool Editor::RenameList(unsigned kind, const std::wstring& oldName, const std::wstring& newName) {
    Begin();
    // A kind with no category section, or an empty old name, returns false with no warning.
    std::wstring section = CategorySection(kind);
    if (section.empty() || oldName.empty()) return false;
    std::vector<std::wstring> all;
    // Lists of every category are collected, so a list name must be unique across categories and
    // not only within its own.
    for (unsigned k = kApplication; k <= kDirectory; ++k)
        for (auto& l : store_.Lists(k)) all.push_back(l);
    std::wstring w = CheckListNameRules(newName, all, oldName);
    const rt::IniStore& ini = store_.FListsIni();
    // A section no page shows (a mailbox target, for one) would merge with
    // the list's items.
    if (w.empty() && !rt::SameText(newName, oldName) && ini.SectionExists(newName)) w = L"该列表名称已存在.";
    if (!w.empty()) return Refuse(w);
    // The icon and note are read before the change, because the commit deletes their keys.
    std::wstring icon = ini.ReadString(section, L"I-" + oldName, L"");
    std::wstring note = ini.ReadString(section, L"N-" + oldName, L"");
    std::vector<std::wstring> lines = ini.ReadSectionValues(oldName);
    return Commit([&](rt::IniStore& ini) {
        for (std::wstring_view p : {L"", L"I-", L"N-"}) ini.DeleteKey(section, std::wstring(p) + oldName);
        // A list entry has the list name as both key and value, the same form SaveCategoryOrder
        // writes. The I- and N- keys are written even when empty.
        ini.WriteString(section, newName, newName);
        ini.WriteString(section, L"I-" + newName, icon);
        ini.WriteString(section, L"N-" + newName, note);
        ini.EraseSection(oldName);
        // The item section is moved under the new name, unchanged, to the end of the file.
        AppendSection(ini, newName, lines);
    });
}

bool Editor::SetListNote(unsigned kind, const std::wstring& list, const std::wstring& note) {
    Begin();
    std::wstring section = CategorySection(kind);
    // An empty note returns false with no warning.
    if (section.empty() || list.empty() || note.empty()) return false;
    std::wstring w = CheckValue(note);
    if (!w.empty()) return Refuse(w);
    return Commit([&](rt::IniStore& ini) { ini.WriteString(section, L"N-" + list, note); });
}

bool Editor::SetListIcon(unsigned kind, const std::wstring& list, const std::wstring& iconFile) {
    Begin();
    std::wstring section = CategorySection(kind);
    if (section.empty() || list.empty() || iconFile.empty()) return false;
    std::wstring w = CheckValue(iconFile);
    if (!w.empty()) return Refuse(w);
    return Commit([&](rt::IniStore& ini) {
        ini.DeleteKey(section, L"I-" + list);
        ini.WriteString(section, L"I-" + list, iconFile);
    });
}

bool Editor::SaveCategoryOrder(unsigned kind, const std::vector<std::wstring>& pageOrder) {
    Begin();
    std::wstring section = CategorySection(kind);
    const rt::IniStore& ini = store_.FListsIni();
    // Nothing is done when the file has no sections at all.
    if (section.empty() || ini.ReadSections().empty()) return false;
    std::vector<std::wstring> order = pageOrder;
    // A list the page does not show (yet) keeps its keys: dropping them
    // would lose the list.
    for (auto& l : store_.Lists(kind))
        if (!HasName(order, l)) order.push_back(l);
    std::vector<std::wstring> lines;
    // The section is rebuilt from order: for each list its own key, then I- and N- only when they
    // are not empty. Order {B, A} with an icon on A gives "B=B", "A=A", "I-A=...". Other keys in
    // the section are not carried over.
    for (auto& l : order) {
        lines.push_back(l + L"=" + l);
        std::wstring icon = ini.ReadString(section, L"I-" + l, L"");
        std::wstring note = ini.ReadString(section, L"N-" + l, L"");
        if (!icon.empty()) lines.push_back(L"I-" + l + L"=" + icon);
        if (!note.empty()) lines.push_back(L"N-" + l + L"=" + note);
    }
    return Commit([&](rt::IniStore& ini) {
        ini.EraseSection(section);
        AppendSection(ini, section, lines);
    });
}

// --- deleting ------------------------------------------------------------------

bool Editor::DeleteRows(const std::vector<Row>& rows, std::wstring_view shownLabel) {
    Begin();
    // Nothing is binned or logged that is not removed.
    if (rows.empty() || RefuseGone(rows)) return false;
    // A single row goes through store_.DeleteItem, which handles the bin itself; only its
    // write-failure text is kept here.
    if (rows.size() == 1) {
        const Row& r = rows[0];
        StoreResult result = store_.DeleteItem(r.list, r.item, OriginLabel(r.list, shownLabel));
        if (result == StoreResult::WriteFailed) lastWarning_ = ItemStore::WriteFailedText(store_.FileName());
        return result == StoreResult::Done;
    }
    auto groups = ByList(rows);
    // The labels are taken before the change: a list may lose its last item.
    std::vector<std::wstring> labels;
    for (auto& g : groups) labels.push_back(OriginLabel(g.first, shownLabel));
    // Recycling is read once, so the write and the log line agree on whether the bin was used.
    bool recycle = Recycling();
    // The keys leave and the bin's entries come in one write.
    return Commit(
        [&](rt::IniStore& ini) {
            // Each item loses its name key and its I- and A- keys.
            for (auto& g : groups)
                for (auto& it : g.second)
                    for (std::wstring_view p : {L"", L"I-", L"A-"}) ini.DeleteKey(g.first, std::wstring(p) + it.Name);
            if (!recycle) return;
            for (size_t i = 0; i < groups.size(); ++i) {
                std::vector<std::wstring> batch;
                for (auto& it : groups[i].second) {
                    batch.push_back(it.Name + L"=" + it.Path);
                    if (!it.Argument.empty()) batch.push_back(L"A-" + it.Name + L"=" + it.Argument);
                    // An icon is kept in the bin only when its file exists.
                    if (!it.Icon.empty() && rt::FileExists(it.Icon)) batch.push_back(L"I-" + it.Name + L"=" + it.Icon);
                }
                // The bin entry is titled "<label>|<list>".
                store_.RecycleItemLines(labels[i] + L"|" + groups[i].first, batch);
            }
        },
        [this, recycle, lists = [&] {
            std::vector<std::wstring> l;
            for (auto& g : groups) l.push_back(g.first);
            return l;
        }()] {
            for (const std::wstring& list : lists)
                Log(kLogDeleteItem, list + (recycle ? L" - 启动项目删除放入了回收站." : L" - 启动项目删除没有放入回收站."));
        });
}

bool Editor::DeleteList(unsigned kind, const std::wstring& list, ConfigStore* config) {
    Begin();
    std::wstring section = CategorySection(kind);
    // Unlike the item operations, no check is made that the list still exists.
    if (section.empty() || list.empty()) return false;
    const rt::IniStore& ini = store_.FListsIni();
    // The items are read before the change so they can go to the bin after the section is erased.
    std::vector<std::wstring> lines = ini.ReadSectionValues(list);
    bool recycle = Recycling();
    if (!Commit(
            [&](rt::IniStore& ini) {
                for (std::wstring_view p : {L"", L"I-", L"N-"}) ini.DeleteKey(section, std::wstring(p) + list);
                ini.EraseSection(list);
                // The bin title uses the category's label and the list name.
                if (recycle) store_.RecycleItemLines(CategoryLabel(kind) + L"|" + list, lines);
            },
            [this, recycle, list] {
                Log(kLogDeleteList, list + (recycle ? L" - 列表清空放入了回收站." : L" - 列表清空没有放入回收站."));
            }))
        return false;
    // A failed write of Config.ini is said by its owner; the list is gone all
    // the same, and a shown list that names no list opens nothing.
    if (config) config->RemoveShownList(list);
    return true;
}

// Returns the lists that were removed; an unknown kind or a failed write gives an empty vector.
std::vector<std::wstring> Editor::ClearCategory(unsigned kind) {
    Begin();
    std::wstring section = CategorySection(kind);
    if (section.empty()) return {};
    const rt::IniStore& ini = store_.FListsIni();
    std::vector<std::wstring> lists = store_.Lists(kind);
    std::vector<std::vector<std::wstring>> lines;
    // lines[i] belongs to lists[i]; the bin entries depend on this pairing.
    for (auto& l : lists) lines.push_back(ini.ReadSectionValues(l));
    bool recycle = Recycling();
    std::wstring label = CategoryLabel(kind);
    if (!Commit(
            [&](rt::IniStore& ini) {
                for (auto& l : lists) ini.EraseSection(l);
                ini.EraseSection(section);
                if (recycle)
                    for (size_t i = 0; i < lists.size(); ++i) store_.RecycleItemLines(label + L"|" + lists[i], lines[i]);
            },
            [this, recycle, label, lists] {
                for (const std::wstring& l : lists)
                    Log(kLogClearCategory,
                        label + l + L", " + (recycle ? L" - 清空列表同时存入回收站." : L" - 清空列表没有存入回收站."));
            }))
        return {};
    return lists;
}

// --- cut and paste ---------------------------------------------------------------

Editor::Editor(ItemStore& store, StoreWarnings* warnings) : store_(store), warnings_(warnings) {
    // Items a run cut and could not return (it ended without its exit).
    buffer_ = ReadCutRecord();
}

bool Editor::Cut(const std::vector<Row>& rows) {
    Begin();
    // A new cut is allowed only when nothing is held, or when what is held came from a list of no
    // category.
    if (rows.empty() || !CutOffered() || RefuseGone(rows)) return false;
    unsigned kind = store_.ListCategory(rows[0].list);
    // Every row must be in the same category as the first row.
    for (const Row& r : rows)
        if (store_.ListCategory(r.list) != kind) return Refuse(kCutMixedKinds);
    CutBuffer cut{rows, kind};
    // The items leave their lists and enter the record in one write. Items
    // held before (from a list of no category, which no paste takes) go back
    // into their lists in it too, so the cut stays usable.
    if (!Commit([&](rt::IniStore& ini) {
            // Items held before are written back first; WriteCutRecord then replaces the old
            // record with the new cut.
            WriteBack(ini, HeldItems());
            for (const Row& r : rows)
                for (std::wstring_view p : {L"", L"I-", L"A-"}) ini.DeleteKey(r.list, std::wstring(p) + r.item.Name);
            WriteCutRecord(ini, cut);
        }))
        return false;
    // The buffer changes only after a successful write, so a failed cut leaves the earlier buffer
    // as it was.
    buffer_ = std::move(cut);
    return true;
}

bool Editor::CutOffered() const { return buffer_.Empty() || buffer_.sourceKind == kNoCategory; }

// An argument is written only when not empty, and an icon only when its file exists.
void Editor::WriteItem(rt::IniStore& ini, const std::wstring& list, const TCutData& it) {
    ini.WriteString(list, it.Name, it.Path);
    if (!it.Argument.empty()) ini.WriteString(list, L"A-" + it.Name, it.Argument);
    if (!it.Icon.empty() && rt::FileExists(it.Icon)) ini.WriteString(list, L"I-" + it.Name, it.Icon);
}

void Editor::WriteBack(rt::IniStore& ini, const CutBuffer& held) {
    for (const Row& r : held.entries) {
        const TCutData& it = r.item;
        // A list deleted meanwhile, or a name taken meanwhile: the item goes
        // to the bin instead (into the list's section when there is no bin).
        const CategoryKind kind = store_.ListCategory(r.list);
        // A list of no category still counts as present when its section exists.
        const bool listThere = kind != kNoCategory || ini.SectionExists(r.list);
        // With a bin, an item whose list is gone or whose name is taken is binned under the list's
        // category label, or the cut's category when the list has none.
        if (bin_ && (!listThere || HasName(store_.Items(r.list), it.Name))) {
            bin_->AddToRecycleBin(it, CategoryLabel(kind != kNoCategory ? kind : held.sourceKind) + L"|" + r.list);
            continue;
        }
        // Without a bin, an item whose name is taken is left out.
        if (!HasName(store_.Items(r.list), it.Name)) WriteItem(ini, r.list, it);
    }
}

CutBuffer Editor::ReadCutRecord() const {
    // L<n> = list, N<n> = name, P<n> = value, A<n> = argument, I<n> = icon
    // file, and Kind = the category the items were cut from. Keys of any
    // other form are not ours; an entry without a list or with a name no
    // list may hold is no item.
    const rt::IniStore& ini = store_.FListsIni();
    // The position of the key's first letter in this string gives the field's slot: L 0, N 1, P 2,
    // A 3, I 4.
    static constexpr wchar_t kFields[] = L"LNPAI";
    // The map orders entries by number, so entry 10 comes after entry 2 whatever order the keys
    // have in the file.
    std::map<unsigned long, std::array<std::wstring, 5>> fields;
    for (const std::wstring& key : ini.ReadSection(kCutSection)) {
        // wcschr also finds the string's terminating null, which is why the next line rejects
        // *field == 0.
        const wchar_t* field = key.empty() ? nullptr : std::wcschr(kFields, key[0]);
        // A length of 2 to 7 leaves 1 to 6 digits, a number that stoul reads without overflow.
        // "N12" fills slot 1 of entry 12.
        if (!field || *field == 0 || key.size() < 2 || key.size() > 7) continue;
        if (!std::all_of(key.begin() + 1, key.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) continue;
        fields[std::stoul(key.substr(1))][field - kFields] = ini.ReadString(kCutSection, key, L"");
    }
    CutBuffer b;
    for (auto& [index, f] : fields) {
        if (f[0].empty() || !CheckItemNameRules(f[1]).empty()) continue;
        b.entries.push_back(Row{f[0], TCutData{f[1], f[2], f[3], f[4]}});
    }
    if (b.entries.empty()) return b;
    const std::wstring kind = ini.ReadString(kCutSection, L"Kind", L"");
    // A Kind of a single digit 0 to 3 is used as it stands; otherwise the category of the first
    // entry's list is used.
    b.sourceKind = kind.size() == 1 && kind[0] >= L'0' && kind[0] <= L'3' ? unsigned(kind[0] - L'0')
                                                                          : store_.ListCategory(b.entries[0].list);
    return b;
}

void Editor::WriteCutRecord(rt::IniStore& ini, const CutBuffer& cut) {
    // Erasing first keeps a shorter cut from leaving old numbered keys behind; an empty cut only
    // removes the record.
    ini.EraseSection(kCutSection);
    if (cut.Empty()) return;
    ini.WriteString(kCutSection, L"Kind", std::to_wstring(cut.sourceKind));
    for (size_t i = 0; i < cut.entries.size(); ++i) {
        // Entries are numbered from 1, in the form ReadCutRecord reads back.
        const std::wstring n = std::to_wstring(i + 1);
        const Row& r = cut.entries[i];
        ini.WriteString(kCutSection, L"L" + n, r.list);
        ini.WriteString(kCutSection, L"N" + n, r.item.Name);
        ini.WriteString(kCutSection, L"P" + n, r.item.Path);
        if (!r.item.Argument.empty()) ini.WriteString(kCutSection, L"A" + n, r.item.Argument);
        // The icon is recorded even when its file is missing; WriteItem checks the file when the
        // item is written back.
        if (!r.item.Icon.empty()) ini.WriteString(kCutSection, L"I" + n, r.item.Icon);
    }
}

CutBuffer Editor::HeldItems() const {
    // The file's record is the one that outlives the program; the buffer
    // serves when the record was taken out of the file by hand.
    CutBuffer record = ReadCutRecord();
    return record.Empty() ? buffer_ : record;
}

bool Editor::Paste(const std::wstring& list) {
    Begin();
    // With nothing held, Paste returns false with no warning.
    if (buffer_.Empty()) return false;
    if (list.empty()) return Refuse(kPasteNoList);
    unsigned kind = store_.ListCategory(list);
    // Items of a list with no category: nothing happens (no warning names
    // such a kind); the next cut puts them back.
    if (buffer_.sourceKind == kNoCategory) return false;
    // Items are pasted only into a list of the category they were cut from.
    if (kind != buffer_.sourceKind) return Refuse(PasteKindWarning(buffer_.sourceKind));
    // The pasted names must stay apart from the list's items and each other.
    std::vector<std::wstring> names = store_.Items(list);
    // names grows with each pasted name, so two held items of the same name are refused as well.
    for (const Row& r : buffer_.entries) {
        std::wstring w = CheckItemNameRules(r.item.Name, names);
        if (!w.empty()) return Refuse(w + L" (" + r.item.Name + L")");
        names.push_back(r.item.Name);
    }
    if (!Commit([&](rt::IniStore& ini) {
            for (const Row& r : buffer_.entries) WriteItem(ini, list, r.item);
            // The items enter the list and the record leaves the file in one write.
            ini.EraseSection(kCutSection);
        }))
        return false;
    buffer_ = CutBuffer{};
    return true;
}

void Editor::ReleaseCutBuffer() {
    // Nothing is done when neither the buffer nor the file holds a cut.
    if (buffer_.Empty() && !store_.FListsIni().SectionExists(kCutSection)) return;
    // One write returns the items and ends the record; a failed one keeps
    // both, and the next start tries again.
    if (Commit([&](rt::IniStore& ini) {
            // HeldItems prefers the record in the file over buffer_.
            WriteBack(ini, HeldItems());
            ini.EraseSection(kCutSection);
        }))
        buffer_ = CutBuffer{};
}

}  // namespace vr::editing
