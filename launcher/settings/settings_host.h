#pragma once
// What the settings dialog needs from the main window and from the parts
// around it. The main window implements it; tests fake it.
#include <windows.h>

#include <string>

#include "launcher/hotkeys/hotkey_kind.h"
#include "launcher/settings/settings.h"
#include "runtime/ini_store.h"

namespace vr {

class SettingsHost {
public:
    virtual ~SettingsHost() = default;

    // FConfigIni: the in-memory store of Config\Config.ini.
    virtual rt::IniStore& ConfigIni() = 0;
    // The settings in memory, which the dialog's boxes mirror.
    virtual Settings& AppSettings() = 0;
    // Owner of the dialog's message boxes and file dialogs.
    virtual HWND MainWindowHandle() = 0;

    // Start_Monitoring with the handle of the hidden edit Edit_Path_ML, and
    // Exit_Monitoring, of Monitoring.dll; their results are not used.
    virtual void StartDesktopMonitoring() = 0;
    virtual void StopDesktopMonitoring() = 0;
    // HXShowOrHide of the floating bar (nothing before the bar exists).
    virtual void ShowRunBar(bool show) = 0;
    // The caption becomes the main window's own caption, one blank and the
    // text.
    virtual void SetTitleExtension(const std::wstring& text) = 0;

    // Registers the kind's hot key for the main window from its shortcut
    // text (e.g. "Ctrl+Alt+A") and keeps its modifiers and key for the
    // WM_HOTKEY handler; false when Windows refuses it.
    virtual bool RegisterHotKey(HotKeyKind kind, const std::wstring& shortcut) = 0;
    // Unregisters the kind's hot key and releases one reference to its atom.
    virtual void UnregisterHotKey(HotKeyKind kind) = 0;

    // The floating-window library (Floating.dll) at FloatingDllPath.
    // Load: loads the library, creates its window and keeps the handle.
    virtual void LoadFloatingWindow() = 0;
    // Unload: Destroy_FW_Form when a library is loaded; forgets both handles.
    virtual void UnloadFloatingWindow() = 0;
    virtual void SetFloatingAlpha(int value) = 0;
    virtual void LoadFloatingImage(const std::wstring& pathOrName) = 0;
};

}  // namespace vr
