#pragma once
// Finding launch items by name in the item store in memory: the scope, the
// matching, which hits are shown and with which icon, and the texts of the
// search. Free of windows: the main window fills the item view with the
// hits.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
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

// item: Name, Path (the stored value), Argument ("A-"), Icon ("I-").
using Hit = pages::ListedItem;

// A search run in steps, so that a window can show the first hits at once
// and keep answering while the rest are found. A list is taken as it is
// when its turn comes (the store's lines shared, not copied) and walked a
// piece of lines at a time, keeping only the places of its matching items
// and of their possible companions; the companions are indexed and the
// items made into hits a piece at a time, so that a list of 100,000 hits is
// no single long step and nothing is copied but the hits. The store may
// change between steps: a list deleted meanwhile gives no hits, one taken
// already gives the hits it had then.
//
// The hits come in the order category, list, item, as the sections list
// them. Scope 0 searches applications, web and directories; 1 to 3 one
// category; any other scope nothing. Keys holding "I-" or "N-" are no lists,
// keys holding "I-" or "A-" no items. A hit is kept only when its value names
// an existing file or folder (a relative one against the current directory)
// or holds "HTTP://" in any case. An empty text finds nothing.
class SearchRun {
public:
    SearchRun(std::wstring text, bool matchCase, int scope);

    // Searches on, asking goOn() after each piece of work (a list taken, a
    // piece of its lines, companions or items, a hit's file tested) whether
    // to go on, until it says no or the search ends; returns the hits found in
    // this step.
    std::vector<Hit> Step(const rt::IniStore& lists, pages::FileTests& files, const std::function<bool()>& goOn);
    bool Done() const { return done_; }
    // The hits found so far.
    size_t Count() const { return count_; }

private:
    void BeginList(const rt::IniStore& lists, const std::wstring& list);
    void WalkPiece();
    void IndexPiece();
    void MakeHits();
    // The companion's value ("A-" or "I-" + name); null when there is none.
    const std::wstring* Companion(std::wstring_view prefix, const std::wstring& name);

    std::wstring text_, upperText_, keyText_;  // keyText_: as section keys compare
    bool matchCase_;
    std::vector<unsigned> kinds_;
    size_t kindAt_ = 0;
    std::vector<std::wstring> listNames_;  // of the category searched now
    size_t listAt_ = 0;
    // The list searched now: its lines, the places of its matching items and
    // of the companions they may have, and the companions' index (hash of
    // the key as keys compare, place), sorted once whole: the first of a key
    // wins.
    std::wstring list_;
    bool inList_ = false;
    rt::IniStore::SectionLines lines_;
    size_t walkAt_ = 0;
    bool walked_ = false;
    std::vector<size_t> items_, companionLines_;
    size_t itemAt_ = 0, companionAt_ = 0;
    std::vector<std::pair<size_t, size_t>> companions_;
    bool indexed_ = false;
    std::wstring upper_, other_;  // keys upper-cased, reused
    std::vector<Hit> matched_;  // their files not yet tested
    size_t matchedAt_ = 0;
    size_t count_ = 0;
    bool done_ = false;
};

// The whole search at once.
std::vector<Hit> SearchItems(const rt::IniStore& lists, std::wstring_view text, bool matchCase, int scope,
                             pages::FileTests& files);

}  // namespace vr::search
