/*
 * Reads ZIP archives from a file or a memory block and unpacks them. Open or OpenMemory installs a
 * Source, then ReadDirectory finds the end record, reads the central directory and fills entries_,
 * which the later calls work from. ReadData streams one entry's stored or inflated bytes to a sink
 * while checking its size and CRC-32. ReadEntry collects those bytes in a string, and ExtractAll
 * writes them to temporary files that are then moved over their targets. Validate and
 * SafeRelativePath gate extraction on encryption, method and name, and ExtractAll checks each
 * resolved path again. error_ keeps the outcome of the last open or ReadEntry.
 */
#include "zip/zip_reader.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace zip {

namespace {

// Record signatures are read little-endian, so each one matches the bytes "PK" followed by two
// type bytes.
constexpr std::uint32_t kEocdSig = 0x06054b50;
constexpr std::uint32_t kCentralSig = 0x02014b50;
constexpr std::uint32_t kLocalSig = 0x04034b50;
constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;
// Fixed parts of the end, central and local records, before their variable-length name, extra and
// comment fields.
constexpr std::size_t kEocdSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
// Bits of the general-purpose flag word; any entry with either encryption bit set is refused.
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
constexpr std::uint16_t kFlagUtf8 = 0x0800;
constexpr std::uint16_t kExtraUnicodePath = 0x7075;

// ZIP fields are little-endian, so the first byte is the low one.
std::uint16_t Get16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Standard reflected CRC-32 table, filled once on first call through a function-local static
// initializer.
const std::uint32_t* CrcTable() {
    static std::uint32_t table[256];
    static bool ready = [] {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        return true;
    }();
    (void)ready;
    return table;
}

// Decodes a name's bytes: UTF-8 when flagged, else the ANSI code page. An
// invalid UTF-8 name decodes to empty and is later refused as unsafe.
std::wstring DecodeName(const std::string& raw, bool utf8) {
    // An empty name stays empty and is later refused by SafeRelativePath.
    if (raw.empty()) return {};
    unsigned cp = utf8 ? CP_UTF8 : CP_ACP;
    DWORD flags = utf8 ? MB_ERR_INVALID_CHARS : 0;
    // The first call only measures the wide length and the second fills the buffer; with
    // MB_ERR_INVALID_CHARS, bad UTF-8 makes the count 0.
    int n = MultiByteToWideChar(cp, flags, raw.data(), int(raw.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(n, L'\0');
    MultiByteToWideChar(cp, flags, raw.data(), int(raw.size()), w.data(), n);
    return w;
}

// The Info-ZIP Unicode path field gives a UTF-8 name when it belongs to the
// stored name (its CRC matches); tools that write ANSI names add it.
bool UnicodePathFromExtra(const unsigned char* p, std::size_t len, const std::string& raw,
                          std::string& out) {
    // Walks the extra block as id, size and data records; a record whose size runs past len ends
    // the search with false.
    std::size_t pos = 0;
    while (pos + 4 <= len) {
        std::uint16_t id = Get16(p + pos);
        std::uint16_t size = Get16(p + pos + 2);
        pos += 4;
        if (pos + size > len) return false;
        // The field holds a version byte of 1, the CRC-32 of the raw stored name, then the UTF-8
        // name; a stale field with another CRC is ignored.
        if (id == kExtraUnicodePath && size >= 5 && p[pos] == 1 &&
            Get32(p + pos + 1) == Crc32(raw.data(), raw.size())) {
            out.assign(reinterpret_cast<const char*>(p + pos + 5), size - 5);
            return true;
        }
        pos += size;
    }
    return false;
}

// A temporary file beside the target, deleted unless committed.
struct TempFile {
    std::wstring path;
    HANDLE h = INVALID_HANDLE_VALUE;
    // Closes before deleting, because a file opened without sharing cannot be deleted while the
    // handle is open.
    ~TempFile() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        if (!path.empty()) DeleteFileW(path.c_str());
    }
};

}  // namespace

// The inversion on entry and exit lets calls chain: Crc32(b, nb, Crc32(a, na)) equals the CRC of a
// followed by b, starting from 0.
std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc) {
    const std::uint32_t* t = CrcTable();
    auto p = static_cast<const unsigned char*>(data);
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = t[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

const wchar_t* ErrorText(Error e) {
    switch (e) {
    case Error::None: return L"no error";
    case Error::CannotOpen: return L"the archive cannot be opened";
    case Error::NotAnArchive: return L"not a ZIP archive";
    case Error::Corrupt: return L"the archive is damaged";
    case Error::CrcMismatch: return L"CRC check failed";
    case Error::Unsupported: return L"unsupported ZIP feature";
    case Error::UnsafePath: return L"an entry lies outside the destination";
    case Error::WriteFailed: return L"a file could not be written";
    case Error::Aborted: return L"stopped";
    }
    // Reached only for values outside the enum.
    return L"";
}

// Random access to the archive's bytes: a file or a memory block.
class Archive::Source {
public:
    virtual ~Source() = default;
    virtual std::uint64_t Size() const = 0;
    virtual bool ReadAt(std::uint64_t offset, void* buf, std::size_t n) = 0;
};

namespace {

class MemorySource : public Archive::Source {
public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, void* buf, std::size_t n) override {
        // Written as n > size - offset so that offset + n cannot overflow; with 10 bytes, offset 8
        // and n 3 gives 3 > 2, so the read fails.
        if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
        std::memcpy(buf, bytes_.data() + offset, n);
        return true;
    }

private:
    std::string bytes_;
};

class FileSource : public Archive::Source {
public:
    explicit FileSource(HANDLE h) : h_(h) {
        LARGE_INTEGER li{};
        // If the size query fails, li stays zero and every later read is refused.
        GetFileSizeEx(h_, &li);
        size_ = std::uint64_t(li.QuadPart);
    }
    ~FileSource() override { CloseHandle(h_); }
    std::uint64_t Size() const override { return size_; }
    // The OVERLAPPED offset gives a positioned read, so no shared file pointer is moved; reads go
    // in chunks of at most 1 MiB.
    bool ReadAt(std::uint64_t offset, void* buf, std::size_t n) override {
        if (offset > size_ || n > size_ - offset) return false;
        auto p = static_cast<char*>(buf);
        while (n > 0) {
            OVERLAPPED ov{};
            ov.Offset = DWORD(offset);
            ov.OffsetHigh = DWORD(offset >> 32);
            DWORD chunk = DWORD(std::min<std::size_t>(n, 1 << 20)), got = 0;
            // A zero-byte read means the file is shorter than expected, and returning false keeps
            // the loop from spinning.
            if (!ReadFile(h_, p, chunk, &got, &ov) || got == 0) return false;
            p += got;
            n -= got;
            offset += got;
        }
        return true;
    }

private:
    HANDLE h_;
    std::uint64_t size_ = 0;
};

}  // namespace

Archive::Archive() = default;
Archive::~Archive() = default;

// error_ is left alone, so a failure set just after Close survives it.
void Archive::Close() {
    source_.reset();
    entries_.clear();
    comment_.clear();
}

bool Archive::IsOpen() const { return source_ != nullptr; }

bool Archive::Open(const std::wstring& path) {
    Close();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error_ = Error::CannotOpen;
        return false;
    }
    source_ = std::make_unique<FileSource>(h);
    return ReadDirectory();
}

bool Archive::OpenMemory(std::string bytes) {
    Close();
    source_ = std::make_unique<MemorySource>(std::move(bytes));
    return ReadDirectory();
}

bool Archive::ReadDirectory() {
    // Close comes first, because Close does not touch error_ and the reason has to outlive the
    // cleared state.
    auto fail = [this](Error e) {
        Close();
        error_ = e;
        return false;
    };
    const std::uint64_t size = source_->Size();
    if (size < kEocdSize) return fail(Error::NotAnArchive);

    // The end record sits in the last 22 bytes plus up to 64 KiB of comment;
    // search backwards for a signature whose fields fit.
    std::uint64_t tailStart = size > kEocdSize + 0xFFFF ? size - kEocdSize - 0xFFFF : 0;
    std::string tail(std::size_t(size - tailStart), '\0');
    if (!source_->ReadAt(tailStart, tail.data(), tail.size())) return fail(Error::CannotOpen);
    auto t = reinterpret_cast<const unsigned char*>(tail.data());
    // A record whose comment ends exactly at the end of the file wins over
    // one that merely fits (a comment may itself hold the signature bytes).
    std::ptrdiff_t found = -1, loose = -1;
    // Scans from the last place a 22-byte record fits toward the start, so the first loose
    // candidate met is the one nearest the end.
    for (std::ptrdiff_t i = std::ptrdiff_t(tail.size() - kEocdSize); i >= 0; --i) {
        if (Get32(t + i) != kEocdSig) continue;
        std::uint16_t commentLen = Get16(t + i + 20);
        if (std::size_t(i) + kEocdSize + commentLen > tail.size()) continue;
        std::uint64_t eocdPos = tailStart + std::uint64_t(i);
        std::uint32_t cdSize = Get32(t + i + 12), cdOffset = Get32(t + i + 16);
        // The directory must lie wholly before its end record, or the candidate is not taken.
        if (std::uint64_t(cdOffset) + cdSize > eocdPos) continue;
        if (std::size_t(i) + kEocdSize + commentLen == tail.size()) {
            found = i;
            break;
        }
        if (loose < 0) loose = i;
    }
    if (found < 0) found = loose;
    if (found < 0) return fail(Error::NotAnArchive);
    const unsigned char* e = t + found;
    const std::uint64_t eocdPos = tailStart + std::uint64_t(found);
    std::uint16_t disk = Get16(e + 4), cdDisk = Get16(e + 6);
    std::uint16_t countHere = Get16(e + 8), count = Get16(e + 10);
    std::uint32_t cdSize = Get32(e + 12), cdOffset = Get32(e + 16);
    std::uint16_t commentLen = Get16(e + 20);
    // Multi-disk archives, or counts that differ between disks, are split archives.
    if (disk != 0 || cdDisk != 0 || countHere != count) return fail(Error::Unsupported);
    // All-ones values are the markers that send a reader to ZIP64 fields.
    if (count == 0xFFFF || cdSize == 0xFFFFFFFF || cdOffset == 0xFFFFFFFF)
        return fail(Error::Unsupported);
    // A ZIP64 locator is 20 bytes long and sits right before the end record.
    if (found >= 20 && Get32(t + found - 20) == kZip64LocatorSig) return fail(Error::Unsupported);
    // The archive comment is always decoded with the ANSI code page.
    comment_ = DecodeName(std::string(reinterpret_cast<const char*>(e + kEocdSize), commentLen), false);

    // Data prepended to the archive (a self-extractor stub) shifts every offset.
    const std::uint64_t shift = eocdPos - (std::uint64_t(cdOffset) + cdSize);
    std::string cd(cdSize, '\0');
    if (!source_->ReadAt(cdOffset + shift, cd.data(), cd.size())) return fail(Error::Corrupt);
    auto c = reinterpret_cast<const unsigned char*>(cd.data());
    std::size_t pos = 0;
    entries_.reserve(count);
    // Exactly count records are parsed; any bytes left after them in the directory are ignored.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (pos + kCentralSize > cd.size() || Get32(c + pos) != kCentralSig)
            return fail(Error::Corrupt);
        const unsigned char* h = c + pos;
        Entry en;
        en.flags = Get16(h + 8);
        en.method = Get16(h + 10);
        en.dosTime = Get16(h + 12);
        en.dosDate = Get16(h + 14);
        en.crc32 = Get32(h + 16);
        en.compressedSize = Get32(h + 20);
        en.size = Get32(h + 24);
        std::uint16_t nameLen = Get16(h + 28), extraLen = Get16(h + 30), cmtLen = Get16(h + 32);
        std::uint16_t diskStart = Get16(h + 34);
        std::uint32_t external = Get32(h + 38);
        std::uint32_t local = Get32(h + 42);
        // The name, extra and comment fields of this record must also fit inside the directory.
        if (pos + kCentralSize + nameLen + extraLen + cmtLen > cd.size()) return fail(Error::Corrupt);
        if (en.compressedSize == 0xFFFFFFFF || en.size == 0xFFFFFFFF || local == 0xFFFFFFFF ||
            diskStart == 0xFFFF)
            return fail(Error::Unsupported);
        if (diskStart != 0) return fail(Error::Unsupported);
        // A local header that starts past the end record cannot be inside the archive.
        if (std::uint64_t(local) + shift > eocdPos) return fail(Error::Corrupt);
        en.localHeaderOffset = std::uint32_t(local + shift);
        en.rawName.assign(reinterpret_cast<const char*>(h + kCentralSize), nameLen);
        en.utf8 = (en.flags & kFlagUtf8) != 0;
        std::string unicodeName;
        // The Unicode path field is used only for names not flagged as UTF-8, and only when its
        // CRC matches the raw name.
        if (!en.utf8 && UnicodePathFromExtra(h + kCentralSize + nameLen, extraLen, en.rawName, unicodeName))
            en.name = DecodeName(unicodeName, true);
        else
            en.name = DecodeName(en.rawName, en.utf8);
        // A name ending in either separator marks a folder.
        en.isFolder = !en.name.empty() && (en.name.back() == L'/' || en.name.back() == L'\\');
        // MS-DOS folder attribute on an empty entry written without the slash.
        if (!en.isFolder && en.size == 0 && en.compressedSize == 0 && (external & 0x10) &&
            (Get16(h + 4) >> 8) == 0)
            en.isFolder = true;
        // pos advances past all three variable fields, so the next record starts right after this
        // one's comment.
        entries_.push_back(std::move(en));
        pos += kCentralSize + nameLen + extraLen + cmtLen;
    }
    // Success resets any earlier error.
    error_ = Error::None;
    return true;
}

// Example: "dir/./sub/" gives "dir\sub"; empty parts and "." are dropped, so doubled or trailing
// separators leave no trace.
std::wstring Archive::SafeRelativePath(std::wstring_view name) {
    if (name.empty()) return {};
    // Absolute paths, UNC paths, drive letters and streams: a leading
    // separator or any ":" at all.
    if (name.front() == L'/' || name.front() == L'\\') return {};
    std::wstring out;
    std::size_t start = 0;
    // Using <= lets the last part, after the final separator, be handled; start then becomes size
    // + 1 and the loop ends.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of(L"/\\", start);
        if (end == std::wstring_view::npos) end = name.size();
        std::wstring_view part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == L".") continue;
        for (wchar_t ch : part)
            if (ch < 0x20 || std::wcschr(L"<>:\"|?*", ch)) return {};
        // "..", "...", ". ." and the like: Windows trims trailing dots and
        // blanks, so any part made only of them may climb out.
        if (part.find_first_not_of(L". ") == std::wstring_view::npos) return {};
        // Parts that rt::IsReservedDeviceName flags are refused as well.
        if (rt::IsReservedDeviceName(part)) return {};
        if (!out.empty()) out += L'\\';
        out.append(part);
    }
    return out;
}

// Checks run in order, encryption, then method, then name, and the first failure wins; folders
// skip the method check.
Error Archive::Validate(std::wstring* badEntry) const {
    for (const Entry& e : entries_) {
        Error err = Error::None;
        if (e.flags & (kFlagEncrypted | kFlagStrongEncryption))
            err = Error::Unsupported;
        else if (!e.isFolder && e.method != 0 && e.method != 8)
            err = Error::Unsupported;
        else if (SafeRelativePath(e.name).empty())
            err = Error::UnsafePath;
        if (err != Error::None) {
            if (badEntry) *badEntry = e.name;
            return err;
        }
    }
    return Error::None;
}

Error Archive::ReadData(const Entry& e, const Sink& sink) {
    if (!source_) return Error::CannotOpen;
    if (e.flags & (kFlagEncrypted | kFlagStrongEncryption)) return Error::Unsupported;
    if (e.method != 0 && e.method != 8) return Error::Unsupported;
    // Deflate cannot expand more than about 1032:1; a bigger claim is damage.
    if (e.method == 8 && e.size / 1032 > std::uint64_t(e.compressedSize) + 1) return Error::Corrupt;
    unsigned char lh[kLocalSize];
    if (!source_->ReadAt(e.localHeaderOffset, lh, kLocalSize) || Get32(lh) != kLocalSig)
        return Error::Corrupt;
    // Data starts after the local header's own name and extra lengths, which may differ from those
    // in the central record.
    std::uint64_t dataPos = std::uint64_t(e.localHeaderOffset) + kLocalSize + Get16(lh + 26) + Get16(lh + 28);
    if (dataPos > source_->Size() || e.compressedSize > source_->Size() - dataPos)
        return Error::Corrupt;

    constexpr std::size_t kChunk = 64 * 1024;
    std::string in(kChunk, '\0');
    std::uint32_t crc = 0;
    std::uint64_t produced = 0;
    std::uint32_t remaining = e.compressedSize;
    std::uint64_t readPos = dataPos;

    if (e.method == 0) {
        // Stored data is copied as is, so both sizes must agree.
        if (e.compressedSize != e.size) return Error::Corrupt;
        while (remaining > 0) {
            std::size_t n = std::min<std::size_t>(remaining, kChunk);
            if (!source_->ReadAt(readPos, in.data(), n)) return Error::Corrupt;
            crc = Crc32(in.data(), n, crc);
            if (!sink(in.data(), n)) return Error::WriteFailed;
            readPos += n;
            remaining -= std::uint32_t(n);
        }
        produced = e.size;
    } else {
        z_stream zs{};
        // A window of -15 means raw deflate with no zlib header or trailer, which is how ZIP
        // stores it.
        if (inflateInit2(&zs, -15) != Z_OK) return Error::Corrupt;
        // Ensures inflateEnd runs on every return path after a successful init.
        struct Guard {
            z_stream* z;
            ~Guard() { inflateEnd(z); }
        } guard{&zs};
        std::string out(kChunk, '\0');
        int rc = Z_OK;
        while (rc != Z_STREAM_END) {
            // New input is read only once inflate has taken all of the last chunk.
            if (zs.avail_in == 0) {
                if (remaining == 0) return Error::Corrupt;  // data ends before the stream does
                std::size_t n = std::min<std::size_t>(remaining, kChunk);
                if (!source_->ReadAt(readPos, in.data(), n)) return Error::Corrupt;
                readPos += n;
                remaining -= std::uint32_t(n);
                zs.next_in = reinterpret_cast<Bytef*>(in.data());
                zs.avail_in = uInt(n);
            }
            zs.next_out = reinterpret_cast<Bytef*>(out.data());
            zs.avail_out = uInt(out.size());
            rc = inflate(&zs, Z_NO_FLUSH);
            // Any other zlib result, such as a data error, ends the read as damaged.
            if (rc != Z_OK && rc != Z_STREAM_END) return Error::Corrupt;
            std::size_t n = out.size() - zs.avail_out;
            produced += n;
            // Stops as soon as the output grows past the directory size, so a lying entry cannot
            // fill the sink.
            if (produced > e.size) return Error::Corrupt;  // more than the directory says
            if (n) {
                crc = Crc32(out.data(), n, crc);
                if (!sink(out.data(), n)) return Error::WriteFailed;
            }
        }
    }
    // The size check comes before the CRC, so a short stream reports Corrupt, not CrcMismatch.
    if (produced != e.size) return Error::Corrupt;
    if (crc != e.crc32) return Error::CrcMismatch;
    return Error::None;
}

bool Archive::ReadEntry(std::size_t index, std::string& out) {
    out.clear();
    if (index >= entries_.size()) return false;
    const Entry& e = entries_[index];
    // A folder succeeds with empty output and leaves error_ as it was.
    if (e.isFolder) return true;
    // The reservation is capped at 16 MiB, so a huge claimed size does not allocate up front.
    out.reserve(std::min<std::size_t>(e.size, 16u << 20));
    Error err = ReadData(e, [&out](const char* p, std::size_t n) {
        out.append(p, n);
        return true;
    });
    error_ = err;
    if (err != Error::None) out.clear();
    return err == Error::None;
}

ExtractResult Archive::ExtractAll(const std::wstring& destFolder, const ProgressCallback& progress) {
    ExtractResult r;
    // Why a write failed (a full disk, a file in use) goes to the caller.
    auto writeFailed = [&r] {
        r.systemError = GetLastError();
        r.error = Error::WriteFailed;
        return r;
    };
    if (!source_) {
        r.error = Error::CannotOpen;
        return r;
    }
    r.error = Validate(&r.failedEntry);
    if (r.error != Error::None) return r;

    // The root ends with a backslash, so the prefix test below matches only a whole folder:
    // "C:\out\" is not a prefix of "C:\outside\x".
    std::wstring root = rt::FullPathName(destFolder);
    if (root.empty()) return writeFailed();
    root = rt::IncludeTrailingBackslash(root);
    if (!rt::ForceDirectories(root)) return writeFailed();

    // The process id and this counter keep temporary names apart across concurrent extractions and
    // processes.
    static LONG counter = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // Set before any step, so every early return names the entry being handled.
        r.failedEntry = e.name;
        if (progress && !progress(Progress{i, entries_.size(), r.filesWritten, &e})) {
            r.error = Error::Aborted;
            return r;
        }
        std::wstring target = root + SafeRelativePath(e.name);
        // Belt and braces: whatever the name check let through must still
        // resolve to a path inside the destination.
        std::wstring full = rt::FullPathName(target);
        // A path equal to the root, or one not starting with it once ".." and the like are
        // resolved, is refused.
        if (full.size() <= root.size() || !rt::SameText(full.substr(0, root.size()), root)) {
            r.error = Error::UnsafePath;
            return r;
        }
        if (e.isFolder) {
            if (!rt::ForceDirectories(full)) return writeFailed();
            continue;
        }
        std::wstring folder = rt::ExtractFilePath(full);
        // A folder already standing at the file's path also fails.
        if (!rt::ForceDirectories(folder) || rt::DirectoryExists(full)) {
            return writeFailed();
        }
        TempFile tmp;
        tmp.path = full + L".~zip" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring(InterlockedIncrement(&counter)) + L".tmp";
        tmp.h = CreateFileW(tmp.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (tmp.h == INVALID_HANDLE_VALUE) {
            // Cleared so the destructor does not delete a file this call did not create.
            tmp.path.clear();
            return writeFailed();
        }
        HANDLE h = tmp.h;
        // The reason is taken at the failed write, before anything else
        // can overwrite it.
        DWORD why = 0;
        Error err = ReadData(e, [h, &why](const char* p, std::size_t n) {
            if (rt::WriteAll(h, p, n)) return true;
            why = GetLastError();
            return false;
        });
        if (err == Error::WriteFailed) {
            // writeFailed stores its own GetLastError value, which is then replaced by the code
            // taken at the failing write.
            writeFailed();
            r.systemError = why;
            return r;
        }
        if (err != Error::None) {
            r.error = err;
            return r;
        }
        FILETIME local, utc;
        // The DOS timestamp is local time; if either conversion fails, the file keeps its write
        // time.
        if (DosDateTimeToFileTime(e.dosDate, e.dosTime, &local) && LocalFileTimeToFileTime(&local, &utc))
            SetFileTime(tmp.h, nullptr, nullptr, &utc);
        // The handle must be closed before the move, since the file was opened without sharing;
        // marking it invalid stops the destructor closing it again.
        CloseHandle(tmp.h);
        tmp.h = INVALID_HANDLE_VALUE;
        // An update must be able to replace a file the user made read-only.
        DWORD attrs = GetFileAttributesW(full.c_str());
        if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(full.c_str(), attrs & ~DWORD(FILE_ATTRIBUTE_READONLY));
        if (!MoveFileExW(tmp.path.c_str(), full.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            // The read-only bit is restored if the old file could not be replaced.
            if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))
                SetFileAttributesW(full.c_str(), attrs);
            return writeFailed();
        }
        // Clearing the path commits the file, so the destructor no longer deletes it.
        tmp.path.clear();
        ++r.filesWritten;
    }
    // On success no failed entry is reported.
    r.failedEntry.clear();
    return r;
}

}  // namespace zip
