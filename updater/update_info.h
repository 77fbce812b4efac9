#pragma once
// The version file VrUpdate.txt and the updater's text routines: no windows,
// no network (addresses are read by the HTTP client's parser).
#include <cstdint>
#include <string>
#include <string_view>

#include "components/kq_units.h"

namespace upd {

// Path of the version file on the maker's server.
inline constexpr wchar_t kVersionFilePath[] = L"/uploads/VR/VrUpdate.txt";

// What the version file carries.
struct UpdateInfo {
    bool versionValid = true;     // false: a version field was not a number that fits
    std::int32_t newVersion = 0;  // the last version item's number
    std::wstring downloadUrl;     // the last package address, trimmed
    std::wstring notes;           // every note line followed by CR LF
    std::wstring sha256;          // the package digest, 64 lower-case hex digits; empty when none
};

// The file's text: a byte-order mark selects UTF-8 or UTF-16 (LE or BE),
// otherwise the ANSI code page; read as lines, each followed by CR LF.
std::wstring DecodeVersionFile(std::string_view bytes);

// Splits the text at every "|" and takes each item as the first kind that
// fits: package address (contains "HTTP" in any case), package digest
// ("SHA256:" and 64 hex digits), note lines (contains ";"), one note line (no
// "^"), else a version number. An invalid version field stops the reading
// at once with versionValid false.
UpdateInfo ParseUpdateInfo(std::wstring_view text);

// True when a character is not one of 0 to 9 (false for an empty text).
bool HasNonDigit(std::wstring_view text);
// Appends each ";"-piece of the text, untrimmed, as a line.
void AppendSemicolonLines(std::wstring_view text, std::wstring& builder);

// The updater's byte-count text: empty for 0, "n  Byte(s)", "%.2f  KB/MB/GB".
std::wstring FormatByteCount(std::uint32_t n,
                             std::wstring_view decimalSep = KqUnits::LocaleDecimalSeparator());

// The host name of an http or https address as a request to it would be
// made (net::ParseUrl), lower-cased; empty when the address is not one or
// is of a form that ParseUrl refuses.
std::wstring HostOf(std::wstring_view url);
// True when url is an http or https address on the same host as server.
bool IsOnServerHost(std::wstring_view url, std::wstring_view server);

}  // namespace upd
