#include "updater/update_flow.h"

#include "contracts/install_record.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "updater/package.h"

namespace upd {

std::optional<InstallInfo> ReadInstallInfo(HKEY root, const std::wstring& keyPath) {
    std::optional<vr::InstallRecord> record = vr::ReadInstallRecordAt(root, keyPath);
    if (!record) return std::nullopt;
    InstallInfo info;
    info.mainExePath = record->path + record->filename;
    if (!rt::FileExists(info.mainExePath)) return std::nullopt;
    info.installFolder = rt::ExtractFilePath(info.mainExePath);
    info.text = L"当前安装路径: " + info.installFolder + L"\r\n当前文件名: " +
                rt::ExtractFileName(info.mainExePath) + L"\r\n当前安装版本: " + record->version;
    if (!record->versionInt) return std::nullopt;
    info.installedVersion = static_cast<std::int32_t>(*record->versionInt);
    info.updateZipPath = info.installFolder + L"Update.zip";
    DeleteFileW(info.updateZipPath.c_str());
    return info;
}

CheckResult CheckForUpdate(net::HttpClient& http, const std::wstring& serverUrl, const std::wstring& localCopy,
                           std::int32_t installedVersion) {
    CheckResult result;
    // The first cached entry of the server goes, so that no stale copy of
    // the version file answers.
    net::DeleteUrlCache(HostOf(serverUrl));
    if (!http.GetToFile(serverUrl + kVersionFilePath, localCopy).ok()) return result;
    std::string bytes;
    if (rt::ReadFileBytes(localCopy, bytes) && !bytes.empty()) {
        result.info = ParseUpdateInfo(DecodeVersionFile(bytes));
        if (!result.info.versionValid) return result;  // the copy stays
    }
    DeleteFileW(localCopy.c_str());
    result.offer = result.info.newVersion > installedVersion;
    return result;
}

DownloadResult DownloadPackage(net::HttpClient& http, const UpdateInfo& info, const std::wstring& serverUrl,
                               const std::wstring& zipPath, const DownloadEvents& events) {
    DownloadResult result;
    if (!IsOnServerHost(info.downloadUrl, serverUrl)) {
        result.error = DownloadError::ForeignHost;
        return result;
    }
    if (info.sha256.empty()) {
        result.error = DownloadError::NoDigest;
        return result;
    }
    std::int64_t length = -1;
    bool headOk = http.Head(info.downloadUrl, length).ok();
    if (headOk && events.onTotal) events.onTotal(FormatByteCount(static_cast<std::uint32_t>(length)));

    DeleteFileW(zipPath.c_str());
    net::Callbacks cb = events.transfer;
    if (!headOk) {
        // A server that refuses HEAD: the GET's own length is the total.
        cb.onBegin = [&events, begin = events.transfer.onBegin](std::int64_t total) {
            if (events.onTotal) events.onTotal(FormatByteCount(static_cast<std::uint32_t>(total)));
            if (begin) begin(total);
        };
    }
    result.net = http.GetToFile(info.downloadUrl, zipPath, cb);
    if (!result.net.ok()) {
        result.error = DownloadError::Failed;
        return result;
    }
    if (Sha256OfFile(zipPath) != info.sha256) {
        DeleteFileW(zipPath.c_str());
        result.error = DownloadError::DigestMismatch;
    }
    return result;
}

std::wstring CompletionText(std::size_t files, std::size_t afterExit) {
    std::wstring t = L"更新完毕,更新文件: " + std::to_wstring(files) + L" 个.";
    if (afterExit > 0) t += L"(其中 " + std::to_wstring(afterExit) + L" 个正在使用,在更新程序结束后生效)";
    return t + L"\r\n" + text::kRunAgain;
}

}  // namespace upd
