#pragma once
// What a change of a setting reaches outside the settings: the desktop
// watcher, the floating bar and the floating-window library. Their owners
// implement these (the companions object, the floating client); tests fake
// them.
#include <windows.h>

#include <string>

namespace vr {

// Monitoring.dll: Start_Monitoring and Exit_Monitoring; results unused.
class DesktopWatcher {
public:
    virtual ~DesktopWatcher() = default;
    virtual void StartMonitoring() = 0;
    virtual void StopMonitoring() = 0;
};

// The floating bar's HXShowOrHide (nothing before the bar exists).
class RunBar {
public:
    virtual ~RunBar() = default;
    virtual void ShowRunBar(bool show) = 0;
};

// The floating-window library at a path.
class FloatingControl {
public:
    virtual ~FloatingControl() = default;
    // Loads the library and creates its window; null when that fails.
    virtual HWND LoadFloatingWindow(const std::wstring& path) = 0;
    virtual void UnloadFloatingWindow() = 0;
    virtual void SetFloatingAlpha(int value) = 0;
    virtual void LoadFloatingImage(const std::wstring& pathOrName) = 0;
    // A window there is, hidden by its own menu ("隐藏悬浮窗").
    virtual bool FloatingWindowHidden() { return false; }
};

}  // namespace vr
