#pragma once
// Version information of one file: the strings of its version resource, its
// size as text and its three file times as text. Writing FileName reads
// everything at once.
#include <string>

#include "runtime/component.h"

namespace KqOaFile {

class TkqFileInfo : public rt::TComponent {
public:
    explicit TkqFileInfo(rt::TComponent* owner = nullptr);

    const std::wstring& FileName() const { return fileName_; }
    // Stores the path and reads every value; an empty path describes the
    // running program. A missing file or one without version data leaves
    // every value empty; a version resource that cannot be read leaves only
    // the version strings empty.
    void SetFileName(const std::wstring& path);

    const std::wstring& CompanyName() const { return companyName_; }
    const std::wstring& FileDescription() const { return fileDescription_; }
    const std::wstring& FileVersion() const { return fileVersion_; }
    int FileVersionAsNumeric() const;  // the number after the last "." of FileVersion, or 0
    const std::wstring& InternalName() const { return internalName_; }
    const std::wstring& LegalCopyright() const { return legalCopyright_; }
    const std::wstring& LegalTrademarks() const { return legalTrademarks_; }
    const std::wstring& OriginalFilename() const { return originalFilename_; }
    const std::wstring& ProductName() const { return productName_; }
    const std::wstring& ProductVersion() const { return productVersion_; }
    const std::wstring& Comments() const { return comments_; }
    std::wstring About = L"关于...";
    const std::wstring& FileSize() const { return fileSize_; }
    void SetFileSize(const std::wstring& text) { fileSize_ = text; }  // kept until the next refresh
    const std::wstring& CeartedTime() const { return createdTime_; }  // the name is spelled so
    const std::wstring& ModifiedTime() const { return modifiedTime_; }
    const std::wstring& AccessedTime() const { return accessedTime_; }

    // Path of the last string query, e.g. \StringFileInfo\080404B0\CompanyName.
    const std::wstring& SubBlock() const { return subBlock_; }

    // "\StringFileInfo\LLLLCCCC\key" with upper-case hex digits.
    static std::wstring StringFileInfoPath(unsigned language, unsigned codePage, const std::wstring& key);
    // The size text: empty for 0 bytes or a file that cannot be opened,
    // "N   Byte(s)" below 1 KB, then "%.2f   KB" / "MB" / "GB".
    static std::wstring FileSizeText(const std::wstring& path);
    static std::wstring SizeText(unsigned long size);
    // A date-time as the standard text of the user's locale: the short date,
    // a blank, the long time.
    static std::wstring DateTimeText(double value);
    // The number after the last "." of a version text (all of it without a
    // dot), trimmed; 0 when it is no integer.
    static int VersionNumber(const std::wstring& version);

    // Reads a file's version resource into a buffer (GetFileVersionInfoW);
    // replaceable so that tests can make the read fail.
    using VersionReader = bool (*)(const std::wstring& path, unsigned long handle, unsigned long size,
                                   void* buffer);
    static VersionReader ReadVersionResource;

private:
    void Refresh();

    std::wstring subBlock_;
    std::wstring companyName_, legalCopyright_, legalTrademarks_, originalFilename_, internalName_,
        fileDescription_, fileName_, fileVersion_, productVersion_, productName_, comments_, fileSize_,
        createdTime_, modifiedTime_, accessedTime_;
};

}  // namespace KqOaFile
