/*
 * Tests the XML reader end to end: accepted inputs and their text, rejected inputs with exact
 * 1-based line and column, byte-exact decoding of GBK, UTF-8 and UTF-16, tree queries, a GBK news
 * file like the one the news window reads, the nesting limit, every truncation of a sample, and
 * reading from disk. Most tests are tables of cases run through Parse, and each failure prints the
 * parser's error and position through Msg.
 */
#include <gtest/gtest.h>

#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "xml/xml.h"

using namespace xml;

namespace {

std::string Msg(const ParseResult& r) {
    // Formats the error as "message at line:column" for assertion output.
    return rt::ToUtf8(r.error) + " at " + std::to_string(r.line) + ":" + std::to_string(r.column);
}

// A news file as the server sends it, in GBK.
std::string NewsSample() {
    // The wide text is encoded with code page 936, so the bytes match the GBK the XML declaration
    // names.
    return rt::Narrow(
        L"<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n"
        L"<!-- 新闻 -->\r\n"
        L"<Info version='2'>\r\n"
        L"  <Left>8</Left><Hint>图片</Hint>\r\n"
        L"  <Text><i>第一条 &amp; 新闻</i><i>二</i><i><![CDATA[<三>]]></i></Text>\r\n"
        L"  <Link><i>http://a.example/?x=1&amp;y=2</i><i>http://b/</i><i>http://c/&#x4e2d;</i></Link>\r\n"
        L"  <Title><t>新闻标题</t></Title>\r\n"
        L"  <ImageURL><u> http://img/ </u></ImageURL>\r\n"
        L"  <?app ignored?>\r\n"
        L"</Info>\r\n"
        L"<!-- end -->\r\n",
        936);
}

}  // namespace

TEST(Xml, WellFormedInputs) {
    struct Case {
        const char* input;
        const wchar_t* root;
        const wchar_t* text;  // the root's whole text content
    } cases[] = {
        {"<r/>", L"r", L""},
        {"<r></r>", L"r", L""},
        {"  <r >x</r >  ", L"r", L"x"},
        {"<?xml version=\"1.0\"?><r>x</r>", L"r", L"x"},
        {"<?xml version='1.0' encoding='utf-8' ?>\n<r>x</r>\n", L"r", L"x"},
        {"<!-- c --><?pi x?><r>a<!-- <b> -->b<?p ?>c</r><!-- after --><?x?>", L"r", L"abc"},
        {"<!DOCTYPE r [ <!ELEMENT r ANY> ]><r>x</r>", L"r", L"x"},
        {"<ns:r xmlns:ns=\"u\"><ns:a-b.c_1/></ns:r>", L"ns:r", L""},
        {"<r>a<b>x<c>y</c></b>z</r>", L"r", L"axyz"},
        {"<r><![CDATA[<a>&amp;]]]></r>", L"r", L"<a>&amp;]"},
        {"<r>&lt;&gt;&amp;&quot;&apos;</r>", L"r", L"<>&\"'"},
        {"<r>&#65;&#x4e2D;&#x1F600;&#9;</r>", L"r", L"A\x4E2D\xD83D\xDE00\t"},
        {"<r>1\r\n2\r3\n</r>", L"r", L"1\n2\n3\n"},
        {"<根 属性=\"值\">中文</根>", L"根", L"中文"},
        {"<r>]]></r>", L"r", L"]]>"},
    };
    // Every case must parse with no error message; TextContent joins the text of all descendants
    // in document order.
    for (const auto& c : cases) {
        ParseResult r = Parse(c.input);
        ASSERT_TRUE(r) << c.input << ": " << Msg(r);
        EXPECT_TRUE(r.error.empty());
        EXPECT_EQ(r.root->name, c.root) << c.input;
        EXPECT_EQ(r.root->TextContent(), c.text) << c.input;
    }
}

// Positions are 1-based and point where the parser stopped or where the bad construct began.
// Examples: "<r a='1' a='2'/>" gives column 10, the second a; "<r>\n  <a></b>\n</r>" gives 2:6,
// the '<' of the mismatched end tag.
TEST(Xml, MalformedInputsGiveMessageAndPosition) {
    using namespace std::literals;
    struct Case {
        std::string_view input;
        size_t line, column;
    } cases[] = {
        {"", 1, 1},
        {"   ", 1, 4},
        {"text", 1, 1},
        {"<r>", 1, 4},
        {"<r", 1, 3},
        {"<r a>", 1, 5},
        {"<r a=x/>", 1, 6},
        {"<r a='x/>", 1, 10},
        {"<r a='<'/>", 1, 7},
        {"<r a='1'b='2'/>", 1, 9},
        {"<r a='1' a='2'/>", 1, 10},
        {"<r>\n  <a></b>\n</r>", 2, 6},
        {"<r></r><r/>", 1, 8},
        {"<r/>x", 1, 5},
        {"< r/>", 1, 2},
        {"<1r/>", 1, 2},
        {"</r>", 1, 1},
        {"<r>&foo;</r>", 1, 4},
        {"<r>&amp</r>", 1, 4},
        {"<r>& x</r>", 1, 4},
        {"<r>&#;</r>", 1, 4},
        {"<r>&#0;</r>", 1, 4},
        {"<r>&#xD800;</r>", 1, 4},
        {"<r>&#x110000;</r>", 1, 4},
        {"<r>&#99999999999999999999;</r>", 1, 4},
        {"<r>&#X41;</r>", 1, 4},
        {"<r>&#12", 1, 4},
        {"<r><![CDATA[x</r>", 1, 4},
        {"<r><!-- x</r>", 1, 4},
        {"<r><?pi </r>", 1, 4},
        {"<r><!ELEMENT x></r>", 1, 4},
        {"<!DOCTYPE r [ <!ELEMENT r ANY> <r/>", 1, 1},
        {"<r>\x01</r>", 1, 4},
        {"<r>a\0b</r>"sv, 1, 5},
        {"<?xml version='1.0' encoding='EBCDIC'?><r/>", 1, 1},
    };
    // For "   ", blanks are skipped to the end, giving column 4. For "<r>&foo;</r>" and the other
    // bad references, the error sits at the '&', column 4. The 20-digit reference fails as soon as
    // the value passes the largest code point. The NUL case uses a string_view literal so the byte
    // after the NUL stays in the input. An unsupported encoding is reported at 1:1.
    for (const auto& c : cases) {
        ParseResult r = Parse(c.input);
        EXPECT_FALSE(r) << c.input;
        EXPECT_FALSE(r.error.empty()) << c.input;
        EXPECT_EQ(r.line, c.line) << c.input << ": " << Msg(r);
        EXPECT_EQ(r.column, c.column) << c.input << ": " << Msg(r);
    }
}

// Each case's attribute a and direct text must decode to the exact UTF-16 units shown.
TEST(Xml, EncodingsDecodeByteExact) {
    const std::wstring zh = L"\x4E2D\x6587";  // 中文
    // Each case holds the raw bytes and the expected value of attribute a and of the root's direct
    // text.
    struct Case {
        std::string bytes;
        const wchar_t* attr;
        const wchar_t* text;
    } cases[] = {
        // GBK, named in either spelling and in any case.
        {"<?xml version=\"1.0\" encoding=\"GBK\"?><r a=\"\xD6\xD0\xCE\xC4\">\xD0\xC2\xCE\xC5</r>",
         L"\x4E2D\x6587", L"\x65B0\x95FB"},
        {"<?xml version='1.0' encoding='gb2312'?><r a='\x81\x40'>\xB1\xEA\xCC\xE2</r>", L"\x4E02",
         L"\x6807\x9898"},
        // A GBK trail byte that is ']' in ASCII must not end the CDATA.
        {"<?xml version=\"1.0\" encoding=\"GBK\"?><r a=''><![CDATA[\x81]]]></r>", L"", L"\x4E5A"},
        // UTF-8: declared, undeclared, with a byte-order mark.
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"\xE4\xB8\xAD\xE6\x96\x87\">"
         "\xF0\x9F\x98\x80</r>",
         L"\x4E2D\x6587", L"\xD83D\xDE00"},
        {"<r a=\"\xE4\xB8\xAD\xE6\x96\x87\">\xE4\xB8\xAD</r>", L"\x4E2D\x6587", L"\x4E2D"},
        {"\xEF\xBB\xBF<r a=\"\xE4\xB8\xAD\xE6\x96\x87\">x</r>", L"\x4E2D\x6587", L"x"},
        // UTF-16 with its byte-order mark.
        {std::string("\xFF\xFE<\0r\0 \0a\0=\0'\0\x2D\x4E'\0>\0x\0<\0/\0r\0>\0", 30), L"\x4E2D", L"x"},
    };
    // AttrOr's fallback "?" shows up in the comparison when the attribute is missing.
    for (const auto& c : cases) {
        ParseResult r = Parse(c.bytes);
        ASSERT_TRUE(r) << c.bytes << ": " << Msg(r);
        EXPECT_EQ(r.root->AttrOr(L"a", L"?"), c.attr) << c.bytes;
        EXPECT_EQ(r.root->text, c.text) << c.bytes;
    }
    // Undeclared input without a byte-order mark is read as UTF-8.
    EXPECT_EQ(zh, Parse("<r>\xE4\xB8\xAD\xE6\x96\x87</r>").root->text);

    // Bytes that do not fit the named encoding are an error, not mojibake.
    const char* bad[] = {
        "<r>\xD6\xD0</r>",                                            // GBK read as UTF-8
        "<?xml version='1.0' encoding='UTF-8'?><r>\xC0\xAF</r>",      // overlong UTF-8
        "<?xml version='1.0' encoding='GBK'?><r>\x81\x3E</r>",        // no such GBK pair
        "<r>\xE4\xB8</r>",                                            // cut sequence
    };
    for (const char* b : bad) {
        ParseResult r = Parse(b);
        EXPECT_FALSE(r) << b;
        EXPECT_EQ(r.line, 1u) << b;
        EXPECT_GE(r.column, 1u) << b;
    }
    std::wstring err;
    // Encoding names are matched regardless of case.
    EXPECT_EQ(DetectCodePage("<?xml version='1.0' encoding='GB2312'?>", err), 936u);
    EXPECT_EQ(DetectCodePage("<r/>", err), 65001u);
    // An unsupported encoding gives code page 0, and the error names it.
    EXPECT_EQ(DetectCodePage("<?xml version='1.0' encoding='koi8-r'?>", err), 0u);
    EXPECT_NE(err.find(L"koi8-r"), std::wstring::npos);
}

TEST(Xml, TreeAccess) {
    // The root holds three attributes, text split around three children, and a grandchild.
    ParseResult r = Parse("<r a='1' b=\"x &amp; y\" c='t\ta\nb'>one<k>2</k>three<k id='2'/><m>"
                          "<n>deep</n></m>four</r>");
    ASSERT_TRUE(r) << Msg(r);
    const Element& root = *r.root;
    EXPECT_EQ(root.attributes.size(), 3u);
    EXPECT_EQ(*root.Attr(L"b"), L"x & y");
    // Tab and newline each become one space; they are not collapsed.
    EXPECT_EQ(*root.Attr(L"c"), L"t a b");  // attribute blanks normalised
    EXPECT_EQ(root.Attr(L"A"), nullptr);    // names are case-sensitive
    EXPECT_EQ(root.AttrOr(L"z", L"dflt"), L"dflt");
    // text holds only the root's own characters; TextContent puts the children's text back in
    // place.
    EXPECT_EQ(root.text, L"onethreefour");
    EXPECT_EQ(root.TextContent(), L"one2threedeepfour");
    ASSERT_EQ(root.children.size(), 3u);
    EXPECT_EQ(root.Child(L"k")->text, L"2");  // the first of that name
    // Index 1 is the second k, the one with id='2'.
    EXPECT_EQ(root.ChildAt(1)->AttrOr(L"id", L""), L"2");
    EXPECT_EQ(root.Child(L"m")->Child(L"n")->text, L"deep");
    EXPECT_EQ(root.Child(L"K"), nullptr);
    // Out of range gives null, not an exception.
    EXPECT_EQ(root.ChildAt(3), nullptr);
}

TEST(Xml, NewsFileReadsAsTheNewsWindowUsesIt) {
    // The sample covers a comment before and after the root, CDATA, entity and hex references, and
    // a processing instruction inside the root.
    ParseResult r = Parse(NewsSample());
    ASSERT_TRUE(r) << Msg(r);
    const Element& info = *r.root;
    EXPECT_EQ(info.name, L"Info");
    EXPECT_EQ(info.Child(L"Left")->text, L"8");
    const Element* text = info.Child(L"Text");
    const Element* link = info.Child(L"Link");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(text->children.size(), 3u);
    EXPECT_EQ(text->ChildAt(0)->TextContent(), L"第一条 & 新闻");
    EXPECT_EQ(text->ChildAt(2)->TextContent(), L"<三>");
    // &amp; in the link is expanded.
    EXPECT_EQ(link->ChildAt(0)->TextContent(), L"http://a.example/?x=1&y=2");
    EXPECT_EQ(link->ChildAt(2)->TextContent(), L"http://c/中");
    EXPECT_EQ(info.Child(L"Title")->ChildAt(0)->TextContent(), L"新闻标题");
    // Surrounding blanks in element text are kept, unlike in attribute values.
    EXPECT_EQ(info.Child(L"ImageURL")->ChildAt(0)->TextContent(), L" http://img/ ");
}

// kMaxDepth elements nested inside one another parse; one level more fails.
TEST(Xml, NestingDepthIsBounded) {
    auto nested = [](size_t depth) {
        std::string s;
        for (size_t i = 0; i < depth; ++i) s += "<a>";
        for (size_t i = 0; i < depth; ++i) s += "</a>";
        return s;
    };
    // The full kMaxDepth levels must parse.
    ParseResult ok = Parse(nested(kMaxDepth));
    ASSERT_TRUE(ok) << Msg(ok);
    const Element* e = ok.root.get();
    size_t depth = 1;
    while (!e->children.empty()) e = e->ChildAt(0), ++depth;
    EXPECT_EQ(depth, kMaxDepth);

    ParseResult over = Parse(nested(kMaxDepth + 1));
    EXPECT_FALSE(over);
    // Each "<a>" is 3 characters, so the one too deep starts at 0-based offset kMaxDepth*3, which
    // is column kMaxDepth*3+1.
    EXPECT_EQ(over.column, kMaxDepth * 3 + 1);  // at the tag one too deep
    // Far deeper input, never closed: an error, no stack overflow.
    std::string huge;
    for (int i = 0; i < 200000; ++i) huge += "<a b='c'>";
    // 200000 open tags, never closed, must fail rather than overflow the stack.
    EXPECT_FALSE(Parse(huge));
}

// Any cut of a valid file is rejected cleanly until the root is complete.
TEST(Xml, EveryTruncationOfTheSampleFailsCleanly) {
    // Every prefix shorter than the end of "</Info>" must fail with a message and a line; longer
    // prefixes only drop the trailing comment and are not checked.
    const std::string sample = NewsSample();
    const size_t rootEnd = sample.find("</Info>") + 7;
    ASSERT_TRUE(Parse(sample));
    for (size_t n = 0; n < sample.size(); ++n) {
        ParseResult r = Parse(std::string_view(sample).substr(0, n));
        if (n < rootEnd) {
            ASSERT_FALSE(r) << "accepted a cut at " << n;
            EXPECT_FALSE(r.error.empty());
            EXPECT_GE(r.line, 1u);
        }
    }
    // Every truncation of the UTF-8 sample too, which cuts multi-byte letters.
    std::wstring wide = rt::Widen(sample, 936);
    // Dropping everything before the first comment removes the GBK declaration, so the re-encoded
    // bytes are read as undeclared UTF-8.
    std::string utf8 = rt::ToUtf8(wide.substr(wide.find(L"<!--")));
    ASSERT_TRUE(Parse(utf8));
    const size_t utf8RootEnd = utf8.find("</Info>") + 7;
    // Prefixes that split a multi-byte letter must fail too, at decoding or at parsing.
    for (size_t n = 0; n < utf8RootEnd; ++n)
        ASSERT_FALSE(Parse(std::string_view(utf8).substr(0, n))) << "accepted a cut at " << n;
}

TEST(Xml, ParseFileReadsAndReportsAMissingFile) {
    // Writes the sample to a fresh temporary folder, parses it from disk, checks a missing file,
    // then removes the folder.
    std::wstring dir = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vt-xml-"));
    ASSERT_TRUE(rt::WriteFileAtomic(dir + L"Kq_Info.xml", NewsSample()));
    ParseResult r = ParseFile(dir + L"Kq_Info.xml");
    ASSERT_TRUE(r) << Msg(r);
    EXPECT_EQ(r.root->Child(L"Title")->ChildAt(0)->text, L"新闻标题");
    // A file that does not exist gives a failed result with a message.
    ParseResult missing = ParseFile(dir + L"无.xml");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error.empty());
    rt::RemoveTree(dir);
}
