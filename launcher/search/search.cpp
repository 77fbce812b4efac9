#include "search/search.h"

#include "runtime/text.h"

namespace vr::search {

namespace {

bool IsWebValue(std::wstring_view value) { return rt::Contains(rt::AsciiUpper(value), L"HTTP://"); }

wchar_t UpperAscii(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; }

// Whether name holds the upper-cased text, upper-casing name on the fly.
bool ContainsUpper(std::wstring_view name, std::wstring_view upperText) {
    if (upperText.size() > name.size()) return false;
    for (size_t i = 0; i + upperText.size() <= name.size(); ++i) {
        size_t k = 0;
        while (k < upperText.size() && UpperAscii(name[i + k]) == upperText[k]) ++k;
        if (k == upperText.size()) return true;
    }
    return false;
}

void SearchList(const rt::IniStore& lists, const std::wstring& list, std::wstring_view text, bool matchCase,
                const std::wstring& upperText, pages::FileTests& files, std::vector<Hit>& hits) {
    // The companions of a hit are read afterwards: only hits pay for them.
    size_t first = hits.size();
    lists.ForEachKey(list, [&](const std::wstring& name, const std::wstring& value) {
        if (!IsItemKey(name)) return;
        if (!(matchCase ? name.find(text) != std::wstring::npos : ContainsUpper(name, upperText))) return;
        if (!IsWebValue(value) && files.PathKind(value) == 0) return;
        hits.push_back({list, TCutData{name, value, L"", L""}});
    });
    for (size_t i = first; i < hits.size(); ++i) {
        TCutData& item = hits[i].item;
        item.Argument = lists.ReadString(list, L"A-" + item.Name, L"");
        item.Icon = lists.ReadString(list, L"I-" + item.Name, L"");
    }
}

}  // namespace

std::wstring CountText(size_t count) {
    return L"搜索完毕,共搜索匹配到结果: " + std::to_wstring(count) + L" 个.";
}

bool NameMatches(std::wstring_view name, std::wstring_view text, bool matchCase) {
    return matchCase ? rt::Contains(name, text) : ContainsUpper(name, rt::AsciiUpper(text));
}

std::vector<Hit> SearchItems(const rt::IniStore& lists, std::wstring_view text, bool matchCase, int scope,
                             pages::FileTests& files) {
    std::vector<Hit> hits;
    if (text.empty()) return hits;
    std::vector<unsigned> kinds;
    if (scope == 0) kinds = {kApplication, kWeb, kDirectory};
    else if (scope >= 1 && scope <= 3) kinds = {static_cast<unsigned>(scope)};
    std::wstring upperText = rt::AsciiUpper(text);
    for (unsigned kind : kinds)
        for (const std::wstring& list : lists.ReadSection(CategorySection(kind)))
            if (IsListKey(list)) SearchList(lists, list, text, matchCase, upperText, files, hits);
    return hits;
}

}  // namespace vr::search
