/*
 * Turns the downloaded version file's bytes into text and reads its items into an UpdateInfo, and
 * supplies the byte-count and host-name texts the updater needs. DecodeVersionFile runs first: it
 * picks the encoding from a byte-order mark and rewrites every line ending as CR LF.
 * ParseUpdateInfo then sorts each "|"-item into the first kind that fits, in a fixed order. No
 * state is kept between calls.
 */
#include "updater/update_info.h"

#include <windows.h>

#include <climits>

#include "net/http_client.h"
#include "runtime/text.h"

namespace upd {

namespace {

// Each byte pair gives one character, high byte first: 0x00 0x41 gives L'A'. An odd last byte is
// dropped.
std::wstring Utf16Be(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<wchar_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                           static_cast<unsigned char>(bytes[i + 1])));
    return out;
}

// Low byte first: 0x41 0x00 gives L'A'. An odd last byte is dropped here too.
std::wstring Utf16Le(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return out;
}

bool IsHex(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// "SHA256:" followed by 64 hex digits, blanks around allowed: the digest in
// lower case, else empty.
std::wstring DigestItem(std::wstring_view item) {
    std::wstring t = rt::Trim(item);
    constexpr std::wstring_view prefix = L"SHA256:";
    if (t.size() != prefix.size() + 64 || !rt::SameTextAscii(std::wstring_view(t).substr(0, prefix.size()), prefix))
        return {};
    std::wstring hex = t.substr(prefix.size());
    for (wchar_t c : hex)
        if (!IsHex(c)) return {};
    return rt::AsciiLower(hex);
}

}  // namespace

std::wstring DecodeVersionFile(std::string_view bytes) {
    std::wstring text;
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        text = rt::FromUtf8(bytes.substr(3));
    else if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        text = Utf16Le(bytes.substr(2));
    else if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        text = Utf16Be(bytes.substr(2));
    else
        text = rt::FromAnsi(bytes);
    // As lines: CR LF, CR or LF end a line; a last line without one counts.
    std::wstring out;
    out.reserve(text.size() + 2);
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t e = text.find_first_of(L"\r\n", i);
        // No line end is left, so the rest is the last line. An empty text never enters the loop
        // and gives an empty result.
        if (e == std::wstring::npos) {
            out.append(text, i, std::wstring::npos).append(L"\r\n");
            break;
        }
        out.append(text, i, e - i).append(L"\r\n");
        i = e + 1;
        // A CR followed by LF counts as one line end, so "a\r\nb" gives "a\r\nb\r\n" and no empty
        // line between.
        if (text[e] == L'\r' && i < text.size() && text[i] == L'\n') ++i;
    }
    return out;
}

bool HasNonDigit(std::wstring_view text) {
    for (wchar_t c : text)
        if (c < L'0' || c > L'9') return true;
    return false;
}

void AppendSemicolonLines(std::wstring_view text, std::wstring& builder) {
    KqUnits::TStringArray pieces;
    KqUnits::SplitString(text, L";", pieces);
    for (const std::wstring& p : pieces) builder.append(p).append(L"\r\n");
}

UpdateInfo ParseUpdateInfo(std::wstring_view text) {
    UpdateInfo info;
    KqUnits::TStringArray items;
    KqUnits::SplitString(text, L"|", items);
    for (const std::wstring& item : items) {
        // Tested before the digest, so an item that holds "http" in any case is always the
        // address, even if it also looks like a digest or note.
        if (rt::Contains(rt::AsciiUpper(item), L"HTTP")) {
            info.downloadUrl = rt::Trim(item);
        } else if (std::wstring digest = DigestItem(item); !digest.empty()) {
            info.sha256 = digest;
        } else if (rt::Contains(item, L";")) {
            AppendSemicolonLines(item, info.notes);
        } else if (!rt::Contains(item, L"^")) {
            info.notes.append(item).append(L"\r\n");
        } else {
            std::wstring field = KqUnits::GetDelimitedField(rt::Trim(item), L"^", 1);
            long long value = 0;
            // At most 10 digits keeps the sum inside long long. "2147483648" passes this length
            // test but then fails the INT32_MAX test.
            bool ok = !field.empty() && !HasNonDigit(field) && field.size() <= 10;
            if (ok) {
                for (wchar_t c : field) value = value * 10 + (c - L'0');
                ok = value <= INT32_MAX;
            }
            if (!ok) {
                info.versionValid = false;
                return info;
            }
            info.newVersion = static_cast<std::int32_t>(value);
        }
    }
    return info;
}

std::wstring FormatByteCount(std::uint32_t n, std::wstring_view decimalSep) {
    // Zero gives an empty text rather than "0  Byte(s)".
    if (n == 0) return {};
    return KqUnits::ByteSizeText(n, L"  Byte(s)", L"  ", decimalSep);
}

std::wstring HostOf(std::wstring_view url) {
    std::optional<net::Url> parts = net::ParseUrl(rt::Trim(url));
    return parts ? parts->host : std::wstring();
}

bool IsOnServerHost(std::wstring_view url, std::wstring_view server) {
    std::wstring host = HostOf(url), serverHost = HostOf(server);
    // Two addresses that cannot be parsed both give an empty host. The empty test keeps them from
    // counting as the same host.
    return !host.empty() && host == serverHost;
}

}  // namespace upd
