/*
 * Turns a system error code into Windows' message text, trimmed of trailing breaks and blanks,
 * with a fallback that names the code in decimal.
 */
#include "runtime/system_error.h"

namespace rt {

std::wstring SystemErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    // Language 0 lets the system pick the language; the system allocates the buffer, which is why
    // LocalFree follows.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text;
    if (n && buffer) text.assign(buffer, n);
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    // For example, 0x2FFFFFFF has no message and yields the fallback text with 805306367.
    if (text.empty()) text = L"错误代码 " + std::to_wstring(code);
    return text;
}

}  // namespace rt
