/*
 * Tests the news file reader and its helpers. ReadNews is checked for picture settings, links and
 * caption, both on the generated sample and on files built with the fixture's encoders.
 * PictureFromDefinedProperties is checked on property streams, and DeclaredPictureSize and
 * PictureWithinBounds on picture headers. Base64Decode, IsWebAddress, TrimBlanks and ThroughAnsi
 * each get a table of inputs and expected outputs.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "news_fixture.h"
#include "newswindow/news_info.h"

namespace {

using news::PictureProp;
using namespace newstest;

// Two MultiByteToWideChar calls: the first measures the wide length, the second fills a string of
// that size. The reader's wide strings are compared with the UTF-8 inputs through it.
std::wstring W(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), w.data(), n);
    return w;
}

TEST(ReadNews, TheGeneratedSampleGivesPictureLinksAndCaption) {
    std::string sample = SampleNews();
    ASSERT_FALSE(sample.empty());
    news::NewsContent c = news::ReadNews(sample);

    // The sample's picture gives eight settings, kept in file order, with number, flag, text or
    // image filled according to the kind.
    ASSERT_EQ(c.picture.size(), 8u);
    const PictureProp order[] = {PictureProp::Left,    PictureProp::Top,     PictureProp::Width, PictureProp::Height,
                                 PictureProp::Stretch, PictureProp::Visible, PictureProp::Hint,  PictureProp::Picture};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(c.picture[i].prop, order[i]) << i;
    EXPECT_EQ(c.picture[0].number, 8);
    EXPECT_EQ(c.picture[1].number, 28);
    EXPECT_EQ(c.picture[2].number, 88);
    EXPECT_EQ(c.picture[3].number, 146);
    EXPECT_TRUE(c.picture[4].flag);
    EXPECT_TRUE(c.picture[5].flag);
    EXPECT_EQ(c.picture[6].text, L"新闻图片");
    EXPECT_EQ(c.picture[7].image, SamplePicture());

    ASSERT_EQ(c.links.size(), 6u);
    EXPECT_EQ(c.links[0].text, L"Vantorel 新版发布");
    EXPECT_EQ(c.links[1].text, L"使用技巧：快速启动");
    EXPECT_EQ(c.links[5].text, L"关于我们");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c.links[i].link, L"http://127.0.0.1/news/" + std::to_wstring(i + 1) + L".html");
    // value_or("-") makes a missing optional fail the comparison with a visible value instead of
    // throwing.
    EXPECT_EQ(c.captionText.value_or(L"-"), L"Vantorel 资讯");
    // Read as it stands: the caption's click trims it, not the reader.
    EXPECT_EQ(c.captionLink.value_or(L"-"), L"  http://127.0.0.1/news/  ");
}

// Texts and links pair up by position. In this table the caption appears only where all six pairs
// were read, and its link also needs ImageURL. A lone Text child gives no links, although three
// texts give three.
TEST(ReadNews, LinksAreTakenByPositionUntilOneIsMissing) {
    const std::vector<std::string> six = {"a", "b", "c", "d", "e", "f"};
    const std::vector<std::string> sixLinks = {"http://h/1", "http://h/2", "http://h/3",
                                               "http://h/4", "http://h/5", "http://h/6"};
    struct Case {
        const char* name;
        std::string xml;
        size_t links;
        const wchar_t* caption;  // nullptr: not set
        const wchar_t* captionLink;
    };
    const Case cases[] = {
        {"all", NewsXml("", six, sixLinks, {"T"}, {"http://h/"}), 6, L"T", L"http://h/"},
        {"one text child: nothing", NewsXml("", {"a"}, sixLinks, {"T"}, {"http://h/"}), 0, nullptr, nullptr},
        {"four links", NewsXml("", six, {"http://h/1", "http://h/2", "http://h/3", "http://h/4"}, {"T"}, {"u"}), 4,
         nullptr, nullptr},
        {"three texts", NewsXml("", {"a", "b", "c"}, sixLinks, {"T"}, {"u"}), 3, nullptr, nullptr},
        {"no title", NewsXml("", six, sixLinks, {}, {"u"}), 6, nullptr, nullptr},
        {"no image url", NewsXml("", six, sixLinks, {"T"}, {}), 6, L"T", nullptr},
        {"no Link element", "<r>" + List("Text", six) + List("Title", {"T"}) + "</r>", 0, nullptr, nullptr},
        {"malformed", NewsXml("", six, sixLinks, {"T"}, {"u"}).substr(0, 120), 0, nullptr, nullptr},
        {"not xml", "HTTP/1.1 500 oops", 0, nullptr, nullptr},
        {"empty", "", 0, nullptr, nullptr},
    };
    // Each read link must equal the text and link at the same index of the six inputs; then
    // presence and value of each caption part are compared.
    for (const Case& c : cases) {
        news::NewsContent n = news::ReadNews(c.xml);
        EXPECT_EQ(n.links.size(), c.links) << c.name;
        for (size_t i = 0; i < n.links.size(); ++i) {
            EXPECT_EQ(n.links[i].text, W(six[i])) << c.name;
            EXPECT_EQ(n.links[i].link, W(sixLinks[i])) << c.name;
        }
        EXPECT_EQ(n.captionText.has_value(), c.caption != nullptr) << c.name;
        if (c.caption && n.captionText) {
            EXPECT_EQ(*n.captionText, c.caption) << c.name;
        }
        EXPECT_EQ(n.captionLink.has_value(), c.captionLink != nullptr) << c.name;
        if (c.captionLink && n.captionLink) {
            EXPECT_EQ(*n.captionLink, c.captionLink) << c.name;
        }
    }
}

// One text gives no links, yet the Left setting before the lists is still read.
TEST(ReadNews, ThePicturePartIsReadAlsoWhenTheLinksAreNot) {
    news::NewsContent n = news::ReadNews(NewsXml("<Left>3</Left>", {"only"}, {"http://h/"}, {"T"}, {"u"}));
    ASSERT_EQ(n.picture.size(), 1u);
    EXPECT_EQ(n.picture[0].number, 3);
    EXPECT_TRUE(n.links.empty());
}

// Settings are read in order up to the first bad value, and the ones before it are kept. In "bad
// integer", Left 5 is read, "12px" stops reading and Top 7 is never reached. Unknown elements and
// a Picture without DefinedProperties are passed over without stopping, while damaged base64 or a
// damaged stream does stop.
TEST(ReadNews, PictureSettingsStopAtTheFirstValueThatCannotBeRead) {
    struct Case {
        const char* name;
        std::string picture;
        std::vector<PictureProp> read;
    };
    const std::string good = PictureElement(DefinedProperties("TJPEGImage", "jpeg"));
    const Case cases[] = {
        {"bad integer", "<Left>5</Left><Width>12px</Width><Top>7</Top>", {PictureProp::Left}},
        {"integer out of range", "<Top>2147483648</Top><Left>1</Left>", {}},
        {"negative and blanks", "<Left> -4 </Left><Top>+2</Top>", {PictureProp::Left, PictureProp::Top}},
        {"bad boolean", "<Visible>yes</Visible><Left>1</Left>", {}},
        {"booleans any case", "<Visible>false</Visible><Stretch>TRUE</Stretch>",
         {PictureProp::Visible, PictureProp::Stretch}},
        {"unknown elements are skipped", "<Name>x</Name><Tag>5</Tag><Left>1</Left>", {PictureProp::Left}},
        {"damaged base64", "<Left>1</Left><Picture><DefinedProperties>@@@@</DefinedProperties></Picture><Top>2</Top>",
         {PictureProp::Left}},
        {"damaged stream", "<Left>1</Left>" + PictureElement("\x04" "Data\x0A\xFF\xFF\xFF\x7F") + "<Top>2</Top>",
         {PictureProp::Left}},
        {"picture without data leaves the picture", "<Picture><Other/></Picture><Top>2</Top>", {PictureProp::Top}},
        {"good picture", good + "<Top>2</Top>", {PictureProp::Picture, PictureProp::Top}},
    };
    for (const Case& c : cases) {
        news::NewsContent n = news::ReadNews(NewsXml(c.picture, {}, {}, {}, {}));
        std::vector<PictureProp> got;
        for (const auto& s : n.picture) got.push_back(s.prop);
        EXPECT_EQ(got, c.read) << c.name;
    }
    // Blanks around a signed number are allowed, and the picture after it decodes to its image
    // bytes, "jpeg".
    news::NewsContent n = news::ReadNews(NewsXml("<Left> -4 </Left>" + good, {}, {}, {}, {}));
    ASSERT_EQ(n.picture.size(), 2u);
    EXPECT_EQ(n.picture[0].number, -4);
    EXPECT_EQ(n.picture[1].image, "jpeg");
}

// Only TJPEGImage and TBitmap images are returned. An empty class name gives an empty image, and
// bytes after the stream are ignored.
TEST(PictureFromDefinedProperties, ReadsTheImageOfTheKindsWeShow) {
    const std::string jpeg = SamplePicture();
    struct Case {
        const char* name;
        std::string stream;
        bool ok;
        std::string image;
    };
    // "other property" swaps the first five bytes (length byte and "Data") for "\x04Date"; "not
    // binary" replaces the byte at index 5 that follows them.
    std::string valid = DefinedProperties("TJPEGImage", jpeg);
    const Case cases[] = {
        {"jpeg", valid, true, jpeg},
        {"bitmap", DefinedProperties("TBitmap", "BMxx"), true, "BMxx"},
        {"trailing bytes are ignored", valid + "\x00", true, jpeg},
        {"empty picture", DefinedProperties("", ""), true, ""},
        {"icon is not read", DefinedProperties("TIcon", "xx"), false, ""},
        {"other property", "\x04" "Date" + valid.substr(5), false, ""},
        {"not binary", valid.substr(0, 5) + '\x06' + valid.substr(6), false, ""},
        {"property cut short", valid.substr(0, valid.size() - 1), false, ""},
        {"image size beyond its data", ShortString("Data") + '\x0A' + Uint32(16) + ShortString("TBitmap") +
                                           Uint32(100) + "BMxxxxxx",
         false, ""},
        {"zero image", ShortString("Data") + '\x0A' + Uint32(12) + ShortString("TBitmap") + Uint32(0), false, ""},
        {"empty", "", false, ""},
        {"class name cut", ShortString("Data") + '\x0A' + Uint32(3) + "\x0ATJ", false, ""},
    };
    for (const Case& c : cases) {
        auto image = news::PictureFromDefinedProperties(c.stream);
        EXPECT_EQ(image.has_value(), c.ok) << c.name;
        if (image && c.ok) {
            EXPECT_EQ(*image, c.image) << c.name;
        }
    }
}

// JPEG and PNG headers store sizes big-endian, BMP and GIF little-endian.
std::string Big16(unsigned v) { return {char(v >> 8), char(v)}; }
std::string Little16(unsigned v) { return {char(v), char(v >> 8)}; }
std::string Little32(std::uint32_t v) { return Little16(v & 0xFFFF) + Little16(v >> 16); }

// The size each kind of picture declares, read from its header alone.
TEST(DeclaredPictureSize, ReadsTheHeaderOfEachKind) {
    // In the frame, after the marker FF C0 and its length, come precision 8, height 146 and width
    // 88, so the expected pair, width first, is {88, 146}.
    const std::string sof = "\xFF\xC0" + Big16(17) + "\x08" + Big16(146) + Big16(88) + std::string(12, '\x01');
    const std::string app0 = "\xFF\xE0" + Big16(16) + std::string(14, 'a');
    // "BM" plus 12 zero bytes puts the info header size at byte 14. A width of 100 and a height of
    // -50, which marks rows stored top-down, give {100, 50}.
    const std::string bmp40 = "BM" + std::string(12, '\0') + Little32(40) + Little32(100) + Little32(std::uint32_t(-50));
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::pair<unsigned, unsigned>> size;
    };
    // Other segments, fill FF bytes and tables (FF C4) are skipped while looking for a frame, but
    // a scan (FF DA) met before any frame gives no size.
    const Case cases[] = {
        {"jpeg", "\xFF\xD8" + sof, std::pair{88u, 146u}},
        {"jpeg after other segments and fill bytes", "\xFF\xD8" + app0 + "\xFF" + sof, std::pair{88u, 146u}},
        {"progressive jpeg", "\xFF\xD8\xFF\xC2" + sof.substr(2), std::pair{88u, 146u}},
        {"jpeg tables are no frame", "\xFF\xD8\xFF\xC4" + Big16(4) + "xx" + sof, std::pair{88u, 146u}},
        {"jpeg scan before a frame", "\xFF\xD8\xFF\xDA" + Big16(4) + "xx" + sof, std::nullopt},
        {"jpeg cut in its frame", ("\xFF\xD8" + sof).substr(0, 8), std::nullopt},
        {"bitmap, top-down", bmp40, std::pair{100u, 50u}},
        {"bitmap, core header", "BM" + std::string(12, '\0') + Little32(12) + Little16(7) + Little16(9) + "xxxx",
         std::pair{7u, 9u}},
        {"bitmap cut short", bmp40.substr(0, 20), std::nullopt},
        {"png", std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\0\0\0\x0D", 4) + "IHDR" + Big16(0) + Big16(300) +
                    Big16(0) + Big16(200),
         std::pair{300u, 200u}},
        {"gif", "GIF89a" + Little16(40) + Little16(30), std::pair{40u, 30u}},
        {"unknown kind", "jpeg", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        auto size = news::DeclaredPictureSize(c.bytes);
        ASSERT_EQ(size.has_value(), c.size.has_value()) << c.name;
        if (size) EXPECT_EQ(std::pair(size->width, size->height), *c.size) << c.name;
    }
    // A GIF of 2048 by 2048 passes, while a width of 2049 or a height of 16000 fails; a header
    // whose size cannot be read fails as well.
    EXPECT_TRUE(news::PictureWithinBounds(SamplePicture()));
    EXPECT_TRUE(news::PictureWithinBounds("GIF89a" + Little16(2048) + Little16(2048)));
    EXPECT_FALSE(news::PictureWithinBounds("GIF89a" + Little16(2049) + Little16(10)));
    EXPECT_FALSE(news::PictureWithinBounds("GIF89a" + Little16(10) + Little16(16000)));
    EXPECT_FALSE(news::PictureWithinBounds("jpeg")) << "a size that cannot be read is no size within bounds";
}

TEST(Base64Decode, AcceptsLineBreaksAndRejectsDamage) {
    struct Case {
        const char* in;
        bool ok;
        const char* out;
    };
    // Blanks, CR and LF are ignored. A length that is not a multiple of four, padding followed by
    // more data, a character outside the alphabet or three '=' fail. "////" decodes to three 0xFF
    // bytes.
    const Case cases[] = {
        {"", true, ""},          {"TWFu", true, "Man"},     {"TWE=", true, "Ma"},  {"TQ==", true, "M"},
        {"TW\r\nFu\n", true, "Man"}, {" T W F u ", true, "Man"}, {"TWF", false, ""}, {"TQ=", false, ""},
        {"TQ==TWFu", false, ""}, {"TW#u", false, ""},       {"T===", false, ""},  {"////", true, "\xFF\xFF\xFF"},
    };
    for (const Case& c : cases) {
        auto out = news::Base64Decode(c.in);
        EXPECT_EQ(out.has_value(), c.ok) << c.in;
        if (out && c.ok) {
            EXPECT_EQ(*out, c.out) << c.in;
        }
    }
}

TEST(IsWebAddress, OnlyHttpAndHttpsAddressesWithAHost) {
    struct Case {
        const wchar_t* link;
        bool web;
    };
    const Case cases[] = {
        {L"http://www.example.com/", true},
        {L"https://example.com/a?b=c d", true},
        {L"HTTP://EXAMPLE.COM", true},
        {L"hTtPs://x", true},
        {L"", false},
        {L"http://", false},
        {L"http:///c:/windows/system32/calc.exe", false},
        {L"http:\\\\host\\x", false},
        {L"C:\\Windows\\System32\\calc.exe", false},
        {L"calc.exe", false},
        {L"\\\\server\\share\\setup.exe", false},
        {L"file:///C:/Windows/notepad.exe", false},
        {L"ftp://example.com/", false},
        {L"javascript:alert(1)", false},
        {L" http://example.com/", false},
        {L"www.example.com", false},
        {L"http://example.com/\" --argument \"", false},
        {L"http://example.com/\r\ncalc", false},
        {L"https://x\t", false},
    };
    for (const Case& c : cases) EXPECT_EQ(news::IsWebAddress(c.link), c.web) << c.link;
}

TEST(TrimBlanks, RemovesBlanksAndControlCharactersAtBothEnds) {
    // Blanks and control characters go from both ends only, so the inner space stays; an all-blank
    // string becomes empty.
    EXPECT_EQ(news::TrimBlanks(L" \t\r\n http://a b \x01"), L"http://a b");
    EXPECT_EQ(news::TrimBlanks(L"   "), L"");
    EXPECT_EQ(news::TrimBlanks(L"x"), L"x");
}

TEST(ThroughAnsi, KeepsWhatTheAnsiCodePageHoldsOnly) {
    // ThroughAnsi converts to the ANSI code page and back, so characters outside it come back as
    // '?', as the Thai letter here turns "a\x0E01b" into "a?b".
    if (GetACP() != 936) GTEST_SKIP() << "the test prefix runs with code page 936";
    EXPECT_EQ(news::ThroughAnsi(L"新闻 News"), L"新闻 News");
    // Thai is not in code page 936: an ANSI program shows question marks.
    EXPECT_EQ(news::ThroughAnsi(L"a\x0E01" L"b"), L"a?b");
    EXPECT_EQ(news::ThroughAnsi(L""), L"");
}

}  // namespace
