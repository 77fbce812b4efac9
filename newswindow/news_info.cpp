/*
 * Turns the bytes of a downloaded news file into NewsContent without touching any window. ReadNews
 * parses the XML and walks the root twice: ReadPictureProps converts recognised children into
 * typed picture settings, and ReadLinks pairs the Text and Link lists by position before taking
 * the caption. A Picture property is Base64 text holding a length-prefixed property stream, which
 * Base64Decode and PictureFromDefinedProperties unpack. DeclaredPictureSize reads an image's own
 * header so that an oversized picture can be refused before it is decoded.
 */
#include "newswindow/news_info.h"

#include <windows.h>

#include <cstdint>
#include <cwctype>

#include "components/kq_units.h"
#include "xml/xml.h"

namespace news {

namespace {

// Every character up to and including the space counts, so control characters are trimmed too.
bool IsBlank(wchar_t c) { return c <= L' '; }

// Folds only A to Z; all other characters must match exactly, so "VISIBLE" equals "Visible".
bool SameAscii(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'A' && x <= L'Z') x = wchar_t(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z') y = wchar_t(y - L'A' + L'a');
        if (x != y) return false;
    }
    return true;
}

// Accepts an optional sign and decimal digits after trimming; stopping above 0x80000000 keeps long
// digit strings from overflowing. "-2147483648" reaches exactly that bound and is negated into
// range, while "2147483648" passes the loop and is refused by the check after it.
std::optional<int> ReadInteger(std::wstring_view text) {
    std::wstring t = TrimBlanks(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == L'+' || t[i] == L'-')) negative = t[i++] == L'-';
    if (i == t.size()) return std::nullopt;
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < L'0' || t[i] > L'9') return std::nullopt;
        v = v * 10 + (t[i] - L'0');
        if (v > 0x80000000LL) return std::nullopt;
    }
    if (negative) v = -v;
    if (v > 0x7FFFFFFFLL) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<bool> ReadBoolean(std::wstring_view text) {
    std::wstring t = TrimBlanks(text);
    if (SameAscii(t, L"True")) return true;
    if (SameAscii(t, L"False")) return false;
    return std::nullopt;
}

// Little-endian; the caller must have checked that four bytes remain.
std::uint32_t ReadUint32(std::string_view s, size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 16 | std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}

// One length byte, then that many characters.
std::optional<std::string> ReadShortString(std::string_view s, size_t& at) {
    if (at >= s.size()) return std::nullopt;
    size_t n = std::uint8_t(s[at]);
    // at is below size here, so the subtraction cannot wrap; a length byte of 4 followed by "Data"
    // gives "Data" and advances at by 5.
    if (s.size() - at - 1 < n) return std::nullopt;
    std::string out(s.substr(at + 1, n));
    at += 1 + n;
    return out;
}

struct PropName {
    const wchar_t* name;
    PictureProp prop;
};
constexpr PropName kPictureProps[] = {
    {L"Left", PictureProp::Left},       {L"Top", PictureProp::Top},         {L"Width", PictureProp::Width},
    {L"Height", PictureProp::Height},   {L"Hint", PictureProp::Hint},       {L"Stretch", PictureProp::Stretch},
    {L"Visible", PictureProp::Visible}, {L"Picture", PictureProp::Picture},
};

// The first reading of the news file: the root's children as properties of
// the picture control.
void ReadPictureProps(const xml::Element& root, std::vector<PictureSetting>& out) {
    for (const auto& child : root.children) {
        const PropName* match = nullptr;
        for (const PropName& p : kPictureProps)
            if (SameAscii(child->name, p.name)) match = &p;
        if (!match) continue;  // not a property we take from the file
        PictureSetting s;
        s.prop = match->prop;
        switch (match->prop) {
        case PictureProp::Left:
        case PictureProp::Top:
        case PictureProp::Width:
        case PictureProp::Height: {
            auto v = ReadInteger(child->TextContent());
            // A value that cannot be read ends the whole first reading, keeping the settings
            // already pushed.
            if (!v) return;
            s.number = *v;
            break;
        }
        case PictureProp::Stretch:
        case PictureProp::Visible: {
            auto v = ReadBoolean(child->TextContent());
            if (!v) return;
            s.flag = *v;
            break;
        }
        case PictureProp::Hint:
            s.text = ThroughAnsi(child->TextContent());
            break;
        case PictureProp::Picture: {
            const xml::Element* data = nullptr;
            for (const auto& c : child->children)
                if (SameAscii(c->name, L"DefinedProperties")) data = c.get();
            if (!data) continue;  // a picture element without data leaves the picture as it is
            std::wstring wide = data->TextContent();
            std::string ascii;
            ascii.reserve(wide.size());
            for (wchar_t c : wide) {
                // Base64 is ASCII, so any wider character makes the data unreadable.
                if (c > 0x7F) return;
                ascii.push_back(char(c));
            }
            auto stream = Base64Decode(ascii);
            if (!stream) return;
            auto image = PictureFromDefinedProperties(*stream);
            if (!image) return;
            s.image = std::move(*image);
            break;
        }
        }
        out.push_back(std::move(s));
    }
}

// The second reading: the four lists, by position.
void ReadLinks(const xml::Element& root, NewsContent& out) {
    const xml::Element* text = root.Child(L"Text");
    // A Text list with fewer than two items yields no links and no caption.
    if (!text || text->children.size() <= 1) return;
    const xml::Element* link = root.Child(L"Link");
    for (size_t i = 0; i < 6; ++i) {
        const xml::Element* t = text->ChildAt(i);
        const xml::Element* l = link ? link->ChildAt(i) : nullptr;
        // Stops at the first position that lacks either half; because this returns, the caption is
        // read only when all six pairs were found.
        if (!t || !l) return;
        out.links.push_back({ThroughAnsi(t->TextContent()), ThroughAnsi(l->TextContent())});
    }
    const xml::Element* title = root.Child(L"Title");
    const xml::Element* t = title ? title->ChildAt(0) : nullptr;
    if (!t) return;
    out.captionText = ThroughAnsi(t->TextContent());
    // ImageURL is read only after a title was found.
    const xml::Element* url = root.Child(L"ImageURL");
    const xml::Element* u = url ? url->ChildAt(0) : nullptr;
    if (!u) return;
    out.captionLink = ThroughAnsi(u->TextContent());
}

}  // namespace

NewsContent ReadNews(std::string_view fileBytes) {
    NewsContent out;
    try {
        xml::ParseResult doc = xml::Parse(fileBytes);
        // A document that does not parse gives empty content.
        if (!doc) return out;
        ReadPictureProps(*doc.root, out.picture);
        ReadLinks(*doc.root, out);
    } catch (...) {
        // Out of memory on a huge file: keep what was read.
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0, count = 0, padding = 0;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        int v;
        if (c == '=') {
            ++padding;
            ++count;
            continue;
        }
        if (padding) return std::nullopt;  // data after the padding
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else return std::nullopt;
        ++count;
        // Older bits shift out of acc, and only the low bits not yet emitted matter. For "TWE=",
        // the three data characters give 18 bits: two bytes are emitted and the two leftover bits
        // are dropped.
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(char((acc >> bits) & 0xFF));
        }
    }
    // The total including padding must be a multiple of four, and at most two '=' may end it.
    if (count % 4 != 0 || padding > 2) return std::nullopt;
    return out;
}

std::optional<std::string> PictureFromDefinedProperties(std::string_view s) {
    size_t at = 0;
    auto name = ReadShortString(s, at);
    if (!name || *name != "Data") return std::nullopt;
    constexpr unsigned char kBinaryValue = 0x0A;
    // After the "Data" name come a type byte and the four-byte little-endian length of the binary
    // value; at never exceeds size here, so the subtraction is sound.
    if (s.size() - at < 5 || std::uint8_t(s[at]) != kBinaryValue) return std::nullopt;
    std::uint32_t size = ReadUint32(s, at + 1);
    at += 5;
    if (s.size() - at < size) return std::nullopt;
    std::string_view data = s.substr(at, size);
    size_t d = 0;
    auto cls = ReadShortString(data, d);
    if (!cls) return std::nullopt;
    // An empty class name stands for no picture and is returned as an empty string, which clears
    // the control.
    if (cls->empty()) return std::string();  // an empty picture
    if (*cls != "TJPEGImage" && *cls != "TBitmap") return std::nullopt;
    if (data.size() - d < 4) return std::nullopt;
    std::uint32_t n = ReadUint32(data, d);
    d += 4;
    // The class name is followed by the image's own four-byte length; a length of zero, or one
    // longer than what remains, is refused.
    if (n == 0 || data.size() - d < n) return std::nullopt;
    return std::string(data.substr(d, n));
}

namespace {

unsigned Big16(std::string_view s, size_t at) { return unsigned(std::uint8_t(s[at])) << 8 | std::uint8_t(s[at + 1]); }
unsigned Little16(std::string_view s, size_t at) { return unsigned(std::uint8_t(s[at + 1])) << 8 | std::uint8_t(s[at]); }
std::uint32_t Big32(std::string_view s, size_t at) { return std::uint32_t(Big16(s, at)) << 16 | Big16(s, at + 2); }

// The frame header of a JPEG: the markers are walked up to the first
// start-of-frame (any SOFn but the DHT, JPG and DAC codes).
std::optional<PictureSize> JpegSize(std::string_view s) {
    // Skips the two-byte start-of-image marker that DeclaredPictureSize checked.
    size_t at = 2;
    while (at + 4 <= s.size()) {
        if (std::uint8_t(s[at]) != 0xFF) return std::nullopt;
        std::uint8_t marker = std::uint8_t(s[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // Standalone markers carry no length field and are stepped over as two bytes.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image or scan before any frame
        unsigned length = Big16(s, at + 2);
        if (length < 2) return std::nullopt;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (at + 9 > s.size()) return std::nullopt;
            // In a frame header the height comes two bytes before the width, after the length and
            // precision fields.
            return PictureSize{Big16(s, at + 7), Big16(s, at + 5)};
        }
        // The length counts its own two bytes but not the marker.
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<PictureSize> BitmapSize(std::string_view s) {
    if (s.size() < 26) return std::nullopt;
    // The info header starts after the 14-byte file header, and its first four bytes give its
    // size.
    std::uint32_t header = std::uint32_t(Little16(s, 14)) | std::uint32_t(Little16(s, 16)) << 16;
    if (header == 12) return PictureSize{Little16(s, 18), Little16(s, 20)};  // the OS/2 core header
    if (header < 40 || s.size() < 26) return std::nullopt;
    auto signed32 = [&](size_t at) {
        return std::int32_t(std::uint32_t(Little16(s, at)) | std::uint32_t(Little16(s, at + 2)) << 16);
    };
    std::int64_t w = signed32(18), h = signed32(22);
    if (h < 0) h = -h;  // a top-down bitmap
    if (w < 0 || w > 0xFFFFFFFFLL || h > 0xFFFFFFFFLL) return std::nullopt;
    return PictureSize{unsigned(w), unsigned(h)};
}

}  // namespace

std::optional<PictureSize> DeclaredPictureSize(std::string_view s) {
    if (s.size() >= 4 && std::uint8_t(s[0]) == 0xFF && std::uint8_t(s[1]) == 0xD8) return JpegSize(s);
    if (s.size() >= 2 && s[0] == 'B' && s[1] == 'M') return BitmapSize(s);
    // A PNG declares its size in the IHDR chunk that follows the signature, as big-endian width
    // and height.
    if (s.size() >= 24 && s.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8) && s.substr(12, 4) == "IHDR") {
        std::uint32_t w = Big32(s, 16), h = Big32(s, 20);
        return PictureSize{w, h};
    }
    // A GIF's logical screen width and height follow the six-byte signature, little-endian.
    if (s.size() >= 10 && (s.substr(0, 6) == "GIF87a" || s.substr(0, 6) == "GIF89a"))
        return PictureSize{Little16(s, 6), Little16(s, 8)};
    return std::nullopt;
}

bool PictureWithinBounds(std::string_view image) {
    std::optional<PictureSize> size = DeclaredPictureSize(image);
    // A picture of an unknown kind has no size and is therefore refused; 2048 x 2048 passes, and
    // 2049 on either side does not.
    return size && size->width <= kMaxPictureSide && size->height <= kMaxPictureSide;
}

bool IsWebAddress(std::wstring_view link) { return KqUnits::IsWebAddress(link); }

std::wstring TrimBlanks(std::wstring_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return std::wstring(text.substr(b, e - b));
}

std::wstring ThroughAnsi(std::wstring_view text) {
    if (text.empty()) return {};
    // Works in two passes: the first asks for the ANSI length and the second converts. Characters
    // the code page lacks become its default character, as an ANSI program would show them.
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string ansi(size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), ansi.data(), n, nullptr, nullptr);
    int m = MultiByteToWideChar(CP_ACP, 0, ansi.data(), n, nullptr, 0);
    std::wstring out(size_t(m > 0 ? m : 0), L'\0');
    if (m > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), n, out.data(), m);
    return out;
}

}  // namespace news
