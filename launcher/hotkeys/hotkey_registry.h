#pragma once
// Registration of the three hot keys with Windows and the dispatch of
// WM_HOTKEY to their actions.
//
// A kind's hot-key id is the value of the global atom named after the kind
// ("SHWindow", "Runfile", "CALLFLOATING") minus 0xC000; each registration
// holds one reference to that atom, and only a kind that holds one gives it
// back. WM_HOTKEY is matched by its id (wParam), so one key press runs
// exactly one action even when stale keys of another kind look the same.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "launcher/hotkeys/hotkey_kind.h"
#include "launcher/hotkeys/hotkey_page.h"
#include "launcher/hotkeys/hotkey_text.h"
#include "launcher/settings/config_ini.h"
#include "runtime/ini_store.h"

namespace vr {

// What registration needs of the system; the real one calls Windows, tests
// record the calls and refuse what they choose.
class HotKeySystem {
public:
    virtual ~HotKeySystem() = default;
    // Adds the global atom or raises its count; 0 when that fails.
    virtual ATOM AddAtom(const wchar_t* name) = 0;
    virtual void DeleteAtom(ATOM atom) = 0;
    virtual bool Register(HWND window, int id, UINT modifiers, UINT key) = 0;
    virtual bool Unregister(HWND window, int id) = 0;
};
HotKeySystem& WindowsHotKeySystem();

// The atom's name and Config.ini key of a kind.
const wchar_t* HotKeyName(HotKeyKind kind);
const cfg::StringKey& HotKeyConfigKey(HotKeyKind kind);

// A kind's state for the whole run: its id, the keys registered for it and
// whether it holds a reference to its atom (that is, is registered).
struct HotKeyState {
    int id = 0;
    WORD modifiers = 0;  // MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4
    WORD key = 0;        // virtual-key code
    bool registered = false;
};

// What a hot key does, by kind; empty entries do nothing.
struct HotKeyActions {
    std::function<void()> toggleMainWindow;    // SHWindow
    std::function<void()> runFile;             // Runfile
    std::function<void()> callFloatingWindow;  // CALLFLOATING
};

// Also the settings dialog's registrar: its hot-key page registers here.
class HotKeyRegistry : public hotkey_page::Registrar {
public:
    explicit HotKeyRegistry(HotKeySystem& system = WindowsHotKeySystem());
    // Gives back every registration and atom reference still held.
    ~HotKeyRegistry() override;
    HotKeyRegistry(const HotKeyRegistry&) = delete;
    HotKeyRegistry& operator=(const HotKeyRegistry&) = delete;

    // The window the hot keys are registered for.
    void SetWindow(HWND window) { window_ = window; }

    // Registers the kind's keys from their shortcut text. A kind already
    // registered trades its keys for the new ones; when Windows refuses the
    // new keys, the previous keys (registered or not) are put back, and an
    // atom reference added for the attempt is given back. False for an
    // empty or unknown text and for a refused combination.
    bool Register(HotKeyKind kind, const std::wstring& shortcut) override;
    // Unregisters the kind's hot key and clears its keys; gives its atom
    // reference back when it holds one. The result is the unregistration's.
    bool Unregister(HotKeyKind kind) override;
    // At start: each kind with a non-empty stored text is registered; a
    // refusal is silent.
    void LoadHotKeys(const rt::IniStore& config);

    const HotKeyState& State(HotKeyKind kind) const { return states_[static_cast<int>(kind)]; }
    // The registered kind a WM_HOTKEY's id (wParam) belongs to.
    std::optional<HotKeyKind> KindOfId(WPARAM id) const;
    // WM_HOTKEY: runs the action of the kind whose id it carries; an id of
    // no registered kind is ignored. True when an action ran.
    bool Dispatch(WPARAM id, const HotKeyActions& actions) const;

private:
    HotKeySystem& system_;
    HWND window_ = nullptr;
    HotKeyState states_[3];
};

}  // namespace vr
