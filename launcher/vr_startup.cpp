/*
 * Keeps the launcher's install record in the registry current, asks a library for its handshake
 * answer, and holds the single-instance and window-activation steps of start-up.
 * CheckInstallRecord applies CheckInstallRecordAt to the current user's key and the running
 * module, and stores the folder test in g_InstallRecordValid. CallIsSelf and IsWindows7 look their
 * functions up at run time, so a missing library or export gives 0 instead of a load failure.
 */
#include "vr_startup.h"

#include "contracts/handshake.h"
#include "runtime/library.h"
#include "runtime/paths.h"
#include "runtime/registry.h"

namespace vr {

bool g_InstallRecordValid = false;

InstallRecordCheck CheckInstallRecordAt(HKEY root, const std::wstring& keyPath,
                                        const std::wstring& programFile) {
    InstallRecordCheck check;
    if (auto record = ReadInstallRecordAt(root, keyPath)) {
        check.folderExists = !record->path.empty() && rt::DirectoryExists(record->path);
        // A VersionInt of another type counts as missing.
        check.version = record->versionInt.value_or(kVersionOfUnnumberedRecord);
    }
    // A missing record leaves version 0 and an unnumbered one 110, so both are rewritten, as is
    // any record older than kVersionInt; an equal or newer record is left alone.
    if (check.version < kVersionInt) {
        rt::RegKey key;
        if (key.Open(root, keyPath, true, KEY_READ | KEY_WRITE)) {
            bool ok = key.WriteString(kRecordPath, rt::ExtractFilePath(programFile));
            // Each write stands left of && ok, so all four are attempted even after one fails, and
            // rewritten is true only when every one succeeded.
            ok = key.WriteString(kRecordVersion, kVersionText) && ok;
            ok = key.WriteString(kRecordFilename, rt::ExtractFileName(programFile)) && ok;
            ok = key.WriteDword(kRecordVersionInt, kVersionInt) && ok;
            check.rewritten = ok;
        }
    }
    return check;
}

bool CheckInstallRecord() {
    g_InstallRecordValid =
        CheckInstallRecordAt(HKEY_CURRENT_USER, kInstallKey, rt::ModuleFileName()).folderExists;
    return g_InstallRecordValid;
}

std::int32_t CallIsSelfIn(const std::wstring& library, std::int32_t request) {
    // No "cannot load" box from the system: a missing file is our own warning.
    rt::Library module(library);
    auto fn = module.Proc<IsSelfProc>(kIsSelfExport);
    if (!fn) return 0;
    // A damaged library that faults gives no answer, as a missing one.
    std::int32_t answer = 0;
    if (!rt::GuardedCall([&] { answer = fn(request); }).ok()) return 0;
    return answer;
}

std::int32_t CallIsSelf(std::int32_t request) { return CallIsSelfIn(kNewsFile, request); }

bool IsAlreadyRunning(const std::wstring& mutexName) {
    // The handle is deliberately never closed: the mutex lives as long as
    // this process does.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, mutexName.c_str());
    // Read at once, before another call can overwrite the error; when the mutex already exists,
    // the handle refers to it and the ownership request is not granted.
    DWORD error = GetLastError();
    return mutex != nullptr && error == ERROR_ALREADY_EXISTS;
}

bool ActivateWindow(HWND window) {
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    SetActiveWindow(window);
    return true;
}

void ActivateInstance(HWND window, std::int32_t wParam, std::int32_t lParam) {
    ActivateWindow(window);
    SendMessageW(window, WM_USERPRO, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

bool MakeProgramFolderCurrent() { return rt::SetCurrentDirectoryPath(rt::ProgramFolder()); }

int Windows7Result(DWORD platformId, DWORD major, DWORD minor) {
    return platformId == VER_PLATFORM_WIN32_NT && major == 6 && minor == 1 ? 7 : 0;
}

int IsWindows7() {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    // RtlGetVersion reports the real version, which GetVersionEx can understate for a program
    // without a compatibility manifest.
    auto fn = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof(v);
    if (!fn || fn(&v) != 0) return 0;
    return Windows7Result(v.dwPlatformId, v.dwMajorVersion, v.dwMinorVersion);
}

}  // namespace vr
