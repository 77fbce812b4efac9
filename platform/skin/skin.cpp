/*
 * Converts a Skin to and from its file form, which has two layers. SkinToText writes an INI-like
 * UTF-8 text with the sections Skin, Colors, Fonts, Metrics and an optional Images section, where
 * pictures are stored as Base64. SkinFromText parses that text starting from DefaultSkin, so
 * missing keys keep their defaults and unknown keys are skipped. PackSkinText wraps the text in a
 * 16-byte little-endian header followed by zlib data, and UnpackSkinText checks every header field
 * and the checksum before returning the text. The field tables drive both directions, so an entry
 * added there is both written and read.
 */
#include "skin/skin.h"

#include <zlib.h>

#include <cstring>
#include <string>

#include "runtime/text.h"

namespace skin {
namespace {

constexpr char kMagic[4] = {'V', 'S', 'K', 'N'};
// Header layout: 4 magic bytes, then u16 version, u16 header size, u32 text length and u32 CRC-32
// of the text, making 4+2+2+4+4 = 16 bytes.
constexpr std::size_t kHeaderSize = 16;
// A skin's text is a few kilobytes plus its pictures; anything larger is
// taken for a damaged file rather than allocated.
constexpr std::uint32_t kMaxTextSize = 16u * 1024 * 1024;

// Member pointers let one loop write or parse every colour from its key.
struct ColorField { const char* key; Color SkinColors::*member; };
// min and max bound values only when reading. Writing emits whatever the Skin holds.
struct IntField { const char* key; int SkinMetrics::*member; int min; int max; };

// This order is the order the keys are written in.
const ColorField kColorFields[] = {
    {"Caption", &SkinColors::caption},
    {"CaptionInactive", &SkinColors::captionInactive},
    {"CaptionText", &SkinColors::captionText},
    {"Frame", &SkinColors::frame},
    {"WindowBack", &SkinColors::windowBack},
    {"RibbonBack", &SkinColors::ribbonBack},
    {"RibbonBorder", &SkinColors::ribbonBorder},
    {"TabBack", &SkinColors::tabBack},
    {"TabActive", &SkinColors::tabActive},
    {"TabText", &SkinColors::tabText},
    {"TabActiveText", &SkinColors::tabActiveText},
    {"GroupBack", &SkinColors::groupBack},
    {"GroupCaption", &SkinColors::groupCaption},
    {"GroupCaptionText", &SkinColors::groupCaptionText},
    {"ButtonHot", &SkinColors::buttonHot},
    {"ButtonPressed", &SkinColors::buttonPressed},
    {"ButtonBorder", &SkinColors::buttonBorder},
    {"Text", &SkinColors::text},
    {"TextDisabled", &SkinColors::textDisabled},
    {"Accent", &SkinColors::accent},
    {"ListBack", &SkinColors::listBack},
    {"ListText", &SkinColors::listText},
    {"ListSelected", &SkinColors::listSelected},
    {"ListSelectedText", &SkinColors::listSelectedText},
    {"ListHot", &SkinColors::listHot},
    {"StatusBack", &SkinColors::statusBack},
    {"StatusText", &SkinColors::statusText},
    {"MenuBack", &SkinColors::menuBack},
    {"MenuText", &SkinColors::menuText},
    {"MenuHot", &SkinColors::menuHot},
    {"MenuHotText", &SkinColors::menuHotText},
    {"AppMenuBack", &SkinColors::appMenuBack},
    {"AppMenuItemHot", &SkinColors::appMenuItemHot},
    {"HintBack", &SkinColors::hintBack},
    {"HintText", &SkinColors::hintText},
    {"HintBorder", &SkinColors::hintBorder},
};

// Each value outside its min and max range makes the whole file fail to read.
const IntField kMetricFields[] = {
    {"CaptionHeight", &SkinMetrics::captionHeight, 16, 80},
    {"BorderWidth", &SkinMetrics::borderWidth, 0, 16},
    {"CornerRadius", &SkinMetrics::cornerRadius, 0, 32},
    {"RibbonHeight", &SkinMetrics::ribbonHeight, 60, 240},
    {"TabHeight", &SkinMetrics::tabHeight, 16, 60},
    {"GroupCaptionHeight", &SkinMetrics::groupCaptionHeight, 0, 40},
    {"RibbonButtonSize", &SkinMetrics::ribbonButtonSize, 16, 128},
    {"RibbonImageSize", &SkinMetrics::ribbonImageSize, 16, 96},
    {"AppMenuItemHeight", &SkinMetrics::appMenuItemHeight, 20, 160},
    {"AppMenuHeaderHeight", &SkinMetrics::appMenuHeaderHeight, 0, 60},
    {"StatusHeight", &SkinMetrics::statusHeight, 16, 60},
    {"QuickButtonSize", &SkinMetrics::quickButtonSize, 12, 48},
    {"ButtonRadius", &SkinMetrics::buttonRadius, 0, 24},
};

// All header integers are little-endian, low byte first.
void PutU16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void PutU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Assembles bytes little-endian starting at offset at. The caller has checked that they lie inside
// s.
std::uint32_t GetU(std::string_view s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

std::string ColorText(Color c) {
    static const char hex[] = "0123456789ABCDEF";
    std::string s = "#";
    // Writes the low 24 bits as six uppercase hex digits, most significant first. For example,
    // 0x2D7FF9 gives "#2D7FF9", and any bits above 24 are dropped.
    for (int shift = 20; shift >= 0; shift -= 4) s += hex[(c >> shift) & 0xF];
    return s;
}

// Requires '#' followed by exactly six hex digits of either case. out is written only on success.
bool ParseColor(std::string_view v, Color& out) {
    if (v.size() != 7 || v[0] != '#') return false;
    Color c = 0;
    for (char ch : v.substr(1)) {
        int d;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else return false;
        c = (c << 4) | static_cast<Color>(d);
    }
    out = c;
    return true;
}

bool ParseInt(std::string_view v, int min, int max, int& out) {
    // The six-character limit, sign included, keeps n far below int overflow before the range
    // check. For example, "-12" gives -12.
    if (v.empty() || v.size() > 6) return false;
    bool neg = v[0] == '-';
    if (neg) v.remove_prefix(1);
    if (v.empty()) return false;
    int n = 0;
    for (char ch : v) {
        if (ch < '0' || ch > '9') return false;
        n = n * 10 + (ch - '0');
    }
    if (neg) n = -n;
    if (n < min || n > max) return false;
    out = n;
    return true;
}

bool ParseBool(std::string_view v, bool& out) {
    if (v == "1" || v == "true") { out = true; return true; }
    if (v == "0" || v == "false") { out = false; return true; }
    return false;
}

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each full group of three bytes becomes four characters. A leftover single byte gives two
// characters plus "==", and two leftover bytes give three characters plus "=". For example, {0x4D,
// 0x61} gives "TWE=".
std::string Base64(const std::vector<std::uint8_t>& data) {
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += kB64[v >> 18]; out += kB64[(v >> 12) & 63]; out += kB64[(v >> 6) & 63]; out += kB64[v & 63];
    }
    if (i + 1 == data.size()) {
        std::uint32_t v = data[i] << 16;
        out += kB64[v >> 18]; out += kB64[(v >> 12) & 63]; out += "==";
    } else if (i + 2 == data.size()) {
        std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
        out += kB64[v >> 18]; out += kB64[(v >> 12) & 63]; out += kB64[(v >> 6) & 63]; out += '=';
    }
    return out;
}

// Only lengths that are a multiple of 4 are accepted. Six bits are added per character, and a byte
// is emitted each time eight are available, so leftover padding bits are dropped.
bool FromBase64(std::string_view s, std::vector<std::uint8_t>& out) {
    if (s.size() % 4 != 0) return false;
    out.clear();
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char ch = s[i];
        if (ch == '=') {
            // Padding only in the last two places of the last group.
            if (i + 2 < s.size() || (i + 2 == s.size() && s[i + 1] != '=')) return false;
            break;
        }
        const char* p = std::strchr(kB64, ch);
        // strchr also matches the table's terminating NUL, so a '\0' in the input has to be
        // rejected explicitly.
        if (!p || ch == '\0') return false;
        acc = (acc << 6) | static_cast<std::uint32_t>(p - kB64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

// Names the section and key of the rejected line in the user message.
std::wstring FieldError(std::string_view section, std::string_view key) {
    return L"皮肤文件中 [" + rt::FromUtf8(section) + L"] " + rt::FromUtf8(key) + L" 的值无效.";
}

}  // namespace

std::string SkinToText(const Skin& skin) {
    // Every field is written, using CRLF line ends. The Images section appears only when there are
    // pictures.
    std::string t = "; Vantorel skin\r\n[Skin]\r\n";
    t += "Name=" + rt::ToUtf8(skin.name) + "\r\n";
    t += "Author=" + rt::ToUtf8(skin.author) + "\r\n";
    t += "[Colors]\r\n";
    for (const auto& f : kColorFields) t += std::string(f.key) + "=" + ColorText(skin.colors.*f.member) + "\r\n";
    t += "[Fonts]\r\n";
    t += "Face=" + rt::ToUtf8(skin.fonts.face) + "\r\n";
    t += "Size=" + std::to_string(skin.fonts.size) + "\r\n";
    t += "CaptionFace=" + rt::ToUtf8(skin.fonts.captionFace) + "\r\n";
    t += "CaptionSize=" + std::to_string(skin.fonts.captionSize) + "\r\n";
    t += std::string("CaptionBold=") + (skin.fonts.captionBold ? "1" : "0") + "\r\n";
    t += "[Metrics]\r\n";
    for (const auto& f : kMetricFields) t += std::string(f.key) + "=" + std::to_string(skin.metrics.*f.member) + "\r\n";
    if (!skin.images.empty()) {
        t += "[Images]\r\n";
        for (const auto& [name, data] : skin.images) t += name + "=" + Base64(data) + "\r\n";
    }
    return t;
}

bool SkinFromText(std::string_view text, Skin& out, std::wstring& error) {
    // Parsing fills a local copy that starts from the defaults and is moved into out only at the
    // end, so a failure leaves out unchanged.
    Skin s = DefaultSkin();
    std::string section;
    // Skips a UTF-8 byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // A last line without a newline is still read.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // Blank lines and lines starting with ';' are comments.
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            if (line.back() != ']') { error = L"皮肤文件已损坏: 节名不完整."; return false; }
            // The section name is the text between the brackets, untrimmed, so "[ Colors ]"
            // matches no known section and its keys are skipped.
            section = line.substr(1, line.size() - 2);
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) { error = L"皮肤文件已损坏: 缺少 \"=\"."; return false; }
        std::string_view key = line.substr(0, eq);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
        std::string_view value = line.substr(eq + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        // ok stays true for unknown keys and sections, so only a recognised key with a bad value
        // fails the read.
        bool ok = true;
        // Keys and sections a later version adds are skipped.
        if (section == "Skin") {
            if (key == "Name") s.name = rt::FromUtf8(value);
            else if (key == "Author") s.author = rt::FromUtf8(value);
        } else if (section == "Colors") {
            for (const auto& f : kColorFields)
                if (key == f.key) ok = ParseColor(value, s.colors.*f.member);
        } else if (section == "Fonts") {
            // An empty face is rejected. Otherwise the comma expression assigns the face and
            // yields true.
            if (key == "Face") ok = !value.empty() && (s.fonts.face = rt::FromUtf8(value), true);
            else if (key == "Size") ok = ParseInt(value, 6, 48, s.fonts.size);
            else if (key == "CaptionFace") ok = !value.empty() && (s.fonts.captionFace = rt::FromUtf8(value), true);
            else if (key == "CaptionSize") ok = ParseInt(value, 6, 48, s.fonts.captionSize);
            else if (key == "CaptionBold") ok = ParseBool(value, s.fonts.captionBold);
        } else if (section == "Metrics") {
            for (const auto& f : kMetricFields)
                if (key == f.key) ok = ParseInt(value, f.min, f.max, s.metrics.*f.member);
        } else if (section == "Images") {
            std::vector<std::uint8_t> data;
            ok = !key.empty() && FromBase64(value, data);
            // A repeated image name keeps the last value. An empty value decodes to an empty
            // picture.
            if (ok) s.images[std::string(key)] = std::move(data);
        }
        if (!ok) { error = FieldError(section, key); return false; }
    }
    // Because s starts with the default name, this fails only when a Name line has an empty value.
    if (s.name.empty()) { error = L"皮肤文件没有名称."; return false; }
    out = std::move(s);
    return true;
}

std::string PackSkinText(std::string_view utf8, std::uint16_t version) {
    // compressBound gives the worst-case output size. compress2 then shrinks bound to the real
    // length.
    uLongf bound = compressBound(static_cast<uLong>(utf8.size()));
    std::string z(bound, '\0');
    if (compress2(reinterpret_cast<Bytef*>(z.data()), &bound, reinterpret_cast<const Bytef*>(utf8.data()),
                  static_cast<uLong>(utf8.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    z.resize(bound);
    std::string out(kMagic, 4);
    PutU16(out, version);
    PutU16(out, static_cast<std::uint16_t>(kHeaderSize));
    PutU32(out, static_cast<std::uint32_t>(utf8.size()));
    // The CRC covers the uncompressed text and is checked again after unpacking.
    PutU32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(utf8.data()),
                                                 static_cast<uInt>(utf8.size()))));
    return out + z;
}

bool UnpackSkinText(std::string_view bytes, std::string& utf8, std::wstring& error) {
    // The length is checked first, so the GetU reads below stay inside the buffer.
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = L"这不是 Vantorel 皮肤文件.";
        return false;
    }
    std::uint32_t version = GetU(bytes, 4, 2);
    std::uint32_t headerSize = GetU(bytes, 6, 2);
    std::uint32_t size = GetU(bytes, 8, 4);
    std::uint32_t crc = GetU(bytes, 12, 4);
    // Version 0 and any version newer than kSkinFormatVersion are refused.
    if (version == 0 || version > kSkinFormatVersion) {
        error = L"皮肤文件的版本 (" + std::to_wstring(version) + L") 不受支持, 请更新本软件.";
        return false;
    }
    // A header larger than 16 bytes has its extra bytes skipped. The stated text size is capped at
    // kMaxTextSize before anything is allocated.
    if (headerSize < kHeaderSize || headerSize > bytes.size() || size > kMaxTextSize) {
        error = L"皮肤文件已损坏.";
        return false;
    }
    std::string text(size, '\0');
    uLongf got = size;
    std::string_view z = bytes.substr(headerSize);
    // got carries the buffer length in and the decompressed length out. It must equal the stored
    // size, and the CRC must match.
    int rc = uncompress(reinterpret_cast<Bytef*>(text.data()), &got, reinterpret_cast<const Bytef*>(z.data()),
                        static_cast<uLong>(z.size()));
    if (rc != Z_OK || got != size ||
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())) != crc) {
        error = L"皮肤文件已损坏或不完整.";
        return false;
    }
    utf8 = std::move(text);
    return true;
}

bool ReadSkin(std::string_view bytes, Skin& out, std::wstring& error) {
    std::string text;
    // Both layers report through the same error string. out is changed only when both layers
    // succeed.
    return UnpackSkinText(bytes, text, error) && SkinFromText(text, out, error);
}

// Uses the default format version. An empty result means compression failed.
std::string WriteSkin(const Skin& skin) { return PackSkinText(SkinToText(skin)); }

}  // namespace skin
