/*
 * Converts between UTF-16 and code-page bytes with MultiByteToWideChar and WideCharToMultiByte. It
 * also provides locale-independent ASCII case helpers, trimming, searching and the integer parser
 * the INI readers use. Widen and Narrow underlie the ANSI and UTF-8 pairs, and TryParseInt builds
 * on Trim.
 */
#include "runtime/text.h"

#include <windows.h>

#include <climits>

namespace rt {

std::wstring Widen(std::string_view s, unsigned codePage) {
    if (s.empty()) return {};
    // The first call, with no buffer, returns the length needed, and the second fills a string of
    // exactly that length. A failed conversion gives an empty string.
    int n = MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

std::string Narrow(std::wstring_view s, unsigned codePage) {
    if (s.empty()) return {};
    // Uses the same two-pass sizing as Widen; no default character is passed.
    int n = WideCharToMultiByte(codePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0,
                                nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::wstring FromAnsi(std::string_view s) { return Widen(s, CP_ACP); }
std::string ToAnsi(std::wstring_view s) { return Narrow(s, CP_ACP); }
// A character the code page lacks comes back changed after the round trip, so the comparison
// fails.
bool FitsAnsi(std::wstring_view s) { return FromAnsi(ToAnsi(s)) == s; }

std::wstring FromUtf8(std::string_view s) { return Widen(s, CP_UTF8); }
std::string ToUtf8(std::wstring_view s) { return Narrow(s, CP_UTF8); }

std::wstring AsciiUpper(std::wstring_view s) {
    std::wstring r(s);
    for (auto& c : r)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
    return r;
}

std::string AsciiUpper(std::string_view s) {
    // In a double-byte code page a trail byte can fall in a-z; only bytes that
    // are not part of a DBCS pair are changed.
    std::string r(s);
    for (size_t i = 0; i < r.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(r[i]);
        // A lead byte that has a following byte skips both, so a trail byte in a-z stays as it is.
        // A lead byte at the very end is left alone, being outside a-z.
        if (IsDBCSLeadByte(c) && i + 1 < r.size()) {
            ++i;
            continue;
        }
        if (c >= 'a' && c <= 'z') r[i] = static_cast<char>(c - 32);
    }
    return r;
}

std::wstring AsciiLower(std::wstring_view s) {
    std::wstring r(s);
    for (auto& c : r)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    return r;
}

bool SameTextAscii(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'a' && x <= L'z') x = static_cast<wchar_t>(x - 32);
        if (y >= L'a' && y <= L'z') y = static_cast<wchar_t>(y - 32);
        if (x != y) return false;
    }
    return true;
}

bool SameText(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    // Two empty strings are equal without calling the system.
    if (a.empty()) return true;
    // Ordinal comparison with case ignored, independent of the locale.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring Trim(std::wstring_view s) {
    // Every character at or below code 32, control characters included, counts as blank.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned>(s[e - 1]) <= 32) --e;
    return std::wstring(s.substr(b, e - b));
}

bool Contains(std::wstring_view text, std::wstring_view part) {
    return text.find(part) != std::wstring_view::npos;
}
bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
bool EndsWith(std::wstring_view text, std::wstring_view suffix) {
    // The size check keeps the subtraction from wrapping when the suffix is longer than the text.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool TryParseInt(std::wstring_view s, int& out) {
    std::wstring t = Trim(s);
    if (t.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (t[i] == L'+' || t[i] == L'-') {
        neg = t[i] == L'-';
        ++i;
    }
    // Hex is chosen by $ or 0x after the sign: "$10" gives 16 and "0x1F" gives 31.
    int base = 10;
    if (i < t.size() && t[i] == L'$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t[i] == L'0' && (t[i + 1] == L'x' || t[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size()) return false;
    long long v = 0;
    for (; i < t.size(); ++i) {
        wchar_t c = t[i];
        int d;
        if (c >= L'0' && c <= L'9') d = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f') d = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F') d = c - L'A' + 10;
        else return false;
        v = v * base + d;
        // Caps the magnitude at 32 bits, which also keeps v from overflowing as digits pile up.
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (neg) v = -v;
    // Only decimal is range-checked against int: "2147483648" fails and "-2147483648" passes.
    if (base == 10 && (v > INT_MAX || v < INT_MIN)) return false;
    // Hex keeps the low 32 bits as the int's bit pattern: "$FFFFFFFF" gives v = 4294967295, which
    // lands on -1.
    out = static_cast<int>(static_cast<unsigned>(v & 0xFFFFFFFF));
    return true;
}

std::wstring IntToStr(long long v) { return std::to_wstring(v); }

}  // namespace rt
