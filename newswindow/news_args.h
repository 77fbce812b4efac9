#pragma once
// The news window runs only when its first argument is "Start" (exactly).
#include <cwchar>

namespace news {

inline bool ShouldStart(int argc, wchar_t** argv) {
    return argc > 1 && argv[1] && std::wcscmp(argv[1], L"Start") == 0;
}

}  // namespace news
