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
    return rt::ExcludeTrailingBackslash(installFolder) + L".update-new";
}

std::wstring BackupFolder(const std::wstring& installFolder) {
    return rt::ExcludeTrailingBackslash(installFolder) + L".update-old";
}

void RemoveLeftovers(const std::wstring& installFolder) {
    rt::RemoveTree(StagingFolder(installFolder));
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
        return result;
    }

    const std::wstring backup =
        rt::IncludeTrailingBackslash(BackupFolder(installFolder) + L"." + std::to_wstring(GetTickCount()));
    struct Moved {
        std::wstring rel;
        bool hadOld;
    };
    std::vector<Moved> moved;
    std::vector<std::wstring> madeFolders;
    std::set<std::wstring> seen;
    bool failed = false;
    for (const zip::Entry& e : entries) {
        if (e.isFolder) continue;
        std::wstring rel = zip::Archive::SafeRelativePath(e.name);
        if (rel.empty() || !seen.insert(rt::AsciiLower(rel)).second) continue;
        if (Listed(options.keep, rel)) {
            result.kept.push_back(rel);
            continue;
        }
        const std::wstring target = installFolder + rel, source = staging + rel;
        if (!MakeParents(installFolder, rel, madeFolders)) {
            failed = true;
        } else {
            bool hadOld = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
            if (hadOld && !(rt::ForceDirectories(ParentOf(backup + rel)) &&
                            MoveFileExW(target.c_str(), (backup + rel).c_str(), 0))) {
                failed = true;
            } else if (!MoveFileExW(source.c_str(), target.c_str(), 0)) {
                if (hadOld) MoveFileExW((backup + rel).c_str(), target.c_str(), 0);
                failed = true;
            } else {
                moved.push_back({rel, hadOld});
            }
        }
        if (failed) {
            result.failedEntry = e.name;
            break;
        }
    }

    if (failed) {
        // Back to the installation as it was.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            const std::wstring target = installFolder + it->rel;
            DeleteFileForced(target);
            if (it->hadOld) MoveFileExW((backup + it->rel).c_str(), target.c_str(), 0);
        }
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) RemoveDirectoryW(it->c_str());
        rt::RemoveTree(staging);
        rt::RemoveTree(backup);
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
    rt::RemoveTree(backup);
    return result;
}

}  // namespace upd
