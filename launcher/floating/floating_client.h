#pragma once
// The client of the outside floating-window library (Floating.dll by
// default), loaded at run time from a configurable path. The launcher
// reaches it only through seven stdcall exports, each looked up at the
// moment of the call; a missing export skips the call. Every call runs
// guarded: a library that faults is not called again until it is loaded anew.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "contracts/floating_window.h"
#include "launcher/settings/settings_owners.h"
#include "runtime/ini_store.h"
#include "runtime/library.h"

namespace vr {

// What the call-up hot key does with the four values of GetFormHW.
struct CallUpPlan {
    bool reapplyShow = false;  // V2 = 0: apply "显示悬浮窗" again, nothing more
    std::int32_t first = 0;    // MoveFloatingWindow's arguments otherwise
    std::int32_t second = 0;
};
// V2 = 0: reapply. Else the first rule that holds: V1 <= 0 gives V1 = V3 + 12;
// V0 < 0 gives V0 = V2 + 12; workAreaWidth >= V0 gives V0 = V0 - (2 V2 + 12);
// then the move is (V1, V0). 32-bit arithmetic that wraps, as the library's.
CallUpPlan PlanCallUp(const TFloatingBounds& b, std::int32_t workAreaWidth);

// Also the settings dialog's floating control.
class FloatingClient : public FloatingControl {
public:
    FloatingClient() = default;
    // Destroys a window still shown (tests and a main window that goes
    // away); the process's own end never gets here.
    ~FloatingClient() override;
    FloatingClient(const FloatingClient&) = delete;
    FloatingClient& operator=(const FloatingClient&) = delete;

    // LoadFloatingWindow: loads the library from path (every call loads it
    // again) and calls Create_FW_Form; the window handle, also kept, or null
    // when the library cannot be loaded, lacks the export or fails.
    HWND LoadFloatingWindow(const std::wstring& path) override;
    // UnloadFloatingWindow: when a library is loaded, Destroy_FW_Form, then
    // both handles are forgotten. The library stays mapped: the launcher
    // never takes code away from under a window it may have left.
    void UnloadFloatingWindow() override;
    // Forward to their exports; a negative transparency is ignored.
    void SetFloatingAlpha(int value) override;
    void LoadFloatingImage(const std::wstring& pathOrName) override;
    // A window there is, which the library reports hidden (GetFormHW's V2 = 0,
    // as the call-up hot key reads it).
    bool FloatingWindowHidden() override;
    void MoveFloating(std::int32_t first, std::int32_t second);
    // Zeros when the call is skipped.
    TFloatingBounds GetFloatingBounds();
    // The library's about text, copied; empty when nothing was written.
    std::wstring GetFloatingAbout();

    // The call-up hot key: nothing without a window; otherwise GetFormHW,
    // then either reapplyShow() or the move of PlanCallUp.
    void CallUp(std::int32_t workAreaWidth, const std::function<void()>& reapplyShow);

    // FLeft and FTop from the window's rectangle; false (nothing written)
    // without a window or when its rectangle cannot be read.
    bool SavePosition(rt::IniStore& ini) const;

    HMODULE FloatingModule() const { return module_.Handle(); }
    HWND FloatingWindowHandle() const { return window_; }
    // Why the last call into the library failed (empty: none failed).
    const std::wstring& LastFailure() const { return lastFailure_; }

private:
    template <typename Fn>
    Fn Export(const char* name) const;
    template <typename F>
    bool Guarded(const char* name, F&& call);

    rt::Library module_;
    // Libraries loaded before the current one, kept mapped (see above).
    std::vector<rt::Library> retired_;
    HWND window_ = nullptr;
    bool faulted_ = false;
    std::wstring lastFailure_;
};

}  // namespace vr
