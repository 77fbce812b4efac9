#pragma once
// The updater's steps without its window: the install record, the version
// check and the package download. The window (update_form) runs them and
// shows their results.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "net/http_client.h"
#include "updater/package.h"
#include "updater/update_info.h"

namespace upd {

struct InstallInfo {
    std::wstring text;         // the three lines shown in VrInfo
    std::wstring mainExePath;  // Path + Filename
    std::wstring installFolder;  // folder of mainExePath, with its backslash
    std::int32_t installedVersion = 0;
    std::wstring updateZipPath;  // installFolder + "Update.zip"
};

// Reads the install record under root\keyPath. nullopt (the updater ends
// silently) when the key is missing, the launcher file is gone, or
// VersionInt is missing or no integer. Deletes a package left by an
// earlier run, also one whose download was cut off.
std::optional<InstallInfo> ReadInstallInfo(HKEY root, const std::wstring& keyPath);

struct CheckResult {
    bool offer = false;  // a newer build exists: ask the user
    UpdateInfo info;
};

// Bounds of the downloads: the version file is a few lines; the package is
// cut off past the length its server announced, or past kMaxPackageBytes.
inline constexpr net::Limits kVersionFileLimits{64 * 1024, 60000};
inline constexpr std::int64_t kMaxPackageBytes = 512LL << 20;
inline constexpr unsigned kPackageTotalMs = 60 * 60 * 1000;

// Fetches serverUrl + the version file into localCopy (after dropping the
// server's URL-cache entry), parses it and compares the versions. The copy
// is deleted afterwards, whatever it held.
CheckResult CheckForUpdate(net::HttpClient& http, const std::wstring& serverUrl, const std::wstring& localCopy,
                           std::int32_t installedVersion);

enum class DownloadError {
    None,
    NoAddress,       // the version file names no package
    ForeignHost,     // the package is not on the configured server's host
    NoDigest,        // the version file names no SHA-256 for the package
    FolderReadOnly,  // nothing can be written into the installation folder
    Failed,          // the request failed (network, not 2xx, truncated, too long, aborted)
    DigestMismatch,  // the downloaded file is not the package described
};

struct DownloadResult {
    DownloadError error = DownloadError::None;
    net::Result net;
    unsigned long systemError = 0;  // FolderReadOnly: why
    bool ok() const { return error == DownloadError::None; }
};

// What can be known before the user is asked: an address on the server's
// host, a digest to check the package by, an installation folder that can
// be written. Asking for an update that cannot be installed would close the
// launcher for nothing.
DownloadResult CheckBeforeOffer(const UpdateInfo& info, const std::wstring& serverUrl,
                                const std::wstring& installFolder);

struct DownloadEvents {
    // The size text of the HEAD's length (or the GET's when HEAD failed).
    std::function<void(const std::wstring& totalText)> onTotal;
    net::Callbacks transfer;
};

// Checks the address, HEADs and GETs the package into zipPath (no longer
// than the HEAD announced) and checks its digest; a package that fails a
// check is deleted.
DownloadResult DownloadPackage(net::HttpClient& http, const UpdateInfo& info, const std::wstring& serverUrl,
                               const std::wstring& zipPath, const DownloadEvents& events);

// The updater's own texts.
namespace text {
inline constexpr wchar_t kCaptionQuestion[] = L"询问";
inline constexpr wchar_t kCaptionError[] = L"错误";
inline constexpr wchar_t kCaptionWarning[] = L"警告";
inline constexpr wchar_t kOffer[] = L"Kq-Vantorel,有新版本是否马上更新?";
inline constexpr wchar_t kFolderGone[] = L"安装路径可以不存在了.";
inline constexpr wchar_t kUnpackFailed[] = L"解压文件失败.";
inline constexpr wchar_t kForeignHost[] = L"更新包的地址不在更新服务器上,已停止更新.";
inline constexpr wchar_t kNoDigest[] = L"更新信息中没有更新包的校验值,已停止更新.";
inline constexpr wchar_t kDigestMismatch[] = L"更新包校验失败,文件可能已损坏或被篡改,已停止更新.";
inline constexpr wchar_t kDownloadFailed[] = L"下载更新包失败.";
inline constexpr wchar_t kUnsafeName[] = L"更新包中有不安全的文件名,已停止更新.";
inline constexpr wchar_t kRolledBack[] = L"无法替换文件,已恢复原来的文件.";
inline constexpr wchar_t kNotRestored[] = L"无法替换文件,以下原来的文件未能恢复,仍保存在";
inline constexpr wchar_t kProtectedPath[] = L"更新包中的文件会替换文件夹或用户的数据,已停止更新:";
inline constexpr wchar_t kRunAgain[] = L"是否马上运行 Kq-Vantorel ?";
inline constexpr wchar_t kCannotUpdate[] = L"Kq-Vantorel 有新版本,但无法自动更新:";
inline constexpr wchar_t kNoAddress[] = L"更新信息中没有更新包的地址,已停止更新.";
inline constexpr wchar_t kFolderReadOnly[] = L"安装目录无法写入,已停止更新.";
inline constexpr wchar_t kPackageUnreadable[] = L"更新包无法打开,不是有效的 ZIP 文件.";
inline constexpr wchar_t kPackageDamaged[] = L"更新包已损坏:";
inline constexpr wchar_t kCannotWrite[] = L"无法写入更新文件:";
}  // namespace text

// The message of a refused or failed download: the reason, and for a failed
// request what went wrong ("下载更新包失败." and the network's reason).
std::wstring DownloadFailureText(const DownloadResult& result);
// "解压文件失败." with the reason on the next line.
std::wstring InstallFailureText(const InstallResult& result);

// "更新完毕,更新文件: N 个." and the restart question; files that take effect
// when the updater ends are named.
std::wstring CompletionText(std::size_t files, std::size_t afterExit);

}  // namespace upd
