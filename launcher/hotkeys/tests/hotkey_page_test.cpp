// The hot-key page's rules: what the control shows for a kind, and the
// add/delete button's branches with their messages and stored texts.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "launcher/hotkeys/hotkey_page.h"
#include "runtime/text.h"

namespace {

namespace page = vr::hotkey_page;
using K = page::Message::Kind;

// Records each call as text, "register <kind value> <text>" or "unregister <kind value>", so a
// case can compare the calls and their order as one vector. accept decides what Register answers.
class RecordingRegistrar : public page::Registrar {
public:
    bool accept = true;
    std::vector<std::wstring> calls;
    bool Register(vr::HotKeyKind kind, const std::wstring& text) override {
        calls.push_back(L"register " + std::to_wstring(static_cast<int>(kind)) + L" " + text);
        return accept;
    }
    bool Unregister(vr::HotKeyKind kind) override {
        calls.push_back(L"unregister " + std::to_wstring(static_cast<int>(kind)));
        return true;
    }
};

TEST(HotKeyPageTest, StoredKeysShownForTheChosenKind) {
    rt::IniStore config;
    // The three texts cover the three outcomes: a readable text, an empty one, and one
    // StoredHotKey cannot read.
    config.WriteString(L"Hotkey", L"Runfile", L"Ctrl+Alt+R");
    config.WriteString(L"Hotkey", L"SHWindow", L"");
    config.WriteString(L"Hotkey", L"CALLFLOATING", L"Ctrl+Bogus");
    auto runfile = page::StoredHotKey(config, vr::HotKeyKind::Runfile);
    ASSERT_TRUE(runfile);
    EXPECT_EQ(runfile->key, 'R');
    // MOD_CONTROL | MOD_ALT is 2 | 1 = 3.
    EXPECT_EQ(runfile->modifiers, MOD_CONTROL | MOD_ALT);
    EXPECT_FALSE(page::StoredHotKey(config, vr::HotKeyKind::SHWindow));
    EXPECT_FALSE(page::StoredHotKey(config, vr::HotKeyKind::CallFloating));
    // Stored keys show the delete image (41); an empty control shows the add image (42).
    EXPECT_EQ(page::ImageFor(*runfile), 41);
    EXPECT_EQ(page::ImageFor({}), 42);
    // -1 and 3 lie just outside the choice list's 0..2.
    for (int index : {-1, 3})
        EXPECT_FALSE(page::KindOfIndex(index));
    EXPECT_EQ(page::KindOfIndex(2), vr::HotKeyKind::CallFloating);
}

TEST(HotKeyPageTest, ButtonBranchesByItsImage) {
    struct Case {
        const char* name;
        int image, index;
        vr::HotKeyCombo shown;
        bool accept;
        int imageAfter;
        bool cleared;
        K kind;
        const wchar_t* message;
        const wchar_t* stored;  // Hotkey value of the chosen kind afterwards; null: no value
        std::vector<std::wstring> calls;
    };
    // All three modifiers are set, so the stored text checks the prefix order Shift, Ctrl, Alt.
    const vr::HotKeyCombo f12{VK_F12, MOD_SHIFT | MOD_CONTROL | MOD_ALT};
    const Case cases[] = {
        {"add without a kind", 42, -1, f12, true, 42, false, K::Warning, L"未选择设置热键项目", nullptr, {}},
        {"add without keys", 42, 0, {}, true, 42, false, K::Warning, L"未按下热键键值.", nullptr, {}},
        {"add accepted", 42, 0, f12, true, 41, false, K::Information, L"热键注册成功.", L"Shift+Ctrl+Alt+F12",
         {L"register 0 Shift+Ctrl+Alt+F12"}},
        {"add refused", 42, 1, f12, false, 42, false, K::Warning, L"热键注册失败.", nullptr,
         {L"register 1 Shift+Ctrl+Alt+F12"}},
        {"number pad stored as a digit", 42, 2, {VK_NUMPAD5, MOD_CONTROL}, true, 41, false, K::Information,
         L"热键注册成功.", L"Ctrl+5", {L"register 2 Ctrl+5"}},
        {"delete", 41, 1, f12, true, 42, true, K::Information, L"删除热键成功.", nullptr, {L"unregister 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::IniStore config;
        // An unrelated value that every branch must leave in place.
        config.WriteString(L"Hotkey", L"Other", L"kept");
        // The delete case starts with its kind's value stored, so the check below proves that the
        // delete removed it.
        if (c.image == 41) config.WriteString(L"Hotkey", L"Runfile", L"Shift+Ctrl+Alt+F12");
        RecordingRegistrar registrar;
        registrar.accept = c.accept;
        page::ClickResult r = page::Click(c.image, c.index, c.shown, config, registrar);
        EXPECT_EQ(r.image, c.imageAfter);
        EXPECT_EQ(r.clearControl, c.cleared);
        EXPECT_EQ(r.message.kind, c.kind);
        EXPECT_EQ(r.message.text, c.message);
        // The calls are compared in full, so the two warnings raised before registration must make
        // no call at all.
        EXPECT_EQ(registrar.calls, c.calls);
        // An invalid index names no kind, so its case checks only the calls and the unrelated
        // value.
        if (auto kind = page::KindOfIndex(c.index)) {
            // Index 0 is SHWindow, 1 is Runfile and 2 is CALLFLOATING, in the kind order.
            const wchar_t* key = c.index == 0 ? L"SHWindow" : c.index == 1 ? L"Runfile" : L"CALLFLOATING";
            if (c.stored)
                EXPECT_EQ(config.ReadString(L"Hotkey", key, L"?"), c.stored);
            else
                EXPECT_FALSE(config.ValueExists(L"Hotkey", key));
        }
        EXPECT_EQ(config.ReadString(L"Hotkey", L"Other", L""), L"kept");
    }
}

}  // namespace
