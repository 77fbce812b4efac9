/*
 * Keeps each kind's id, keys and atom reference in states_, indexed by the kind's value, and sends
 * every system call through a HotKeySystem so tests can replace Windows. A first registration
 * takes a reference on the kind's global atom and derives the id from it. Unregister and the
 * destructor give that reference back. Dispatch maps a WM_HOTKEY id back to a registered kind and
 * runs its action.
 */
#include "launcher/hotkeys/hotkey_registry.h"

namespace vr {

namespace {

constexpr int kAtomBase = 0xC000;

class WindowsSystem : public HotKeySystem {
public:
    ATOM AddAtom(const wchar_t* name) override { return GlobalAddAtomW(name); }
    void DeleteAtom(ATOM atom) override { GlobalDeleteAtom(atom); }
    bool Register(HWND window, int id, UINT modifiers, UINT key) override {
        return ::RegisterHotKey(window, id, modifiers, key) != FALSE;
    }
    bool Unregister(HWND window, int id) override { return ::UnregisterHotKey(window, id) != FALSE; }
};

// The inverse of the id derivation in Register: id 16 gives atom 0xC010.
ATOM AtomOf(int id) { return static_cast<ATOM>(id + kAtomBase); }

}  // namespace

HotKeySystem& WindowsHotKeySystem() {
    static WindowsSystem system;
    return system;
}

const wchar_t* HotKeyName(HotKeyKind kind) {
    switch (kind) {
        case HotKeyKind::SHWindow: return L"SHWindow";
        case HotKeyKind::Runfile: return L"Runfile";
        default: return L"CALLFLOATING";
    }
}

const cfg::StringKey& HotKeyConfigKey(HotKeyKind kind) {
    switch (kind) {
        case HotKeyKind::SHWindow: return cfg::HotkeySHWindow;
        case HotKeyKind::Runfile: return cfg::HotkeyRunfile;
        default: return cfg::HotkeyCallFloating;
    }
}

HotKeyRegistry::HotKeyRegistry(HotKeySystem& system) : system_(system) {}

HotKeyRegistry::~HotKeyRegistry() {
    for (HotKeyKind kind : kHotKeyKinds)
        if (State(kind).registered) Unregister(kind);
}

bool HotKeyRegistry::Register(HotKeyKind kind, const std::wstring& shortcut) {
    HotKeyCombo combo;
    if (!TextToHotKey(shortcut, combo)) return false;
    HotKeyState& s = states_[static_cast<int>(kind)];
    // The copy keeps the old id and keys for the restore and the cleanup below.
    const HotKeyState previous = s;
    if (previous.registered) {
        // Same id, other keys: the old keys go first so that the id never
        // stands for two combinations.
        system_.Unregister(window_, previous.id);
        if (system_.Register(window_, previous.id, combo.modifiers, combo.key)) {
            s.modifiers = combo.modifiers;
            s.key = combo.key;
            return true;
        }
        // The new keys were refused, so the old keys are tried again under the same id; if that
        // succeeds the state is left as it was.
        if (!system_.Register(window_, previous.id, previous.modifiers, previous.key)) {
            // The old keys are gone too (taken meanwhile): the kind holds
            // nothing any more.
            system_.DeleteAtom(AtomOf(previous.id));
            s = HotKeyState{previous.id};
        }
        return false;
    }
    ATOM atom = system_.AddAtom(HotKeyName(kind));
    // Global string atoms lie at 0xC000 or above, so a lower value cannot give an id; a nonzero
    // one is still a reference that must be given back.
    if (atom < kAtomBase) {
        if (atom != 0) system_.DeleteAtom(atom);
        return false;
    }
    // Maps atoms 0xC000..0xFFFF to ids 0..0x3FFF, e.g. atom 0xC010 gives id 16.
    int id = atom - kAtomBase;
    if (!system_.Register(window_, id, combo.modifiers, combo.key)) {
        // Giving back the reference just taken leaves the atom's count as Register found it.
        system_.DeleteAtom(atom);
        return false;
    }
    s = HotKeyState{id, combo.modifiers, combo.key, true};
    return true;
}

bool HotKeyRegistry::Unregister(HotKeyKind kind) {
    HotKeyState& s = states_[static_cast<int>(kind)];
    // With no reference held, the atom is not touched, so references held by other programs keep
    // their counts.
    if (!s.registered) {
        s.modifiers = s.key = 0;
        return false;
    }
    bool ok = system_.Unregister(window_, s.id);
    system_.DeleteAtom(AtomOf(s.id));
    // The id stays in the state, but registered is now false, so KindOfId and the destructor skip
    // this kind.
    s = HotKeyState{s.id};
    return ok;
}

void HotKeyRegistry::LoadHotKeys(const rt::IniStore& config) {
    for (HotKeyKind kind : kHotKeyKinds) {
        std::wstring text = cfg::Read(config, HotKeyConfigKey(kind));
        // Register's result is ignored, so one refused kind does not stop the others.
        if (!text.empty()) Register(kind, text);
    }
}

std::optional<HotKeyKind> HotKeyRegistry::KindOfId(WPARAM id) const {
    for (HotKeyKind kind : kHotKeyKinds) {
        const HotKeyState& s = State(kind);
        if (s.registered && static_cast<WPARAM>(s.id) == id) return kind;
    }
    return std::nullopt;
}

bool HotKeyRegistry::Dispatch(WPARAM id, const HotKeyActions& actions) const {
    std::optional<HotKeyKind> kind = KindOfId(id);
    if (!kind) return false;
    const std::function<void()>* action = nullptr;
    switch (*kind) {
        case HotKeyKind::SHWindow: action = &actions.toggleMainWindow; break;
        case HotKeyKind::Runfile: action = &actions.runFile; break;
        case HotKeyKind::CallFloating: action = &actions.callFloatingWindow; break;
    }
    // An empty std::function counts as no action, and Dispatch then returns false.
    if (!action || !*action) return false;
    (*action)();
    return true;
}

}  // namespace vr
