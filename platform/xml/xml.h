#pragma once
// A small XML reader: elements, attributes and text into a simple tree.
// Comments, processing instructions and a document type declaration are
// skipped. The bytes are decoded as the XML declaration names (UTF-8 or
// GBK/GB2312 as code page 936; UTF-8 without a declaration; byte-order marks
// win). Bad input gives a result with a message and a position, never an
// exception, a crash or a hang.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xml {

struct Attribute {
    std::wstring name;
    std::wstring value;
};

class Element {
public:
    std::wstring name;
    std::vector<Attribute> attributes;
    std::vector<std::unique_ptr<Element>> children;  // child elements in order
    std::wstring text;  // this element's own character data, concatenated

    // The first child element of that name (case-sensitive), or null.
    const Element* Child(std::wstring_view childName) const;
    // The child element at that position, or null.
    const Element* ChildAt(size_t index) const;
    // The attribute's value, or null when the element has none of that name.
    const std::wstring* Attr(std::wstring_view attrName) const;
    std::wstring AttrOr(std::wstring_view attrName, std::wstring_view fallback) const;
    // All character data of this element and its descendants, in document order.
    std::wstring TextContent() const;

private:
    friend class Parser;
    void AppendContent(std::wstring& out) const;
    // Where each child stood within `text`, for TextContent.
    std::vector<size_t> childTextPos_;
};

struct ParseResult {
    std::unique_ptr<Element> root;  // null on failure
    std::wstring error;             // empty on success
    size_t line = 0;                // 1-based position of the error
    size_t column = 0;              // in UTF-16 units of the decoded text
    explicit operator bool() const { return root != nullptr; }
};

// Deeper nesting is an error, so that no input can exhaust memory or stack.
constexpr size_t kMaxDepth = 256;

// Decodes file bytes by BOM and declaration, then parses.
ParseResult Parse(std::string_view bytes);
// Parses text that is already decoded.
ParseResult ParseText(std::wstring_view text);
ParseResult ParseFile(const std::wstring& path);

// The code page the declaration or BOM asks for (65001, 936, 1200, 1201...);
// 0 with `error` set for an encoding we cannot read.
unsigned DetectCodePage(std::string_view bytes, std::wstring& error);

}  // namespace xml
