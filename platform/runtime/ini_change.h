#pragma once
// The one path by which a program changes an INI file it owns: the file must
// have read (one that could not be read is tried again, and the change is
// refused while it stays so); the change is made in memory under the store's
// journal; the whole store is written when it changed; a failed write puts
// memory back as the file holds it and is said once; a copy of the file kept
// before the write is said once. The owner hands out its store only to the
// changes it runs here, so memory never runs ahead of the file.
#include <functional>
#include <string>

#include "runtime/ini_store.h"

namespace rt {

enum class ChangeOutcome {
    Done,         // changed and written
    Unchanged,    // nothing to write: the file stays as it is, comments and all
    Unreadable,   // the file could not be read: nothing ran; said
    WriteFailed,  // the write failed: memory is as it was before; said
};

// What an owner says of its file. Each text gets the file's name (the
// copy's, for keptCopy).
struct IniFileTexts {
    std::function<std::wstring(const std::wstring& file)> writeFailed;
    std::function<std::wstring(const std::wstring& file)> unreadable;
    std::function<std::wstring(const std::wstring& copy, IniStore::CopyReason why)> keptCopy;
};

class IniChangePath {
public:
    IniChangePath(IniStore& ini, IniFileTexts texts) : ini_(ini), texts_(std::move(texts)) {}
    IniChangePath(const IniChangePath&) = delete;
    IniChangePath& operator=(const IniChangePath&) = delete;

    // Where the warnings go; nowhere when not set.
    std::function<void(const std::wstring&)> warn;
    // The owner's write of the whole store; WriteMakingFolder when not set.
    std::function<bool(IniStore&)> write;
    // Whether something besides the store's content waits for a write (the
    // file does not exist yet, requests taken from it).
    std::function<bool()> mustWrite;
    // Runs once a file that could not be read has been read again and the
    // store holds its content.
    std::function<void()> reloaded;

    // Runs change over the store and writes it (also when nothing changed,
    // with force). An exception of the change puts memory back and goes on.
    ChangeOutcome Run(const std::function<void(IniStore&)>& change, bool force = false);
    // True when the file has read; else it is tried again, and false, after
    // the warning, while it still cannot be read.
    bool Readable();
    // The warning of a file that could not be read at start, when it could not.
    void SayIfUnreadable();

    // UpdateFile (through writer, when given), making a missing folder and
    // trying once more, so a deleted folder does not swallow every later
    // change.
    static bool WriteMakingFolder(IniStore& ini, const IniStore::FileWriter& writer = {});

private:
    void Warn(const std::wstring& text);

    IniStore& ini_;
    IniFileTexts texts_;
};

}  // namespace rt
