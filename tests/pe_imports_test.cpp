// The PE import reader on images made here byte by byte: both image kinds,
// both tables, and files it must refuse rather than misread.
#include "pe_imports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The single section sits at RVA 0x1000 and file offset 0x200, so any RVA 0x1000+x is file byte
// 0x200+x; the image base is used only for old-style delay names.
constexpr uint32_t kSectionVa = 0x1000, kSectionRaw = 0x200, kImageBase = 0x400000;

// Writes the low `size` bytes of v little-endian at `at`, first growing b with zeros when it is
// too short, so headers can be filled in any order.
void Put(std::string& b, size_t at, uint64_t v, int size) {
    if (b.size() < at + size) b.resize(at + size, '\0');
    for (int i = 0; i < size; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Shape of the image to build; the tests fill it by aggregate order: kind, imports, delayed, delay
// style.
struct ImageShape {
    bool plus = false;  // PE32+ (64-bit)
    std::vector<std::string> imports, delayed;
    bool delayByAddress = false;  // old-style delay-load table
};

// A one-section image: import descriptors, then delay descriptors, then the
// names, all in the section at kSectionVa.
std::string Image(const ImageShape& s) {
    // DOS stub "MZ" with e_lfanew at 0x3C pointing to the PE header at 0x40.
    std::string b;
    b += "MZ";
    Put(b, 0x3C, 0x40, 4);
    const size_t nt = 0x40;
    Put(b, nt, 0x00004550, 4);
    Put(b, nt + 4, s.plus ? 0x8664 : 0x14C, 2);
    Put(b, nt + 6, 1, 2);
    // SizeOfOptionalHeader: 224 for PE32, 240 for PE32+, so the section table begins right after
    // it.
    const size_t optSize = s.plus ? 240 : 224;
    Put(b, nt + 20, optSize, 2);
    const size_t opt = nt + 24;
    Put(b, opt, s.plus ? 0x20B : 0x10B, 2);
    // ImageBase is 8 bytes at +24 in PE32+, but 4 bytes at +28 in PE32, where BaseOfData takes
    // +24.
    if (s.plus) Put(b, opt + 24, kImageBase, 8); else Put(b, opt + 28, kImageBase, 4);
    const size_t dirCountAt = opt + (s.plus ? 108 : 92), dirs = opt + (s.plus ? 112 : 96);
    Put(b, dirCountAt, 16, 4);

    std::string data;
    // Import descriptors are 20 bytes and delay descriptors 32, each table ended by one zeroed
    // entry; with three imports and no delayed DLLs, delayAt = 80 and namesAt = 112.
    const uint32_t importAt = 0, delayAt = static_cast<uint32_t>(20 * (s.imports.size() + 1));
    uint32_t namesAt = delayAt + static_cast<uint32_t>(32 * (s.delayed.size() + 1));
    data.resize(namesAt, '\0');
    auto addName = [&](const std::string& n) {
        uint32_t rva = kSectionVa + static_cast<uint32_t>(data.size());
        data += n;
        data += '\0';
        return rva;
    };
    for (size_t i = 0; i < s.imports.size(); ++i) {
        uint32_t rva = addName(s.imports[i]);
        // Name RVA at +12 and a nonzero FirstThunk at +16 of the import descriptor.
        Put(data, importAt + 20 * i + 12, rva, 4);
        Put(data, importAt + 20 * i + 16, kSectionVa, 4);
    }
    for (size_t i = 0; i < s.delayed.size(); ++i) {
        uint32_t rva = addName(s.delayed[i]);
        // Attributes 1 marks an RVA-based delay descriptor; 0 is the old style, whose name field
        // holds a full virtual address (base plus RVA).
        Put(data, delayAt + 32 * i, s.delayByAddress ? 0 : 1, 4);
        Put(data, delayAt + 32 * i + 4, s.delayByAddress ? kImageBase + rva : rva, 4);
    }
    // Data directory 1 is the import table and 13 the delay-import table; only their addresses are
    // set, sizes stay 0.
    if (!s.imports.empty()) Put(b, dirs + 8 * 1, kSectionVa + importAt, 4);
    if (!s.delayed.empty()) Put(b, dirs + 8 * 13, kSectionVa + delayAt, 4);

    // One 40-byte section header whose virtual and raw sizes both equal the data, placed at
    // kSectionRaw.
    const size_t sec = opt + optSize;
    b.resize(sec + 40, '\0');
    std::memcpy(&b[sec], ".idata\0\0", 8);
    Put(b, sec + 8, data.size(), 4);
    Put(b, sec + 12, kSectionVa, 4);
    Put(b, sec + 16, data.size(), 4);
    Put(b, sec + 20, kSectionRaw, 4);
    b.resize(kSectionRaw, '\0');
    b += data;
    return b;
}

using Names = std::vector<std::string>;

// Names must come back in table order with their case kept, for both PE32 and PE32+.
TEST(PeImports, ReadsTheImportTableOfBothImageKinds) {
    for (bool plus : {false, true}) {
        auto names = pe::ImportedDlls(Image({plus, {"KERNEL32.dll", "zlib1.dll", "USER32.dll"}, {}}));
        ASSERT_TRUE(names) << (plus ? "PE32+" : "PE32");
        EXPECT_EQ(*names, (Names{"KERNEL32.dll", "zlib1.dll", "USER32.dll"})) << (plus ? "PE32+" : "PE32");
    }
}

// Delayed DLLs are expected after the ordinary imports, in their own table order, for both delay
// styles.
TEST(PeImports, ReadsTheDelayLoadTableAfterTheImports) {
    for (bool byAddress : {false, true}) {
        ImageShape s{false, {"KERNEL32.dll"}, {"sqlite3.dll", "zlib1.dll"}, byAddress};
        auto names = pe::ImportedDlls(Image(s));
        ASSERT_TRUE(names) << "by address: " << byAddress;
        EXPECT_EQ(*names, (Names{"KERNEL32.dll", "sqlite3.dll", "zlib1.dll"})) << "by address: " << byAddress;
    }
}

// No tables is success with an empty list, unlike the refused files below.
TEST(PeImports, AnImageWithoutTablesImportsNothing) {
    auto names = pe::ImportedDlls(Image({true, {}, {}}));
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->empty());
}

TEST(PeImports, RefusesWhatIsNoImageOrPointsOutsideTheFile) {
    const std::string good = Image({false, {"KERNEL32.dll", "zlib1.dll"}, {}});
    ASSERT_TRUE(pe::ImportedDlls(good));
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string noMz = good, noPe = good, farHeader = good, importOutside = good, badMagic = good;
    noMz[0] = 'X';
    noPe[0x40] = 'X';
    Put(farHeader, 0x3C, 0x7FFFFFF0, 4);
    // 0x40+24+96+8 is the PE32 import directory address; 0x9000 lies past the one section.
    Put(importOutside, 0x40 + 24 + 96 + 8, 0x9000, 4);
    // 0x107 is neither the PE32 (0x10B) nor the PE32+ (0x20B) magic.
    Put(badMagic, 0x40 + 24, 0x107, 2);
    // The last name loses its closing NUL at the end of the file.
    std::string unterminated = good.substr(0, good.size() - 1);
    const Case cases[] = {
        {"empty", ""},
        {"no MZ", noMz},
        {"no PE signature", noPe},
        {"header offset past the end", farHeader},
        {"import table outside every section", importOutside},
        {"unknown optional header", badMagic},
        {"name runs off the file", unterminated},
        {"cut inside the headers", good.substr(0, 0x60)},
        {"cut inside the import table", good.substr(0, kSectionRaw + 10)},
    };
    // Each damaged file must yield an empty optional, not a partial list.
    for (const Case& c : cases) EXPECT_FALSE(pe::ImportedDlls(c.bytes)) << c.what;
}

// The cases expect case-insensitive matching, .DRV and api-ms-win names to count, and a name
// without extension not to.
TEST(PeImports, OnlyTheSystemsOwnDllsCountAsSystemDlls) {
    struct Case {
        const char* name;
        bool system;
    };
    const Case cases[] = {
        {"KERNEL32.dll", true},       {"user32.DLL", true},           {"gdiplus.dll", true},
        {"WININET.dll", true},        {"msvcrt.dll", true},           {"WINSPOOL.DRV", true},
        {"api-ms-win-crt-runtime-l1-1-0.dll", true},
        {"zlib1.dll", false},         {"sqlite3.dll", false},         {"libgcc_s_dw2-1.dll", false},
        {"libstdc++-6.dll", false},   {"libwinpthread-1.dll", false}, {"kernel32", false},
    };
    for (const Case& c : cases) EXPECT_EQ(pe::IsWindowsSystemDll(c.name), c.system) << c.name;
}

}  // namespace
