#pragma once
// Start-up routines of the launcher (unit VrUnits): the install record in the
// registry, the handshake with Brivel.exe and the single-instance test.
#include <windows.h>

#include <cstdint>
#include <string>

#include "contracts/handshake.h"
#include "contracts/install_record.h"
#include "contracts/launcher_window.h"

namespace vr {

// The version comes from cmake/version.txt through the build.
#define VR_WIDEN2(s) L##s
#define VR_WIDEN(s) VR_WIDEN2(s)
inline constexpr wchar_t kVersionText[] = VR_WIDEN(VANTOREL_VERSION_TEXT);
inline constexpr DWORD kVersionInt = VANTOREL_VERSION_INT;
// Version number of a record that has no VersionInt (written by old builds).
inline constexpr DWORD kVersionOfUnnumberedRecord = 110;

inline constexpr wchar_t kMutexName[] = L"Kq-Vantorel";

inline constexpr wchar_t kWarningCaption[] = L"警告";
inline constexpr wchar_t kImporterMissingText[] = L"一键导入程序可能已经不存在,重新运行程序.";
inline constexpr wchar_t kFilesDamagedText[] = L"文件有丢失或者损坏,请重新安装修正此错误.";

// What CheckInstallRecord found and did.
struct InstallRecordCheck {
    bool folderExists = false;  // the recorded Path folder exists (read before any rewrite)
    DWORD version = 0;          // 0: no record; 110: no VersionInt
    bool rewritten = false;     // the record was written anew
};

// Reads the record under root\keyPath and writes it anew (for the program
// file programFile) when it is missing or older than this build.
InstallRecordCheck CheckInstallRecordAt(HKEY root, const std::wstring& keyPath,
                                        const std::wstring& programFile);

// The record of the running launcher; stores the result in
// g_InstallRecordValid. True when the recorded folder exists.
bool CheckInstallRecord();
extern bool g_InstallRecordValid;

// Loads the library (by bare name: the system search order begins with the
// launcher's own folder), calls its export IsSelf and frees it again. 0 when
// the library or the export is missing.
std::int32_t CallIsSelfIn(const std::wstring& library, std::int32_t request);
std::int32_t CallIsSelf(std::int32_t request);

// Creates the named mutex, owned, and keeps it until the process ends. True
// only when it already existed.
bool IsAlreadyRunning(const std::wstring& mutexName);

// Restores the window, brings it to the foreground and activates it.
bool ActivateWindow(HWND window);
// ActivateWindow, then the command message with wParam/lParam, synchronously.
void ActivateInstance(HWND window, std::int32_t wParam, std::int32_t lParam);

// Makes the program's own folder the current directory: many files are taken
// relative to it, and a start from the Run key begins in the system folder.
bool MakeProgramFolderCurrent();

// 7 on Windows 7 (an NT platform, version 6.1), 0 otherwise. The numbers
// come from the kernel as integers, never from a formatted text.
int IsWindows7();
int Windows7Result(DWORD platformId, DWORD major, DWORD minor);

}  // namespace vr
