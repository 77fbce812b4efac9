#pragma once
// Finding launch items by name in the item store in memory: the scope, the
// matching, which hits are shown and with which icon, and the texts of the
// search. Free of windows: the main window fills the item view with the
// hits.
#include <string>
#include <string_view>
#include <vector>

#include "pages/pages.h"
#include "runtime/ini_store.h"
#include "store/item_store.h"

namespace vr::search {

inline constexpr wchar_t kEmptyNameWarning[] = L"搜索名称不能为空.";
// The scope box's entries, by index: all three categories, then one each.
inline constexpr const wchar_t* kScopeItems[] = {L"所以分类", L"应用", L"网页", L"目录"};

// "搜索完毕,共搜索匹配到结果: " + count + " 个."
std::wstring CountText(size_t count);

// Whether an item name holds the text: exactly with matchCase, else after
// upper-casing both, which changes only the letters a to z.
bool NameMatches(std::wstring_view name, std::wstring_view text, bool matchCase);

struct Hit {
    std::wstring list;
    TCutData item;  // Name, Path (the stored value), Argument ("A-"), Icon ("I-")
};

// The hits in the order category, list, item, as the sections list them.
// Scope 0 searches applications, web and directories; 1 to 3 one category;
// any other scope nothing. Keys holding "I-" or "N-" are no lists, keys
// holding "I-" or "A-" no items. A hit is kept only when its value names an
// existing file or folder (a relative one against the current directory) or
// holds "HTTP://" in any case. An empty text finds nothing.
std::vector<Hit> SearchItems(const rt::IniStore& lists, std::wstring_view text, bool matchCase, int scope,
                             pages::FileTests& files);

}  // namespace vr::search
