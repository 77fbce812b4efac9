#pragma once
// The launcher's main window, window class TForm_Vantorel: other programs
// find the running launcher by that class and send it the command message.
//
// For now a plain Win32 window: the skinned main window with its ribbon,
// pages, list view and tray icon replaces it once the UI layer stands.
#include <windows.h>

#include <string>

#include "launcher/command_message.h"

namespace vr {

class MainWindow : public CommandTarget {
public:
    static constexpr wchar_t kCaption[] = L"Kq-Vantorel";
    static constexpr int kClientWidth = 570;
    static constexpr int kClientHeight = 494;

    MainWindow() = default;
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Creates the window (hidden) with its hidden path edit.
    bool Create();
    // The first showing.
    void FirstShow();

    HWND Handle() const { return hwnd_; }
    // Edit_Path_ML: never visible; the desktop watcher writes new shortcuts'
    // paths into it.
    HWND PathEdit() const { return editPathML_; }
    // FWindowShown: shown (true) or hidden to the tray (false).
    bool WindowShown() const { return windowShown_; }

    // The tray toggle: hides a shown window, shows a hidden one.
    void ToggleMainWindow();
    // Pops up the tray menu at a screen point. The tray menu is not built
    // yet: nothing pops up.
    void PopupTrayMenu(int x, int y);

    // Command codes.
    void RunExitSequence() override;
    void ShowIfHidden() override;
    void PromptNewShortcut() override;
    void ProcessAddListMailbox() override;
    void RebuildCategoryPages() override;
    void TurnOffFailedBar() override;

    // The new-shortcut prompt for a path reported by the desktop watcher.
    // Not built yet: the path is only taken.
    void ShowShortcutPrompt(const std::wstring& path);

private:
    static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    HWND editPathML_ = nullptr;
    bool windowShown_ = false;
};

// The one main window (Form_Vantorel); null until it is created.
extern MainWindow* g_MainWindow;

}  // namespace vr
