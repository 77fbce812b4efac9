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
// earlier run.
std::optional<InstallInfo> ReadInstallInfo(HKEY root, const std::wstring& keyPath);

struct CheckResult {
    bool offer = false;  // a newer build exists: ask the user
    UpdateInfo info;
};

// Fetches serverUrl + the version file into localCopy (after dropping the
// server's URL-cache entry), parses it and compares the versions. The copy
// is deleted afterwards, except when a version field was invalid.
CheckResult CheckForUpdate(net::HttpClient& http, const std::wstring& serverUrl, const std::wstring& localCopy,
                           std::int32_t installedVersion);

enum class DownloadError {
    None,
    ForeignHost,     // the package is not on the configured server's host
    NoDigest,        // the version file names no SHA-256 for the package
    Failed,          // the request failed (network, not 2xx, truncated, aborted)
    DigestMismatch,  // the downloaded file is not the package described
};

struct DownloadResult {
    DownloadError error = DownloadError::None;
    net::Result net;
    bool ok() const { return error == DownloadError::None; }
};

struct DownloadEvents {
    // The size text of the HEAD's length (or the GET's when HEAD failed).
    std::function<void(const std::wstring& totalText)> onTotal;
    net::Callbacks transfer;
};

// Checks the address, HEADs and GETs the package into zipPath and checks its
// digest; a package that fails a check is deleted.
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
inline constexpr wchar_t kRunAgain[] = L"是否马上运行 Kq-Vantorel ?";
}  // namespace text

// "更新完毕,更新文件: N 个." and the restart question; files that take effect
// when the updater ends are named.
std::wstring CompletionText(std::size_t files, std::size_t afterExit);

}  // namespace upd
