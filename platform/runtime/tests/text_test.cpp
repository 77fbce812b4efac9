/*
 * Checks the rt text helpers: code-page conversions, ASCII-only case changes, case-blind
 * comparison and integer parsing.
 */
#include <gtest/gtest.h>

#include "runtime/text.h"

using namespace rt;

// FromAnsi and ToAnsi use the ANSI code page, so this holds only on a system whose ANSI code page
// is 936.
TEST(Text, AnsiRoundTripUnderCodePage936) {
    // "中文" in GBK
    const std::string gbk = "\xD6\xD0\xCE\xC4";
    EXPECT_EQ(FromAnsi(gbk), L"中文");
    EXPECT_EQ(ToAnsi(L"中文"), gbk);
}

TEST(Text, Utf8RoundTrip) {
    EXPECT_EQ(FromUtf8("\xE4\xB8\xAD\xE6\x96\x87"), L"中文");
    EXPECT_EQ(ToUtf8(L"关于..."), "\xE5\x85\xB3\xE4\xBA\x8E...");
    EXPECT_EQ(ToUtf8(L""), "");
}

TEST(Text, AsciiUpperLeavesOtherLettersAlone) {
    EXPECT_EQ(AsciiUpper(std::wstring_view(L"http://a.lnk ä 中")), L"HTTP://A.LNK ä 中");
    // A GBK trail byte in the a-z range belongs to its character and stays.
    const std::string dbcs = "\x81\x61x";  // lead 0x81, trail 'a', then 'x'
    // The x after the pair is upper-cased; the trail byte is not.
    EXPECT_EQ(AsciiUpper(std::string_view(dbcs)), "\x81\x61X");
}

TEST(Text, SameTextIgnoresCase) {
    EXPECT_TRUE(SameText(L"Application", L"APPLICATION"));
    EXPECT_FALSE(SameText(L"Web", L"Web2"));
    EXPECT_TRUE(SameTextAscii(L"ShowList", L"showlist"));
}

// Hex is chosen by $ or 0x. One past INT_MAX fails in decimal, and a fraction or a trailing letter
// fails.
TEST(Text, TryParseInt) {
    struct Case {
        const wchar_t* text;
        bool ok;
        int value;
    } cases[] = {
        {L"1", true, 1},         {L"0", true, 0},        {L" 42 ", true, 42},
        {L"-7", true, -7},       {L"$10", true, 16},     {L"0x1F", true, 31},
        {L"", false, 0},         {L"abc", false, 0},     {L"1.5", false, 0},
        {L"2147483648", false, 0}, {L"-", false, 0},     {L"12a", false, 0},
    };
    for (const auto& c : cases) {
        // v is checked only when parsing succeeds.
        int v = -999;
        EXPECT_EQ(TryParseInt(c.text, v), c.ok) << "text: " << ToUtf8(c.text);
        if (c.ok) {
            EXPECT_EQ(v, c.value) << "text: " << ToUtf8(c.text);
        }
    }
}
