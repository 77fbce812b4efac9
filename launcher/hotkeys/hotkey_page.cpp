/*
 * Applies the hot-key page's rules against a Registrar and the in-memory IniStore, so the dialog
 * hands in only its button image, choice index and shown keys and acts on the ClickResult it gets
 * back.
 */
#include "launcher/hotkeys/hotkey_page.h"

#include "launcher/hotkeys/hotkey_registry.h"

namespace vr::hotkey_page {

std::optional<HotKeyKind> KindOfIndex(int index) {
    // The choice list's order matches HotKeyKind's values, so 0..2 casts straight to a kind.
    if (index < 0 || index > 2) return std::nullopt;
    return static_cast<HotKeyKind>(index);
}

std::optional<HotKeyCombo> StoredHotKey(const rt::IniStore& config, HotKeyKind kind) {
    std::wstring text = cfg::Read(config, HotKeyConfigKey(kind));
    HotKeyCombo combo;
    if (text.empty() || !TextToHotKey(text, combo)) return std::nullopt;
    return combo;
}

ClickResult Click(int image, int index, const HotKeyCombo& shown, rt::IniStore& config, Registrar& registrar) {
    using K = Message::Kind;
    std::optional<HotKeyKind> kind = KindOfIndex(index);
    if (image == kImageAdd) {
        if (!kind) return {image, false, {K::Warning, L"未选择设置热键项目"}};
        if (shown.key == 0) return {image, false, {K::Warning, L"未按下热键键值."}};
        std::wstring text = HotKeyToText(shown);
        // Config.ini changes only after the registrar accepts, so a refusal leaves the stored text
        // as it was.
        if (text.empty() || !registrar.Register(*kind, text)) return {image, false, {K::Warning, L"热键注册失败."}};
        cfg::Write(config, HotKeyConfigKey(*kind), text);
        return {kImageDelete, false, {K::Information, L"热键注册成功."}};
    }
    // Any image other than kImageAdd is treated as delete.
    if (!kind) return {image, false, {}};
    registrar.Unregister(*kind);
    cfg::Delete(config, HotKeyConfigKey(*kind));
    return {kImageAdd, true, {K::Information, L"删除热键成功."}};
}

}  // namespace vr::hotkey_page
