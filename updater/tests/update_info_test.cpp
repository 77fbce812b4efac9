// The version file's reading: encodings, the item table, the version rules,
// the byte-count text and the server-host check.
#include <gtest/gtest.h>

#include "updater/update_info.h"

namespace {

using upd::ParseUpdateInfo;

// 64 lower-case hex characters; a digest given in upper case with blanks around it must come out
// in this form.
const std::wstring kDigest = L"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(VersionFile, ByteOrderMarksAndAnsiGiveTheSameText) {
    // "20020^v|更新" in each encoding; GBK for the ANSI code page 936.
    const std::string utf8 = "\xEF\xBB\xBF" "20020^v|\xE6\x9B\xB4\xE6\x96\xB0";
    const std::string ansi = "20020^v|\xB8\xFC\xD0\xC2";
    // UTF-16 little- and big-endian, each behind its byte order mark, built from the same wide
    // text; this relies on a 16-bit wchar_t, as on Windows.
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    for (wchar_t c : std::wstring(L"20020^v|更新")) {
        le.push_back(char(c & 0xFF));
        le.push_back(char(c >> 8));
        be.push_back(char(c >> 8));
        be.push_back(char(c & 0xFF));
    }
    // Each decoding ends the last line with CRLF.
    const std::wstring expected = L"20020^v|更新\r\n";
    EXPECT_EQ(upd::DecodeVersionFile(utf8), expected);
    EXPECT_EQ(upd::DecodeVersionFile(ansi), expected);
    EXPECT_EQ(upd::DecodeVersionFile(le), expected);
    EXPECT_EQ(upd::DecodeVersionFile(be), expected);
}

TEST(VersionFile, LinesAreJoinedWithCrLfAfterEveryLine) {
    // \n, \r\n and lone \r each end a line; a final line end adds no empty line, and empty input
    // gives empty text.
    EXPECT_EQ(upd::DecodeVersionFile("a\nb\r\nc\rd"), L"a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(upd::DecodeVersionFile("a\r\n"), L"a\r\n");
    EXPECT_EQ(upd::DecodeVersionFile("a\n\nb"), L"a\r\n\r\nb\r\n");
    EXPECT_EQ(upd::DecodeVersionFile(""), L"");
}

struct ParseCase {
    const wchar_t* name;
    std::wstring text;
    bool valid;
    int version;
    std::wstring url;
    std::wstring notes;
    std::wstring sha;
};

TEST(VersionFile, ItemTable) {
    // Items split at '|'; "N^" sets the version and ignores the rest; an item holding HTTP in any
    // case is the whole address; "SHA256:" with 64 hex digits is the digest; other items split at
    // ';' into lines each ending in CRLF, e.g. "||4^" gives two empty lines. Later versions and
    // addresses replace earlier ones.
    const ParseCase cases[] = {
        {L"version and address only: empty notes", L"20020^2.0.020|http://h/p.zip", true, 20020, L"http://h/p.zip",
         L"", L""},
        {L"address trimmed of blanks and line ends", L"5^x| \thttp://h/p.zip\r\n", true, 5, L"http://h/p.zip", L"",
         L""},
        {L"later version and later address win", L"1^a|http://h/1.zip|7^b|HTTP://h/2.zip", true, 7,
         L"HTTP://h/2.zip", L"", L""},
        {L"HTTP in any case with ';' is an address", L"2^|see hTtP;x", true, 2, L"see hTtP;x", L"", L""},
        {L"';' items become untrimmed note lines", L"3^|a; b;|c", true, 3, L"", L"a\r\n b\r\n\r\nc\r\n", L""},
        {L"a note with '^' and ';' stays notes", L"3^|a^b;c", true, 3, L"", L"a^b\r\nc\r\n", L""},
        {L"the text after the last '|' is an item", L"4^x|\r\n", true, 4, L"", L"\r\n\r\n", L""},
        {L"empty items are note lines", L"||4^", true, 4, L"", L"\r\n\r\n", L""},
        {L"version item trimmed", L"  42^shown nowhere  |", true, 42, L"", L"\r\n", L""},
        {L"largest 32-bit version", L"2147483647^", true, 2147483647, L"", L"", L""},
        {L"no version item: 0", L"just notes", true, 0, L"", L"just notes\r\n", L""},
        {L"digest item, not a note", L"6^|SHA256:" + kDigest + L"|n", true, 6, L"", L"n\r\n", kDigest},
        {L"digest in upper case and with blanks", L"6^| sha256:0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF"
                                                  L"0123456789ABCDEF \r\n",
         true, 6, L"", L"", kDigest},
        {L"short digest is a note line", L"6^|SHA256:abc", true, 6, L"", L"SHA256:abc\r\n", L""},
        {L"non-digit version ends", L"1^|12a^x|http://h/p", false, 1, L"", L"", L""},
        {L"empty version field ends", L"^x|http://h/p", false, 0, L"", L"", L""},
        {L"signed version ends", L"-5^x", false, 0, L"", L"", L""},
        {L"version too large ends", L"2147483648^x", false, 0, L"", L"", L""},
        {L"very long version ends", L"99999999999999999999^x", false, 0, L"", L"", L""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)).c_str());
        upd::UpdateInfo info = ParseUpdateInfo(c.text);
        EXPECT_EQ(info.versionValid, c.valid);
        EXPECT_EQ(info.newVersion, c.version);
        // On an invalid version only the flag and the version read so far are compared, e.g.
        // "1^|12a^x" keeps 1.
        if (c.valid) {
            EXPECT_EQ(info.downloadUrl, c.url);
            EXPECT_EQ(info.notes, c.notes);
            EXPECT_EQ(info.sha256, c.sha);
        }
    }
}

TEST(VersionFile, InvalidVersionStopsReadingAtOnce) {
    // The bad first item ends reading, so the later address and "9^" are never taken.
    upd::UpdateInfo info = ParseUpdateInfo(L"x1^|http://h/late.zip|9^");
    EXPECT_FALSE(info.versionValid);
    EXPECT_EQ(info.downloadUrl, L"");
    EXPECT_EQ(info.newVersion, 0);
}

TEST(UpdaterTexts, HasNonDigit) {
    EXPECT_FALSE(upd::HasNonDigit(L""));
    EXPECT_FALSE(upd::HasNonDigit(L"0123456789"));
    EXPECT_TRUE(upd::HasNonDigit(L"12 "));
    // Only ASCII 0 to 9 count as digits; the empty string has no non-digit.
    EXPECT_TRUE(upd::HasNonDigit(L"١٢"));  // digits of another script
}

TEST(UpdaterTexts, FormatByteCount) {
    // The second argument is the decimal separator; units step by 1024 with two blanks before the
    // unit, and 0 gives empty text.
    EXPECT_EQ(upd::FormatByteCount(0, L"."), L"");
    EXPECT_EQ(upd::FormatByteCount(1, L"."), L"1  Byte(s)");
    EXPECT_EQ(upd::FormatByteCount(1023, L"."), L"1023  Byte(s)");
    EXPECT_EQ(upd::FormatByteCount(1024, L"."), L"1.00  KB");
    EXPECT_EQ(upd::FormatByteCount(1536, L","), L"1,50  KB");
    EXPECT_EQ(upd::FormatByteCount(1048576, L"."), L"1.00  MB");
    // 1073741823 is one byte under 1 GB, so it stays in MB while 1023.99 rounds up to "1024.00".
    EXPECT_EQ(upd::FormatByteCount(1073741823, L"."), L"1024.00  MB");
    EXPECT_EQ(upd::FormatByteCount(1073741824, L"."), L"1.00  GB");
    // A HEAD without Content-Length: -1 as its low 32 bits.
    EXPECT_EQ(upd::FormatByteCount(static_cast<std::uint32_t>(-1), L"."), L"4.00  GB");
}

// Hosts are compared ignoring case and ports are not compared; http or https in any case passes.
// Another host, a longer host starting with the server's, user info, another scheme, leading text
// and empty input are refused.
TEST(ServerHost, PackageMustBeOnTheServersHost) {
    const std::wstring server = L"http://www.example.test";
    EXPECT_TRUE(upd::IsOnServerHost(L"http://www.example.test/uploads/VR/p.zip", server));
    EXPECT_TRUE(upd::IsOnServerHost(L"HTTPS://WWW.Example.TEST:8443/p.zip", server));
    EXPECT_TRUE(upd::IsOnServerHost(L"http://127.0.0.1:5/p.zip", L"http://127.0.0.1:9"));
    EXPECT_FALSE(upd::IsOnServerHost(L"http://evil.test/p.zip", server));
    EXPECT_FALSE(upd::IsOnServerHost(L"http://www.example.test.evil.test/p.zip", server));
    EXPECT_FALSE(upd::IsOnServerHost(L"http://www.example.test@evil.test/p.zip", server));
    EXPECT_FALSE(upd::IsOnServerHost(L"ftp://www.example.test/p.zip", server));
    EXPECT_FALSE(upd::IsOnServerHost(L"see http://www.example.test/p.zip", server));
    EXPECT_FALSE(upd::IsOnServerHost(L"", server));
}

}  // namespace
