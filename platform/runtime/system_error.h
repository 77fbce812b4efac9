#pragma once
// The text of a system error code, as Windows words it in the user's
// language, without the trailing line break; "错误代码 N" when Windows has none.
#include <windows.h>

#include <string>

namespace rt {

std::wstring SystemErrorText(DWORD code);
inline std::wstring LastErrorText() { return SystemErrorText(GetLastError()); }

}  // namespace rt
