#include "search/search.h"

#include "runtime/text.h"

namespace vr::search {

namespace {

bool IsWebValue(std::wstring_view value) { return rt::Contains(rt::AsciiUpper(value), L"HTTP://"); }

// The value of key in a section's "key=value" lines; names compare without
// case as the store's do. Only asked for hits, so a plain walk will do.
std::wstring ValueOf(const std::vector<std::wstring>& lines, std::wstring_view key) {
    for (const std::wstring& line : lines) {
        size_t eq = line.find(L'=');
        if (eq == key.size() && rt::SameText(std::wstring_view(line).substr(0, eq), key)) return line.substr(eq + 1);
    }
    return {};
}

void SearchList(const rt::IniStore& lists, const std::wstring& list, std::wstring_view text, bool matchCase,
                const std::wstring& upperText, pages::FileTests& files, std::vector<Hit>& hits) {
    std::vector<std::wstring> lines = lists.ReadSectionValues(list);
    for (const std::wstring& line : lines) {
        size_t eq = line.find(L'=');
        std::wstring_view name = std::wstring_view(line).substr(0, eq);
        if (!IsItemKey(name)) continue;
        bool match = matchCase ? rt::Contains(name, text) : rt::Contains(rt::AsciiUpper(name), upperText);
        if (!match) continue;
        std::wstring value = eq == std::wstring::npos ? std::wstring() : line.substr(eq + 1);
        if (!IsWebValue(value) && files.PathKind(value) == 0) continue;
        std::wstring n(name);
        hits.push_back({list, TCutData{n, std::move(value), ValueOf(lines, L"A-" + n), ValueOf(lines, L"I-" + n)}});
    }
}

}  // namespace

std::wstring CountText(size_t count) {
    return L"搜索完毕,共搜索匹配到结果: " + std::to_wstring(count) + L" 个.";
}

bool NameMatches(std::wstring_view name, std::wstring_view text, bool matchCase) {
    return matchCase ? rt::Contains(name, text) : rt::Contains(rt::AsciiUpper(name), rt::AsciiUpper(text));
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

std::wstring HitImageSource(const TCutData& item, const std::wstring& defaultBrowser, pages::FileTests& files) {
    if (!item.Icon.empty() && files.FileExists(item.Icon)) return item.Icon;
    return IsWebValue(item.Path) ? defaultBrowser : item.Path;
}

}  // namespace vr::search
