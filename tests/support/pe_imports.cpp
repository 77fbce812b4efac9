/*
 * Parses a PE image held in memory and lists the DLL names in its import and delay-import tables,
 * in table order. A second function tells whether a name belongs to the Windows system. Reader
 * does bounds-checked little-endian reads. The section table maps addresses relative to the image
 * onto file offsets. Any header, table or name that runs off the bytes or fails to map makes the
 * whole result nullopt, so a partial list is never returned.
 */
#include "pe_imports.h"

#include <algorithm>
#include <cctype>

namespace pe {
namespace {

class Reader {
public:
    explicit Reader(std::string_view bytes) : b_(bytes) {}
    // Written as a subtraction after checking offset, so that offset + size cannot overflow and
    // wrap past the end.
    bool Has(uint64_t offset, uint64_t size) const { return offset <= b_.size() && size <= b_.size() - offset; }
    uint64_t Get(uint64_t offset, int size) const {
        uint64_t v = 0;
        // Little-endian, read from the highest byte down: bytes 4D 5A at offset 0 with size 2 give
        // 0x5A4D. There is no bounds check here, so callers must call Has first.
        for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b_[offset + i]);
        return v;
    }
    // A NUL-terminated text at offset, or nullopt when it runs off the file.
    std::optional<std::string> Text(uint64_t offset) const {
        if (offset >= b_.size()) return std::nullopt;
        size_t end = b_.find('\0', offset);
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(b_.substr(offset, end - offset));
    }

private:
    std::string_view b_;
};

struct Section {
    // Read from each 40-byte section header: the virtual address at +12, the virtual size at +8,
    // the file offset at +20 and the size in the file at +16.
    uint32_t va, size, raw, rawSize;
};

constexpr int kImportDir = 1, kDelayImportDir = 13;
// Ends a descriptor table that has no null entry, with nullopt, after this many entries.
constexpr uint32_t kMaxEntries = 4096;

}  // namespace

std::optional<std::vector<std::string>> ImportedDlls(std::string_view image) {
    Reader r(image);
    if (!r.Has(0, 0x40) || r.Get(0, 2) != 0x5A4D) return std::nullopt;  // "MZ"
    // The offset of the NT headers, read from offset 0x3C of the DOS header.
    uint64_t nt = r.Get(0x3C, 4);
    if (!r.Has(nt, 24) || r.Get(nt, 4) != 0x00004550) return std::nullopt;  // "PE\0\0"
    uint32_t sectionCount = static_cast<uint32_t>(r.Get(nt + 6, 2));
    uint64_t optSize = r.Get(nt + 20, 2);
    // The optional header follows the 4-byte signature and the 20-byte file header.
    uint64_t opt = nt + 24;
    if (!r.Has(opt, optSize) || optSize < 2) return std::nullopt;
    uint64_t magic = r.Get(opt, 2);
    uint64_t dirCountAt, dirsAt, imageBase;
    if (magic == 0x10B) {  // PE32
        if (optSize < 96) return std::nullopt;
        imageBase = r.Get(opt + 28, 4);
        dirCountAt = opt + 92;
        dirsAt = opt + 96;
    } else if (magic == 0x20B) {  // PE32+
        if (optSize < 112) return std::nullopt;
        imageBase = r.Get(opt + 24, 8);
        dirCountAt = opt + 108;
        dirsAt = opt + 112;
    } else {
        return std::nullopt;
    }
    uint64_t dirCount = r.Get(dirCountAt, 4);
    // The directories must end inside the optional header. dirCount is at most 2^32, so dirCount *
    // 8 cannot overflow.
    if (dirsAt + dirCount * 8 > opt + optSize) return std::nullopt;

    std::vector<Section> sections;
    uint64_t sec = opt + optSize;
    for (uint32_t i = 0; i < sectionCount; ++i, sec += 40) {
        if (!r.Has(sec, 40)) return std::nullopt;
        sections.push_back({static_cast<uint32_t>(r.Get(sec + 12, 4)), static_cast<uint32_t>(r.Get(sec + 8, 4)),
                            static_cast<uint32_t>(r.Get(sec + 20, 4)), static_cast<uint32_t>(r.Get(sec + 16, 4))});
    }
    // The file offset of an address relative to the image, when a section's
    // bytes in the file hold it.
    auto offsetOf = [&](uint64_t rva) -> std::optional<uint64_t> {
        for (const Section& s : sections) {
            // An address in the virtual part beyond the file bytes gives nullopt. With va 0x1000,
            // size 0x3000, raw 0x400 and rawSize 0x200, address 0x1100 maps to 0x500, while 0x1300
            // gives nullopt.
            uint64_t span = std::max(s.size, s.rawSize);
            if (rva >= s.va && rva < s.va + span) {
                uint64_t within = rva - s.va;
                if (within >= s.rawSize) return std::nullopt;
                return s.raw + within;
            }
        }
        return std::nullopt;
    };
    // Only each entry's address field is read. An index past dirCount reads as 0, which means the
    // directory is absent.
    auto dir = [&](int index) -> uint64_t { return index < static_cast<int>(dirCount) ? r.Get(dirsAt + index * 8, 4) : 0; };

    std::vector<std::string> names;
    auto nameAt = [&](uint64_t rva) -> bool {
        auto at = offsetOf(rva);
        if (!at) return false;
        auto text = r.Text(*at);
        if (!text) return false;
        names.push_back(*text);
        return true;
    };

    if (uint64_t rva = dir(kImportDir)) {
        auto at = offsetOf(rva);
        if (!at) return std::nullopt;
        // Import descriptors are 20 bytes, with the name address at +12. A zero name ends the
        // table.
        for (uint32_t i = 0;; ++i, *at += 20) {
            if (i == kMaxEntries || !r.Has(*at, 20)) return std::nullopt;
            uint64_t nameRva = r.Get(*at + 12, 4);
            if (nameRva == 0) break;
            if (!nameAt(nameRva)) return std::nullopt;
        }
    }
    if (uint64_t rva = dir(kDelayImportDir)) {
        auto at = offsetOf(rva);
        if (!at) return std::nullopt;
        for (uint32_t i = 0;; ++i, *at += 32) {
            if (i == kMaxEntries || !r.Has(*at, 32)) return std::nullopt;
            // Delay descriptors are 32 bytes. Bit 0 of the attributes set means that the fields
            // hold addresses relative to the image.
            uint64_t attributes = r.Get(*at, 4);
            uint64_t name = r.Get(*at + 4, 4);
            if (name == 0) break;
            // Old-style tables hold addresses, not addresses relative to the image.
            if (!(attributes & 1)) {
                // With imageBase 0x400000, a name at 0x402000 becomes 0x2000.
                if (name < imageBase) return std::nullopt;
                name -= imageBase;
            }
            if (!nameAt(name)) return std::nullopt;
        }
    }
    // Imports come first, then delay imports, and duplicates are kept.
    return names;
}

bool IsWindowsSystemDll(std::string_view name) {
    std::string lower(name);
    // Lowercased so that the matches below ignore case.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The API sets are resolved by the system's loader itself.
    if (lower.rfind("api-ms-win-", 0) == 0 || lower.rfind("ext-ms-win-", 0) == 0) return true;
    // Whole file names with their extensions; a name without its extension does not match.
    static constexpr std::string_view kSystem[] = {
        "advapi32.dll", "bcrypt.dll",   "comctl32.dll", "comdlg32.dll", "crypt32.dll",  "dbghelp.dll",
        "dwmapi.dll",   "gdi32.dll",    "gdiplus.dll",  "imm32.dll",    "iphlpapi.dll", "kernel32.dll",
        "mpr.dll",      "msimg32.dll",  "msvcrt.dll",   "netapi32.dll", "ntdll.dll",    "ole32.dll",
        "oleacc.dll",   "oleaut32.dll", "psapi.dll",    "rpcrt4.dll",   "secur32.dll",  "setupapi.dll",
        "shell32.dll",  "shlwapi.dll",  "urlmon.dll",   "user32.dll",   "userenv.dll",  "uxtheme.dll",
        "version.dll",  "wininet.dll",  "winmm.dll",    "winspool.drv", "ws2_32.dll",   "wsock32.dll",
        "wtsapi32.dll",
    };
    return std::find(std::begin(kSystem), std::end(kSystem), lower) != std::end(kSystem);
}

}  // namespace pe
