#include "updater/package.h"

#include <windows.h>
#include <bcrypt.h>

#include <set>

#include "runtime/paths.h"
#include "runtime/text.h"
#include "zip/zip_reader.h"

namespace upd {

namespace {

// SHA-256 over pieces handed in by read(); empty on any failure.
template <typename Reader>
std::wstring Sha256(Reader&& read) {
    BCRYPT_ALG_HANDLE alg = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    std::wstring hex;
    if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return hex;
    if (BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
        bool ok = read([&](const void* data, ULONG size) {
            return BCryptHashData(hash, static_cast<PUCHAR>(const_cast<void*>(data)), size, 0) == 0;
        });
        UCHAR digest[32];
        if (ok && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0) {
            static const wchar_t digits[] = L"0123456789abcdef";
            for (UCHAR b : digest) {
                hex.push_back(digits[b >> 4]);
                hex.push_back(digits[b & 15]);
            }
        }
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(alg, 0);
    return hex;
}

std::wstring ParentOf(const std::wstring& path) { return rt::ExcludeTrailingBackslash(rt::ExtractFilePath(path)); }

// Creates the missing folders of path's parent chain below root, recording
// each one made (outermost first).
bool MakeParents(const std::wstring& root, const std::wstring& rel, std::vector<std::wstring>& made) {
    std::size_t pos = 0;
    while ((pos = rel.find(L'\\', pos)) != std::wstring::npos) {
        std::wstring dir = root + rel.substr(0, pos);
        if (!rt::DirectoryExists(dir)) {
            if (!CreateDirectoryW(dir.c_str(), nullptr)) return false;
            made.push_back(dir);
        }
        ++pos;
    }
    return true;
}

bool DeleteFileForced(const std::wstring& path) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(path.c_str()) != 0;
}

bool Listed(const std::vector<std::wstring>& list, const std::wstring& rel) {
    for (const std::wstring& k : list)
        if (rt::SameText(k, rel)) return true;
    return false;
}

// Names compared as the file system compares them: ignoring case.
bool SameName(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// Where an entry (rel, canonical) may go.
enum class Place {
    Free,
    Kept,     // a kept file: the user's copy stays, the package's is skipped
    Refused,  // it would take a folder's place (the folder would go with the
              // old files), or write into or around a kept path
};

bool IsBelow(std::wstring_view rel, std::wstring_view folder) {
    return rel.size() > folder.size() && rel[folder.size()] == L'\\' &&
           SameName(rel.substr(0, folder.size()), folder);
}

Place PlaceOf(const std::vector<std::wstring>& keep, const std::wstring& installFolder, const std::wstring& rel) {
    DWORD attributes = GetFileAttributesW((installFolder + rel).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Place::Refused;
    for (const std::wstring& k : keep) {
        if (k.empty()) continue;
        const bool folder = k.back() == L'\\';
        const std::wstring kept = CanonicalRelativePath(installFolder, folder ? k.substr(0, k.size() - 1) : k);
        // A folder that holds a kept path, also one not made yet ("Config"
        // on a new installation), may not become a file.
        if (IsBelow(kept, rel) || IsBelow(rel, kept)) return Place::Refused;
        if (SameName(rel, kept)) return folder ? Place::Refused : Place::Kept;
    }
    return Place::Free;
}

// Removes the folders below and at root that are empty, bottom up; a file
// is never deleted, so what is left there stays.
void RemoveEmptyFolders(const std::wstring& root) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((rt::IncludeTrailingBackslash(root) + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring_view name = fd.cFileName;
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L"..")
                RemoveEmptyFolders(rt::IncludeTrailingBackslash(root) + fd.cFileName);
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(rt::ExcludeTrailingBackslash(root).c_str());
}

constexpr wchar_t kStagingName[] = L"~update-new";
constexpr wchar_t kBackupName[] = L"~update-old";

// The install's own working folders may not come from a package: their
// contents are removed when the install ends.
bool IsWorkingFolder(const std::wstring& rel) {
    std::wstring first = rel.substr(0, rel.find(L'\\'));
    return SameName(first, kStagingName) ||
           (first.size() >= std::size(kBackupName) - 1 &&
            SameName(std::wstring_view(first).substr(0, std::size(kBackupName) - 1), kBackupName));
}

InstallError FromZip(zip::Error e) {
    switch (e) {
        case zip::Error::None: return InstallError::None;
        case zip::Error::CannotOpen:
        case zip::Error::NotAnArchive: return InstallError::CannotOpen;
        case zip::Error::UnsafePath: return InstallError::UnsafeName;
        case zip::Error::WriteFailed: return InstallError::StagingFailed;
        default: return InstallError::Damaged;
    }
}

}  // namespace

std::wstring Sha256OfBytes(const std::string& bytes) {
    return Sha256([&](auto&& feed) { return feed(bytes.data(), static_cast<ULONG>(bytes.size())); });
}

std::wstring Sha256OfFile(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::wstring hex = Sha256([&](auto&& feed) {
        std::string buf(1 << 16, '\0');
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(h, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr)) return false;
            if (got == 0) return true;
            if (!feed(buf.data(), got)) return false;
        }
    });
    CloseHandle(h);
    return hex;
}

std::wstring StagingFolder(const std::wstring& installFolder) {
    return rt::IncludeTrailingBackslash(installFolder) + kStagingName;
}

std::wstring BackupFolder(const std::wstring& installFolder) {
    return rt::IncludeTrailingBackslash(installFolder) + kBackupName;
}

std::wstring CanonicalRelativePath(const std::wstring& installFolderIn, const std::wstring& rel) {
    const std::wstring folder = rt::IncludeTrailingBackslash(installFolderIn);
    std::wstring out;
    std::size_t start = 0;
    while (start <= rel.size()) {
        std::size_t end = rel.find(L'\\', start);
        if (end == std::wstring::npos) end = rel.size();
        std::wstring part = rel.substr(start, end - start);
        start = end + 1;
        // Windows drops these at the end of every part of a path.
        while (!part.empty() && (part.back() == L' ' || part.back() == L'.')) part.pop_back();
        if (part.empty()) continue;
        // The name as it stands on disk (a short name finds its long one);
        // no wildcard gets here, the package's names were checked.
        if (part.find_first_of(L"*?") == std::wstring::npos) {
            WIN32_FIND_DATAW fd;
            HANDLE h = FindFirstFileW((folder + (out.empty() ? out : out + L'\\') + part).c_str(), &fd);
            if (h != INVALID_HANDLE_VALUE) {
                part = fd.cFileName;
                FindClose(h);
            }
        }
        if (!out.empty()) out += L'\\';
        out += part;
    }
    return out;
}

void RemoveLeftovers(const std::wstring& installFolder) {
    rt::RemoveTree(StagingFolder(installFolder));
    DeleteFileForced(StagingFolder(installFolder));  // a file of that name would block every install
    // Old files still in use when their run ended sit in numbered folders.
    std::wstring base = BackupFolder(installFolder);
    std::wstring parent = rt::ExtractFilePath(base);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((base + L"*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) rt::RemoveTree(parent + fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

InstallResult InstallPackage(const std::wstring& zipPath, const std::wstring& installFolderIn,
                             const InstallOptions& options) {
    InstallResult result;
    const std::wstring installFolder = rt::IncludeTrailingBackslash(installFolderIn);
    RemoveLeftovers(installFolder);

    zip::Archive archive;
    if (!archive.Open(zipPath)) {
        result.error = FromZip(archive.LastError());
        return result;
    }
    if (zip::Error e = archive.Validate(&result.failedEntry); e != zip::Error::None) {
        result.error = FromZip(e);
        return result;
    }
    // The whole package is unpacked and CRC-checked before anything in the
    // installation is touched.
    const std::wstring staging = rt::IncludeTrailingBackslash(StagingFolder(installFolder));
    zip::ExtractResult extracted = archive.ExtractAll(staging);
    std::vector<zip::Entry> entries = archive.Entries();
    archive.Close();
    if (!extracted.ok()) {
        rt::RemoveTree(staging);
        result.error = FromZip(extracted.error);
        result.failedEntry = extracted.failedEntry;
        result.systemError = extracted.systemError;
        return result;
    }
    for (const zip::Entry& e : entries) {
        if (IsWorkingFolder(zip::Archive::SafeRelativePath(e.name))) {
            rt::RemoveTree(staging);
            result.error = InstallError::UnsafeName;
            result.failedEntry = e.name;
            return result;
        }
    }

    // Where each file goes, all decided before anything in the installation
    // is touched.
    struct Planned {
        std::wstring entry, staged, rel;
    };
    std::vector<Planned> plan;
    std::set<std::wstring> seen;
    for (const zip::Entry& e : entries) {
        if (e.isFolder) continue;
        const std::wstring staged = zip::Archive::SafeRelativePath(e.name);
        if (staged.empty()) continue;
        // The name the file system will use: "Config\\Lists.ini." and
        // "CONFIG~1\\LISTS~1.INI" are the user's Lists.ini.
        const std::wstring rel = CanonicalRelativePath(installFolder, staged);
        if (rel.empty() || !seen.insert(rt::AsciiLower(rel)).second) continue;
        switch (PlaceOf(options.keep, installFolder, rel)) {
            case Place::Kept: result.kept.push_back(rel); break;
            case Place::Free: plan.push_back({e.name, staged, rel}); break;
            case Place::Refused:
                rt::RemoveTree(staging);
                result.kept.clear();
                result.error = InstallError::ProtectedPath;
                result.failedEntry = e.name;
                return result;
        }
    }

    const std::wstring backup =
        rt::IncludeTrailingBackslash(BackupFolder(installFolder) + L"." + std::to_wstring(GetTickCount()));
    struct Moved {
        std::wstring rel;
        bool hadOld;
    };
    std::vector<Moved> moved;
    std::vector<std::wstring> madeFolders;
    bool failed = false;
    for (const Planned& p : plan) {
        const std::wstring target = installFolder + p.rel, source = staging + p.staged;
        if (!MakeParents(installFolder, p.rel, madeFolders)) {
            failed = true;
        } else {
            DWORD attributes = GetFileAttributesW(target.c_str());
            bool hadOld = attributes != INVALID_FILE_ATTRIBUTES;
            if (hadOld && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                // Only files are ever moved aside.
                SetLastError(ERROR_ACCESS_DENIED);
                failed = true;
            } else if (hadOld && !(rt::ForceDirectories(ParentOf(backup + p.rel)) &&
                                   MoveFileExW(target.c_str(), (backup + p.rel).c_str(), 0))) {
                failed = true;
            } else if (!MoveFileExW(source.c_str(), target.c_str(), 0)) {
                DWORD error = GetLastError();
                if (hadOld && !MoveFileExW((backup + p.rel).c_str(), target.c_str(), 0))
                    result.notRestored.push_back(p.rel);
                SetLastError(error);
                failed = true;
            } else {
                moved.push_back({p.rel, hadOld});
            }
        }
        if (failed) {
            result.systemError = GetLastError();
            result.failedEntry = p.entry;
            break;
        }
    }

    if (failed) {
        // Back to the installation as it was. An old file that cannot go
        // back stays in the back-up folder, and the user is told where.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            const std::wstring target = installFolder + it->rel;
            DeleteFileForced(target);
            if (it->hadOld && !MoveFileExW((backup + it->rel).c_str(), target.c_str(), 0))
                result.notRestored.push_back(it->rel);
        }
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) RemoveDirectoryW(it->c_str());
        rt::RemoveTree(staging);
        RemoveEmptyFolders(backup);
        if (!result.notRestored.empty()) result.backupFolder = backup;
        result.kept.clear();
        result.error = InstallError::MoveFailed;
        return result;
    }

    rt::RemoveTree(staging);
    for (const Moved& m : moved) {
        ++result.filesUpdated;
        bool inUse = Listed(options.inUse, m.rel);
        if (m.hadOld && !DeleteFileForced(backup + m.rel)) inUse = true;  // a running program
        if (inUse) ++result.filesAfterExit;
    }
    // Only the old files moved there were deleted: the folder goes when
    // nothing else is left in it.
    RemoveEmptyFolders(backup);
    return result;
}

}  // namespace upd
