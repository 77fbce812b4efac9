#pragma once
// The update package: its SHA-256 digest, and a whole-or-nothing install
// into the installation folder. No windows.
#include <cstddef>
#include <string>
#include <vector>

namespace upd {

// The SHA-256 of a file as 64 lower-case hex digits (Windows' CNG); empty
// when the file cannot be read.
std::wstring Sha256OfFile(const std::wstring& path);
std::wstring Sha256OfBytes(const std::string& bytes);

enum class InstallError {
    None,
    CannotOpen,    // the package cannot be read or is no ZIP archive
    Damaged,       // truncated, bad CRC, unsupported entries
    UnsafeName,    // an entry would land outside the installation folder
    ProtectedPath, // an entry would take a folder's place, or write into or around a kept path
    StagingFailed, // the staging folder could not be written
    MoveFailed,    // a file could not be moved into place; what was replaced is back,
                   // except the files in notRestored
};

struct InstallResult {
    InstallError error = InstallError::None;
    std::size_t filesUpdated = 0;       // files now in place from the package
    std::size_t filesAfterExit = 0;     // of these, files in use whose old copy goes when the updater ends
    std::vector<std::wstring> kept;     // user files of the package left untouched
    std::wstring failedEntry;
    unsigned long systemError = 0;      // why a file could not be written, when known
    // MoveFailed: old files that could not be put back; they are in backupFolder.
    std::vector<std::wstring> notRestored;
    std::wstring backupFolder;
    bool ok() const { return error == InstallError::None; }
};

struct InstallOptions {
    // Paths relative to the installation folder that a package never
    // overwrites: the user's stores, the run log with its journal files, and
    // (ending in a backslash) the run log's back-up folder with all below it.
    // A package's copy of a kept file is skipped; an entry below a kept path
    // or in place of a folder that holds one refuses the whole package.
    // Compared as the file system resolves names: ignoring case, short
    // names, and the blanks and dots that Windows drops at a name's end.
    std::vector<std::wstring> keep = {L"Config\\Lists.ini", L"Config\\Config.ini", L"VrLog.db",
                                      L"VrLog.db-wal",       L"VrLog.db-shm",        L"VrLog.db-journal",
                                      L"DB\\"};
    // Files known to be in use now (the updater itself): counted as replaced
    // after exit.
    std::vector<std::wstring> inUse;
};

// Checks the whole package (names, methods, CRCs, where each file goes) by
// unpacking it into a staging folder inside installFolder, then moves its
// files into place one by one, each old file first moved aside. Only files
// are replaced: an entry that names a folder refuses the package. A failure
// while moving puts back every file already replaced. The old files are
// removed at the end, and nothing else; one still in use (a running program)
// stays aside and goes with the next run (RemoveLeftovers).
InstallResult InstallPackage(const std::wstring& zipPath, const std::wstring& installFolder,
                             const InstallOptions& options = {});

// The path, relative to installFolder, that rel names on disk: the blanks
// and dots Windows drops at the end of each part dropped, and each part that
// exists (also by its short name) in its case and long name there.
std::wstring CanonicalRelativePath(const std::wstring& installFolder, const std::wstring& rel);

// Folders inside installFolder that an install uses (it needs no right to
// write beside the installation); a package may not carry them.
std::wstring StagingFolder(const std::wstring& installFolder);
std::wstring BackupFolder(const std::wstring& installFolder);
// Removes what an earlier install left there.
void RemoveLeftovers(const std::wstring& installFolder);

}  // namespace upd
