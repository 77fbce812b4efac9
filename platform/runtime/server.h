#pragma once
// The maker's web server: the one address every program that talks to it
// uses (web-page buttons, the hyperlink label's home page, the news window,
// the updater, the plug-in page). Set at build time with the CMake cache
// entry VANTOREL_SERVER_URL; no slash at the end.
#include <string>

#ifndef VANTOREL_SERVER_URL
#error "VANTOREL_SERVER_URL is set by platform/runtime/CMakeLists.txt"
#endif

namespace rt {

#define VANTOREL_WIDEN2(x) L##x
#define VANTOREL_WIDEN(x) VANTOREL_WIDEN2(x)
inline constexpr wchar_t kMakerServer[] = VANTOREL_WIDEN(VANTOREL_SERVER_URL);
inline constexpr char kMakerServerA[] = VANTOREL_SERVER_URL;
#undef VANTOREL_WIDEN
#undef VANTOREL_WIDEN2

// The server's address followed by PATH (which begins with "/").
inline std::wstring MakerServerUrl(const std::wstring& path) { return std::wstring(kMakerServer) + path; }

}  // namespace rt
