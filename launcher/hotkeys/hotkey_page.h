#pragma once
// The rules of the settings dialog's hot-key page, apart from its controls:
// the choice list picks a kind, the hot-key control shows its stored keys,
// and one button adds (image 42) or deletes (image 41) the kind's hot key.
// Changes go into Config.ini in memory only; they reach the file with its
// next write.
#include <optional>
#include <string>

#include "launcher/hotkeys/hotkey_kind.h"
#include "launcher/hotkeys/hotkey_text.h"
#include "runtime/ini_store.h"

namespace vr::hotkey_page {

inline constexpr int kImageDelete = 41;
inline constexpr int kImageAdd = 42;

// Registration as the page reaches it: the main window's hot-key registry
// (HotKeyRegistry) implements it.
class Registrar {
public:
    virtual ~Registrar() = default;
    virtual bool Register(HotKeyKind kind, const std::wstring& shortcut) = 0;
    // The result is not used by the page.
    virtual bool Unregister(HotKeyKind kind) = 0;
};

// The kind of a choice-list index; none for any other index.
std::optional<HotKeyKind> KindOfIndex(int index);

// The stored keys of a kind; none for a missing, empty or unreadable text.
std::optional<HotKeyCombo> StoredHotKey(const rt::IniStore& config, HotKeyKind kind);

// The button's image for what the hot-key control shows.
inline int ImageFor(const HotKeyCombo& shown) { return shown.key != 0 ? kImageDelete : kImageAdd; }

struct Message {
    enum class Kind { None, Warning, Information } kind = Kind::None;
    std::wstring text;
};

struct ClickResult {
    int image;                  // the button's image afterwards
    bool clearControl = false;  // the hot-key control is emptied
    Message message;
};

// A click on the add/delete button: the image it shows decides the branch.
ClickResult Click(int image, int index, const HotKeyCombo& shown, rt::IniStore& config, Registrar& registrar);

}  // namespace vr::hotkey_page
