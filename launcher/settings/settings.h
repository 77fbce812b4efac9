#pragma once
// The settings in memory, read from Config.ini before any window exists
// (LoadSettings) and read by every feature; nothing reads the settings
// dialog's boxes. The dialog is only their editor: made when first shown, it
// shows them, changes them, and follows them when code changes a setting
// (e.g. the run bar turned off after a failure). No windows here.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vr {

// The on/off settings, one per box of the dialog.
enum class Flag : unsigned char {
    WindowSize,            // "记忆窗口大小"
    WindowPosition,        // "记忆窗口位置"
    ExecuteAutoHide,       // "运行项目自动隐藏"
    DbClick,               // "双击运行项目"
    AutoRun,               // "开机自运行"
    MonitorDesktop,        // "监视桌面创建快捷方式"
    EnableRecycleBin,      // "启用回收站"
    WriteLog,              // "写日志"
    CheckUpdate,           // "自动检查更新"
    RunRecords,            // "启用运行记录" (the floating bar, EnabledHX)
    FloatingOnTop,         // "悬浮窗在最前"
    RememberFloatingPlace, // "记忆悬浮窗位置"
    ShowFloating,          // "显示悬浮窗"
    Count_
};
inline constexpr std::size_t kFlagCount = static_cast<std::size_t>(Flag::Count_);

class Settings {
public:
    bool On(Flag f) const { return flags_[Index(f)].on; }
    // False once the setting was withdrawn for this run: it stays off and
    // its box cannot be ticked.
    bool Available(Flag f) const { return flags_[Index(f)].available; }
    // Sets a flag; listeners hear of a real change only. A withdrawn flag
    // stays off.
    void Set(Flag f, bool on);
    // Turns a flag off and withdraws it for the rest of this run.
    void Withdraw(Flag f);
    // Withdraws a flag (turning it off) or gives it back (still off); the
    // run log does both as its database fails and recovers.
    void SetAvailable(Flag f, bool available);

    // The main window's title extension.
    const std::wstring& TitleExtension() const { return titleExtension_; }
    void SetTitleExtension(std::wstring text) { titleExtension_ = std::move(text); }

    // The sounds of the list switch: opened from a page entry ("菜单音效")
    // and from a tab ("快速栏音效").
    const std::wstring& MenuSound() const { return menuSound_; }
    void SetMenuSound(std::wstring file) { menuSound_ = std::move(file); }
    const std::wstring& TabSound() const { return tabSound_; }
    void SetTabSound(std::wstring file) { tabSound_ = std::move(file); }

    // The browser program for web items without a browser of their own
    // (DefaultBrowser).
    const std::wstring& DefaultBrowser() const { return defaultBrowser_; }
    void SetDefaultBrowser(std::wstring file) { defaultBrowser_ = std::move(file); }
    // The sound file of the new-shortcut prompt (PromptSound).
    const std::wstring& PromptSound() const { return promptSound_; }
    void SetPromptSound(std::wstring file) { promptSound_ = std::move(file); }
    // The floating-window library (FloatingDllPath).
    const std::wstring& FloatingDllPath() const { return floatingDllPath_; }
    void SetFloatingDllPath(std::wstring file) { floatingDllPath_ = std::move(file); }

    // Called after each change of a flag's value or availability.
    using Listener = std::function<void(Flag)>;
    void Listen(Listener listener) { listeners_.push_back(std::move(listener)); }

private:
    struct State {
        bool on = false;
        bool available = true;
    };
    static std::size_t Index(Flag f) { return static_cast<std::size_t>(f); }
    void Notify(Flag f);

    std::array<State, kFlagCount> flags_{};
    std::wstring titleExtension_;
    std::wstring menuSound_, tabSound_;
    std::wstring defaultBrowser_, promptSound_;
    std::wstring floatingDllPath_ = L"Floating.dll";
    std::vector<Listener> listeners_;
};

}  // namespace vr
