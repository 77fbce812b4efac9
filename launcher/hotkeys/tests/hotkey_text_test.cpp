/*
 * Checks the two-way conversion between hot-key combinations and their text. Each combination in
 * the tables is written with HotKeyToText and read back with TextToHotKey, which must give the
 * same key and modifiers. Further cases cover the fixed modifier order, number-pad digits, texts
 * that must be refused, and the mapping between the hot-key control's HOTKEYF flags and the MOD
 * flags used for registration.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "launcher/hotkeys/hotkey_text.h"
#include "runtime/text.h"

TEST(HotKeyTextTest, TextFormsOfCombinations) {
    struct Case {
        WORD key, mods;
        const wchar_t* text;
    };
    // Flags are combined in mixed orders here, yet each expected text lists Shift, Ctrl, Alt in
    // that order; named keys appear by their short names such as Del and Home.
    const Case cases[] = {
        {'A', MOD_CONTROL | MOD_ALT, L"Ctrl+Alt+A"},
        {VK_F12, MOD_SHIFT | MOD_CONTROL | MOD_ALT, L"Shift+Ctrl+Alt+F12"},
        {'7', MOD_ALT, L"Alt+7"},
        {VK_HOME, MOD_SHIFT, L"Shift+Home"},
        {VK_SPACE, MOD_CONTROL, L"Ctrl+Space"},
        {VK_DELETE, MOD_CONTROL | MOD_ALT, L"Ctrl+Alt+Del"},
        {VK_F1, 0, L"F1"},
        {'Z', MOD_SHIFT | MOD_ALT, L"Shift+Alt+Z"},
        {'0', MOD_SHIFT | MOD_CONTROL, L"Shift+Ctrl+0"},
        {VK_F24, MOD_CONTROL, L"Ctrl+F24"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vr::HotKeyToText({c.key, c.mods}), c.text);
        vr::HotKeyCombo back;
        // ASSERT stops the test when a text cannot be read back, since comparing the fields of an
        // unfilled combo would only add noise. The wide text is converted to UTF-8 because gtest's
        // messages are narrow.
        ASSERT_TRUE(vr::TextToHotKey(c.text, back)) << rt::ToUtf8(c.text);
        EXPECT_EQ(back.key, c.key) << rt::ToUtf8(c.text);
        EXPECT_EQ(back.modifiers, c.mods) << rt::ToUtf8(c.text);
    }
}

// Every key with a fixed name, both ways, with each modifier.
TEST(HotKeyTextTest, EveryNamedKeyBothWays) {
    struct Named {
        WORD key;
        const wchar_t* name;
    };
    const Named named[] = {
        {VK_BACK, L"BkSp"}, {VK_TAB, L"Tab"},     {VK_RETURN, L"Enter"}, {VK_ESCAPE, L"Esc"},
        {VK_SPACE, L"Space"}, {VK_PRIOR, L"PgUp"}, {VK_NEXT, L"PgDn"},  {VK_END, L"End"},
        {VK_HOME, L"Home"}, {VK_LEFT, L"Left"},   {VK_UP, L"Up"},       {VK_RIGHT, L"Right"},
        {VK_DOWN, L"Down"}, {VK_INSERT, L"Ins"},  {VK_DELETE, L"Del"},
    };
    for (const Named& n : named)
        for (WORD mods : {WORD(MOD_SHIFT), WORD(MOD_CONTROL), WORD(MOD_ALT)}) {
            // Each named key is tried with one modifier at a time, so the expected prefix is a
            // single word.
            std::wstring prefix = mods == MOD_SHIFT ? L"Shift+" : mods == MOD_CONTROL ? L"Ctrl+" : L"Alt+";
            std::wstring text = prefix + n.name;
            EXPECT_EQ(vr::HotKeyToText({n.key, mods}), text);
            vr::HotKeyCombo back;
            ASSERT_TRUE(vr::TextToHotKey(text, back)) << rt::ToUtf8(text);
            EXPECT_EQ(back.key, n.key) << rt::ToUtf8(text);
            EXPECT_EQ(back.modifiers, mods) << rt::ToUtf8(text);
        }
    // F1 to F24 have consecutive virtual-key codes, so VK_F1 + f - 1 is the code of key Ff; f = 12
    // gives VK_F12.
    for (int f = 1; f <= 24; ++f) {
        std::wstring text = L"Alt+F" + std::to_wstring(f);
        EXPECT_EQ(vr::HotKeyToText({static_cast<WORD>(VK_F1 + f - 1), MOD_ALT}), text);
        vr::HotKeyCombo back;
        ASSERT_TRUE(vr::TextToHotKey(text, back));
        EXPECT_EQ(back.key, VK_F1 + f - 1);
    }
    // A letter key's virtual-key code equals its uppercase ASCII code, which is why the parsed key
    // is compared with the character c itself.
    for (wchar_t c = L'A'; c <= L'Z'; ++c) {
        vr::HotKeyCombo back;
        ASSERT_TRUE(vr::TextToHotKey(std::wstring(L"Ctrl+") + c, back));
        EXPECT_EQ(back.key, c);
    }
}

// The text always names the modifiers Shift, Ctrl, Alt in this order,
// whatever order the flags were combined in.
TEST(HotKeyTextTest, ModifiersAreWrittenShiftCtrlAlt) {
    EXPECT_EQ(vr::HotKeyToText({'Q', MOD_ALT | MOD_SHIFT}), L"Shift+Alt+Q");
    EXPECT_EQ(vr::HotKeyToText({'Q', MOD_ALT | MOD_CONTROL}), L"Ctrl+Alt+Q");
    EXPECT_EQ(vr::HotKeyToText({'Q', MOD_CONTROL | MOD_SHIFT}), L"Shift+Ctrl+Q");
}

TEST(HotKeyTextTest, NumberPadDigitsAreStoredAsPlainDigits) {
    // The round trip changes the key here: VK_NUMPAD0 + d is written as the plain digit, and that
    // text reads back as the main keyboard's code; d = 7 gives "Ctrl+7" and then key '7'.
    for (int d = 0; d <= 9; ++d) {
        std::wstring text = L"Ctrl+" + std::to_wstring(d);
        EXPECT_EQ(vr::HotKeyToText({static_cast<WORD>(VK_NUMPAD0 + d), MOD_CONTROL}), text);
        vr::HotKeyCombo back;
        ASSERT_TRUE(vr::TextToHotKey(text, back));
        EXPECT_EQ(back.key, L'0' + d) << "a stored digit is the main keyboard's";
    }
}

TEST(HotKeyTextTest, EmptyOrUnknownTextsAreNoHotKey) {
    // c starts as a known combination so the checks after the loop can show that no refused text
    // changed it.
    vr::HotKeyCombo c{'Q', MOD_ALT};
    // The refused texts include a dangling modifier, an unknown key name, F numbers outside 1 to
    // 24, a Win prefix, two characters as the key, a minus instead of a plus, and nothing before
    // the plus.
    for (const wchar_t* t : {L"", L"Ctrl+", L"Ctrl+Alt+", L"Ctrl+NoSuchKey", L"F25", L"F0", L"Win+A", L"Ctrl+AB",
                             L"Ctrl-A", L"+A"})
        EXPECT_FALSE(vr::TextToHotKey(t, c)) << rt::ToUtf8(t);
    EXPECT_EQ(c.key, 'Q');  // untouched
    EXPECT_EQ(c.modifiers, MOD_ALT);
    // A key of 0 gives empty text even when a modifier is set.
    EXPECT_EQ(vr::HotKeyToText({0, MOD_ALT}), L"");
}

TEST(HotKeyTextTest, ControlFlagsAndRegistrationModifiers) {
    // The two flag sets use different bits: in the Windows headers Shift and Alt swap places
    // between them while Ctrl keeps the same bit, so passing one set where the other is expected
    // turns Shift into Alt.
    EXPECT_EQ(vr::HotKeyFlagsToModifiers(HOTKEYF_SHIFT | HOTKEYF_ALT), MOD_SHIFT | MOD_ALT);
    EXPECT_EQ(vr::HotKeyFlagsToModifiers(HOTKEYF_CONTROL), MOD_CONTROL);
    EXPECT_EQ(vr::ModifiersToHotKeyFlags(MOD_CONTROL), HOTKEYF_CONTROL);
    EXPECT_EQ(vr::ModifiersToHotKeyFlags(MOD_SHIFT | MOD_ALT), HOTKEYF_SHIFT | HOTKEYF_ALT);
}
