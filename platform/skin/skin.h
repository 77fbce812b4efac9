#pragma once
// The launcher's look: colours, fonts, metrics and optional pictures, read
// from and written to our ".skn" skin files (layout: docs/skin-format.md).
// Pure logic; no window is needed.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace skin {

// 0xRRGGBB. Use ToColorRef for GDI.
using Color = std::uint32_t;
constexpr std::uint32_t ToColorRef(Color c) {
    return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
}

struct SkinColors {
    Color caption = 0x2D7FF9;          // caption bar of the active window
    Color captionInactive = 0x8DB5EE;  // caption bar of an inactive window
    Color captionText = 0xFFFFFF;
    Color frame = 0x2D7FF9;            // window border
    Color windowBack = 0xF4F8FD;       // client background
    Color ribbonBack = 0xFFFFFF;       // ribbon page area
    Color ribbonBorder = 0xD5E3F5;
    Color tabBack = 0xE8F1FC;          // ribbon tab strip
    Color tabActive = 0xFFFFFF;        // the chosen tab
    Color tabText = 0x3A4A5E;
    Color tabActiveText = 0x1E5FCC;
    Color groupBack = 0xFFFFFF;        // a ribbon group
    Color groupCaption = 0xEEF4FC;     // a group's caption band
    Color groupCaptionText = 0x5B6B80;
    Color buttonHot = 0xDCEBFF;        // button under the mouse
    Color buttonPressed = 0xB9D6FF;
    Color buttonBorder = 0x8EC5FF;
    Color text = 0x1F2937;
    Color textDisabled = 0x9AA5B5;
    Color accent = 0x2D7FF9;           // focus marks, the application button
    Color listBack = 0xFFFFFF;         // item view and page list boxes
    Color listText = 0x1F2937;
    Color listSelected = 0xCFE3FF;
    Color listSelectedText = 0x0F2A55;
    Color listHot = 0xEAF3FF;
    Color statusBack = 0xE8F1FC;
    Color statusText = 0x3A4A5E;
    Color menuBack = 0xFFFFFF;
    Color menuText = 0x1F2937;
    Color menuHot = 0xDCEBFF;
    Color menuHotText = 0x0F2A55;
    Color appMenuBack = 0xF4F8FD;      // the application menu's pages
    Color appMenuItemHot = 0xDCEBFF;
    Color hintBack = 0xFFFFFF;
    Color hintText = 0x1F2937;
    Color hintBorder = 0x8EC5FF;
    bool operator==(const SkinColors&) const = default;
};

struct SkinFonts {
    std::wstring face = L"Microsoft YaHei";  // controls, menus, lists
    int size = 9;                               // points
    std::wstring captionFace = L"Microsoft YaHei";
    int captionSize = 10;
    bool captionBold = false;
    bool operator==(const SkinFonts&) const = default;
};

// Pixels at 96 DPI; scale by dpi / 96.
struct SkinMetrics {
    int captionHeight = 30;
    int borderWidth = 1;
    int cornerRadius = 6;        // window and group corners
    int ribbonHeight = 116;      // tabs + page, rolled out
    int tabHeight = 26;
    int groupCaptionHeight = 20;
    int ribbonButtonSize = 56;   // speed button holding a 48 px image
    int ribbonImageSize = 48;
    int appMenuItemHeight = 70;  // an entry of the application menu's pages
    int appMenuHeaderHeight = 20;
    int statusHeight = 24;
    int quickButtonSize = 24;    // caption quick buttons
    int buttonRadius = 4;
    bool operator==(const SkinMetrics&) const = default;
};

struct Skin {
    std::wstring name = L"晴空";  // shown to the user
    std::wstring author = L"Vantorel";
    SkinColors colors;
    SkinFonts fonts;
    SkinMetrics metrics;
    // Optional pictures (PNG bytes) by name, e.g. "Logo", "CaptionBack".
    std::map<std::string, std::vector<std::uint8_t>> images;
    bool operator==(const Skin&) const = default;
};

constexpr std::uint16_t kSkinFormatVersion = 1;

// The built-in look ("晴空"); every key missing from a file keeps this value.
inline Skin DefaultSkin() { return Skin{}; }

// Reads a skin file's bytes. On failure returns false, leaves `out` alone and
// sets `error` to a message for the user.
bool ReadSkin(std::string_view bytes, Skin& out, std::wstring& error);
// The bytes of a skin file holding every field of `skin`.
std::string WriteSkin(const Skin& skin);

// The two layers, for tools and tests: the text form inside the container,
// and the container (header + zlib) around a UTF-8 text.
std::string SkinToText(const Skin& skin);
bool SkinFromText(std::string_view utf8, Skin& out, std::wstring& error);
std::string PackSkinText(std::string_view utf8, std::uint16_t version = kSkinFormatVersion);
bool UnpackSkinText(std::string_view bytes, std::string& utf8, std::wstring& error);

}  // namespace skin
