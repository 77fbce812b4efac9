/*
 * Gathers the version-resource strings, size and file times of one file into text fields.
 * SetFileName stores the path and calls Refresh. Refresh clears every field, falls back to the
 * running module when the name is blank, and returns early for a missing file or one without
 * version data. Each string is looked up under the first entry of VarFileInfo\Translation, and the
 * path of the last lookup is kept in subBlock_. The size and times come from detail helpers and
 * are rendered as text.
 */
#include "kq_fileinfo.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "kq_oafile_support.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace KqOaFile {

// The standard date-time text: short date, a blank, long time.
std::wstring TkqFileInfo::DateTimeText(TDateTime value) {
    // Both buffers start empty, so a formatting call that writes nothing contributes empty text.
    SYSTEMTIME st = detail::DateTimeToSystemTime(value);
    wchar_t date[128] = L"", time[128] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128);
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, time, 128);
    return std::wstring(date) + L" " + time;
}

TkqFileInfo::TkqFileInfo(rt::TComponent* owner) : rt::TComponent(owner) {}

// The default reader reports success when GetFileVersionInfoW returns non-zero; tests may replace
// this static pointer.
TkqFileInfo::VersionReader TkqFileInfo::ReadVersionResource =
    [](const std::wstring& path, unsigned long handle, unsigned long size, void* buffer) {
        return GetFileVersionInfoW(path.c_str(), handle, size, buffer) != 0;
    };

void TkqFileInfo::SetFileName(const std::wstring& path) {
    fileName_ = path;
    Refresh();
}

std::wstring TkqFileInfo::StringFileInfoPath(unsigned language, unsigned codePage, const std::wstring& key) {
    wchar_t hex[16];
    // Masking keeps four hex digits each: language 0x409 with code page 1200 gives "040904B0".
    swprintf(hex, 16, L"%.4X%.4X", language & 0xFFFF, codePage & 0xFFFF);
    return L"\\StringFileInfo\\" + std::wstring(hex) + L"\\" + key;
}

std::wstring TkqFileInfo::SizeText(unsigned long s) {
    // A zero size returns empty text without calling ByteSizeText.
    if (s == 0) return {};
    return KqUnits::ByteSizeText(static_cast<std::uint32_t>(s), L"   Byte(s)", L"   ");
}

std::wstring TkqFileInfo::FileSizeText(const std::wstring& path) {
    unsigned long size = 0;
    // A size that cannot be read gives empty text.
    if (!detail::GetFileSize32(path, size)) return {};
    return SizeText(size);
}

int TkqFileInfo::FileVersionAsNumeric() const { return VersionNumber(fileVersion_); }

int TkqFileInfo::VersionNumber(const std::wstring& version) {
    size_t dot = version.rfind(L'.');
    std::wstring last = dot == std::wstring::npos ? version : version.substr(dot + 1);
    int value = 0;
    return rt::TryParseInt(rt::Trim(last), value) ? value : 0;
}

void TkqFileInfo::Refresh() {
    // A blank or whitespace-only name is replaced by the module's path and kept, so FileName then
    // reports the module.
    if (rt::Trim(fileName_).empty()) fileName_ = rt::ModuleFileName();
    // Clearing first means each early return below leaves every field empty.
    for (std::wstring* s : {&companyName_, &fileDescription_, &fileVersion_, &internalName_, &legalCopyright_,
                            &legalTrademarks_, &originalFilename_, &productName_, &productVersion_,
                            &comments_, &fileSize_, &createdTime_, &modifiedTime_, &accessedTime_})
        s->clear();
    if (!rt::FileExists(fileName_)) return;

    DWORD handle = 0;
    DWORD infoSize = GetFileVersionInfoSizeW(fileName_.c_str(), &handle);
    // Size 0 means no version data (or a failed query), so the size and times stay empty too,
    // unlike a failed read below.
    if (infoSize == 0) return;
    std::vector<unsigned char> buffer(infoSize, 0);  // released on every way out
    // A resource that cannot be read leaves the version strings empty; the
    // size and times still describe the file.
    bool readable = ReadVersionResource(fileName_, handle, infoSize, buffer.data());

    // Each key repeats the Translation lookup. Only the first entry is used: its low word is the
    // language and its high word the code page. The len check ensures that whole DWORD is present.
    auto query = [&](const wchar_t* key) -> std::wstring {
        if (!readable) return {};
        void* value = nullptr;
        UINT len = 0;
        if (!VerQueryValueW(buffer.data(), L"\\VarFileInfo\\Translation", &value, &len) || !value ||
            len < 4)
            return {};
        DWORD translation = *static_cast<const DWORD*>(value);
        subBlock_ = StringFileInfoPath(LOWORD(translation), HIWORD(translation), key);
        value = nullptr;
        len = 0;
        if (!VerQueryValueW(buffer.data(), subBlock_.c_str(), &value, &len) || !value) return {};
        const wchar_t* text = static_cast<const wchar_t*>(value);
        size_t n = 0;
        while (n < len && text[n]) ++n;  // up to the terminating zero, never past the value
        return std::wstring(text, n);
    };
    companyName_ = query(L"CompanyName");
    fileDescription_ = query(L"FileDescription");
    fileVersion_ = query(L"FileVersion");
    internalName_ = query(L"InternalName");
    legalCopyright_ = query(L"LegalCopyRight");
    legalTrademarks_ = query(L"LegalTradeMarks");
    originalFilename_ = query(L"OriginalFileName");
    productName_ = query(L"ProductName");
    productVersion_ = query(L"ProductVersion");
    comments_ = query(L"Comments");

    fileSize_ = FileSizeText(fileName_);
    // The selectors 1, 2 and 3 are paired with the created, modified and accessed times.
    createdTime_ = DateTimeText(detail::GetFileDateTime(fileName_, 1));
    modifiedTime_ = DateTimeText(detail::GetFileDateTime(fileName_, 2));
    accessedTime_ = DateTimeText(detail::GetFileDateTime(fileName_, 3));
}

}  // namespace KqOaFile
