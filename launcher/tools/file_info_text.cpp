/*
 * Builds the file-information panel's texts as "label → value" lines, each ending in \r\n. It
 * makes a heading with the bare file name, a version block from an already-read TkqFileInfo, and a
 * details block of times, size, attributes and a closing separator.
 */
#include "launcher/tools/file_info_text.h"

#include "kq_fileinfo.h"
#include "kq_units.h"
#include "runtime/paths.h"

namespace vr {

namespace {

constexpr wchar_t kArrow[] = L" → ";
constexpr wchar_t kEol[] = L"\r\n";

// For example, Line(L"商标", L"X") gives "商标 → X\r\n".
std::wstring Line(const wchar_t* label, const std::wstring& value) { return label + std::wstring(kArrow) + value + kEol; }

}  // namespace

std::wstring FileInfoHeading(const std::wstring& path) {
    return L"文件 → " + rt::ExtractFileName(path) + L" 的信息.";
}

std::wstring VersionBlock(const std::wstring& path, const KqOaFile::TkqFileInfo& info) {
    std::wstring t = FileInfoHeading(path) + kEol;
    t += Line(L"公司名称", info.CompanyName());
    t += Line(L"文件说明", info.FileDescription());
    t += Line(L"文件版本", info.FileVersion());
    t += Line(L"内部名称", info.InternalName());
    t += Line(L"版权所有", info.LegalCopyright());
    t += Line(L"商标", info.LegalTrademarks());
    t += Line(L"原始文件名", info.OriginalFilename());
    t += Line(L"产品名称", info.ProductName());
    t += Line(L"产品版本", info.ProductVersion());
    return t;
}

std::vector<std::wstring> AttributeLines(DWORD attributes) {
    // The switch matches the whole attribute word, not single bits. 1 or 33 gives the read-only
    // line and 2 or 34 the hidden line. Read-only plus hidden (3), or INVALID_FILE_ATTRIBUTES from
    // a failed lookup, falls to the two 未选择 lines.
    switch (attributes) {
    case FILE_ATTRIBUTE_READONLY:
    case FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE: return {L"文件属性只读 = 选择"};
    case FILE_ATTRIBUTE_HIDDEN:
    case FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE: return {L"文件属性隐藏 = 选择"};
    default: return {L"文件属性隐藏 = 未选择", L"文件属性只读 = 未选择"};
    }
}

std::wstring DetailsBlock(const std::wstring& path, bool omitHeading) {
    using KqOaFile::TkqFileInfo;
    using KqUnits::GetFileDateTime;
    std::wstring t;
    if (!omitHeading) t += FileInfoHeading(path) + kEol;
    t += Line(L"文件创建时间", TkqFileInfo::DateTimeText(GetFileDateTime(path, 1)));
    t += Line(L"文件修改时间", TkqFileInfo::DateTimeText(GetFileDateTime(path, 2)));
    t += Line(L"文件访问时间", TkqFileInfo::DateTimeText(GetFileDateTime(path, 3)));
    t += Line(L"文件大小", KqUnits::FormatFileSize(path));
    for (const std::wstring& l : AttributeLines(GetFileAttributesW(path.c_str()))) t += l + kEol;
    // The separator carries no line break of its own, so kEol follows it to keep the block ending
    // in \r\n.
    t += kFileInfoSeparator;
    t += kEol;
    return t;
}

}  // namespace vr
