#pragma once
// The texts of the file-information panel: the version block of a program
// or library and the details block (times, size, attributes) of any file.
// Every line ends with a line break ("\r\n"), so blocks simply follow one
// another. No windows here.
#include <windows.h>

#include <string>
#include <vector>

namespace KqOaFile {
class TkqFileInfo;
}

namespace vr {

// The separator that ends a details block: "<", 43 hyphens, ">".
inline constexpr wchar_t kFileInfoSeparator[] = L"<------------------------------------------->";

// "文件 → " + the file name (no folder) + " 的信息."
std::wstring FileInfoHeading(const std::wstring& path);

// Ten lines from the version reader, which has already read the file.
std::wstring VersionBlock(const std::wstring& path, const KqOaFile::TkqFileInfo& info);

// The attribute lines for a file's whole attribute word: only read-only (1)
// or read-only and archive (33) and only hidden (2, 34) give one line each;
// any other word gives the two "未选择" lines.
std::vector<std::wstring> AttributeLines(DWORD attributes);

// The heading (unless omitted), the three times, the size, the attributes
// and the separator.
std::wstring DetailsBlock(const std::wstring& path, bool omitHeading);

}  // namespace vr
