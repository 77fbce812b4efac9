/*
 * Exercises the .skn format and the skin file helpers. It covers a full write/read round trip,
 * tolerance of missing and unknown keys, and rejection of damaged or truncated bytes with an error
 * that names the problem and leaves the target untouched. It also checks that the stored skin
 * equals DefaultSkin, that the installed skins use only known keys, and that saving and loading a
 * file under a Unicode path works.
 */
#include <gtest/gtest.h>

#include <set>

#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "skin/skin.h"
#include "skin/skin_files.h"

namespace {

// Every field is moved off its default, and images of 8, 2, 1 and 0 bytes cover both base64
// padding cases and an empty value.
skin::Skin SampleSkin() {
    skin::Skin s;
    s.name = L"测试皮肤";
    s.author = L"作者 A";
    s.colors.caption = 0x123456;
    s.colors.hintBorder = 0xABCDEF;
    s.fonts.face = L"宋体";
    s.fonts.size = 11;
    s.fonts.captionBold = true;
    s.metrics.captionHeight = 34;
    s.metrics.appMenuItemHeight = 72;
    s.images["Logo"] = {0x89, 'P', 'N', 'G', 0, 1, 2, 255};
    s.images["One"] = {7};      // base64 with "=="
    s.images["Two"] = {7, 8};   // base64 with "="
    s.images["Empty"] = {};
    return s;
}

bool Read(std::string_view bytes, skin::Skin& out, std::wstring& error) {
    return skin::ReadSkin(bytes, out, error);
}

TEST(SkinFormat, RoundTripKeepsEveryField) {
    skin::Skin in = SampleSkin();
    skin::Skin out;
    std::wstring error;
    ASSERT_TRUE(Read(skin::WriteSkin(in), out, error)) << rt::ToUtf8(error);
    // == compares the whole skin. The name and one image are checked again so a failure shows
    // which part was lost.
    EXPECT_TRUE(out == in);
    EXPECT_EQ(out.name, L"测试皮肤");
    EXPECT_EQ(out.images.at("Two"), (std::vector<std::uint8_t>{7, 8}));
}

TEST(SkinFormat, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    std::string text =
        "[Skin]\r\nName=简\r\nFuture=1\r\n"
        "[Colors]\r\nCaption=#00ff00\r\nSparkle=#ZZZZZZ\r\n"
        "[Metrics]\r\nTabHeight = 30\r\n"
        "[NewSection]\r\nAnything=goes\r\nno equals sign is fine here?=\r\n";
    skin::Skin out;
    std::wstring error;
    // PackSkinText wraps hand-written text in the binary container, so the text parser is tested
    // directly. "TabHeight = 30" shows spaces around '=' are accepted. The malformed Sparkle
    // colour is ignored because its key is unknown, unlike the bad Caption case in the next test.
    ASSERT_TRUE(Read(skin::PackSkinText(text), out, error)) << rt::ToUtf8(error);
    skin::Skin expected = skin::DefaultSkin();
    expected.name = L"简";
    expected.colors.caption = 0x00FF00;
    expected.metrics.tabHeight = 30;
    EXPECT_TRUE(out == expected);
}

TEST(SkinFormat, BadInputGivesAClearErrorAndLeavesTheSkinAlone) {
    const std::string good = skin::WriteSkin(SampleSkin());
    std::string badCrc = good;
    badCrc[12] ^= 1;
    std::string badData = good;
    // The middle byte is changed while the length stays the same, so only a content check can
    // catch it.
    badData[good.size() / 2] ^= 0x55;
    std::string huge = good;
    huge[11] = 0x7F;  // text length far beyond the limit
    struct Case { const char* what; std::string bytes; const wchar_t* part; } cases[] = {
        {"empty", "", L"不是"},
        {"short header", good.substr(0, 10), L"不是"},
        {"other file", "PK\3\4" + good.substr(4), L"不是"},
        {"newer version", skin::PackSkinText("[Skin]\nName=x\n", 2), L"版本 (2)"},
        {"version 0", skin::PackSkinText("[Skin]\nName=x\n", 0), L"版本"},
        {"crc mismatch", badCrc, L"损坏"},
        {"damaged data", badData, L"损坏"},
        {"huge length", huge, L"损坏"},
        {"bad colour", skin::PackSkinText("[Skin]\nName=x\n[Colors]\nCaption=#12345\n"), L"Caption"},
        {"metric out of range", skin::PackSkinText("[Skin]\nName=x\n[Metrics]\nCaptionHeight=9999\n"), L"CaptionHeight"},
        {"bad picture", skin::PackSkinText("[Skin]\nName=x\n[Images]\nLogo=@@@@\n"), L"Logo"},
        {"broken section", skin::PackSkinText("[Skin\nName=x\n"), L"损坏"},
        {"no name", skin::PackSkinText("[Skin]\nName=\n"), L"名称"},
    };
    // The name is preset so the test can prove that a failed read does not write into the target
    // skin.
    for (const auto& c : cases) {
        skin::Skin out;
        out.name = L"unchanged";
        std::wstring error;
        EXPECT_FALSE(Read(c.bytes, out, error)) << c.what;
        EXPECT_NE(error.find(c.part), std::wstring::npos) << c.what << ": " << rt::ToUtf8(error);
        EXPECT_EQ(out.name, L"unchanged") << c.what;
    }
}

TEST(SkinFormat, EveryTruncationIsRejected) {
    const std::string good = skin::WriteSkin(SampleSkin());
    // Every proper prefix, from 0 bytes to one byte short, must be refused with a non-empty error.
    for (std::size_t n = 0; n < good.size(); ++n) {
        skin::Skin out;
        std::wstring error;
        EXPECT_FALSE(Read(good.substr(0, n), out, error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
}

TEST(SkinFiles, StoredSkinIsTheDefaultLook) {
    skin::Skin stored;
    std::wstring error;
    ASSERT_TRUE(skin::LoadStoredSkin(stored, error)) << rt::ToUtf8(error);
    EXPECT_TRUE(stored == skin::DefaultSkin());
}

// The installed skins must load, carry distinct Chinese names, and use only
// keys this version knows (a typo in a skin source would otherwise be
// silently ignored as a "future" key).
TEST(SkinFiles, InstalledSkinsLoadWithKnownKeysOnly) {
    auto files = skin::ListSkinFiles(rt::ProgramFolder() + L"Skin");
    ASSERT_GE(files.size(), 3u);
    // The serialized default skin lists every known key at the start of a line. The lookup below
    // builds "\n" + key + "=" so that "Caption=" does not match inside another key.
    const std::string known = skin::SkinToText(skin::DefaultSkin());
    std::set<std::wstring> names;
    for (const auto& f : files) {
        skin::Skin s;
        std::wstring error;
        ASSERT_TRUE(skin::LoadSkinFile(f, s, error)) << rt::ToUtf8(error);
        names.insert(s.name);
        std::string bytes, text;
        ASSERT_TRUE(rt::ReadFileBytes(f, bytes));
        ASSERT_TRUE(skin::UnpackSkinText(bytes, text, error));
        std::size_t at = 0;
        // Lines are split on CRLF, and the last line runs to the end of the text. Lines with no
        // '=' are skipped before line[0] is read, so blank lines and section headers never index
        // an empty string.
        while (at < text.size()) {
            std::size_t eol = text.find("\r\n", at);
            std::string line = text.substr(at, eol - at);
            at = eol == std::string::npos ? text.size() : eol + 2;
            auto eq = line.find('=');
            if (eq == std::string::npos || line[0] == ';') continue;
            std::string key(1, '\n');
            key.append(line, 0, eq + 1);
            EXPECT_NE(known.find(key), std::string::npos) << rt::ToUtf8(f) << ": " << line;
        }
    }
    // Exactly these three distinct names are required, so a duplicate name or an extra skin fails.
    EXPECT_EQ(names, (std::set<std::wstring>{L"晴空", L"夜色", L"青竹"}));
}

TEST(SkinFiles, SaveAndLoadFileAndReportMissingFile) {
    std::wstring dir = rt::MakeTempFolder(L"skin");
    // The file name is non-ASCII so that saving and loading through a wide path are both
    // exercised.
    std::wstring path = dir + L"\\试用.skn";
    std::wstring error;
    ASSERT_TRUE(skin::SaveSkinFile(path, SampleSkin(), error)) << rt::ToUtf8(error);
    skin::Skin back;
    ASSERT_TRUE(skin::LoadSkinFile(path, back, error)) << rt::ToUtf8(error);
    EXPECT_TRUE(back == SampleSkin());
    EXPECT_FALSE(skin::LoadSkinFile(dir + L"\\none.skn", back, error));
    // The error for a missing file has to name that file.
    EXPECT_NE(error.find(L"none.skn"), std::wstring::npos);
    rt::RemoveTree(dir);
}

}  // namespace
