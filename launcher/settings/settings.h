#pragma once
// The settings in memory: what the settings dialog's boxes show, as values
// any feature can read without the dialog. The dialog is their editor: it
// fills them from Config.ini, mirrors every change of a box into them, and
// follows them when code changes a setting (e.g. the run bar turned off
// after a failure). No windows here.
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

    // The main window's title extension.
    const std::wstring& TitleExtension() const { return titleExtension_; }
    void SetTitleExtension(std::wstring text) { titleExtension_ = std::move(text); }

    // The sounds of the list switch: opened from a page entry ("菜单音效")
    // and from a tab ("快速栏音效").
    const std::wstring& MenuSound() const { return menuSound_; }
    void SetMenuSound(std::wstring file) { menuSound_ = std::move(file); }
    const std::wstring& TabSound() const { return tabSound_; }
    void SetTabSound(std::wstring file) { tabSound_ = std::move(file); }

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
    std::vector<Listener> listeners_;
};

}  // namespace vr
