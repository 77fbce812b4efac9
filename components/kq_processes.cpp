/*
 * Lists the running processes from one toolhelp snapshot. For each entry it opens the process to
 * get a handle value and image base, finds the main module's folder to build the full path, and
 * takes the file size and a system icon index. It then adds a row to the watched list view and
 * raises OnReadChang. Refresh brackets the walk with OnReadStart and OnReadTerminate and batches
 * rows for our own view. The view is reached through lv_ and view_, which the window subclass
 * clears when the window is destroyed, so every write checks lv_ first. Each Show setter rebuilds
 * the columns.
 */
#include "kq_processes.h"

#include <commctrl.h>
#include <shlobj.h>
#include <psapi.h>
#undef EnumProcesses  // the lister's own walk has this name
#include <tlhelp32.h>

#include <cstdio>
#include <vector>

#include "kq_oafile_support.h"
#include "kq_units.h"
#include "runtime/paths.h"
#include "ui/list_view.h"

namespace {

// The basic-information record of NtQueryInformationProcess (24 bytes here).
struct BasicInformation {
    LONG ExitStatus;
    void* PebBaseAddress;
    ULONG_PTR AffinityMask;
    LONG BasePriority;
    ULONG_PTR UniqueProcessId;
    ULONG_PTR InheritedFromUniqueProcessId;
};

using NtQueryInformationProcessFn = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);

// Resolved from ntdll once, on first use, and kept in a function static. It is null when the
// export is missing, which ReadImageBase checks.
NtQueryInformationProcessFn NtQuery() {
    static auto fn = reinterpret_cast<NtQueryInformationProcessFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    return fn;
}

// False both for a process that is not 32-bit on 64-bit Windows and when kernel32 has no
// IsWow64Process.
bool IsWow64(HANDLE process) {
    using Fn = BOOL(WINAPI*)(HANDLE, BOOL*);
    static auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
    BOOL wow = FALSE;
    return fn && fn(process, &wow) && wow;
}

// Enables a privilege for the time of one listing only, then puts the token
// back as it was: a process that hosts plug-ins must not keep it.
class ScopedPrivilege {
public:
    // On any failure adjusted_ stays false and the destructor restores nothing. A token opened
    // before a failed lookup is still closed by the destructor.
    explicit ScopedPrivilege(const wchar_t* name) {
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token_)) {
            token_ = nullptr;
            return;
        }
        TOKEN_PRIVILEGES tp{};
        tp.PrivilegeCount = 1;
        tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (!LookupPrivilegeValueW(nullptr, name, &tp.Privileges[0].Luid)) return;
        DWORD size = sizeof(previous_);
        // AdjustTokenPrivileges succeeds even when the privilege is not held, and reports
        // ERROR_NOT_ALL_ASSIGNED through GetLastError, so only ERROR_SUCCESS counts. previous_
        // receives the earlier state for the destructor.
        adjusted_ = AdjustTokenPrivileges(token_, FALSE, &tp, sizeof(previous_), &previous_, &size) &&
                    GetLastError() == ERROR_SUCCESS;
    }
    ~ScopedPrivilege() {
        // Writes back the state saved in previous_, undoing only what the constructor changed.
        if (adjusted_) AdjustTokenPrivileges(token_, FALSE, &previous_, 0, nullptr, nullptr);
        if (token_) CloseHandle(token_);
    }

private:
    HANDLE token_ = nullptr;
    TOKEN_PRIVILEGES previous_{};
    bool adjusted_ = false;
};

}  // namespace

TkqProcessList::TkqProcessList(rt::TComponent* owner) : rt::TComponent(owner) {}

TkqProcessList::~TkqProcessList() { Unwatch(); }

// On WM_NCDESTROY, the last message a window gets, it removes its own subclass and tells the
// lister before passing the message on. The lister is told while the handle can still be compared
// with lv_.
LRESULT CALLBACK TkqProcessList::WatchProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                           DWORD_PTR ref) {
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, WatchProc, id);
        reinterpret_cast<TkqProcessList*>(ref)->Notification(hwnd);
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

void TkqProcessList::Watch(HWND listView) {
    // Only one window is watched at a time: the previous subclass is removed first.
    Unwatch();
    lv_ = listView;
    // A window of another thread cannot be watched: it is not taken.
    if (lv_ && (!IsWindow(lv_) || !SetWindowSubclass(lv_, WatchProc, 0, reinterpret_cast<DWORD_PTR>(this))))
        lv_ = nullptr;
}

void TkqProcessList::Unwatch() {
    // The subclass is removed only while the window still exists; a destroyed window already
    // removed it in WatchProc.
    if (lv_ && IsWindow(lv_)) RemoveWindowSubclass(lv_, WatchProc, 0);
    lv_ = nullptr;
    view_ = nullptr;
}

void TkqProcessList::SetLV_Process(HWND listView) {
    Watch(listView);
    if (!lv_) return;
    // Mask and value are the same flags, so the window's other extended styles keep their state.
    SendMessageW(lv_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (showIcon_) AttachSysImageList(lv_);
    BuildColumns();
}

void TkqProcessList::SetListView(ui::ListView* view) {
    // view_ is set only after the window is watched, so a view whose window cannot be watched is
    // not kept either.
    Watch(view ? view->Handle() : nullptr);
    if (!lv_) return;
    view_ = view;
    view_->SetViewStyle(ui::ViewStyle::Report);
    view_->SetRowSelect(true);
    view_->SetGridLines(true);
    if (showIcon_) AttachSysImageList(lv_);
    BuildColumns();
}

void TkqProcessList::SetShowFileSize(bool v) {
    showFileSize_ = v;
    BuildColumns();
}
void TkqProcessList::SetShowImgBase(bool v) {
    showImgBase_ = v;
    BuildColumns();
}
void TkqProcessList::SetShowPID(bool v) {
    showPID_ = v;
    BuildColumns();
}
void TkqProcessList::SetShowHandle(bool v) {
    showHandle_ = v;
    BuildColumns();
}

void TkqProcessList::Notification(HWND destroyed) {
    if (destroyed && destroyed == lv_) {
        lv_ = nullptr;
        view_ = nullptr;
    }
}

void TkqProcessList::AttachSysImageList(HWND listView) { KqUnits::AttachSysImageList(listView); }

// Name and path are always columns. The others follow the Show flags in the same fixed order
// EnumProcesses fills a row's cells, so cell i lands in column i+1.
void TkqProcessList::BuildColumns() {
    if (!lv_) return;
    struct Col {
        const wchar_t* text;
        int width;
        bool shown;
    } cols[] = {{L"名称", 120, true},          {L"路径", 288, true},        {L"映像基址", 100, showImgBase_},
                {L"PID", 70, showPID_},          {L"句柄", 70, showHandle_},   {L"文件大小", 100, showFileSize_}};
    if (view_) {
        view_->ClearColumns();
        for (const auto& c : cols)
            if (c.shown) view_->AddColumn(c.text, c.width);
        return;
    }
    HWND header = reinterpret_cast<HWND>(SendMessageW(lv_, LVM_GETHEADER, 0, 0));
    int count = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    // Columns are deleted from the last to the first, so each index is still valid when its turn
    // comes.
    for (int i = count - 1; i >= 0; --i) SendMessageW(lv_, LVM_DELETECOLUMN, i, 0);
    LONG_PTR style = GetWindowLongPtrW(lv_, GWL_STYLE);
    SetWindowLongPtrW(lv_, GWL_STYLE, (style & ~LVS_TYPEMASK) | LVS_REPORT);
    int index = 0;
    for (const auto& c : cols) {
        if (!c.shown) continue;
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = const_cast<wchar_t*>(c.text);
        col.cx = c.width;
        SendMessageW(lv_, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&col));
    }
}

void TkqProcessList::Refresh() {
    count_ = 0;
    if (OnReadStart) OnReadStart(nullptr);
    ui::ListView* batch = view_;  // our view shows its new rows once, at the end
    if (batch) batch->BeginUpdate();
    EnumProcesses();
    // EndUpdate runs only while view_ is still the view that began the batch. If the window was
    // destroyed during the walk, Notification has cleared view_.
    if (batch && batch == view_) batch->EndUpdate();
    if (OnReadTerminate) OnReadTerminate(count_);
}

// Gets the target's process environment block address with NtQueryInformationProcess, then reads
// the 32-bit value 8 bytes into that block. A failed query, a zero address or a short read gives
// 0.
uint32_t TkqProcessList::ReadImageBase(HANDLE process) {
    auto query = NtQuery();
    if (!process || !query) return 0;
    uint32_t peb = 0;
    bool selfWow = IsWow64(GetCurrentProcess());
    if (selfWow) {
        // A 32-bit lister on 64-bit Windows: only a 32-bit target has a
        // 32-bit process environment block to read.
        if (!IsWow64(process)) return 0;
        ULONG_PTR peb32 = 0;
        // Class 26 returns the address of the target's 32-bit block; for a native process it
        // returns 0, which ends at the check below.
        if (query(process, 26 /* ProcessWow64Information */, &peb32, sizeof(peb32), nullptr) != 0) return 0;
        peb = static_cast<uint32_t>(peb32);
    } else {
#ifdef _WIN64
        // A 64-bit lister (the 64-bit test build) sees 64-bit targets only.
        return 0;
#endif
        BasicInformation pbi{};
        if (query(process, 0, &pbi, sizeof(pbi), nullptr) != 0) return 0;
        // Class 0 fills BasicInformation; the block address is cut to 32 bits.
        peb = static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(pbi.PebBaseAddress));
    }
    if (!peb) return 0;
    uint32_t base = 0;
    SIZE_T got = 0;
    // All four bytes must be read; a partial read gives 0.
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(static_cast<ULONG_PTR>(peb) + 8), &base,
                           sizeof(base), &got) ||
        got != sizeof(base))
        return 0;
    return base;
}

// Opens the process, asks for its first module (the main executable) and returns that file's
// folder. The result is empty when the open, the module list or the name lookup fails.
// processHandle_ keeps the opened handle's value, 0 when the open fails, even though the handle is
// closed before return.
std::wstring TkqProcessList::GetProcessFolder(uint32_t pid) {
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    processHandle_ = static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(h));
    if (!h) return {};
    std::wstring folder;
    HMODULE module = nullptr;
    DWORD needed = 0;
    if (EnumProcessModules(h, &module, sizeof(module), &needed)) {
        wchar_t name[MAX_PATH] = {};
        if (GetModuleFileNameExW(h, module, name, MAX_PATH)) folder = rt::ExtractFilePath(name);
    }
    CloseHandle(h);
    return folder;
}

// 0 when the file does not exist or cannot be opened, since GetFileSize32 leaves size at 0 then.
uint32_t TkqProcessList::GetExeFileSize(const std::wstring& path) {
    if (!rt::FileExists(path)) return 0;
    unsigned long size = 0;
    KqOaFile::detail::GetFileSize32(path, size);
    return size;
}

std::wstring TkqProcessList::FormatSize(uint32_t size) {
    // Size 0 gives an empty cell, not "0  Byte(s)".
    if (size == 0) return {};
    return KqUnits::ByteSizeText(size, L"  Byte(s)", L"  ");
}

void TkqProcessList::EnumProcesses() {
    // One snapshot fixes the set of processes for the whole walk. With no snapshot or no first
    // entry, nothing is listed and no row event is raised.
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0);
    if (snap == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    if (!Process32FirstW(snap, &entry)) {
        CloseHandle(snap);
        return;
    }
    // Enabled only while the loop runs; the destructor restores the token when EnumProcesses
    // returns.
    ScopedPrivilege debug(L"SeDebugPrivilege");
    // The icon index for entries whose path does not exist, such as processes whose folder could
    // not be read.
    const int defaultIcon =
        KqUnits::GetSysIconIndex(KqUnits::GetSpecialFolderPath(CSIDL_SYSTEM) + L"\\smss.exe");
    const std::wstring self = rt::ExtractFileName(rt::ModuleFileName());
    do {
        const std::wstring exe = entry.szExeFile;
        if (exe == self) continue;  // case-sensitive, whichever process it is
        uint32_t imageBase = 0, handleValue = 0;
        if (HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID)) {
            handleValue = static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(h));
            imageBase = ReadImageBase(h);
            CloseHandle(h);
        }
        const std::wstring folder = GetProcessFolder(entry.th32ProcessID);
        // Without a folder the path is the bare executable name, which normally fails FileExists
        // and so gets size 0 and defaultIcon.
        const std::wstring path = folder.empty() ? exe : folder + exe;
        const uint32_t size = GetExeFileSize(path);
        const int icon = rt::FileExists(path) ? KqUnits::GetSysIconIndex(path) : defaultIcon;
        // Counts every listed process, with or without a view; OnReadTerminate receives this
        // total.
        ++count_;
        // The view is looked at for every row: an event handler may have
        // destroyed it meanwhile, and then the lister has forgotten it.
        if (lv_) {
            std::vector<std::wstring> cells{path};
            wchar_t buf[32];
            if (showImgBase_) {
                // Eight upper-case hex digits, zero-padded: 0x400000 becomes 00400000, and an
                // unknown base shows 00000000.
                swprintf(buf, 32, L"%.8X", imageBase);
                cells.push_back(buf);
            }
            if (showPID_) cells.push_back(std::to_wstring(entry.th32ProcessID));
            // The Handle cell shows processHandle_ from GetProcessFolder's open, while the event
            // below gets handleValue from the open above.
            if (showHandle_) cells.push_back(std::to_wstring(processHandle_));
            if (showFileSize_) cells.push_back(FormatSize(size));
            if (view_) {
                // Our view takes the name, the remaining cells and an icon index, which is -1 when
                // icons are off.
                view_->AddRow(ui::ListRow{exe, std::move(cells), showIcon_ ? icon : -1});
            } else {
                LVITEMW item{};
                item.mask = LVIF_TEXT | (showIcon_ ? LVIF_IMAGE : 0);
                // The row is appended after the current last one. The index the control returns is
                // used for the sub-items in case it placed the row elsewhere.
                item.iItem = static_cast<int>(SendMessageW(lv_, LVM_GETITEMCOUNT, 0, 0));
                item.pszText = const_cast<wchar_t*>(exe.c_str());
                item.iImage = icon;
                int row = static_cast<int>(SendMessageW(lv_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
                for (size_t i = 0; i < cells.size(); ++i) {
                    LVITEMW sub{};
                    sub.iSubItem = static_cast<int>(i + 1);
                    sub.pszText = const_cast<wchar_t*>(cells[i].c_str());
                    SendMessageW(lv_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
                }
            }
        }
        // Raised for every listed process, whether or not a view is attached, after its row is
        // added.
        if (OnReadChang) OnReadChang(exe, path, entry.th32ProcessID, imageBase, handleValue, size, icon);
    } while (Process32NextW(snap, &entry));
    CloseHandle(snap);
}
