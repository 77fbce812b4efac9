/*
 * Keeps the launcher's category lists and launch items in an INI store, with helpers that map
 * category kinds to labels and sections and tell companion keys ("I-", "N-", "A-") apart. Every
 * change reaches Run through Commit, Batch or WriteAll. While one runs, depth_ makes nested calls
 * join it, and path_ is given Save as its write step. The after-callbacks queued by changes, which
 * add view rows and log rows, run only once the write succeeded. Save holds the file while
 * writing, so KeepMailbox can merge the file's [AddList] into memory just before the bytes are
 * produced; stamp_ tells whether that section must be read again. The three adds check their
 * input, then share AddItem, which replaces an item of the same name and bins its old self.
 */
#include "store/item_store.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <memory>

#include "runtime/held_file.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace vr {

namespace {

// Run-log category and joining text of an add's log row, used by AddItem's after-callback.
constexpr std::wstring_view kAddLog = L";列表内添加启动项目";
constexpr std::wstring_view kAddedText = L" 增加了 - ";

// An empty name is false without touching the file system; a missing icon or browser file is then
// simply not written.
bool Exists(const std::wstring& file) { return !file.empty() && rt::FileExists(file); }

}  // namespace

// Kinds outside 1 to 3 give empty text, which callers such as CategoryKindOfLabel and DeleteItem's
// origin label rely on.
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

// The label is compared exactly, with case, against each of the three labels in turn; any other
// text gives kNoCategory.
CategoryKind CategoryKindOfLabel(std::wstring_view label) {
    for (unsigned k = kApplication; k <= kDirectory; ++k)
        if (label == CategoryLabel(k)) return static_cast<CategoryKind>(k);
    return kNoCategory;
}

ItemKind ItemKindOf(const std::wstring& value) {
    if (rt::Contains(rt::AsciiUpper(value), L"HTTP://")) return ItemKind::Web;
    // An empty value never reaches the file system and falls through to Application.
    if (!value.empty() && rt::DirectoryExists(value)) return ItemKind::Directory;
    return ItemKind::Application;
}

bool IsListKey(std::wstring_view key) {
    // The test looks anywhere in the key, not only at its start: "I-Tools" and "N-Tools" drop out,
    // and so would any key with "I-" inside it.
    return !rt::Contains(key, L"I-") && !rt::Contains(key, L"N-");
}
bool IsItemKey(std::wstring_view key) {
    return !rt::Contains(key, L"I-") && !rt::Contains(key, L"A-");
}
bool IsRecycleKey(std::wstring_view key) {
    // Adds one exclusion to IsItemKey: keys containing "IL-", which does not itself contain "I-".
    return IsItemKey(key) && !rt::Contains(key, L"IL-");
}

std::wstring CutExtension(std::wstring_view name) {
    // Only the last dot counts: "setup.tar.gz" gives "setup.tar", "notes" stays whole, and
    // ".profile" gives an empty name, which the adds refuse.
    size_t dot = name.rfind(L'.');
    return std::wstring(dot == std::wstring_view::npos ? name : name.substr(0, dot));
}

// ---------------------------------------------------------------------------

namespace {
using Lines = std::vector<std::pair<std::wstring, std::wstring>>;

// The lines of one section of a file's bytes, in file order.
Lines SectionLines(const std::string& bytes, std::wstring_view section) {
    Lines out;
    rt::TextEncoding encoding;
    // Whatever encoding the bytes are in is decoded to one wide text before splitting.
    std::wstring text = rt::DecodeText(bytes, encoding);
    bool inside = false;
    size_t pos = 0;
    while (pos <= text.size()) {
        // Lines split on either CR or LF, so a CRLF ending yields an empty piece between them,
        // which the empty test below skips.
        size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = rt::Trim(std::wstring_view(text).substr(pos, end - pos));
        // After the last piece pos becomes size + 1 and the loop stops; an empty text makes a
        // single empty pass.
        pos = end + 1;
        if (line.empty() || line.front() == L';') continue;
        if (line.front() == L'[') {
            size_t close = line.find(L']');
            // A header without "]" takes the rest of the line as its name.
            std::wstring name = rt::Trim(std::wstring_view(line).substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
            // Each header switches the state, so a later header of another section ends the
            // collecting and a repeated section is collected again.
            inside = rt::SameText(name, section);
            continue;
        }
        if (!inside) continue;
        size_t eq = line.find(L'=');
        // Lines without "=" are skipped; the value keeps any further "=" characters.
        if (eq == std::wstring::npos) continue;
        // Repeated keys stay as separate entries, in file order.
        out.emplace_back(rt::Trim(std::wstring_view(line).substr(0, eq)),
                         rt::Trim(std::wstring_view(line).substr(eq + 1)));
    }
    return out;
}

// Removes one line equal to the given one; false when there is none.
bool RemoveOne(Lines& lines, const Lines::value_type& line) {
    // Only the first equal pair goes, so duplicates match one for one: a line twice in one list
    // and once in the other leaves one copy.
    auto it = std::find(lines.begin(), lines.end(), line);
    if (it == lines.end()) return false;
    lines.erase(it);
    return true;
}
}  // namespace

FileSection ReadFileSection(const std::wstring& fileName, std::wstring_view section) {
    FileSection out;
    std::string bytes;
    // An unreadable file gives ok false; a readable file without the section gives ok true and no
    // lines.
    if (!rt::ReadFileBytes(fileName, bytes)) return out;
    out.ok = true;
    out.lines = SectionLines(bytes, section);
    return out;
}

void RemoveStaleWriteFiles(const std::wstring& fileName) {
    // WriteFileAtomic names its temporary "<file>.~<process id>-<n>.tmp".
    for (const std::wstring& tmp : rt::LeftOverBeside(fileName, L".tmp")) DeleteFileW(tmp.c_str());
}

// ---------------------------------------------------------------------------

namespace {
// A write the program was ended in left the old file's bytes beside it:
// they are put back before the store reads the file.
std::wstring Restored(std::wstring fileName) {
    // Runs inside the member initializer so that ini_ loads the restored content, not the
    // interrupted one.
    rt::RestoreInterruptedRewrite(fileName);
    return fileName;
}

rt::IniFileTexts StoreTexts() {
    return {&ItemStore::WriteFailedText, &ItemStore::UnreadableText,
            [](const std::wstring& copy, rt::IniStore::CopyReason why) {
                // The copy notice's wording is picked by why the copy was kept: dropped comment
                // lines or unrecognized content.
                return why == rt::IniStore::CopyReason::Comments ? ItemStore::CommentsKeptText(copy)
                                                                 : ItemStore::KeptCopyText(copy);
            }};
}
}  // namespace

// ini_ is declared before path_, so it is built first and path_ can take it.
ItemStore::ItemStore(std::wstring fileName) : ini_(Restored(std::move(fileName))), path_(ini_, StoreTexts()) {
    path_.warn = [this](const std::wstring& text) { Refuse(text); };
    path_.write = [this](rt::IniStore&) { return Save(); };
    // Forces a write when memory is unchanged: after WriteAll, or when mailbox requests were taken
    // in and must leave the file's [AddList].
    path_.mustWrite = [this] { return forceWrite_ || !mailboxTaken_.empty(); };
    path_.reloaded = [this] {
        // Without the reset, KeepMailbox could treat the reloaded file as the one last written and
        // keep memory's stale section.
        stamp_.reset();  // the next write reads the section from the file
        if (OnReloaded) OnReloaded();
    };
    // Uses the restored file name, so leftovers of that same file go.
    RemoveStaleWriteFiles(ini_.FileName());
}

std::wstring ItemStore::DefaultFileName() { return rt::ProgramFolder() + L"Config\\Lists.ini"; }

void ItemStore::KeepMailbox(const rt::HeldFile& file) {
    Lines lines;
    // Starts from memory's own [AddList] lines.
    ini_.ForEachKey(kMailboxSection, [&](const std::wstring& k, const std::wstring& v) { lines.emplace_back(k, v); });
    if (file.MadeMeanwhile()) {
        // Another program made the file while the store found none: what
        // its [AddList] holds beyond the section about to be written is news.
        Lines known = lines;
        // Example: memory holds a=1, the file holds a=1 and b=2; a=1 is struck from the copy, b=2
        // is not found there and is appended, giving a=1, b=2.
        size_t before = lines.size();
        for (auto& line : SectionLines(file.Bytes(), kMailboxSection))
            if (!RemoveOne(known, line)) lines.push_back(line);
        // The section is rewritten only when the file added something.
        if (lines.size() != before) ini_.SetSectionLines(kMailboxSection, lines);
        return;
    }
    // Memory holds the file's section only while the file is the one the
    // store last wrote.
    bool changed = file.Status() == rt::ReadStatus::Ok && !(stamp_ && file.Stamp() == *stamp_);
    if (!changed && mailboxTaken_.empty()) return;
    // The file's lines replace memory's, so requests appended by outside writers since the last
    // write come in.
    if (changed) lines = SectionLines(file.Bytes(), kMailboxSection);
    // Each taken request strikes one matching line; a request no longer present is ignored.
    for (auto& taken : mailboxTaken_) RemoveOne(lines, taken);
    ini_.SetSectionLines(kMailboxSection, lines);
}

bool ItemStore::Save() {
    rt::FileStamp written;
    // The file is held from the read of its [AddList] until the new content
    // is written into it: an outside writer's request is either in the
    // section written or refused to it (its profile call fails), so a
    // request is never lost.
    rt::IniStore::FileWriter held = [&](const std::wstring& path, const std::function<std::string()>& bytes) {
        return rt::RewriteHeldFile(
            path,
            [&](const rt::HeldFile& file, std::string& out) {
                // KeepMailbox runs before bytes() so the produced content already holds the merged
                // [AddList].
                KeepMailbox(file);
                out = bytes();
                return true;
            },
            &written);
    };
    // A missing folder is made before writing, and the write goes through the held writer above.
    bool ok = rt::IniChangePath::WriteMakingFolder(ini_, held);
    // The stamp is the written file's own: a request appended after the
    // write makes the file differ from it.
    if (ok) stamp_ = written;
    return ok;
}

void ItemStore::SayIfUnreadable() { path_.SayIfUnreadable(); }

StoreResult ItemStore::Run(const Change& change, bool batch) {
    // depth_ set to 1 makes Commit, Batch and WriteAll called from inside the change join it
    // instead of starting a write.
    depth_ = 1;
    changed_ = false;
    batching_ = batch;
    // Clears the per-run flags and taken requests; the queues are cleared separately because on
    // success they are handed out first.
    auto reset = [this] {
        depth_ = 0;
        batching_ = false;
        forceWrite_ = false;
        mailboxTaken_.clear();
    };
    rt::ChangeOutcome outcome;
    try {
        outcome = path_.Run(change);
    } catch (...) {
        // On an exception every queue is dropped before rethrowing, so the next Run starts empty.
        reset();
        after_.clear();
        heldWarnings_.clear();
        throw;
    }
    reset();
    std::vector<std::function<void()>> after;
    // The queues are swapped out before use, and depth_ is already 0, so a callback that starts a
    // change runs its own Run on empty queues.
    after.swap(after_);
    std::vector<std::wstring> held;
    held.swap(heldWarnings_);
    // Held warnings are shown even when the write failed; none show when no warnings sink is set.
    for (auto& w : held)
        if (warnings_) warnings_->ShowWarning(w);
    // The after-callbacks are dropped here, so no row or log row appears for a change not in the
    // file.
    if (outcome == rt::ChangeOutcome::Unreadable || outcome == rt::ChangeOutcome::WriteFailed)
        return StoreResult::WriteFailed;
    // The view shows what the file holds: the rows and log rows come now.
    for (auto& f : after) f();
    // Skipped needs a batch, an Unchanged outcome and no Commit inside it; a batch of only refused
    // adds ends here.
    if (batch && outcome == rt::ChangeOutcome::Unchanged && !changed_) return StoreResult::Skipped;
    return StoreResult::Done;
}

StoreResult ItemStore::WriteAll() {
    // Inside a running change only the flag is set; mustWrite reports it when that change ends.
    forceWrite_ = true;  // the running change writes at its end
    if (depth_ > 0) return StoreResult::Done;
    // Outside a change an empty change runs, and forceWrite_ makes mustWrite report true.
    return Run([](rt::IniStore&) {}, false);
}

StoreResult ItemStore::Commit(const Change& change, std::function<void()> after) {
    // Done here only means joined: the outer Run's result decides whether it reached the file, and
    // after waits in after_ until then.
    if (depth_ > 0) {  // part of a running change: its write comes at the end
        change(ini_);
        // Marks the run as changed so an enclosing batch does not report Skipped.
        changed_ = true;
        if (after) after_.push_back(std::move(after));
        return StoreResult::Done;
    }
    // Run finishes before Commit returns, so the lambda may hold change and after by reference;
    // after is moved into after_ when the change runs.
    return Run(
        [&](rt::IniStore& ini) {
            change(ini);
            changed_ = true;
            if (after) after_.push_back(std::move(after));
        },
        false);
}

StoreResult ItemStore::Batch(const Change& changes) {
    if (depth_ > 0) {
        // A nested batch runs its changes directly and does not set changed_; only commits inside
        // it count as changes.
        changes(ini_);
        return StoreResult::Done;
    }
    return Run(changes, true);
}

void ItemStore::TakeMailbox(const std::vector<std::pair<std::wstring, std::wstring>>& lines) {
    // Duplicates are kept, so each strikes one line in KeepMailbox; Run's reset clears the list at
    // the end.
    mailboxTaken_.insert(mailboxTaken_.end(), lines.begin(), lines.end());
}

std::wstring ItemStore::WriteFailedText(const std::wstring& fileName) {
    return L"启动项目配置文件无法写入: " + fileName;
}

std::wstring ItemStore::UnreadableText(const std::wstring& fileName) {
    return L"启动项目配置文件无法读取,可能正被其他程序使用: " + fileName +
           L"\r\n在能够读取之前,对启动项目的修改都不会保存.";
}

std::wstring ItemStore::KeptCopyText(const std::wstring& copy) {
    return L"启动项目配置文件中有无法识别的内容,写入前已将原文件备份为: " + copy;
}

std::wstring ItemStore::CommentsKeptText(const std::wstring& copy) {
    return L"启动项目配置文件中的部分注释行将不再保留,写入前已将原文件备份为: " + copy;
}

std::wstring ItemStore::CheckItemName(std::wstring_view name) const {
    // An add of a name the list holds replaces that item in place: no clash.
    return CheckItemNameRules(name);
}

std::wstring ItemStore::CheckListName(std::wstring_view name) const {
    std::vector<std::wstring> all;
    // Lists of all three categories are gathered, since every list name is a section of the same
    // file.
    for (unsigned k = kApplication; k <= kDirectory; ++k)
        for (auto& l : Lists(k)) all.push_back(l);
    return CheckListNameRules(name, all);
}

void ItemStore::Refuse(const std::wstring& warning) {
    if (batching_) {
        // Inside a batch each text is kept once, in the order first refused, for Run to show after
        // the write.
        if (std::find(heldWarnings_.begin(), heldWarnings_.end(), warning) == heldWarnings_.end())
            heldWarnings_.push_back(warning);
        return;
    }
    if (warnings_) warnings_->ShowWarning(warning);
}

void ItemStore::Log(std::wstring_view category, const std::wstring& text) {
    // Nothing is logged without a log or with its setting off.
    if (log_ && log_->LogEnabled()) log_->WriteRunLog(category, text);
}

std::wstring ItemStore::DefaultBrowser() const {
    // Empty when no source was set.
    return defaultBrowser_ ? defaultBrowser_() : std::wstring();
}

// --- readers ---------------------------------------------------------------

std::vector<std::wstring> ItemStore::Lists(unsigned kind) const {
    std::vector<std::wstring> r;
    std::wstring section = CategorySection(kind);
    // An unknown kind has no section, so nothing is read.
    if (section.empty()) return r;
    for (auto& k : ini_.ReadSection(section))
        if (IsListKey(k)) r.push_back(k);
    return r;
}

std::wstring ItemStore::ListIcon(unsigned kind, std::wstring_view list) const {
    // A missing icon key reads as empty text.
    return ini_.ReadString(CategorySection(kind), L"I-" + std::wstring(list), L"");
}

std::wstring ItemStore::ListNote(unsigned kind, std::wstring_view list) const {
    return ini_.ReadString(CategorySection(kind), L"N-" + std::wstring(list), L"");
}

CategoryKind ItemStore::ListCategory(std::wstring_view list) const {
    // Categories are searched in kind order; the first match wins.
    for (unsigned k = kApplication; k <= kDirectory; ++k)
        for (auto& l : Lists(k))
            if (rt::SameText(l, list)) return static_cast<CategoryKind>(k);
    return kNoCategory;
}

std::vector<std::wstring> ItemStore::Items(std::wstring_view list) const {
    std::vector<std::wstring> r;
    // An empty list name returns no items without reading.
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
    // Name is the name as passed, not the stored spelling; AddItem corrects it for the bin.
    return TCutData{std::wstring(name), ItemValue(list, name), ItemArgument(list, name),
                    ItemIcon(list, name)};
}

// --- changes ---------------------------------------------------------------

StoreResult ItemStore::AddList(unsigned kind, std::wstring_view list, std::wstring_view note,
                               const std::wstring& iconFile) {
    std::wstring section = CategorySection(kind);
    // An unknown kind is skipped without a warning.
    if (section.empty()) return StoreResult::Skipped;
    // The first warning wins: the name rules, then the note's value rules.
    std::wstring w = CheckListName(list);
    if (w.empty()) w = CheckValue(note);
    // The comma shows the warning, then returns Refused.
    if (!w.empty()) return Refuse(w), StoreResult::Refused;
    std::wstring name(list);
    return Commit([&](rt::IniStore&) {
        // A list's key holds its own name as value; note and icon keys follow only when there is a
        // note and the icon file exists.
        ini_.WriteString(section, name, name);
        if (!note.empty()) ini_.WriteString(section, L"N-" + name, note);
        if (Exists(iconFile)) ini_.WriteString(section, L"I-" + name, iconFile);
    });
}

// The common part of the three adds: the keys written (an item of the same
// name replaced, its old self recycled), then, once written, the row and the
// log row.
template <class Add>
AddResult ItemStore::AddItem(unsigned kind, std::wstring_view list, const std::wstring& item, const TCutData& written,
                             const TCutData& shown, int image, ItemRows* rows, bool log, Add&& write) {
    std::wstring listName(list);
    // Filled by the change and by the row's add, read after the write.
    struct State {
        bool replaced = false;
        int count = 0;
    };
    // Shared because the after-callback may run after AddItem has returned when it joins a batch;
    // the counts outlive the stack frame this way.
    auto state = std::make_shared<State>();
    StoreResult r = Commit(
        [&](rt::IniStore&) {
            // An existing key, ignoring case, means the add replaces that item.
            if (ini_.ValueExists(listName, item)) {
                state->replaced = true;
                TCutData old = Item(listName, item);
                ini_.ForEachKey(listName, [&](const std::wstring& k, const std::wstring&) {
                    // Example: stored "Notepad", added "notepad": the binned copy keeps "Notepad".
                    if (rt::SameText(k, item)) old.Name = k;  // the stored spelling
                });
                // The old item goes whole; nothing of it stays with the new one.
                if (!(old.Path == written.Path && old.Argument == written.Argument && old.Icon == written.Icon) &&
                    bin_ && bin_->RecycleBinEnabled()) {
                    CategoryKind own = ListCategory(listName);
                    // The origin names the list's own category when found, otherwise the kind
                    // being added.
                    bin_->AddToRecycleBin(old, CategoryLabel(own ? own : kind) + L"|" + listName);
                }
                // The companions go so a new item without argument or icon does not inherit the
                // old ones; write() overwrites the main key.
                ini_.DeleteKey(listName, L"A-" + item);
                ini_.DeleteKey(listName, L"I-" + item);
            }
            write();
        },
        [this, rows, state, listName, item, shown, image, log, kind] {
            if (rows) {
                // One row per item: the replaced item's row goes.
                int old = state->replaced ? rows->RowOf(item) : -1;
                if (old >= 0) rows->RemoveRow(old);
                state->count = rows->AddRow(shown, image);
            }
            if (log)
                Log(kAddLog, CategoryLabel(kind) + L" " + listName + std::wstring(kAddedText) + shown.Path);
        });
    // In a batch Commit returns Done before after has run, so count is still 0, matching
    // AddResult's rule.
    return AddResult{r, r == StoreResult::Done ? state->count : 0};
}

AddResult ItemStore::AddAppItem(std::wstring_view list, const std::wstring& path, std::wstring_view argument,
                                const std::wstring& iconFile, ItemRows* rows, std::wstring_view name) {
    // A missing application file ends as Skipped with no warning.
    if (!Exists(path)) return {};  // refused silently
    // Example: "C:\Tools\app.exe" with no name gives the item "app".
    std::wstring full = name.empty() ? rt::ExtractFileName(path) : std::wstring(name);
    std::wstring item = CutExtension(full);
    bool icon = Exists(iconFile);

    std::wstring w;
    // A name that is only an extension, such as ".exe", becomes empty after the cut and is
    // refused.
    if (list.empty()) w = L"请选择添加到的列表.";
    else if (item.empty() && !full.empty()) w = L"名称去掉扩展名后为空.";
    else w = CheckItemName(item);
    // Values are checked as path, argument, icon; a missing icon is checked as empty text, and the
    // first warning stops the rest.
    for (std::wstring_view v : {std::wstring_view(path), argument,
                                icon ? std::wstring_view(iconFile) : std::wstring_view()}) {
        if (w.empty()) w = CheckValue(v);
    }
    if (!w.empty()) return Refuse(w), AddResult{StoreResult::Refused};

    std::wstring l(list);
    // The file gets the icon only when it exists; the row shows iconFile as given.
    TCutData written{item, path, std::wstring(argument), icon ? iconFile : L""};
    TCutData shown{item, path, std::wstring(argument), iconFile};
    // The image comes from the icon when it exists, else from the program; 0 without rows.
    int image = rows ? rows->SysIconIndex(icon ? iconFile : path) : 0;
    return AddItem(kApplication, list, item, written, shown, image, rows, true, [&] {
        ini_.WriteString(l, item, path);
        if (!argument.empty()) ini_.WriteString(l, L"A-" + item, argument);
        if (icon) ini_.WriteString(l, L"I-" + item, iconFile);
    });
}

AddResult ItemStore::AddWebItem(std::wstring_view list, std::wstring_view name, std::wstring_view address,
                                const std::wstring& iconFile, ItemRows* rows, const std::wstring& browser) {
    // Example: "site.url" gives the item "site".
    std::wstring item = CutExtension(name);
    bool icon = Exists(iconFile), hasBrowser = Exists(browser);

    std::wstring w;
    if (list.empty()) w = L"请选择添加到的列表.";
    else if (item.empty() && !name.empty()) w = L"名称去掉扩展名后为空.";
    else w = CheckItemName(item);
    // The address length is checked before the value rules.
    if (w.empty()) w = CheckWebAddressLength(address);
    for (std::wstring_view v : {address, hasBrowser ? std::wstring_view(browser) : std::wstring_view(),
                                icon ? std::wstring_view(iconFile) : std::wstring_view()}) {
        if (w.empty()) w = CheckValue(v);
    }
    if (!w.empty()) return Refuse(w), AddResult{StoreResult::Refused};

    std::wstring l(list);
    // A list not shown gets no row and no log row.
    std::wstring shownBrowser = rows ? (hasBrowser ? browser : DefaultBrowser()) : std::wstring();
    TCutData written{item, std::wstring(address), hasBrowser ? browser : L"", icon ? iconFile : L""};
    TCutData shown{item, std::wstring(address), shownBrowser, iconFile};
    int image = rows ? rows->SysIconIndex(icon ? iconFile : shownBrowser) : 0;
    // A web add logs only when it has rows.
    return AddItem(kWeb, list, item, written, shown, image, rows, rows != nullptr, [&] {
        ini_.WriteString(l, item, address);  // the address itself is not tested
        if (hasBrowser) ini_.WriteString(l, L"A-" + item, browser);
        if (icon) ini_.WriteString(l, L"I-" + item, iconFile);
    });
}

AddResult ItemStore::AddDirItem(std::wstring_view list, std::wstring_view name, std::wstring_view folder,
                                const std::wstring& iconFile, ItemRows* rows) {
    bool icon = Exists(iconFile);
    // Folder names are not cut, so dots stay.
    std::wstring w = list.empty() ? L"请选择添加到的列表." : CheckItemName(name);
    for (std::wstring_view v : {folder, icon ? std::wstring_view(iconFile) : std::wstring_view()}) {
        if (w.empty()) w = CheckValue(v);
    }
    if (!w.empty()) return Refuse(w), AddResult{StoreResult::Refused};

    std::wstring l(list), item(name);  // folder names keep their dots
    TCutData written{item, std::wstring(folder), L"", icon ? iconFile : L""};
    TCutData shown{item, std::wstring(folder), L"", iconFile};
    // Without an existing icon the folder's own icon is used.
    int image = rows ? rows->SysIconIndex(icon ? iconFile : std::wstring(folder)) : 0;
    return AddItem(kDirectory, list, item, written, shown, image, rows, true, [&] {
        ini_.WriteString(l, item, folder);  // the folder is not tested
        if (icon) ini_.WriteString(l, L"I-" + item, iconFile);
    });
}

StoreResult ItemStore::DeleteItem(std::wstring_view list, const TCutData& item, std::wstring_view categoryLabel,
                                  ItemRows* rows, int rowIndex) {
    // A row whose item its list no longer holds (a list renamed since the
    // row was shown): nothing to remove, so nothing to bin or log.
    if (list.empty() || item.Name.empty() || !ini_.ValueExists(list, item.Name)) return StoreResult::Skipped;
    std::wstring listName(list);
    // The label is taken before the change: the list may lose its last item.
    std::wstring label = categoryLabel.empty() ? CategoryLabel(ListCategory(list))
                                               : std::wstring(categoryLabel);
    // The bin setting and the log text are fixed before the change runs.
    bool recycle = bin_ && bin_->RecycleBinEnabled();
    std::wstring text = listName + (recycle ? L" - 启动项目删除放入了回收站." : L" - 启动项目删除没有放入回收站.");
    return Commit(
        [&](rt::IniStore&) {
            ini_.DeleteKey(list, item.Name);
            ini_.DeleteKey(list, L"I-" + item.Name);
            ini_.DeleteKey(list, L"A-" + item.Name);
            // The bin's entry goes in the same write.
            if (recycle) bin_->AddToRecycleBin(item, label + L"|" + listName);
        },
        [this, rows, rowIndex, text] {
            // The row goes only after a successful write, and only for a valid index.
            if (rows && rowIndex >= 0) rows->RemoveRow(rowIndex);
            Log(L";删除启动项目", text);
        });
}

void ItemStore::RecycleItemLines(std::wstring_view origin, const std::vector<std::wstring>& lines) {
    // Nothing happens without lines or without a bin; whether the bin is on is not checked here.
    if (lines.empty() || !bin_) return;
    // The lines are wrapped in a section "A" so a temporary store parses them like the file's own.
    std::wstring text = L"[A]\r\n";
    for (auto& l : lines) {
        text += l;
        text += L"\r\n";
    }
    rt::IniStore temp;
    temp.SetText(text);
    for (auto& key : temp.ReadSection(L"A")) {
        // Companion keys are skipped; each item's argument and icon are read from the same lines,
        // e.g. "Tool=C:\t.exe" and "A-Tool=-x" give {Tool, C:\t.exe, -x, ""}.
        if (!IsItemKey(key)) continue;
        bin_->AddToRecycleBin(TCutData{key, temp.ReadString(L"A", key, L""),
                                       temp.ReadString(L"A", L"A-" + key, L""),
                                       temp.ReadString(L"A", L"I-" + key, L"")},
                              origin);
    }
}

// ---------------------------------------------------------------------------

bool DeleteToRecycleBin(const std::wstring& path) {
    // A folder or an empty path returns false before any shell call.
    if (!Exists(path)) return false;  // folders do not count
    // The shell is handed a full path; a path that cannot be made full returns false.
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
    // ALLOWUNDO sends the file to the Recycle Bin; the other flags skip the prompt and the
    // progress window.
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT;
    // Only a zero return from the shell counts as success.
    return SHFileOperationW(&op) == 0;
}

}  // namespace vr
