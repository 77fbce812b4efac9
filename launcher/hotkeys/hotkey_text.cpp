/*
 * Converts between HotKeyCombo and its stored text. KeyName and KeyFromName map one virtual-key
 * code to a name and back, and HotKeyToText and TextToHotKey add or strip the modifier prefixes
 * around that name. Fixed rules and kNamedKeys are tried first, and the keyboard layout only after
 * them.
 */
#include "launcher/hotkeys/hotkey_text.h"

#include <commctrl.h>

#include <utility>

#include "runtime/text.h"

namespace vr {

namespace {

// Both directions check this table before asking the layout, so these keys always write and read
// back under these names.
constexpr std::pair<WORD, const wchar_t*> kNamedKeys[] = {
    {VK_BACK, L"BkSp"}, {VK_TAB, L"Tab"},     {VK_RETURN, L"Enter"}, {VK_ESCAPE, L"Esc"},
    {VK_SPACE, L"Space"}, {VK_PRIOR, L"PgUp"}, {VK_NEXT, L"PgDn"},  {VK_END, L"End"},
    {VK_HOME, L"Home"}, {VK_LEFT, L"Left"},   {VK_UP, L"Up"},       {VK_RIGHT, L"Right"},
    {VK_DOWN, L"Down"}, {VK_INSERT, L"Ins"},  {VK_DELETE, L"Del"},
};

std::wstring KeyName(WORD vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return std::wstring(1, static_cast<wchar_t>(vk));
    // Number-pad digits take the main digits' names, e.g. VK_NUMPAD5 gives "5".
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return std::wstring(1, static_cast<wchar_t>(L'0' + (vk - VK_NUMPAD0)));
    if (vk >= VK_F1 && vk <= VK_F24) return L"F" + std::to_wstring(vk - VK_F1 + 1);
    for (const auto& [code, name] : kNamedKeys)
        if (code == vk) return name;
    // Any other key by the name the keyboard layout gives it.
    UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    if (scan == 0) return {};
    wchar_t buf[64] = {};
    // GetKeyNameTextW takes the scan code in bits 16..23 of its argument, hence the shift.
    int n = GetKeyNameTextW(static_cast<LONG>(scan << 16), buf, 64);
    return n > 0 ? std::wstring(buf, static_cast<size_t>(n)) : std::wstring();
}

WORD KeyFromName(const std::wstring& name) {
    if (name.empty()) return 0;
    if (name.size() == 1) {
        wchar_t c = name[0];
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
        // Letters and main digits have virtual-key codes equal to their uppercase characters, so
        // "a" reads as 'A'.
        if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return static_cast<WORD>(c);
    }
    if (name.size() >= 2 && (name[0] == L'F' || name[0] == L'f')) {
        int n = 0;
        // Only a number in 1..24 is taken, so "F12" gives VK_F12 and other names starting with F
        // fall through to the later steps.
        if (rt::TryParseInt(name.substr(1), n) && n >= 1 && n <= 24) return static_cast<WORD>(VK_F1 + n - 1);
    }
    for (const auto& [code, keyName] : kNamedKeys)
        if (rt::SameTextAscii(name, keyName)) return code;
    // Last resort: the first code whose KeyName matches, ignoring case, wins. Number-pad codes are
    // skipped so a digit never resolves to them.
    for (WORD vk = 1; vk < 255; ++vk) {
        if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) continue;
        std::wstring n = KeyName(vk);
        if (!n.empty() && rt::SameText(n, name)) return vk;
    }
    return 0;
}

}  // namespace

std::wstring HotKeyToText(const HotKeyCombo& combo) {
    if (combo.key == 0) return {};
    std::wstring name = KeyName(combo.key);
    if (name.empty()) return {};
    std::wstring text;
    // The fixed order Shift, Ctrl, Alt makes equal combos give equal text.
    if (combo.modifiers & MOD_SHIFT) text += L"Shift+";
    if (combo.modifiers & MOD_CONTROL) text += L"Ctrl+";
    if (combo.modifiers & MOD_ALT) text += L"Alt+";
    return text + name;
}

bool TextToHotKey(const std::wstring& text, HotKeyCombo& combo) {
    std::wstring_view rest = text;
    WORD mods = 0;
    for (;;) {
        // Prefixes are stripped in any order, and a repeated prefix just ORs its flag in again.
        // The strict > leaves at least one character for the key name.
        if (rest.size() > 6 && rt::SameTextAscii(rest.substr(0, 6), L"Shift+")) {
            mods |= MOD_SHIFT;
            rest.remove_prefix(6);
        } else if (rest.size() > 5 && rt::SameTextAscii(rest.substr(0, 5), L"Ctrl+")) {
            mods |= MOD_CONTROL;
            rest.remove_prefix(5);
        } else if (rest.size() > 4 && rt::SameTextAscii(rest.substr(0, 4), L"Alt+")) {
            mods |= MOD_ALT;
            rest.remove_prefix(4);
        } else {
            break;
        }
    }
    WORD key = KeyFromName(std::wstring(rest));
    if (key == 0) return false;
    // combo is written only on success; a failed parse leaves it untouched.
    combo.key = key;
    combo.modifiers = mods;
    return true;
}

// HOTKEYF_* and MOD_* put Shift and Alt at different bits, so each flag is mapped by name rather
// than cast.
WORD HotKeyFlagsToModifiers(BYTE f) {
    WORD m = 0;
    if (f & HOTKEYF_SHIFT) m |= MOD_SHIFT;
    if (f & HOTKEYF_CONTROL) m |= MOD_CONTROL;
    if (f & HOTKEYF_ALT) m |= MOD_ALT;
    return m;
}

BYTE ModifiersToHotKeyFlags(WORD m) {
    BYTE f = 0;
    if (m & MOD_SHIFT) f |= HOTKEYF_SHIFT;
    if (m & MOD_CONTROL) f |= HOTKEYF_CONTROL;
    if (m & MOD_ALT) f |= HOTKEYF_ALT;
    return f;
}

}  // namespace vr
