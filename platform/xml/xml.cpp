/*
 * Reads an XML document from bytes, a file or decoded text into a tree of Element. Parse picks a
 * code page from a byte-order mark or the declared encoding, decodes strictly, turns every line
 * end into "\n" and hands the text to Parser. Parser walks the text once, with a cursor and an
 * explicit stack of open elements capped at kMaxDepth, so deep input cannot recurse. The first
 * failure keeps its message and offset, which SetPosition turns into a 1-based line and column.
 * Each Element keeps its own text plus the text length at which each child began, so TextContent
 * can rebuild the mixed content in order.
 */
#include "xml/xml.h"

#include <windows.h>

#include <algorithm>

#include "runtime/ini_store.h"
#include "runtime/text.h"

namespace xml {

// ---- Element ----

const Element* Element::Child(std::wstring_view childName) const {
    // Linear search; the first child with that exact, case-sensitive name wins.
    for (const auto& c : children)
        if (c->name == childName) return c.get();
    return nullptr;
}

const Element* Element::ChildAt(size_t index) const {
    return index < children.size() ? children[index].get() : nullptr;
}

const std::wstring* Element::Attr(std::wstring_view attrName) const {
    // The pointer refers into attributes and is invalidated if that vector changes.
    for (const auto& a : attributes)
        if (a.name == attrName) return &a.value;
    return nullptr;
}

std::wstring Element::AttrOr(std::wstring_view attrName, std::wstring_view fallback) const {
    const std::wstring* v = Attr(attrName);
    // Returns a copy, or the fallback when the attribute is absent.
    return v ? *v : std::wstring(fallback);
}

std::wstring Element::TextContent() const {
    std::wstring out;
    AppendContent(out);
    return out;
}

// childTextPos_[i] is the length of this element's text when child i began. For
// "one<k>2</k>three<k/><m>..</m>four" the positions are 3, 8, 8, which gives "one", "2", "three",
// "", "deep", "four".
void Element::AppendContent(std::wstring& out) const {
    size_t prev = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        // A tree built by hand has no positions: its children follow the text.
        size_t pos = i < childTextPos_.size() ? std::min(childTextPos_[i], text.size()) : text.size();
        if (pos > prev) out.append(text, prev, pos - prev);
        // prev never goes back, so no stretch of text is written twice if the positions are out of
        // order.
        prev = std::max(prev, pos);
        children[i]->AppendContent(out);
    }
    // Text after the last child.
    if (prev < text.size()) out.append(text, prev, std::wstring::npos);
}

// ---- Parser ----

namespace {

// XML's four whitespace characters.
bool IsWs(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r'; }

bool IsNameStart(wchar_t c) {
    // Any unit from 0x80 up, other than the two noncharacters, may start a name, so names like 根
    // pass; digits, '-' and '.' may only follow.
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_' || c == L':' ||
           (c >= 0x80 && c != 0xFFFE && c != 0xFFFF);
}

bool IsNameChar(wchar_t c) {
    return IsNameStart(c) || (c >= L'0' && c <= L'9') || c == L'-' || c == L'.';
}

// Characters XML allows in a document (surrogate halves pass as pairs).
bool IsXmlChar(wchar_t c) {
    // Control characters below 0x20 other than tab, LF and CR are rejected.
    return c >= 0x20 ? (c != 0xFFFE && c != 0xFFFF) : (c == L'\t' || c == L'\n' || c == L'\r');
}

bool IsXmlCodePoint(unsigned long cp) {
    // Excludes 0, the other controls, surrogate halves, 0xFFFE, 0xFFFF and anything above
    // 0x10FFFF; character references must name one of these allowed points.
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

void AppendCodePoint(std::wstring& out, unsigned long cp) {
    // Example: 0x1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 &
    // 0x3FF = 0x200 gives 0xDE00.
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (cp >> 10));
        out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<wchar_t>(cp);
    }
}

void SetPosition(ParseResult& r, std::wstring_view text, size_t pos) {
    // Only '\n' is counted because the text has been normalised. Columns count UTF-16 units from
    // 1, and pos is clamped to the text's length.
    pos = std::min(pos, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < pos; ++i)
        if (text[i] == L'\n') {
            ++line;
            lineStart = i + 1;
        }
    r.line = line;
    r.column = pos - lineStart + 1;
}

}  // namespace

// Used once per text: Run parses from offset 0, and s_ must outlive it because it is a view.
class Parser {
public:
    explicit Parser(std::wstring_view s) : s_(s) {}

    ParseResult Run() {
        ParseResult r;
        r.root = Document();
        // A tree is returned only when no error occurred; otherwise the first error and its
        // position are reported.
        if (!r.root) {
            r.error = err_;
            SetPosition(r, s_, errPos_);
        }
        return r;
    }

private:
    std::wstring_view s_;
    size_t p_ = 0;
    std::wstring err_;
    size_t errPos_ = 0;

    bool Fail(std::wstring msg, size_t pos) {
        // Only the first failure is kept, so when a caller fails after a callee has already
        // failed, the more precise inner position survives.
        if (err_.empty()) {
            err_ = std::move(msg);
            errPos_ = pos;
        }
        return false;
    }
    bool Fail(std::wstring msg) { return Fail(std::move(msg), p_); }

    bool AtEnd() const { return p_ >= s_.size(); }
    // Compares the literal against the text at the cursor.
    bool Starts(std::wstring_view lit) const { return s_.substr(p_).starts_with(lit); }
    void SkipWs() {
        while (!AtEnd() && IsWs(s_[p_])) ++p_;
    }

    // Skips past the first `close` after `open`; fails when it never comes.
    bool SkipPast(size_t openLen, std::wstring_view close, const wchar_t* what) {
        // The search starts after the opener, so the opener's own characters cannot also close it.
        // The error is reported at the opener.
        size_t start = p_;
        size_t e = s_.find(close, p_ + openLen);
        if (e == std::wstring_view::npos) return Fail(std::wstring(what) + L"未结束", start);
        p_ = e + close.size();
        return true;
    }

    bool Name(std::wstring& out) {
        size_t start = p_;
        // A missing name is reported at the cursor.
        if (AtEnd() || !IsNameStart(s_[p_])) return Fail(L"缺少名称");
        while (!AtEnd() && IsNameChar(s_[p_])) ++p_;
        out.assign(s_.substr(start, p_ - start));
        return true;
    }

    // Every error in a reference is reported at its '&'. Only a lowercase 'x' introduces hex, so
    // "&#X41;" fails.
    bool Reference(std::wstring& out) {
        size_t start = p_;
        ++p_;  // '&'
        if (!AtEnd() && s_[p_] == L'#') {
            ++p_;
            bool hex = !AtEnd() && s_[p_] == L'x';
            if (hex) ++p_;
            unsigned long cp = 0;
            size_t digits = 0;
            for (; !AtEnd() && s_[p_] != L';'; ++p_, ++digits) {
                wchar_t c = s_[p_];
                int d;
                if (c >= L'0' && c <= L'9') d = c - L'0';
                else if (hex && c >= L'a' && c <= L'f') d = c - L'a' + 10;
                else if (hex && c >= L'A' && c <= L'F') d = c - L'A' + 10;
                else return Fail(L"无效的字符引用", start);
                cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
                // Checking after each digit keeps cp small enough that the next multiply cannot
                // overflow. A run of nines fails at the seventh digit, 9999999.
                if (cp > 0x10FFFF) return Fail(L"无效的字符引用", start);
            }
            if (AtEnd()) return Fail(L"字符引用未结束", start);
            // "&#;" has no digits; "&#0;" and "&#xD800;" are not allowed code points.
            if (digits == 0 || !IsXmlCodePoint(cp)) return Fail(L"无效的字符引用", start);
            ++p_;  // ';'
            AppendCodePoint(out, cp);
            return true;
        }
        std::wstring name;
        if (AtEnd() || !IsNameStart(s_[p_])) return Fail(L"无效的实体引用", start);
        // The first character was checked just above, so Name cannot fail here.
        Name(name);
        if (AtEnd() || s_[p_] != L';') return Fail(L"实体引用缺少 ';'", start);
        ++p_;
        // Only the five predefined entities are known; any other name is an error.
        if (name == L"lt") out += L'<';
        else if (name == L"gt") out += L'>';
        else if (name == L"amp") out += L'&';
        else if (name == L"quot") out += L'"';
        else if (name == L"apos") out += L'\'';
        else return Fail(L"未知的实体 &" + name + L";", start);
        return true;
    }

    // Each whitespace character becomes a single space; expanded references are added as they are,
    // without this replacement.
    bool AttrValue(std::wstring& out) {
        if (AtEnd() || (s_[p_] != L'"' && s_[p_] != L'\'')) return Fail(L"属性值缺少引号");
        wchar_t quote = s_[p_++];
        for (;;) {
            if (AtEnd()) return Fail(L"属性值未结束");
            wchar_t c = s_[p_];
            if (c == quote) {
                ++p_;
                return true;
            }
            if (c == L'<') return Fail(L"属性值中不能有 '<'");
            if (c == L'&') {
                if (!Reference(out)) return false;
                continue;
            }
            if (!IsXmlChar(c)) return Fail(L"无效字符");
            out += IsWs(c) ? L' ' : c;
            ++p_;
        }
    }

    // At '<' of a start tag. `open` tells whether content follows.
    bool StartTag(Element& e, bool& open) {
        // Steps past '<'.
        ++p_;
        if (!Name(e.name)) return false;
        for (;;) {
            // Records whether a blank preceded, so "a='1'b='2'" is rejected at the b.
            bool ws = !AtEnd() && IsWs(s_[p_]);
            SkipWs();
            if (AtEnd()) return Fail(L"标签 <" + e.name + L"> 未结束");
            if (s_[p_] == L'>') {
                ++p_;
                open = true;
                return true;
            }
            if (Starts(L"/>")) {
                p_ += 2;
                open = false;
                return true;
            }
            // An attribute must be separated from the name or from the previous attribute by a
            // blank.
            if (!ws) return Fail(L"属性前缺少空白");
            size_t at = p_;
            Attribute a;
            if (!Name(a.name)) return false;
            SkipWs();
            if (AtEnd() || s_[p_] != L'=') return Fail(L"属性 " + a.name + L" 缺少 '='");
            ++p_;
            SkipWs();
            if (!AttrValue(a.value)) return false;
            // Duplicates are checked after the value is read and reported at the name's start.
            if (e.Attr(a.name)) return Fail(L"重复的属性 " + a.name, at);
            e.attributes.push_back(std::move(a));
        }
    }

    // Quotes and bracket depth are tracked so a '>' inside the internal subset or a quoted literal
    // does not end the declaration. The contents are skipped, not used.
    bool Doctype() {
        size_t start = p_;
        p_ += 9;  // "<!DOCTYPE"
        wchar_t quote = 0;
        int depth = 0;
        for (; !AtEnd(); ++p_) {
            wchar_t c = s_[p_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == L'"' || c == L'\'') {
                quote = c;
            } else if (c == L'[') {
                ++depth;
            } else if (c == L']') {
                --depth;
            } else if (c == L'>' && depth <= 0) {
                ++p_;
                return true;
            }
        }
        return Fail(L"文档类型声明未结束", start);
    }

    // Comments, processing instructions and blanks outside the root;
    // false on an error.
    bool Misc(bool allowDoctype) {
        for (;;) {
            SkipWs();
            // End of input ends this step without error; Document decides whether that is allowed.
            if (AtEnd()) return true;
            if (Starts(L"<!--")) {
                if (!SkipPast(4, L"-->", L"注释")) return false;
            } else if (Starts(L"<?")) {
                if (!SkipPast(2, L"?>", L"处理指令")) return false;
            } else if (allowDoctype && Starts(L"<!DOCTYPE")) {
                if (!Doctype()) return false;
                allowDoctype = false;
            } else {
                return true;
            }
        }
    }

    std::unique_ptr<Element> Document() {
        if (!Misc(true)) return nullptr;
        if (AtEnd()) {
            Fail(L"缺少根元素");
            return nullptr;
        }
        // Text, "<!" markup or an end tag where the root should start.
        if (s_[p_] != L'<' || Starts(L"<!") || Starts(L"</")) {
            Fail(L"根元素前有无效内容");
            return nullptr;
        }
        auto root = std::make_unique<Element>();
        if (!Content(*root)) return nullptr;
        // After the root only comments, processing instructions and blanks may follow.
        if (!Misc(false)) return nullptr;
        if (!AtEnd()) {
            Fail(L"根元素后有多余内容");
            return nullptr;
        }
        return root;
    }

    // Parses the element at '<' and all it holds, without recursion.
    bool Content(Element& root) {
        // The root goes on the stack only if its start tag is not self-closing. Each pass handles
        // one token of the innermost open element.
        bool open = false;
        if (!StartTag(root, open)) return false;
        std::vector<Element*> stack;
        if (open) stack.push_back(&root);
        while (!stack.empty()) {
            Element& top = *stack.back();
            // The input ended with an element still open.
            if (AtEnd()) return Fail(L"元素 <" + top.name + L"> 未结束");
            wchar_t c = s_[p_];
            if (c == L'<') {
                if (Starts(L"</")) {
                    size_t at = p_;
                    p_ += 2;
                    std::wstring name;
                    if (!Name(name)) return false;
                    SkipWs();
                    if (AtEnd() || s_[p_] != L'>') return Fail(L"结束标签 </" + name + L"> 未结束");
                    ++p_;
                    if (name != top.name)
                        return Fail(L"结束标签 </" + name + L"> 与 <" + top.name + L"> 不匹配", at);
                    stack.pop_back();
                } else if (Starts(L"<!--")) {
                    if (!SkipPast(4, L"-->", L"注释")) return false;
                } else if (Starts(L"<![CDATA[")) {
                    // from is where the content begins; after SkipPast, p_ is past "]]>", so
                    // p_-3-from is the content length. "<![CDATA[<a>&amp;]]]>" keeps "<a>&amp;]",
                    // because the first "]]>" is the last three characters.
                    size_t from = p_ + 9;
                    if (!SkipPast(9, L"]]>", L"CDATA 段")) return false;
                    top.text.append(s_.substr(from, p_ - 3 - from));
                } else if (Starts(L"<?")) {
                    if (!SkipPast(2, L"?>", L"处理指令")) return false;
                } else if (Starts(L"<!")) {
                    return Fail(L"无效的标记");
                } else {
                    // The stack holds every open ancestor, so at kMaxDepth open elements the next
                    // start tag fails at its '<'.
                    if (stack.size() >= kMaxDepth) return Fail(L"元素嵌套过深");
                    auto child = std::make_unique<Element>();
                    Element* raw = child.get();
                    // The parent's text length so far marks where this child sits in the mixed
                    // content.
                    top.childTextPos_.push_back(top.text.size());
                    top.children.push_back(std::move(child));
                    if (!StartTag(*raw, open)) return false;
                    // A self-closing child is complete at once and never goes on the stack.
                    if (open) stack.push_back(raw);
                }
            } else if (c == L'&') {
                // References expand straight into the current element's text.
                if (!Reference(top.text)) return false;
            } else {
                if (!IsXmlChar(c)) return Fail(L"无效字符");
                // Added unit by unit; surrogate halves pass one at a time.
                top.text += c;
                ++p_;
            }
        }
        return true;
    }
};

// ---- Decoding ----

namespace {

std::string AsciiLower(std::string_view s) {
    std::string r(s);
    // Changes only ASCII letters; other bytes stay as they are.
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// The value of encoding="..." in a leading XML declaration; empty when none.
std::string DeclaredEncoding(std::string_view bytes) {
    // "<?xml" must be followed by whitespace, so "<?xml-stylesheet" is not taken for a
    // declaration. The scan works on raw bytes, so it only sees encodings in which ASCII bytes
    // keep their values.
    if (!bytes.starts_with("<?xml") || bytes.size() < 6 || !IsWs(static_cast<wchar_t>(bytes[5])))
        return {};
    size_t end = bytes.find("?>");
    // The search is limited to the declaration, up to "?>" or the end of the input.
    std::string_view decl = bytes.substr(0, end == std::string_view::npos ? bytes.size() : end);
    // The first "encoding" in the declaration is used, matched case-sensitively.
    size_t k = decl.find("encoding");
    if (k == std::string_view::npos) return {};
    k += 8;
    while (k < decl.size() && IsWs(static_cast<wchar_t>(decl[k]))) ++k;
    if (k >= decl.size() || decl[k] != '=') return {};
    ++k;
    while (k < decl.size() && IsWs(static_cast<wchar_t>(decl[k]))) ++k;
    if (k >= decl.size() || (decl[k] != '"' && decl[k] != '\'')) return {};
    char q = decl[k++];
    size_t e = decl.find(q, k);
    if (e == std::string_view::npos) return {};
    return std::string(decl.substr(k, e - k));
}

bool TryDecode(std::string_view bytes, unsigned cp, std::wstring& out) {
    out.clear();
    // Empty input decodes to empty text.
    if (bytes.empty()) return true;
    // Lengths that do not fit the int the conversion takes are refused.
    if (bytes.size() > 0x7FFFFFFF) return false;
    const int n = static_cast<int>(bytes.size());
    // MB_ERR_INVALID_CHARS makes bad sequences fail instead of being replaced.
    DWORD flags = MB_ERR_INVALID_CHARS;
    int len = MultiByteToWideChar(cp, flags, bytes.data(), n, nullptr, 0);
    // Code pages that reject the flag are retried without it and decode leniently.
    if (len <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;
        len = MultiByteToWideChar(cp, flags, bytes.data(), n, nullptr, 0);
    }
    if (len <= 0) return false;
    out.resize(static_cast<size_t>(len));
    // The first call measured the length, and the second fills the buffer.
    return MultiByteToWideChar(cp, flags, bytes.data(), n, out.data(), len) == len;
}

std::wstring DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    // A trailing odd byte is ignored; Parse rejects odd lengths before calling this.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
        auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
        // Units are taken as they are; surrogate pairs are not checked here.
        out += static_cast<wchar_t>(lo | (hi << 8));
    }
    return out;
}

// Line ends become "\n", as XML asks.
std::wstring NormalizeLineEnds(std::wstring_view s) {
    // CRLF and a lone CR each become LF: "1\r\n2\r3\n" gives "1\n2\n3\n".
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'\r') {
            out += L'\n';
            if (i + 1 < s.size() && s[i + 1] == L'\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

unsigned DetectCodePage(std::string_view bytes, std::wstring& error) {
    error.clear();
    // A byte-order mark wins over any declared encoding.
    if (bytes.starts_with("\xEF\xBB\xBF")) return CP_UTF8;
    if (bytes.starts_with("\xFF\xFE")) return 1200;
    if (bytes.starts_with("\xFE\xFF")) return 1201;
    std::string enc = AsciiLower(DeclaredEncoding(bytes));
    // No declaration, or no encoding in it, means UTF-8.
    if (enc.empty() || enc == "utf-8" || enc == "utf8") return CP_UTF8;
    if (enc == "gbk" || enc == "gb2312" || enc == "cp936" || enc == "windows-936" || enc == "x-gbk")
        return 936;
    if (enc == "gb18030") return 54936;
    if (enc == "us-ascii" || enc == "ascii") return 20127;
    if (enc == "iso-8859-1" || enc == "latin1") return 28591;
    if (enc == "windows-1252") return 1252;
    // 0 means unsupported; the error names the encoding as written, in lowercase.
    error = L"不支持的编码 " + rt::FromUtf8(enc);
    return 0;
}

ParseResult Parse(std::string_view bytes) {
    ParseResult r;
    unsigned cp = DetectCodePage(bytes, r.error);
    if (cp == 0) {
        // Encoding errors are reported at 1:1.
        r.line = r.column = 1;
        return r;
    }
    std::wstring text;
    if (cp == 1200 || cp == 1201) {
        if (bytes.size() % 2) {
            r.error = L"UTF-16 文本的字节数不完整";
            // An empty text puts the position at 1:1.
            SetPosition(r, L"", 0);
            return r;
        }
        // The 2-byte byte-order mark is skipped before decoding.
        text = DecodeUtf16(bytes.substr(2), cp == 1201);
    } else {
        // A UTF-8 byte-order mark is dropped before decoding.
        std::string_view body = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
        if (!TryDecode(body, cp, text)) {
            // The longest prefix that still decodes tells where the bad bytes are.
            size_t lo = 0, hi = body.size();
            while (lo + 1 < hi) {
                size_t mid = lo + (hi - lo) / 2;
                std::wstring tmp;
                if (TryDecode(body.substr(0, mid), cp, tmp)) lo = mid;
                else hi = mid;
            }
            std::wstring good;
            TryDecode(body.substr(0, lo), cp, good);
            r.error = L"文本不是有效的 " +
                      std::wstring(cp == CP_UTF8 ? L"UTF-8" : L"代码页 " + rt::IntToStr(cp)) +
                      L" 编码";
            // The position is counted on the decoded, normalised prefix, so the line and column
            // agree with the parser's.
            std::wstring norm = NormalizeLineEnds(good);
            SetPosition(r, norm, norm.size());
            return r;
        }
    }
    // No CR is left, so ParseText does not normalise a second time.
    return ParseText(NormalizeLineEnds(text));
}

ParseResult ParseText(std::wstring_view text) {
    std::wstring norm;
    // Text is copied only when a CR is present; norm must outlive the parse because text then
    // views it.
    if (text.find(L'\r') != std::wstring_view::npos) {
        norm = NormalizeLineEnds(text);
        text = norm;
    }
    return Parser(text).Run();
}

ParseResult ParseFile(const std::wstring& path) {
    std::string bytes;
    // A read failure gives an error naming the path, with no tree.
    if (!rt::ReadFileBytes(path, bytes)) {
        ParseResult r;
        r.error = L"无法读取文件 " + path;
        return r;
    }
    return Parse(bytes);
}

}  // namespace xml
