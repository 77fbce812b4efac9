#pragma once
// In-memory INI file. Sections and keys keep their order; names compare
// without regard to case. A file is read in the encoding its byte-order mark
// names (UTF-8, UTF-16 LE/BE) or in the ANSI code page, and written back in
// the same encoding; an ANSI file that gets a character its code page cannot
// hold is written from then on as UTF-16 LE with a byte-order mark.
//
// Duplicates in a file: sections of the same name merge into the first one;
// within a section the first key of a name wins and later ones are dropped.
//
// A file that exists but cannot be read (another program holds it open
// without read sharing, no permission) is never taken as empty: the store
// refuses to write over it until it reads again. A file that read but not
// cleanly (bytes that are no text of its encoding, lines the reader drops,
// duplicates it merges) is kept as a copy before it is first written over.
//
// Comment lines (";" first) stay where the user put them: in front of the
// section header they precede, between the keys of a section, after the last
// key. A new key goes after the section's last key, before the comments that
// end the section. Readers never see them. A change that drops a comment (its
// section erased or rewritten) keeps a copy of the file before the write.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

// Utf8 is UTF-8 without a byte-order mark, as editors save it: recognised
// by its bytes and written back the same way.
enum class TextEncoding { Ansi, Utf8Bom, Utf16LE, Utf16BE, Utf8 };

// Decodes file bytes by their byte-order mark; without one, bytes that are
// valid UTF-8 and not plain ASCII are read as UTF-8, anything else in the
// ANSI code page. Tells which encoding it was, and whether every byte was
// text of it (clean is false for bytes invalid in it, an odd UTF-16 length
// or a null character).
std::wstring DecodeText(std::string_view bytes, TextEncoding& encoding);
std::wstring DecodeText(std::string_view bytes, TextEncoding& encoding, bool& clean);
std::string EncodeText(std::wstring_view text, TextEncoding encoding);

// How a file reads.
enum class ReadStatus {
    Ok,          // read whole
    Missing,     // no such file (or folder)
    Unreadable,  // there, but it could not be opened or read
};
// Reads a whole file, retrying for up to waitMs when another program holds
// it (sharing or lock violation, access denied).
ReadStatus ReadFileStatus(const std::wstring& path, std::string& bytes, unsigned long waitMs = 1000);

// What the store made of its file at the last load.
enum class LoadState {
    Missing,     // no file: an empty store, written at the first write
    Read,        // read cleanly
    Damaged,     // read, but not cleanly: a copy is kept before it is written over
    Unreadable,  // could not be read: empty, and never written over the file
};

// Writes bytes to a file without ever losing the old one: a temporary file in
// the same folder, then one replacing move (waiting up to a second for a
// reader that holds the old one open). False when anything failed; the old
// file is then whole.
bool WriteFileAtomic(const std::wstring& path, std::string_view bytes);
// Writes all size bytes to an open file (a HANDLE). False when they could
// not all be written, with the system's reason in GetLastError(): a write
// the system takes only in part (a full disk under Wine) goes on with the
// rest, whose failure tells why; one that takes nothing and gives no reason
// fails with ERROR_WRITE_FAULT.
bool WriteAll(void* file, const void* data, std::size_t size);
// Reads a whole file; false when it cannot be opened or read.
bool ReadFileBytes(const std::wstring& path, std::string& bytes);

class IniStore {
    // A key line, or a comment line (key holds the whole line).
    struct Entry {
        std::wstring key, value;
        bool comment = false;
    };
    // A section's lines, shared with the SectionLines handed out: a change
    // goes through Edit(), which copies them first while they are shared.
    class Entries {
    public:
        size_t size() const { return v_->size(); }
        const Entry& operator[](size_t i) const { return (*v_)[i]; }
        std::vector<Entry>::const_iterator begin() const { return v_->cbegin(); }
        std::vector<Entry>::const_iterator end() const { return v_->cend(); }
        std::vector<Entry>& Edit() {
            if (v_.use_count() > 1) v_ = std::make_shared<std::vector<Entry>>(*v_);
            return *v_;
        }
        std::shared_ptr<const std::vector<Entry>> Share() const { return v_; }

    private:
        std::shared_ptr<std::vector<Entry>> v_ = std::make_shared<std::vector<Entry>>();
    };

public:
    IniStore() = default;
    // Loads the file when it exists; a missing file gives an empty store that
    // will be written in the ANSI code page.
    explicit IniStore(std::wstring fileName);

    const std::wstring& FileName() const { return fileName_; }
    void SetFileName(std::wstring fileName) { fileName_ = std::move(fileName); }
    TextEncoding Encoding() const { return encoding_; }
    void SetEncoding(TextEncoding e) { encoding_ = e; }

    // Reloads from FileName(); false (and an empty store) when unreadable.
    bool Load();
    LoadState State() const { return state_; }
    // Whether the content changed since it was last loaded or written.
    bool Modified() const { return modified_; }
    // For a store whose file could not be read: reads it again (waiting a
    // moment less than the load did) and, when it reads now, takes its content and makes the changes done meanwhile over
    // it again. True when the file was read.
    bool Recover();
    // Writes the whole store to FileName(); false when the write failed.
    // May switch Encoding() from Ansi to Utf16LE (see above). An unreadable
    // file is first tried again (Recover) and is not written while it stays
    // so. Before the first write over a damaged file, a copy of it is kept
    // beside it (CopyName); when that fails, nothing is written.
    // writer puts the bytes in place instead of WriteFileAtomic: it calls
    // bytes() once it is ready to write them, and may change the store
    // before (what the bytes hold is what memory holds then).
    using FileWriter = std::function<bool(const std::wstring& path, const std::function<std::string()>& bytes)>;
    bool UpdateFile(const FileWriter& writer = {});
    // Why a copy of the file was kept before a write.
    enum class CopyReason { Damaged, Comments };
    // The copy kept before the last write, once; empty when none was made.
    std::wstring TakeKeptCopy(CopyReason* why = nullptr);
    // "<file>.bak", or "<file>.2.bak", ... : the first name not taken.
    static std::wstring CopyName(const std::wstring& fileName);

    std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                            std::wstring_view def) const;
    int ReadInteger(std::wstring_view section, std::wstring_view key, int def) const;
    bool ReadBool(std::wstring_view section, std::wstring_view key, bool def) const;
    void WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    void WriteInteger(std::wstring_view section, std::wstring_view key, int value);
    void WriteBool(std::wstring_view section, std::wstring_view key, bool value);

    bool SectionExists(std::wstring_view section) const;
    bool ValueExists(std::wstring_view section, std::wstring_view key) const;
    void DeleteKey(std::wstring_view section, std::wstring_view key);
    void EraseSection(std::wstring_view section);

    // The lines of a section set as given, repeated keys included (a section
    // kept as another program wrote it); in place when the section exists,
    // else at the end. No lines erase it.
    void SetSectionLines(std::wstring_view section,
                         const std::vector<std::pair<std::wstring, std::wstring>>& lines);

    std::vector<std::wstring> ReadSections() const;
    std::vector<std::wstring> ReadSection(std::wstring_view section) const;  // key names
    std::vector<std::wstring> ReadSectionValues(std::wstring_view section) const;  // key=value
    // Calls visit(key, value) for every key of the section in order, without
    // copying them (for walks over large stores).
    template <class Visit>
    void ForEachKey(std::wstring_view section, Visit&& visit) const {
        if (const Section* s = Find(section))
            for (const Entry& e : s->entries)
                if (!e.comment) visit(e.key, e.value);
    }

    void Clear();

    // A section's lines as they are now, read by position, for walks done a
    // piece at a time: later changes to the store do not reach them (the
    // section changed is copied then, while such lines are held).
    class SectionLines {
    public:
        size_t Count() const { return entries_ ? entries_->size() : 0; }
        bool IsKey(size_t i) const { return !(*entries_)[i].comment; }
        const std::wstring& Key(size_t i) const { return (*entries_)[i].key; }
        const std::wstring& Value(size_t i) const { return (*entries_)[i].value; }

    private:
        friend class IniStore;
        std::shared_ptr<const std::vector<Entry>> entries_;
    };
    // No lines when the section does not exist.
    SectionLines Lines(std::wstring_view section) const;

    // The journal of a change: from BeginJournal on, every change records
    // what it replaced, so that Rollback() puts the store back as it was at
    // the cost of what the change touched (not of a copy of the store).
    // EndJournal() keeps the changes. Nothing is recorded outside a journal.
    void BeginJournal();
    void Rollback();
    void EndJournal();
    bool Journaling() const { return journaling_; }

    // Text form: "[name]" lines and "key=value" lines, CRLF line ends, and
    // the comment lines where they stand.
    std::wstring GetText() const;
    void SetText(std::wstring_view text);

private:
    struct Section {
        std::wstring name;
        Entries entries;
        std::vector<std::wstring> head;  // comment lines in front of the header
    };
    Section* Find(std::wstring_view name);
    const Section* Find(std::wstring_view name) const;

    // One recorded change, undone in reverse order.
    struct Undo {
        enum Op : unsigned char { Value, AddedKey, RemovedKey, AddedSection, RemovedSection, Replaced } op;
        size_t section = 0, index = 0;
        Entry entry;
        std::vector<Section> sections;
        std::vector<std::wstring> loose;  // Replaced: the comments of a text without sections
    };
    std::vector<Undo> journal_;
    bool journaling_ = false;
    TextEncoding journalEncoding_ = TextEncoding::Ansi;
    bool journalModified_ = false;
    size_t journalPending_ = 0;

    // Marks a change; while the file cannot be read, keeps it to be made
    // again over the file's content once it can (see Recover).
    void Changed(std::function<void(IniStore&)> redo);
    bool ParseText(std::wstring_view text);  // false when it dropped or merged lines
    // Every comment line, sorted: those of the file as last read or written
    // are checked against memory before each write.
    std::vector<std::wstring> Comments() const;
    // Where a new key of the section goes: after its last key.
    static size_t KeyInsertPoint(const Section& s);

    LoadState state_ = LoadState::Missing;
    bool modified_ = false;
    std::wstring keptCopy_;
    CopyReason keptWhy_ = CopyReason::Damaged;
    bool copied_ = false;  // the file's copy is made
    std::vector<std::wstring> fileComments_;
    std::vector<std::function<void(IniStore&)>> pending_;

    std::wstring fileName_;
    TextEncoding encoding_ = TextEncoding::Ansi;
    std::vector<Section> sections_;
    std::vector<std::wstring> loose_;  // comments of a text that has no section
};

}  // namespace rt
