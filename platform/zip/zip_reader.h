#pragma once
// A small ZIP reader: the central directory, stored and deflated entries,
// CRC-32 checks and a safe extraction into one folder. ZIP64, split archives,
// encryption and methods other than stored/deflated are refused.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zip {

enum class Error {
    None,
    CannotOpen,     // the archive file cannot be opened or read
    NotAnArchive,   // no end-of-central-directory record
    Corrupt,        // directory or entry data inconsistent, truncated or bad inflate data
    CrcMismatch,    // an entry's data does not match its CRC-32
    Unsupported,    // ZIP64, split archive, encryption, unknown method
    UnsafePath,     // an entry would land outside the destination folder
    WriteFailed,    // a folder or file could not be created or replaced
    Aborted,        // the progress callback asked to stop
};

// Short English description for logs and error details.
const wchar_t* ErrorText(Error e);

struct Entry {
    std::wstring name;       // decoded name as stored, with "/" separators
    std::string rawName;     // the name's bytes
    bool isFolder = false;
    bool utf8 = false;       // name flagged as UTF-8 (bit 11)
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    std::uint32_t crc32 = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t localHeaderOffset = 0;
};

// Reports each entry before it is extracted; return false to stop.
struct Progress {
    std::size_t index = 0;   // entry index, 0-based
    std::size_t count = 0;   // number of entries
    std::size_t filesDone = 0;
    const Entry* entry = nullptr;
};
using ProgressCallback = std::function<bool(const Progress&)>;

struct ExtractResult {
    Error error = Error::None;
    std::size_t filesWritten = 0;  // files (not folders) written before the end
    std::wstring failedEntry;      // the entry at which it stopped, if any
    unsigned long systemError = 0; // with WriteFailed: the system's error code
    bool ok() const { return error == Error::None; }
};

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0);

class Archive {
public:
    Archive();
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // Reads the directory of a file or of bytes in memory. On failure the
    // archive is empty and LastError() tells why.
    bool Open(const std::wstring& path);
    bool OpenMemory(std::string bytes);
    void Close();
    bool IsOpen() const;

    Error LastError() const { return error_; }
    const std::vector<Entry>& Entries() const { return entries_; }
    std::wstring Comment() const { return comment_; }

    // One entry's data, CRC-checked.
    bool ReadEntry(std::size_t index, std::string& out);

    // Checks every entry (safe name, supported method, no encryption); the
    // first offending entry's name goes to badEntry.
    Error Validate(std::wstring* badEntry = nullptr) const;

    // Unpacks every entry below destFolder (created when missing). Nothing is
    // written unless Validate passes. Folders (also implied parents) are
    // created; existing files are replaced, a read-only one too; a file is
    // written beside its target and moved into place only after its CRC
    // checked, so a failed entry leaves the old file as it was. Attributes
    // stored in the archive are never applied. Stops at the first failure.
    ExtractResult ExtractAll(const std::wstring& destFolder,
                             const ProgressCallback& progress = {});

    // The path, relative to the destination with backslashes, at which an
    // entry name would be unpacked; empty when the name is unsafe. Folder
    // entries keep no trailing backslash.
    static std::wstring SafeRelativePath(std::wstring_view name);

    class Source;  // the archive's bytes: a file or memory

private:
    bool ReadDirectory();
    using Sink = std::function<bool(const char*, std::size_t)>;
    Error ReadData(const Entry& e, const Sink& sink);

    std::unique_ptr<Source> source_;
    std::vector<Entry> entries_;
    std::wstring comment_;
    Error error_ = Error::None;
};

}  // namespace zip
