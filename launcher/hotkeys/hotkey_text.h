#pragma once
// The text form of a hot key as Config.ini's Hotkey section stores it:
// "Shift+", "Ctrl+", "Alt+" in this order, then the key's name
// ("Ctrl+Alt+A", "Shift+Ctrl+Alt+F12").
#include <windows.h>

#include <string>

namespace vr {

// MOD_ALT (1), MOD_CONTROL (2), MOD_SHIFT (4), as RegisterHotKey takes them.
struct HotKeyCombo {
    WORD key = 0;        // virtual-key code
    WORD modifiers = 0;  // MOD_* flags
};

// Number-pad digits are written as plain digits. Empty for key 0.
std::wstring HotKeyToText(const HotKeyCombo& combo);
// False for an empty or unknown text. Digits read back as the main keyboard's.
bool TextToHotKey(const std::wstring& text, HotKeyCombo& combo);

// The hot-key control's HOTKEYF_* flags to MOD_* flags and back.
WORD HotKeyFlagsToModifiers(BYTE hotkeyFlags);
BYTE ModifiersToHotKeyFlags(WORD modifiers);

}  // namespace vr
