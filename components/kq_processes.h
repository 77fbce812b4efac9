#pragma once
// TkqProcessList: lists the running processes with their program path, size,
// icon, image base, identifier and handle value, through an event and,
// optionally, as rows of a report-style list view.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/component.h"

namespace ui {
class ListView;
}

class TkqProcessList : public rt::TComponent {
public:
    using TOnReadChang = std::function<void(const std::wstring& Fname, const std::wstring& Path,
                                            uint32_t PID, uint32_t ImgBase, uint32_t Handle,
                                            uint32_t Fsize, int32_t IconIdx)>;
    using TOnReadTerminate = std::function<void(int32_t ProcCount)>;
    using TOnGetModulesChang =
        std::function<void(const std::wstring& Module, const std::wstring& ModulePath, uint32_t ModuleID,
                           uint32_t ModBaseSize, uint32_t GlblCntUsage, int32_t IconIndex)>;

    explicit TkqProcessList(rt::TComponent* owner);
    ~TkqProcessList() override;

    std::wstring About = L"关于...";
    std::wstring MUstri = L" 内存使用: ";
    std::wstring MuError = L" 获取内存使用失败";

    // The list view the rows go to: a plain report-style list view window,
    // or our own owner-data list view. The lister watches the window and
    // forgets it when it is destroyed, so it never writes to a stale handle.
    HWND LV_Process() const { return lv_; }
    void SetLV_Process(HWND listView);
    ui::ListView* ListView() const { return view_; }
    void SetListView(ui::ListView* view);
    bool ShowIcon() const { return showIcon_; }
    void SetShowIcon(bool v) { showIcon_ = v; }
    bool ShowFileSize() const { return showFileSize_; }
    void SetShowFileSize(bool v);
    bool ShowImgBase() const { return showImgBase_; }
    void SetShowImgBase(bool v);
    bool ShowPID() const { return showPID_; }
    void SetShowPID(bool v);
    bool ShowHandle() const { return showHandle_; }
    void SetShowHandle(bool v);

    TOnReadChang OnReadChang;
    rt::TNotifyEvent OnReadStart;
    TOnReadTerminate OnReadTerminate;
    TOnGetModulesChang OnGetModulesChang;  // declared for completeness; nothing raises it

    void Refresh();
    void AttachSysImageList(HWND listView);
    // Forgets the list view when its window is destroyed (called by the
    // lister's own watch of the window).
    void Notification(HWND destroyed);

    // Size text of this lister: empty for 0, "N  Byte(s)", "%.2f  KB" ...
    static std::wstring FormatSize(uint32_t size);
    static uint32_t GetExeFileSize(const std::wstring& path);
    std::wstring GetProcessFolder(uint32_t pid);
    // Image base of a 32-bit process's main module; 0 when unknown or 64-bit.
    static uint32_t ReadImageBase(HANDLE process);
    int32_t FCount() const { return count_; }

private:
    void BuildColumns();
    void EnumProcesses();
    void Watch(HWND listView);
    void Unwatch();
    static LRESULT CALLBACK WatchProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);

    HWND lv_ = nullptr;
    ui::ListView* view_ = nullptr;  // set with lv_ when the view is ours
    bool showIcon_ = true, showFileSize_ = true, showImgBase_ = true, showPID_ = true, showHandle_ = true;
    int32_t count_ = 0;
    uint32_t processHandle_ = 0;  // the value the folder query's open returned last
};
