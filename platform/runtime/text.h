#pragma once
// Text conversions. The programs hold text as UTF-16 std::wstring; files and
// the ANSI programs use the ANSI code page (936 on a Chinese Windows) or UTF-8.
#include <string>
#include <string_view>

namespace rt {

// Conversions through a code page; CP_ACP (0) is the ANSI code page.
std::wstring Widen(std::string_view s, unsigned codePage);
std::string Narrow(std::wstring_view s, unsigned codePage);

std::wstring FromAnsi(std::string_view s);
std::string ToAnsi(std::wstring_view s);
// True when the ANSI code page holds every character of s (no "?" and no
// best-fit look-alike on the way through it).
bool FitsAnsi(std::wstring_view s);
std::wstring FromUtf8(std::string_view s);
std::string ToUtf8(std::wstring_view s);

// Upper-casing of a-z only; the launcher compares "HTTP://", ".LNK" and the
// like this way, independent of the user's locale.
std::wstring AsciiUpper(std::wstring_view s);
std::string AsciiUpper(std::string_view s);
std::wstring AsciiLower(std::wstring_view s);
// Equality ignoring a-z/A-Z case only.
bool SameTextAscii(std::wstring_view a, std::wstring_view b);
// Equality ignoring case the way Windows compares names (locale-independent).
bool SameText(std::wstring_view a, std::wstring_view b);

std::wstring Trim(std::wstring_view s);
bool Contains(std::wstring_view text, std::wstring_view part);
bool StartsWith(std::wstring_view text, std::wstring_view prefix);
bool EndsWith(std::wstring_view text, std::wstring_view suffix);

// Integer parsing as the INI readers want it: optional sign, decimal digits
// (or $/0x hex), surrounding blanks allowed; false on anything else.
bool TryParseInt(std::wstring_view s, int& out);
std::wstring IntToStr(long long v);

}  // namespace rt
