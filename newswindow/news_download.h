#pragma once
// Fetching the news file from the maker's web server.
#include <string>
#include <string_view>

#include "net/http_client.h"

namespace news {

// The local copy of the news file, in the program's folder.
inline constexpr wchar_t kInfoFileName[] = L"Kq_Info.xml";
// The news file's path on the server, two slashes as the server expects.
inline constexpr wchar_t kNewsPath[] = L"//uploads/VR/VRXINFO.txt";

// A news file is a few kilobytes with its picture; the window closes itself
// 60 seconds after the download started.
inline constexpr net::Limits kNewsLimits{1 << 20, 30000};

// True for "http://127.0.0.1[:port]" and "http://localhost[:port]".
bool IsLoopbackServer(std::wstring_view address);
// The maker's server, or in a tested copy the test server of its hook
// (runtime/test_hooks.h) when that is an http address on this machine
// (127.0.0.1 or localhost), so that it can never send the program to
// another host.
std::wstring NewsServer();
std::wstring NewsUrl(std::wstring_view server);

// GET url into memory, within the limits; on any failure (also a body past
// them) false and nothing written, otherwise the bytes replace `file` and
// the result is true.
bool Download(const std::wstring& url, const std::wstring& file, const net::Limits& limits = kNewsLimits);

}  // namespace news
