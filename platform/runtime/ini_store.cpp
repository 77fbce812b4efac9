#include "runtime/ini_store.h"

#include <windows.h>

#include <algorithm>
#include <unordered_map>

#include "runtime/held_file.h"
#include "runtime/text.h"

namespace rt {

namespace {

// Decodes only when every byte is text of the code page.
bool DecodeStrict(std::string_view b, unsigned codePage, std::wstring& out) {
    out.clear();
    if (b.empty()) return true;
    int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, b.data(), static_cast<int>(b.size()), nullptr, 0);
    if (n <= 0) return false;
    out.assign(static_cast<size_t>(n), L'\0');
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, b.data(), static_cast<int>(b.size()), out.data(), n) == n;
}

bool IsAscii(std::string_view b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::wstring DecodeUtf16(std::string_view b, bool le) {
    std::wstring w(b.size() / 2, L'\0');
    for (size_t i = 0; i < w.size(); ++i) {
        unsigned lo = static_cast<unsigned char>(b[2 * i + (le ? 0 : 1)]);
        unsigned hi = static_cast<unsigned char>(b[2 * i + (le ? 1 : 0)]);
        w[i] = static_cast<wchar_t>(lo | (hi << 8));
    }
    return w;
}

// Bytes valid as UTF-8 may still be GBK: pairs of lead bytes C2..DF and
// trail bytes 80..BF ("系统目录") read as UTF-8 characters below U+0800.
// Chinese saved as UTF-8 has none of those, so a text that holds them is
// taken as UTF-8 only when it is no valid text of the ANSI code page.
bool LooksLikeUtf8(std::string_view b, const std::wstring& w) {
    bool twoByte = std::any_of(w.begin(), w.end(), [](wchar_t c) { return c >= 0x80 && c < 0x800; });
    if (!twoByte) return true;
    std::wstring ansi;
    return !DecodeStrict(b, CP_ACP, ansi);
}

}  // namespace

std::wstring DecodeText(std::string_view b, TextEncoding& enc) {
    bool clean;
    return DecodeText(b, enc, clean);
}

std::wstring DecodeText(std::string_view b, TextEncoding& enc, bool& clean) {
    std::wstring w;
    clean = true;
    auto at = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    if (b.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        enc = TextEncoding::Utf8Bom;
        if (!DecodeStrict(b.substr(3), CP_UTF8, w)) {
            clean = false;
            w = FromUtf8(b.substr(3));
        }
    } else if (b.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
        enc = at(0) == 0xFF ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
        clean = b.size() % 2 == 0;  // a cut file loses its last byte
        w = DecodeUtf16(b.substr(2), enc == TextEncoding::Utf16LE);
    } else if (!IsAscii(b) && DecodeStrict(b, CP_UTF8, w) && LooksLikeUtf8(b, w)) {
        // An editor's UTF-8 save without a mark: read as the ANSI code page
        // each lead byte would eat what follows it.
        enc = TextEncoding::Utf8;
    } else {
        enc = TextEncoding::Ansi;
        if (!DecodeStrict(b, CP_ACP, w)) {
            clean = false;
            w = FromAnsi(b);
        }
    }
    if (w.find(L'\0') != std::wstring::npos) clean = false;  // no text holds one
    return w;
}

std::string EncodeText(std::wstring_view t, TextEncoding enc) {
    switch (enc) {
    case TextEncoding::Utf8Bom:
        return "\xEF\xBB\xBF" + ToUtf8(t);
    case TextEncoding::Utf8:
        return ToUtf8(t);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        bool le = enc == TextEncoding::Utf16LE;
        std::string out;
        out.reserve(2 + t.size() * 2);
        out += le ? "\xFF\xFE" : "\xFE\xFF";
        for (wchar_t c : t) {
            char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
            out += le ? lo : hi;
            out += le ? hi : lo;
        }
        return out;
    }
    case TextEncoding::Ansi:
        break;
    }
    return ToAnsi(t);
}

namespace {
constexpr DWORD kReadRetryMs = 50;
// Each change on a store that could not be read tries again: shorter than at
// start, as the user waits for it.
constexpr DWORD kRecoverWaitMs = 200;

bool ReadOnce(const std::wstring& path, std::string& bytes, DWORD& error) {
    bytes.clear();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        return false;
    }
    LARGE_INTEGER size{};
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart < 0x40000000;
    error = ok ? 0 : ERROR_FILE_TOO_LARGE;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ok = bytes.empty() ||
             (ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
        if (!ok) error = GetLastError();
    }
    CloseHandle(h);
    if (!ok) bytes.clear();
    return ok;
}
}  // namespace

ReadStatus ReadFileStatus(const std::wstring& path, std::string& bytes, unsigned long waitMs) {
    for (DWORD waited = 0;; waited += kReadRetryMs) {
        DWORD error = 0;
        if (ReadOnce(path, bytes, error)) return ReadStatus::Ok;
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ReadStatus::Missing;
        // Another program holding the file (a scanner, a backup tool) lets
        // go of it soon, as a rule.
        bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
        if (!held || waited >= waitMs) return ReadStatus::Unreadable;
        Sleep(kReadRetryMs);
    }
}

bool ReadFileBytes(const std::wstring& path, std::string& bytes) {
    return ReadFileStatus(path, bytes) == ReadStatus::Ok;
}

namespace {
constexpr DWORD kReplaceWaitMs = 1000;
constexpr DWORD kReplaceRetryMs = 20;
}  // namespace

bool WriteAll(void* file, const void* data, std::size_t size) {
    auto p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD piece = size > 0x40000000u ? 0x40000000u : DWORD(size), written = 0;
        if (!WriteFile(file, p, piece, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        p += written;
        size -= written;
    }
    return true;
}

bool WriteFileAtomic(const std::wstring& path, std::string_view bytes) {
    // A read-only target stays as it is, as Windows itself refuses to replace
    // it (Wine would).
    DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    std::wstring tmp = WriteTempBeside(path, bytes);
    bool ok = !tmp.empty();
    // A target that another reader has open for a moment cannot be replaced
    // (Wine refuses whenever it is open; Windows when the reader does not
    // share deletion): the replace is tried again for a short while instead
    // of losing the change.
    for (DWORD waited = 0; ok; waited += kReplaceRetryMs) {
        if (MoveFileExW(tmp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
        DWORD error = GetLastError();
        ok = (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) && waited < kReplaceWaitMs;
        if (ok) Sleep(kReplaceRetryMs);
    }
    if (!ok) DeleteFileW(tmp.c_str());
    return ok;
}

IniStore::IniStore(std::wstring fileName) : fileName_(std::move(fileName)) { Load(); }

bool IniStore::Load() {
    pending_.clear();
    keptCopy_.clear();
    copied_ = false;
    modified_ = false;
    sections_.clear();
    loose_.clear();
    fileComments_.clear();
    std::string bytes;
    ReadStatus status = fileName_.empty() ? ReadStatus::Missing : ReadFileStatus(fileName_, bytes);
    if (status != ReadStatus::Ok) {
        encoding_ = TextEncoding::Ansi;
        state_ = status == ReadStatus::Missing ? LoadState::Missing : LoadState::Unreadable;
        return false;
    }
    bool clean;
    std::wstring text = DecodeText(bytes, encoding_, clean);
    bool whole = ParseText(text);
    state_ = clean && whole ? LoadState::Read : LoadState::Damaged;
    fileComments_ = Comments();
    return true;
}

bool IniStore::Recover() {
    if (state_ != LoadState::Unreadable) return true;
    std::string bytes;
    ReadStatus status = ReadFileStatus(fileName_, bytes, kRecoverWaitMs);
    if (status == ReadStatus::Unreadable) return false;
    std::vector<std::function<void(IniStore&)>> redo;
    redo.swap(pending_);
    sections_.clear();
    loose_.clear();
    encoding_ = TextEncoding::Ansi;
    state_ = LoadState::Missing;
    if (status == ReadStatus::Ok) {
        bool clean;
        std::wstring text = DecodeText(bytes, encoding_, clean);
        bool whole = ParseText(text);
        state_ = clean && whole ? LoadState::Read : LoadState::Damaged;
    }
    fileComments_ = Comments();
    modified_ = false;
    for (auto& change : redo) change(*this);
    return true;
}

std::wstring IniStore::CopyName(const std::wstring& fileName) {
    for (int n = 1; n < 100; ++n) {
        std::wstring name = n == 1 ? fileName + L".bak" : fileName + L"." + std::to_wstring(n) + L".bak";
        if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) return name;
    }
    return {};
}

std::wstring IniStore::TakeKeptCopy(CopyReason* why) {
    if (why) *why = keptWhy_;
    std::wstring copy;
    copy.swap(keptCopy_);
    return copy;
}

bool IniStore::UpdateFile(const FileWriter& writer) {
    if (fileName_.empty()) return false;
    // Whatever memory holds, it is not the file: writing it would erase it.
    // Inside a journal the store is not replaced under the change.
    if (state_ == LoadState::Unreadable && (journaling_ || !Recover())) return false;
    std::vector<std::wstring> comments = Comments();
    // A comment of the file that memory no longer holds (its section was
    // erased or rewritten) would be gone for good.
    bool dropsComments = !std::includes(comments.begin(), comments.end(), fileComments_.begin(), fileComments_.end());
    if ((state_ == LoadState::Damaged || dropsComments) && !copied_ &&
        GetFileAttributesW(fileName_.c_str()) != INVALID_FILE_ATTRIBUTES) {
        // What the reader could not take in, or the user's comments, survive
        // in the copy, byte for byte.
        std::wstring copy = CopyName(fileName_);
        if (copy.empty() || !CopyFileW(fileName_.c_str(), copy.c_str(), TRUE)) return false;
        copied_ = true;
        keptCopy_ = copy;
        keptWhy_ = state_ == LoadState::Damaged ? CopyReason::Damaged : CopyReason::Comments;
    }
    auto bytes = [this, &comments] {
        // The writer may have changed the store meanwhile: the comments kept
        // are those of the text written.
        comments = Comments();
        std::wstring text = GetText();
        // A character the ANSI code page cannot hold would be saved as "?":
        // such a file becomes UTF-16 LE with a byte-order mark, which both
        // this reader and the system's profile functions read, and stays so.
        if (encoding_ == TextEncoding::Ansi && !FitsAnsi(text)) encoding_ = TextEncoding::Utf16LE;
        return EncodeText(text, encoding_);
    };
    if (!(writer ? writer(fileName_, bytes) : WriteFileAtomic(fileName_, bytes()))) return false;
    state_ = LoadState::Read;
    modified_ = false;
    fileComments_ = std::move(comments);
    return true;
}

void IniStore::Changed(std::function<void(IniStore&)> redo) {
    modified_ = true;
    if (state_ == LoadState::Unreadable) pending_.push_back(std::move(redo));
}

IniStore::SectionLines IniStore::Lines(std::wstring_view section) const {
    SectionLines lines;
    if (const Section* s = Find(section)) lines.entries_ = s->entries.Share();
    return lines;
}

IniStore::Section* IniStore::Find(std::wstring_view name) {
    for (auto& s : sections_)
        if (SameText(s.name, name)) return &s;
    return nullptr;
}
const IniStore::Section* IniStore::Find(std::wstring_view name) const {
    for (auto& s : sections_)
        if (SameText(s.name, name)) return &s;
    return nullptr;
}

std::wstring IniStore::ReadString(std::wstring_view section, std::wstring_view key,
                                  std::wstring_view def) const {
    if (const Section* s = Find(section))
        for (auto& e : s->entries)
            if (!e.comment && SameText(e.key, key)) return e.value;
    return std::wstring(def);
}

int IniStore::ReadInteger(std::wstring_view section, std::wstring_view key, int def) const {
    int v;
    std::wstring s = ReadString(section, key, L"");
    return TryParseInt(s, v) ? v : def;
}

bool IniStore::ReadBool(std::wstring_view section, std::wstring_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniStore::WriteString(std::wstring_view section, std::wstring_view key,
                           std::wstring_view value) {
    Section* s = Find(section);
    if (!s) {
        if (journaling_) journal_.push_back(Undo{Undo::AddedSection, sections_.size(), 0, {}, {}, {}});
        sections_.push_back(Section{std::wstring(section), {}, {}});
        s = &sections_.back();
    }
    const size_t si = static_cast<size_t>(s - sections_.data());
    auto redo = [section = std::wstring(section), key = std::wstring(key), value = std::wstring(value)](IniStore& ini) {
        ini.WriteString(section, key, value);
    };
    for (size_t i = 0; i < s->entries.size(); ++i) {
        if (!s->entries[i].comment && SameText(s->entries[i].key, key)) {
            if (s->entries[i].value == value) return;  // nothing changes
            Entry& e = s->entries.Edit()[i];
            if (journaling_) journal_.push_back(Undo{Undo::Value, si, i, Entry{{}, std::move(e.value), false}, {}, {}});
            e.value = value;
            Changed(std::move(redo));
            return;
        }
    }
    const size_t at = KeyInsertPoint(*s);
    if (journaling_) journal_.push_back(Undo{Undo::AddedKey, si, at, {}, {}, {}});
    std::vector<Entry>& entries = s->entries.Edit();
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), Entry{std::wstring(key), std::wstring(value), false});
    Changed(std::move(redo));
}

void IniStore::WriteInteger(std::wstring_view section, std::wstring_view key, int value) {
    WriteString(section, key, std::to_wstring(value));
}

void IniStore::WriteBool(std::wstring_view section, std::wstring_view key, bool value) {
    WriteString(section, key, value ? L"1" : L"0");
}

bool IniStore::SectionExists(std::wstring_view section) const { return Find(section) != nullptr; }

bool IniStore::ValueExists(std::wstring_view section, std::wstring_view key) const {
    if (const Section* s = Find(section))
        for (auto& e : s->entries)
            if (!e.comment && SameText(e.key, key)) return true;
    return false;
}

void IniStore::DeleteKey(std::wstring_view section, std::wstring_view key) {
    if (Section* s = Find(section))
        for (size_t i = 0; i < s->entries.size(); ++i)
            if (!s->entries[i].comment && SameText(s->entries[i].key, key)) {
                std::vector<Entry>& entries = s->entries.Edit();
                if (journaling_)
                    journal_.push_back(Undo{Undo::RemovedKey, static_cast<size_t>(s - sections_.data()), i,
                                            std::move(entries[i]), {}, {}});
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                Changed([section = std::wstring(section), key = std::wstring(key)](IniStore& ini) {
                    ini.DeleteKey(section, key);
                });
                return;
            }
}

void IniStore::EraseSection(std::wstring_view section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it)
        if (SameText(it->name, section)) {
            if (journaling_) {
                Undo u{Undo::RemovedSection, static_cast<size_t>(it - sections_.begin()), 0, {}, {}, {}};
                u.sections.push_back(std::move(*it));
                journal_.push_back(std::move(u));
            }
            sections_.erase(it);
            Changed([section = std::wstring(section)](IniStore& ini) { ini.EraseSection(section); });
            return;
        }
}

void IniStore::SetSectionLines(std::wstring_view section,
                               const std::vector<std::pair<std::wstring, std::wstring>>& lines) {
    Section fresh{std::wstring(section), {}, {}};
    for (auto& [k, v] : lines) fresh.entries.Edit().push_back(Entry{k, v, false});
    Section* s = Find(section);
    if (s) {
        std::vector<const Entry*> keys;
        for (const Entry& e : s->entries)
            if (!e.comment) keys.push_back(&e);
        if (keys.size() == fresh.entries.size() &&
            std::equal(keys.begin(), keys.end(), fresh.entries.begin(),
                       [](const Entry* a, const Entry& b) { return a->key == b.key && a->value == b.value; }))
            return;  // as it is
    }
    if (!s && lines.empty()) return;
    Changed([section = std::wstring(section), lines](IniStore& ini) { ini.SetSectionLines(section, lines); });
    if (!s) {
        if (journaling_) journal_.push_back(Undo{Undo::AddedSection, sections_.size(), 0, {}, {}, {}});
        sections_.push_back(std::move(fresh));
        return;
    }
    const size_t si = static_cast<size_t>(s - sections_.data());
    fresh.name = s->name;
    fresh.head = s->head;
    if (journaling_) {
        Undo u{Undo::RemovedSection, si, 0, {}, {}, {}};
        u.sections.push_back(std::move(*s));
        journal_.push_back(std::move(u));
    }
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(si));
    if (lines.empty()) return;
    if (journaling_) journal_.push_back(Undo{Undo::AddedSection, si, 0, {}, {}, {}});
    sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(si), std::move(fresh));
}

std::vector<std::wstring> IniStore::ReadSections() const {
    std::vector<std::wstring> r;
    r.reserve(sections_.size());
    for (auto& s : sections_) r.push_back(s.name);
    return r;
}

std::vector<std::wstring> IniStore::ReadSection(std::wstring_view section) const {
    std::vector<std::wstring> r;
    if (const Section* s = Find(section)) {
        r.reserve(s->entries.size());
        for (auto& e : s->entries)
            if (!e.comment) r.push_back(e.key);
    }
    return r;
}

std::vector<std::wstring> IniStore::ReadSectionValues(std::wstring_view section) const {
    std::vector<std::wstring> r;
    if (const Section* s = Find(section)) {
        r.reserve(s->entries.size());
        for (auto& e : s->entries)
            if (!e.comment) r.push_back(e.key + L"=" + e.value);
    }
    return r;
}

void IniStore::Clear() {
    if (sections_.empty() && loose_.empty()) return;
    if (journaling_) journal_.push_back(Undo{Undo::Replaced, 0, 0, {}, std::move(sections_), std::move(loose_)});
    sections_.clear();
    loose_.clear();
    Changed([](IniStore& ini) { ini.Clear(); });
}

void IniStore::BeginJournal() {
    journal_.clear();
    journaling_ = true;
    journalEncoding_ = encoding_;
    journalModified_ = modified_;
    journalPending_ = pending_.size();
}

void IniStore::EndJournal() {
    journal_.clear();
    journaling_ = false;
}

void IniStore::Rollback() {
    for (auto u = journal_.rbegin(); u != journal_.rend(); ++u) {
        switch (u->op) {
        case Undo::Value: sections_[u->section].entries.Edit()[u->index].value = std::move(u->entry.value); break;
        case Undo::AddedKey: {
            auto& entries = sections_[u->section].entries.Edit();
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(u->index));
            break;
        }
        case Undo::RemovedKey: {
            auto& entries = sections_[u->section].entries.Edit();
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(u->index), std::move(u->entry));
            break;
        }
        case Undo::AddedSection: sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(u->section)); break;
        case Undo::RemovedSection:
            sections_.insert(sections_.begin() + static_cast<std::ptrdiff_t>(u->section), std::move(u->sections[0]));
            break;
        case Undo::Replaced:
            sections_ = std::move(u->sections);
            loose_ = std::move(u->loose);
            break;
        }
    }
    if (journaling_) {
        encoding_ = journalEncoding_;
        modified_ = journalModified_;
        if (pending_.size() > journalPending_) pending_.resize(journalPending_);
    }
    EndJournal();
}

std::wstring IniStore::GetText() const {
    std::wstring out;
    size_t total = 0;
    for (auto& l : loose_) total += l.size() + 2;
    for (auto& s : sections_) {
        total += s.name.size() + 6;
        for (auto& l : s.head) total += l.size() + 2;
        for (auto& e : s.entries) total += e.key.size() + e.value.size() + 3;
    }
    out.reserve(total);
    for (auto& l : loose_) {
        out += l;
        out += L"\r\n";
    }
    for (auto& s : sections_) {
        for (auto& l : s.head) {
            out += l;
            out += L"\r\n";
        }
        out += L'[';
        out += s.name;
        out += L"]\r\n";
        for (auto& e : s.entries) {
            out += e.key;
            if (!e.comment) {
                out += L'=';
                out += e.value;
            }
            out += L"\r\n";
        }
        out += L"\r\n";
    }
    return out;
}

namespace {
// Hash key for a key name: names equal by SameText give the same key (the
// lookup still confirms with SameText).
std::wstring FoldKey(const std::wstring& key) {
    std::wstring r(key);
    if (!r.empty())
        LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, key.data(), static_cast<int>(key.size()),
                      r.data(), static_cast<int>(r.size()), nullptr, nullptr, 0);
    return r;
}
}  // namespace

void IniStore::SetText(std::wstring_view text) {
    // Journaled whatever the store held before, an empty store too: what the
    // text brings in must go again with a rollback.
    bool had = !sections_.empty() || !loose_.empty();
    if (journaling_) journal_.push_back(Undo{Undo::Replaced, 0, 0, {}, std::move(sections_), std::move(loose_)});
    sections_.clear();
    loose_.clear();
    ParseText(text);
    if (had || !sections_.empty() || !loose_.empty())
        Changed([copy = std::wstring(text)](IniStore& ini) { ini.SetText(copy); });
}

std::vector<std::wstring> IniStore::Comments() const {
    std::vector<std::wstring> r(loose_);
    for (auto& s : sections_) {
        r.insert(r.end(), s.head.begin(), s.head.end());
        for (auto& e : s.entries)
            if (e.comment) r.push_back(e.key);
    }
    std::sort(r.begin(), r.end());
    return r;
}

size_t IniStore::KeyInsertPoint(const Section& s) {
    size_t i = s.entries.size();
    while (i > 0 && s.entries[i - 1].comment) --i;
    return i == 0 ? s.entries.size() : i;
}

bool IniStore::ParseText(std::wstring_view text) {
    bool whole = true;
    Section* cur = nullptr;
    // Keys seen so far, per section index: a list scan per key made large
    // sections load in quadratic time.
    std::vector<std::unordered_multimap<std::wstring, size_t>> seen;
    size_t curIndex = 0;
    // Comment lines wait for what follows them: a key or a blank line keeps
    // them in the section, a header takes them in front of itself.
    std::vector<std::wstring> comments;
    auto keepComments = [&] {
        if (!cur) return;
        for (auto& c : comments) cur->entries.Edit().push_back(Entry{std::move(c), {}, true});
        comments.clear();
    };
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring_view::npos) end = text.size();
        std::wstring_view line = text.substr(pos, end - pos);
        if (end < text.size() && text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n')
            ++end;
        pos = end + 1;

        std::wstring t = Trim(line);
        if (t.empty()) {
            keepComments();
            continue;
        }
        if (t[0] == L';') {
            comments.push_back(std::move(t));
            continue;
        }
        // Only a line that both begins with "[" and ends with "]" opens a
        // section; "[x" or "[x] ;note" is read as a key line.
        if (t.size() >= 2 && t.front() == L'[' && t.back() == L']') {
            std::wstring name = Trim(std::wstring_view(t).substr(1, t.size() - 2));
            cur = Find(name);  // a repeated section merges into the first
            if (cur) {
                whole = false;
                keepComments();
            } else {
                sections_.push_back(Section{name, {}, std::move(comments)});
                comments.clear();
                seen.emplace_back();
                cur = &sections_.back();
            }
            curIndex = static_cast<size_t>(cur - sections_.data());
            continue;
        }
        if (!cur) {  // keys before any section are unreachable
            whole = false;
            continue;
        }
        keepComments();
        size_t eq = t.find(L'=');
        std::wstring key, value;
        if (eq == std::wstring::npos) {
            whole = false;  // no key line: written back it would gain an "="
            key = t;
        } else {
            // The blanks on both sides of the first "=" are dropped: a
            // hand-edited "Browser = C:\x.exe" reads as "C:\x.exe".
            key = Trim(std::wstring_view(t).substr(0, eq));
            value = Trim(std::wstring_view(t).substr(eq + 1));
        }
        bool dup = false;  // the first key of a name wins
        std::wstring folded = FoldKey(key);
        auto range = seen[curIndex].equal_range(folded);
        for (auto it = range.first; it != range.second && !dup; ++it)
            dup = SameText(cur->entries[it->second].key, key);
        if (!dup) {
            seen[curIndex].emplace(std::move(folded), cur->entries.size());
            cur->entries.Edit().push_back(Entry{std::move(key), std::move(value), false});
        } else {
            whole = false;
        }
    }
    if (cur) keepComments();
    for (auto& c : comments) loose_.push_back(std::move(c));
    return whole;
}

}  // namespace rt
