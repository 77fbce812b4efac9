/*
 * Tests the conversion of hot-key combinations both ways between text such as "Ctrl+Alt+A" and a
 * key plus registration modifiers. It also tests the conversion between the hot-key control's
 * HOTKEYF flags and the MOD_ values.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "launcher/settings/hotkey_text.h"
#include "runtime/text.h"

TEST(HotKeyTextTest, TextFormsOfCombinations) {
    struct Case {
        WORD key, mods;
        const wchar_t* text;
    };
    const Case cases[] = {
        {'A', MOD_CONTROL | MOD_ALT, L"Ctrl+Alt+A"},
        {VK_F12, MOD_SHIFT | MOD_CONTROL | MOD_ALT, L"Shift+Ctrl+Alt+F12"},
        {'7', MOD_ALT, L"Alt+7"},
        {VK_HOME, MOD_SHIFT, L"Shift+Home"},
        {VK_SPACE, MOD_CONTROL, L"Ctrl+Space"},
        {VK_DELETE, MOD_CONTROL | MOD_ALT, L"Ctrl+Alt+Del"},
        {VK_F1, 0, L"F1"},
    };
    // Each case must produce its text and read back to the same key and modifiers, so writing and
    // parsing agree on the modifier order Shift, Ctrl, Alt.
    for (const Case& c : cases) {
        EXPECT_EQ(vr::HotKeyToText({c.key, c.mods}), c.text);
        vr::HotKeyCombo back;
        ASSERT_TRUE(vr::TextToHotKey(c.text, back)) << rt::ToUtf8(c.text);
        EXPECT_EQ(back.key, c.key) << rt::ToUtf8(c.text);
        EXPECT_EQ(back.modifiers, c.mods) << rt::ToUtf8(c.text);
    }
}

TEST(HotKeyTextTest, NumberPadDigitsAreStoredAsPlainDigits) {
    EXPECT_EQ(vr::HotKeyToText({VK_NUMPAD5, MOD_CONTROL}), L"Ctrl+5");
    vr::HotKeyCombo back;
    ASSERT_TRUE(vr::TextToHotKey(L"Ctrl+5", back));
    // The number-pad distinction is lost: VK_NUMPAD5 is written as "Ctrl+5" and reads back as '5'.
    EXPECT_EQ(back.key, '5');
}

TEST(HotKeyTextTest, EmptyOrUnknownTextsAreNoHotKey) {
    vr::HotKeyCombo c{'Q', MOD_ALT};
    for (const wchar_t* t : {L"", L"Ctrl+", L"Ctrl+Alt+", L"Ctrl+NoSuchKey", L"F25"})
        EXPECT_FALSE(vr::TextToHotKey(t, c)) << rt::ToUtf8(t);
    // A failed parse leaves the combination as it was, and key 0 is written as empty text whatever
    // its modifiers.
    EXPECT_EQ(c.key, 'Q');  // untouched
    EXPECT_EQ(vr::HotKeyToText({0, MOD_ALT}), L"");
}

TEST(HotKeyTextTest, ControlFlagsAndRegistrationModifiers) {
    EXPECT_EQ(vr::HotKeyFlagsToModifiers(HOTKEYF_SHIFT | HOTKEYF_ALT), MOD_SHIFT | MOD_ALT);
    EXPECT_EQ(vr::ModifiersToHotKeyFlags(MOD_CONTROL), HOTKEYF_CONTROL);
}
