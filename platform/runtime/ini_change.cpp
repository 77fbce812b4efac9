/*
 * Runs every change to an owned INI store through one sequence: a file that could not be read is
 * retried first, the change runs under the store's journal, and the store is written only when it
 * was modified, forced or asked for by mustWrite. A thrown change or a failed write rolls memory
 * back, and warnings go out through the optional texts and warn.
 */
#include "runtime/ini_change.h"

#include "runtime/paths.h"

namespace rt {

void IniChangePath::Warn(const std::wstring& text) {
    if (warn && !text.empty()) warn(text);
}

bool IniChangePath::WriteMakingFolder(IniStore& ini, const IniStore::FileWriter& writer) {
    if (ini.UpdateFile(writer)) return true;
    std::wstring folder = ExtractFilePath(ini.FileName());
    // The second UpdateFile runs only when the folder was missing and could be made, so a failure
    // while the folder exists stays a failure.
    return !folder.empty() && !DirectoryExists(folder) && ForceDirectories(folder) && ini.UpdateFile(writer);
}

bool IniChangePath::Readable() {
    if (ini_.State() != LoadState::Unreadable) return true;
    // Recover replays the changes queued while the file was unreadable, so reloaded sees the store
    // with them.
    if (!ini_.Recover()) {
        if (texts_.unreadable) Warn(texts_.unreadable(ini_.FileName()));
        return false;
    }
    if (reloaded) reloaded();
    return true;
}

void IniChangePath::SayIfUnreadable() {
    if (ini_.State() == LoadState::Unreadable && texts_.unreadable) Warn(texts_.unreadable(ini_.FileName()));
}

ChangeOutcome IniChangePath::Run(const std::function<void(IniStore&)>& change, bool force) {
    if (!Readable()) return ChangeOutcome::Unreadable;
    // The journal opens before the change so a throw or a failed write undoes exactly what the
    // change did.
    ini_.BeginJournal();
    try {
        change(ini_);
    } catch (...) {
        ini_.Rollback();
        throw;
    }
    // Decided by the store itself, whoever changed it.
    if (!ini_.Modified() && !force && !(mustWrite && mustWrite())) {
        ini_.EndJournal();
        return ChangeOutcome::Unchanged;
    }
    // A given write replaces WriteMakingFolder entirely.
    if (!(write ? write(ini_) : WriteMakingFolder(ini_))) {
        // Memory never shows what the file does not hold.
        ini_.Rollback();
        if (texts_.writeFailed) Warn(texts_.writeFailed(ini_.FileName()));
        return ChangeOutcome::WriteFailed;
    }
    ini_.EndJournal();
    IniStore::CopyReason why = IniStore::CopyReason::Damaged;
    // Taking the copy clears it in the store, so each kept copy is reported once; why means
    // something only when copy is not empty.
    std::wstring copy = ini_.TakeKeptCopy(&why);
    if (!copy.empty() && texts_.keptCopy) Warn(texts_.keptCopy(copy, why));
    return ChangeOutcome::Done;
}

}  // namespace rt
