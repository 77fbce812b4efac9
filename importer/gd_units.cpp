/*
 * Process lookup and ANSI path helpers; each helper converts to UTF-16 before splitting or testing
 * a path.
 */
#include "gd_units.h"

#include <windows.h>
#include <tlhelp32.h>

#include "runtime/paths.h"
#include "runtime/text.h"

namespace gd {

bool IsProcessRunning(std::string_view name) {
    const std::wstring wanted = rt::AsciiUpper(rt::FromAnsi(name));
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // If no snapshot can be taken, the process counts as not running, so the form starts the
    // launcher.
    if (snap == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    // Stops at the first match; "C:\App\KQ-VANTOREL.EXE" matches "Kq-Vantorel.exe" through its
    // file name.
    for (BOOL more = Process32FirstW(snap, &entry); more && !found; more = Process32NextW(snap, &entry)) {
        const std::wstring exe = entry.szExeFile;
        // Some systems give the full path here: the file name counts as well.
        found = rt::AsciiUpper(exe) == wanted || rt::AsciiUpper(rt::ExtractFileName(exe)) == wanted;
    }
    CloseHandle(snap);
    return found;
}

std::string RemoveFileExt(std::string_view path) {
    std::wstring name = rt::ExtractFileName(rt::FromAnsi(path));
    // The dot is searched for only in the file name: "a.b\readme" keeps "readme", and "x.tar.gz"
    // gives "x.tar".
    size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.resize(dot);
    return rt::ToAnsi(name);
}

// An empty path is false without touching the file system.
bool FileExistsA(std::string_view path) { return !path.empty() && rt::FileExists(rt::FromAnsi(path)); }
bool DirectoryExistsA(std::string_view path) { return !path.empty() && rt::DirectoryExists(rt::FromAnsi(path)); }

std::string ProgramFolderA() { return rt::ToAnsi(rt::ProgramFolder()); }

}  // namespace gd
