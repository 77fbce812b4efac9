/*
 * Exercises zip::Archive on archives built in memory by ziptest::BuildZip: opening from a file or
 * from memory, listing entries, reading one entry, extracting all of them, validating names and
 * methods, and the CRC helper. The ZipTest fixture gives each test a fresh temporary folder and
 * leaves its dest subfolder uncreated, so a test can tell whether extraction created it at all.
 * ListDest compares results with exact lists, which also exposes leftover temporary files.
 * Parameterised suites run the same round-trip and refusal checks over many archive shapes and
 * hostile names, and the last tests cut or damage archives byte by byte.
 */
#include "zip/zip_reader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <random>

#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "zip_writer.h"

using ziptest::BuildZip;
using ziptest::WriterEntry;

namespace {

// The same seed always gives the same bytes, so failures repeat. Random bytes barely compress, so
// method 8 entries made from them stay about as large as the input.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(gen() & 0xFF);
    return s;
}

// Repeats a numbered line and cuts the result to exactly n bytes, so n = 0 gives an empty string.
// The output compresses well, so a deflated entry is much smaller than its data.
std::string Compressible(std::size_t n) {
    std::string s;
    while (s.size() < n) s += "Vantorel update line " + std::to_string(s.size() % 977) + "\r\n";
    s.resize(n);
    return s;
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp_ = rt::MakeTempFolder(L"ziptest");
        ASSERT_FALSE(tmp_.empty());
        // dest_ is only a path here; nothing creates it, so refusal tests can assert that it never
        // appears.
        dest_ = tmp_ + L"dest\\";
    }
    // Removes the archive and everything extracted, so no state carries over to the next test.
    void TearDown() override { rt::RemoveTree(tmp_); }

    // On a missing file this records a non-fatal failure naming the path and returns an empty
    // string, so the caller's comparison fails as well.
    std::string ReadFile(const std::wstring& rel) {
        std::string bytes;
        EXPECT_TRUE(rt::ReadFileBytes(dest_ + rel, bytes)) << rt::ToUtf8(rel);
        return bytes;
    }
    std::wstring WriteArchive(const std::string& bytes) {
        // Every call writes to the same test.zip and replaces the previous archive.
        std::wstring p = tmp_ + L"test.zip";
        EXPECT_TRUE(rt::WriteFileAtomic(p, bytes));
        return p;
    }
    // Every file and folder below the destination, relative, sorted.
    std::vector<std::wstring> ListDest(const std::wstring& sub = L"") {
        std::vector<std::wstring> out;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((dest_ + sub + L"*").c_str(), &fd);
        // A missing destination gives an empty list, which the truncated-data test relies on.
        if (h == INVALID_HANDLE_VALUE) return out;
        do {
            std::wstring n = fd.cFileName;
            if (n == L"." || n == L"..") continue;
            // sub already ends in a backslash, so nested names come out as paths like
            // "Skin\Default".
            out.push_back(sub + n);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                auto inner = ListDest(sub + n + L"\\");
                out.insert(out.end(), inner.begin(), inner.end());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        // Sorting compares raw UTF-16 units, so upper case sorts before lower case ("Skin" before
        // "back"), and a folder sorts before its contents because it is a prefix of them.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::wstring tmp_, dest_;
};

struct RoundTripCase {
    const char* label;
    // Zip method number: 0 stores the data, 8 deflates it.
    int method;
    // Sets the data-descriptor flag, so sizes and CRC follow the data instead of sitting in the
    // local header.
    bool descriptor;
    std::size_t size;
    bool random;
    std::string comment;
    // Bytes placed before the archive. BuildZip keeps offsets relative to the archive itself, so
    // the reader must find where the archive starts.
    std::string prefix;
};

class ZipRoundTrip : public ZipTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ZipRoundTrip, ExtractsAndReadsBack) {
    const RoundTripCase& c = GetParam();
    std::string data = c.random ? RandomBytes(c.size, 7) : Compressible(c.size);
    std::string other = Compressible(3000);
    WriterEntry a{"one.bin", data, c.method, c.descriptor};
    WriterEntry b{"two.txt", other, c.method, c.descriptor};
    std::wstring path = WriteArchive(BuildZip({a, b}, c.comment, c.prefix));

    zip::Archive ar;
    ASSERT_TRUE(ar.Open(path)) << zip::ErrorText(ar.LastError());
    ASSERT_EQ(ar.Entries().size(), 2u);
    EXPECT_EQ(ar.Entries()[0].name, L"one.bin");
    EXPECT_EQ(ar.Entries()[0].size, data.size());
    // The comment bytes are decoded as ANSI, the same as names without the UTF-8 flag.
    EXPECT_EQ(ar.Comment(), rt::FromAnsi(c.comment));
    std::string got;
    ASSERT_TRUE(ar.ReadEntry(0, got));
    EXPECT_EQ(got, data);

    zip::ExtractResult r = ar.ExtractAll(dest_);
    ASSERT_TRUE(r.ok()) << zip::ErrorText(r.error);
    EXPECT_EQ(r.filesWritten, 2u);
    EXPECT_EQ(ReadFile(L"one.bin"), data);
    EXPECT_EQ(ReadFile(L"two.txt"), other);
    // An exact listing proves that extraction left no temporary or extra files behind.
    EXPECT_EQ(ListDest(), (std::vector<std::wstring>{L"one.bin", L"two.txt"}));  // no temp files left
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZipRoundTrip,
    ::testing::Values(RoundTripCase{"stored", 0, false, 5000, true, "", ""},
                      RoundTripCase{"deflated", 8, false, 300000, false, "", ""},
                      RoundTripCase{"deflated_random", 8, false, 150000, true, "", ""},
                      RoundTripCase{"empty_file", 8, false, 0, false, "", ""},
                      RoundTripCase{"descriptor_deflated", 8, true, 70000, false, "", ""},
                      RoundTripCase{"descriptor_stored", 0, true, 1000, true, "", ""},
                      // A comment that itself holds the end-record signature.
                      RoundTripCase{"comment", 8, false, 2000, false,
                                    std::string("Kq update PK\x05\x06") + std::string(30, '\0') + "end", ""},
                      RoundTripCase{"long_comment", 8, false, 2000, false, std::string(65535, 'c'), ""},
                      RoundTripCase{"stub_before_archive", 8, false, 2000, false, "", std::string(4096, 'M')}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ZipTest, ChineseNamesInUtf8AndAnsi) {
    const std::wstring utf8Name = L"中文目录/更新说明.txt";
    const std::wstring ansiName = L"资料/快速启动.ini";
    WriterEntry a{rt::ToUtf8(utf8Name), "utf8 data", 8, false, true};
    WriterEntry b{rt::ToAnsi(ansiName), "ansi data", 8, false, false};
    // The ANSI entry round-trips only if the process code page can encode these characters.
    ASSERT_EQ(rt::FromAnsi(b.name), ansiName);  // the test runs under code page 936
    zip::Archive ar;
    ASSERT_TRUE(ar.OpenMemory(BuildZip({a, b})));
    EXPECT_EQ(ar.Entries()[0].name, utf8Name);
    EXPECT_EQ(ar.Entries()[1].name, ansiName);
    ASSERT_TRUE(ar.ExtractAll(dest_).ok());
    EXPECT_EQ(ReadFile(L"中文目录\\更新说明.txt"), "utf8 data");
    EXPECT_EQ(ReadFile(L"资料\\快速启动.ini"), "ansi data");
}

// Folders are marked three ways: a trailing slash, a DOS directory attribute with no slash, and
// parents implied by deeper file paths. A leading "./" segment is dropped and a backslash counts
// as a separator.
TEST_F(ZipTest, FolderEntriesAndImpliedParents) {
    std::vector<WriterEntry> entries = {
        {"Skin/", "", 0},
        {"Empty/Inner/", "", 0},
        {"DosFolder", "", 0, false, false, 0, FILE_ATTRIBUTE_DIRECTORY},
        {"Skin/Default/bar.ini", "skin", 8},
        {"Plugins/a/b/c/deep.dll", "deep", 8},
        {"./dot/x.txt", "x", 0},
        {"back\\slash.txt", "bs", 0},
    };
    zip::Archive ar;
    ASSERT_TRUE(ar.OpenMemory(BuildZip(entries)));
    zip::ExtractResult r = ar.ExtractAll(dest_);
    ASSERT_TRUE(r.ok()) << zip::ErrorText(r.error);
    // The four files are bar.ini, deep.dll, x.txt and slash.txt; folder entries and implied
    // parents add nothing to the count.
    EXPECT_EQ(r.filesWritten, 4u);  // folders are not counted
    EXPECT_EQ(ListDest(), (std::vector<std::wstring>{
                              L"DosFolder", L"Empty", L"Empty\\Inner", L"Plugins", L"Plugins\\a",
                              L"Plugins\\a\\b", L"Plugins\\a\\b\\c", L"Plugins\\a\\b\\c\\deep.dll",
                              L"Skin", L"Skin\\Default", L"Skin\\Default\\bar.ini", L"back",
                              L"back\\slash.txt", L"dot", L"dot\\x.txt"}));
    EXPECT_TRUE(rt::DirectoryExists(dest_ + L"DosFolder"));
    EXPECT_EQ(ReadFile(L"Plugins\\a\\b\\c\\deep.dll"), "deep");
}

TEST_F(ZipTest, OverwritesExistingFilesAlsoReadOnlyAndNeverAppliesAttributes) {
    ASSERT_TRUE(rt::ForceDirectories(dest_));
    ASSERT_TRUE(rt::WriteFileAtomic(dest_ + L"old.exe", "old contents that are longer"));
    ASSERT_TRUE(SetFileAttributesW((dest_ + L"old.exe").c_str(), FILE_ATTRIBUTE_READONLY));
    // These are set as the entries' external attributes; the loop below checks that none of them
    // reach the extracted files.
    const DWORD hostile = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    zip::Archive ar;
    ASSERT_TRUE(ar.OpenMemory(BuildZip({{"old.exe", "new", 8, false, false, 0, hostile},
                                        {"fresh.dll", "fresh", 0, false, false, 0, hostile}})));
    ASSERT_TRUE(ar.ExtractAll(dest_).ok());
    // The existing file was read-only and longer, so this shows it was replaced outright, not
    // written over in place.
    EXPECT_EQ(ReadFile(L"old.exe"), "new");
    EXPECT_EQ(ReadFile(L"fresh.dll"), "fresh");
    for (const wchar_t* f : {L"old.exe", L"fresh.dll"}) {
        DWORD attrs = GetFileAttributesW((dest_ + f).c_str());
        EXPECT_EQ(attrs & hostile, 0u) << rt::ToUtf8(f);
    }
}

TEST_F(ZipTest, SetsTheStoredModificationTime) {
    zip::Archive ar;
    ASSERT_TRUE(ar.OpenMemory(BuildZip({{"t.txt", "t", 0}})));
    ASSERT_TRUE(ar.ExtractAll(dest_).ok());
    WIN32_FILE_ATTRIBUTE_DATA fad;
    ASSERT_TRUE(GetFileAttributesExW((dest_ + L"t.txt").c_str(), GetFileExInfoStandard, &fad));
    FILETIME local;
    SYSTEMTIME st;
    // DOS time stamps carry no time zone, so the file time is converted to local time before the
    // fields are compared with the fixed stamp BuildZip writes.
    FileTimeToLocalFileTime(&fad.ftLastWriteTime, &local);
    FileTimeToSystemTime(&local, &st);
    EXPECT_EQ(st.wYear, 2020);
    EXPECT_EQ(st.wMonth, 5);
    EXPECT_EQ(st.wDay, 17);
    EXPECT_EQ(st.wHour, 10);
    EXPECT_EQ(st.wMinute, 30);
}

struct RefusalCase {
    const char* label;
    WriterEntry entry;
    zip::Error expected;
};

class ZipRefusal : public ZipTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ZipRefusal, RefusesTheWholeArchiveAndWritesNothing) {
    const RefusalCase& c = GetParam();
    // A harmless entry first: it must not be written either.
    std::string bytes = BuildZip({{"good/first.txt", "good", 8}, c.entry, {"last.txt", "last", 0}});
    zip::Archive ar;
    ASSERT_TRUE(ar.OpenMemory(bytes)) << zip::ErrorText(ar.LastError());
    std::wstring bad;
    EXPECT_EQ(ar.Validate(&bad), c.expected);
    // Validate must report the name decoded the same way as the entry: UTF-8 when the entry has
    // the flag, ANSI otherwise.
    EXPECT_EQ(bad, c.entry.utf8 ? rt::FromUtf8(c.entry.name) : rt::FromAnsi(c.entry.name));
    int calls = 0;
    // The comma expression counts the call and then returns true. A refused archive must fail
    // before the first progress call.
    zip::ExtractResult r = ar.ExtractAll(dest_, [&](const zip::Progress&) { return ++calls, true; });
    EXPECT_EQ(r.error, c.expected);
    EXPECT_EQ(r.filesWritten, 0u);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(rt::DirectoryExists(dest_));
    // evil.txt one level above dest_ is where the "../" cases would land if they escaped.
    EXPECT_FALSE(rt::FileExists(tmp_ + L"evil.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZipRefusal,
    ::testing::Values(
        RefusalCase{"parent", {"../evil.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"parent_backslash", {"..\\evil.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"parent_inside", {"good/../../evil.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"parent_trailing_dots", {"a/.../evil.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"parent_dot_blank", {"a/. ./evil.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"parent_only", {"..", "x"}, zip::Error::UnsafePath},
        RefusalCase{"absolute", {"/evil.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"absolute_backslash", {"\\Windows\\evil.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"drive", {"C:/evil.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"drive_relative", {"C:evil.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"unc", {"\\\\server\\share\\evil.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"unc_slashes", {"//server/share/evil.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"device_path", {"\\\\?\\C:\\evil.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"stream", {"file.txt:hidden", "x"}, zip::Error::UnsafePath},
        RefusalCase{"device_name", {"sub/CON.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"device_name_superscript", {"sub/COM\xC2\xB9.txt", "x", 8, false, true}, zip::Error::UnsafePath},
        RefusalCase{"wildcard", {"a*b.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"control_char", {"a\tb.txt", "x"}, zip::Error::UnsafePath},
        RefusalCase{"empty_name", {"", "x"}, zip::Error::UnsafePath},
        RefusalCase{"encrypted", {"secret.txt", "x", 8, false, false, 0x0001}, zip::Error::Unsupported},
        RefusalCase{"strong_encryption", {"secret.txt", "x", 8, false, false, 0x0041}, zip::Error::Unsupported},
        RefusalCase{"bzip2", {"packed.bin", "x", 12}, zip::Error::Unsupported},
        RefusalCase{"deflate64", {"packed.bin", "x", 9}, zip::Error::Unsupported}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ZipTest, InvalidUtf8NameIsRefused) {
    zip::Archive ar;
    // The bytes 0xFF and 0xFE are never valid in UTF-8, so a name flagged as UTF-8 that contains
    // them cannot be decoded and counts as an unsafe path.
    ASSERT_TRUE(ar.OpenMemory(BuildZip({{"ok.txt", "x"}, {"bad\xff\xfe.txt", "x", 8, false, true}})));
    EXPECT_EQ(ar.ExtractAll(dest_).error, zip::Error::UnsafePath);
    EXPECT_FALSE(rt::DirectoryExists(dest_));
}

TEST_F(ZipTest, CorruptCrcStopsAndKeepsTheOldFile) {
    ASSERT_TRUE(rt::ForceDirectories(dest_));
    ASSERT_TRUE(rt::WriteFileAtomic(dest_ + L"second.txt", "previous"));
    // Runs with both stored and deflated data. The second pass extracts over the first, and
    // second.txt must still hold the old text.
    for (int method : {0, 8}) {
        SCOPED_TRACE(method);
        zip::Archive ar;
        ASSERT_TRUE(ar.OpenMemory(BuildZip({{"first.txt", "first", method},
                                            {"second.txt", Compressible(5000), method, false, false, 0, 0, true},
                                            {"third.txt", "third", method}})));
        std::string data;
        // A failed ReadEntry must leave the output empty and not hold the unverified bytes.
        EXPECT_FALSE(ar.ReadEntry(1, data));
        EXPECT_EQ(ar.LastError(), zip::Error::CrcMismatch);
        EXPECT_TRUE(data.empty());
        zip::ExtractResult r = ar.ExtractAll(dest_);
        EXPECT_EQ(r.error, zip::Error::CrcMismatch);
        EXPECT_EQ(r.filesWritten, 1u);  // the count so far, for the completion report
        EXPECT_EQ(r.failedEntry, L"second.txt");
        // The bad entry's data must not replace the existing file, so it cannot be written
        // directly over the target before its CRC is checked.
        EXPECT_EQ(ReadFile(L"second.txt"), "previous");
        EXPECT_FALSE(rt::FileExists(dest_ + L"third.txt"));
        EXPECT_EQ(ListDest(), (std::vector<std::wstring>{L"first.txt", L"second.txt"}));
    }
}

TEST_F(ZipTest, ProgressReportsEachEntryAndCanStop) {
    zip::Archive ar;
    ASSERT_TRUE(ar.OpenMemory(BuildZip({{"dir/", ""}, {"dir/a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}})));
    std::vector<std::wstring> seen;
    std::vector<std::size_t> done;
    zip::ExtractResult r = ar.ExtractAll(dest_, [&](const zip::Progress& p) {
        // Progress is called before each entry, folder entries included. With the entries dir/,
        // dir/a.txt, b.txt and c.txt, filesDone reads 0, 0, 1, 2: each value counts the files
        // written before that call.
        EXPECT_EQ(p.count, 4u);
        EXPECT_EQ(p.index, seen.size());
        seen.push_back(p.entry->name);
        done.push_back(p.filesDone);
        // Returning false at index 3 aborts before c.txt is written, which leaves two files
        // written and the Aborted error.
        return p.index < 3;  // stop before the fourth entry
    });
    EXPECT_EQ(r.error, zip::Error::Aborted);
    EXPECT_EQ(r.filesWritten, 2u);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"dir/", L"dir/a.txt", L"b.txt", L"c.txt"}));
    EXPECT_EQ(done, (std::vector<std::size_t>{0, 0, 1, 2}));
    EXPECT_FALSE(rt::FileExists(dest_ + L"c.txt"));
}

TEST_F(ZipTest, NotAnArchiveOrMissingFile) {
    zip::Archive ar;
    EXPECT_FALSE(ar.Open(tmp_ + L"missing.zip"));
    EXPECT_EQ(ar.LastError(), zip::Error::CannotOpen);
    EXPECT_FALSE(ar.OpenMemory("This is a text file, not an archive at all."));
    EXPECT_EQ(ar.LastError(), zip::Error::NotAnArchive);
    EXPECT_FALSE(ar.IsOpen());
    // After a failed open the archive is closed, so extraction reports CannotOpen, not the earlier
    // NotAnArchive, and creates nothing.
    EXPECT_EQ(ar.ExtractAll(dest_).error, zip::Error::CannotOpen);
    EXPECT_FALSE(rt::DirectoryExists(dest_));
}

TEST_F(ZipTest, EmptyArchiveOpensWithNoEntries) {
    zip::Archive ar;
    // With no entries, BuildZip writes only the 22-byte end record.
    ASSERT_TRUE(ar.OpenMemory(BuildZip({})));
    EXPECT_TRUE(ar.Entries().empty());
    zip::ExtractResult r = ar.ExtractAll(dest_);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.filesWritten, 0u);
}

// Every truncation and many single-byte damages: no crash, no hang, and a
// damaged archive never extracts data that differs from the original.
TEST_F(ZipTest, TruncatedOrDamagedArchivesFailCleanly) {
    const std::string a = Compressible(4000), b = RandomBytes(700, 3);
    // The archive mixes a folder, a deflated entry and a stored entry with a data descriptor, and
    // ends with a four-byte comment.
    const std::string good = BuildZip({{"d/", ""}, {"d/a.txt", a, 8}, {"b.bin", b, 0, true}}, "note");
    // Every strict prefix must fail. A cut inside the comment still leaves the end record intact,
    // so the reader must also check the declared comment length.
    for (std::size_t len = 0; len < good.size(); ++len) {
        zip::Archive ar;
        EXPECT_FALSE(ar.OpenMemory(good.substr(0, len))) << len;
        EXPECT_TRUE(ar.Entries().empty());
    }
    std::mt19937 gen(11);
    for (int round = 0; round < 1500; ++round) {
        std::string bad = good;
        std::size_t pos = gen() % bad.size();
        // XOR with a value from 1 to 255 always changes the byte.
        bad[pos] = char(bad[pos] ^ (1 + gen() % 255));
        zip::Archive ar;
        if (!ar.OpenMemory(bad)) continue;
        for (std::size_t i = 0; i < ar.Entries().size(); ++i) {
            std::string data;
            // Entries that fail to read, and folder entries, are skipped. Only data that reads
            // back successfully has to equal the original.
            if (!ar.ReadEntry(i, data) || ar.Entries()[i].isFolder) continue;
            const std::wstring& n = ar.Entries()[i].name;
            if (n == L"d/a.txt") {
                EXPECT_EQ(data, a) << "damage at " << pos;
            } else if (n == L"b.bin") {
                EXPECT_EQ(data, b) << "damage at " << pos;
            }
        }
    }
}

TEST_F(ZipTest, TruncatedDataFailsAndLeavesNoFile) {
    // A directory that promises more data than the archive holds.
    std::string bytes = BuildZip({{"big.bin", RandomBytes(5000, 5), 0}});
    // 30 is the fixed local header size and 7 is the length of "big.bin". This keeps 2000 of the
    // 5000 stored bytes.
    std::string cut = bytes.substr(0, 30 + 7 + 2000);                 // local header, name, part of the data
    cut += bytes.substr(30 + 7 + 5000);                              // directory and end record
    // The directory offset now points past the real one: fix it up.
    std::uint32_t cdOffset = std::uint32_t(30 + 7 + 2000);
    std::size_t eocd = cut.size() - 22;
    // The end record is the last 22 bytes, and its directory offset is a little-endian 32-bit
    // field at byte 16. The directory still claims 5000 bytes at offset 0, which runs past the end
    // of the cut archive.
    for (int k = 0; k < 4; ++k) cut[eocd + 16 + k] = char((cdOffset >> (8 * k)) & 0xFF);
    zip::Archive ar;
    ASSERT_TRUE(ar.OpenMemory(cut)) << zip::ErrorText(ar.LastError());
    zip::ExtractResult r = ar.ExtractAll(dest_);
    EXPECT_EQ(r.error, zip::Error::Corrupt);
    // An empty listing means no partial big.bin and no temporary file survived the failed read.
    EXPECT_EQ(ListDest(), std::vector<std::wstring>{});
}

TEST_F(ZipTest, Crc32KnownValue) {
    // 0xCBF43926 is the standard CRC-32 check value for the ASCII digits 1 to 9.
    EXPECT_EQ(zip::Crc32("123456789", 9), 0xCBF43926u);
}

}  // namespace
