/*
 * Implements the updater's steps that need no window, each returning a plain result for the form
 * to show. ReadInstallInfo turns the registry install record into paths and a version, and clears
 * packages left by earlier runs. CheckForUpdate fetches and parses the server's version file and
 * compares builds. CheckBeforeOffer and DownloadPackage apply the same address and digest rules:
 * the first before the user is asked, the second on the address it actually requests. The
 * *FailureText and CompletionText functions turn error enums and file counts into message box
 * texts.
 */
#include "updater/update_flow.h"

#include <algorithm>

#include "contracts/install_record.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/system_error.h"
#include "runtime/text.h"
#include "updater/package.h"

namespace upd {

std::optional<InstallInfo> ReadInstallInfo(HKEY root, const std::wstring& keyPath) {
    std::optional<vr::InstallRecord> record = vr::ReadInstallRecordAt(root, keyPath);
    if (!record) return std::nullopt;
    InstallInfo info;
    // Path and filename are joined with no separator, so the recorded path must end in its
    // backslash.
    info.mainExePath = record->path + record->filename;
    if (!rt::FileExists(info.mainExePath)) return std::nullopt;
    info.installFolder = rt::ExtractFilePath(info.mainExePath);
    info.text = L"当前安装路径: " + info.installFolder + L"\r\n当前文件名: " +
                rt::ExtractFileName(info.mainExePath) + L"\r\n当前安装版本: " + record->version;
    if (!record->versionInt) return std::nullopt;
    info.installedVersion = static_cast<std::int32_t>(*record->versionInt);
    info.updateZipPath = info.installFolder + L"Update.zip";
    DeleteFileW(info.updateZipPath.c_str());
    // A download cut off by a kill leaves its temporary file beside it.
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((info.updateZipPath + L".~dl*.tmp").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // cFileName holds only the name, so it is joined with the folder; matching directories
            // are skipped.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((info.installFolder + fd.cFileName).c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    return info;
}

CheckResult CheckForUpdate(net::HttpClient& http, const std::wstring& serverUrl, const std::wstring& localCopy,
                           std::int32_t installedVersion) {
    CheckResult result;
    // The first cached entry of the server goes, so that no stale copy of
    // the version file answers.
    net::DeleteUrlCache(HostOf(serverUrl));
    // A failed fetch returns the default result, whose offer is false.
    if (!http.GetToFile(serverUrl + kVersionFilePath, localCopy, {}, kVersionFileLimits).ok()) return result;
    std::string bytes;
    bool read = rt::ReadFileBytes(localCopy, bytes) && !bytes.empty();
    // Nothing is left in the program folder, also after a file that did
    // not read.
    DeleteFileW(localCopy.c_str());
    if (read) {
        result.info = ParseUpdateInfo(DecodeVersionFile(bytes));
        if (!result.info.versionValid) return result;
    }
    // For a file that could not be read, info keeps its defaults. Example: newVersion 20020
    // against installed 20019 offers; equal builds do not.
    result.offer = result.info.newVersion > installedVersion;
    return result;
}

DownloadResult CheckBeforeOffer(const UpdateInfo& info, const std::wstring& serverUrl,
                                const std::wstring& installFolder) {
    DownloadResult result;
    // Same checks in the same order as DownloadPackage, so the offer is refused for the reason the
    // download would give.
    if (rt::Trim(info.downloadUrl).empty())
        result.error = DownloadError::NoAddress;
    else if (!IsOnServerHost(info.downloadUrl, serverUrl))
        result.error = DownloadError::ForeignHost;
    else if (info.sha256.empty())
        result.error = DownloadError::NoDigest;
    if (!result.ok()) return result;
    // The package, its staging and the old files all go into the folder.
    static LONG counter = 0;
    // The name is unique per process and per call, such as "~update-probe4120-1.tmp";
    // InterlockedIncrement keeps concurrent calls apart, and CREATE_NEW refuses a file already
    // there.
    std::wstring probe = rt::IncludeTrailingBackslash(installFolder) + L"~update-probe" +
                         std::to_wstring(GetCurrentProcessId()) + L"-" +
                         std::to_wstring(InterlockedIncrement(&counter)) + L".tmp";
    // FILE_FLAG_DELETE_ON_CLOSE removes the probe at CloseHandle, so the DeleteFileW after it
    // normally finds nothing.
    HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        result.error = DownloadError::FolderReadOnly;
        // Read at once, before another call can change the thread's last error.
        result.systemError = GetLastError();
    } else {
        CloseHandle(h);
        DeleteFileW(probe.c_str());
    }
    return result;
}

DownloadResult DownloadPackage(net::HttpClient& http, const UpdateInfo& info, const std::wstring& serverUrl,
                               const std::wstring& zipPath, const DownloadEvents& events) {
    DownloadResult result;
    // Read once: the host checked is the host asked.
    std::optional<net::Url> url = net::ParseUrl(rt::Trim(info.downloadUrl));
    if (rt::Trim(info.downloadUrl).empty()) {
        result.error = DownloadError::NoAddress;
        return result;
    }
    // A URL that does not parse counts as a foreign host.
    if (!url || url->host != HostOf(serverUrl)) {
        result.error = DownloadError::ForeignHost;
        return result;
    }
    if (info.sha256.empty()) {
        result.error = DownloadError::NoDigest;
        return result;
    }
    std::int64_t length = -1;
    bool headOk = http.Head(*url, length).ok();
    if (headOk && events.onTotal) events.onTotal(FormatByteCount(static_cast<std::uint32_t>(length)));
    // The GET may bring no more than the HEAD announced.
    net::Limits limits{headOk && length >= 0 ? std::min(length, kMaxPackageBytes) : kMaxPackageBytes,
                       kPackageTotalMs};

    // Cleared first, so a failed GET leaves no older package at zipPath that could pass for this
    // one.
    DeleteFileW(zipPath.c_str());
    net::Callbacks cb = events.transfer;
    if (!headOk) {
        // A server that refuses HEAD: the GET's own length is the total.
        cb.onBegin = [&events, begin = events.transfer.onBegin](std::int64_t total) {
            if (events.onTotal) events.onTotal(FormatByteCount(static_cast<std::uint32_t>(total)));
            if (begin) begin(total);
        };
    }
    result.net = http.GetToFile(*url, zipPath, cb, limits);
    if (!result.net.ok()) {
        result.error = DownloadError::Failed;
        return result;
    }
    // A mismatching file is deleted here, so a caller seeing DigestMismatch finds nothing left at
    // zipPath.
    if (Sha256OfFile(zipPath) != info.sha256) {
        DeleteFileW(zipPath.c_str());
        result.error = DownloadError::DigestMismatch;
    }
    return result;
}

std::wstring DownloadFailureText(const DownloadResult& r) {
    switch (r.error) {
        case DownloadError::None: return {};
        case DownloadError::NoAddress: return text::kNoAddress;
        case DownloadError::ForeignHost: return text::kForeignHost;
        case DownloadError::NoDigest: return text::kNoDigest;
        case DownloadError::DigestMismatch: return text::kDigestMismatch;
        // The system error text is added only when one was recorded, that is when the probe file
        // could not be created.
        case DownloadError::FolderReadOnly: {
            std::wstring t = text::kFolderReadOnly;
            if (r.systemError) t += L"\r\n" + rt::SystemErrorText(r.systemError);
            return t;
        }
        // Failed falls through to describe the network result below.
        case DownloadError::Failed: break;
    }
    std::wstring why = net::StatusText(r.net.status);
    // Example: a 404 reply gives the download-failed line, then the status text followed by "
    // (HTTP 404)".
    if (r.net.status == net::Status::HttpError && r.net.httpStatus)
        why += L" (HTTP " + std::to_wstring(r.net.httpStatus) + L")";
    else if (r.net.status == net::Status::WriteFailed && r.net.systemError)
        why += L": " + rt::SystemErrorText(r.net.systemError);
    return std::wstring(text::kDownloadFailed) + L"\r\n" + why;
}

std::wstring InstallFailureText(const InstallResult& r) {
    std::wstring why;
    switch (r.error) {
        case InstallError::None: return {};
        case InstallError::CannotOpen: why = text::kPackageUnreadable; break;
        case InstallError::Damaged: why = std::wstring(text::kPackageDamaged) + L" " + r.failedEntry; break;
        case InstallError::UnsafeName: why = text::kUnsafeName; break;
        case InstallError::ProtectedPath: why = std::wstring(text::kProtectedPath) + L" " + r.failedEntry; break;
        case InstallError::StagingFailed:
            why = text::kCannotWrite;
            if (!r.failedEntry.empty()) why += L" " + r.failedEntry;
            if (r.systemError) why += L"\r\n" + rt::SystemErrorText(r.systemError);
            break;
        case InstallError::MoveFailed:
            // An empty notRestored list means every replaced file was put back; otherwise each
            // unrestored file gets its own line after the backup folder.
            if (r.notRestored.empty()) {
                why = text::kRolledBack;
            } else {
                why = std::wstring(text::kNotRestored) + L" " + r.backupFolder + L":";
                for (const std::wstring& f : r.notRestored) why += L"\r\n" + f;
            }
            if (r.systemError) why += L"\r\n" + rt::SystemErrorText(r.systemError);
            break;
    }
    return std::wstring(text::kUnpackFailed) + L"\r\n" + why;
}

std::wstring CompletionText(std::size_t files, std::size_t afterExit) {
    std::wstring t = L"更新完毕,更新文件: " + std::to_wstring(files) + L" 个.";
    // Example: 5 files with 1 after exit adds a parenthetical naming 1 file in use; with 0 the
    // clause is left out.
    if (afterExit > 0) t += L"(其中 " + std::to_wstring(afterExit) + L" 个正在使用,在更新程序结束后生效)";
    return t + L"\r\n" + text::kRunAgain;
}

}  // namespace upd
