#include "search/search.h"

#include <algorithm>

#include "runtime/text.h"

namespace vr::search {

namespace {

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

}  // namespace

std::wstring CountText(size_t count) {
    return L"搜索完毕,共搜索匹配到结果: " + std::to_wstring(count) + L" 个.";
}

bool NameMatches(std::wstring_view name, std::wstring_view text, bool matchCase) {
    return matchCase ? rt::Contains(name, text) : ContainsUpper(name, rt::AsciiUpper(text));
}

SearchRun::SearchRun(std::wstring text, bool matchCase, int scope)
    : text_(std::move(text)), upperText_(rt::AsciiUpper(text_)), keyText_(pages::KeyOf(text_)), matchCase_(matchCase) {
    // An empty text finds nothing.
    if (!text_.empty() && scope == 0) kinds_ = {kApplication, kWeb, kDirectory};
    if (!text_.empty() && scope >= 1 && scope <= 3) kinds_ = {static_cast<unsigned>(scope)};
    done_ = kinds_.empty();
}

namespace {
// Lines walked in one piece of work, and companions indexed or items made
// into hits in one.
constexpr size_t kWalkPiece = 4096;
constexpr size_t kPiece = 512;
}  // namespace

void SearchRun::BeginList(const rt::IniStore& lists, const std::wstring& list) {
    list_ = list;
    // The list as it is now: later changes do not reach this run.
    lines_ = lists.Lines(list);
    walkAt_ = 0;
    walked_ = indexed_ = false;
    items_.clear();
    companionLines_.clear();
    companions_.clear();
    itemAt_ = companionAt_ = 0;
}

void SearchRun::WalkPiece() {
    const rt::IniStore::SectionLines& lines = lines_;
    for (size_t end = std::min(lines.Count(), walkAt_ + kWalkPiece); walkAt_ < end; ++walkAt_) {
        if (!lines.IsKey(walkAt_)) continue;
        const std::wstring& key = lines.Key(walkAt_);
        if (pages::IsArgumentOrIconKey(key)) companionLines_.push_back(walkAt_);
        if (IsItemKey(key) && (matchCase_ ? key.find(text_) != std::wstring::npos : ContainsUpper(key, upperText_)))
            items_.push_back(walkAt_);
    }
    if (walkAt_ < lines.Count()) return;
    walked_ = true;
    if (items_.empty()) companionLines_.clear();
}

void SearchRun::IndexPiece() {
    // A companion's key holds its item's name: only those holding the text
    // (as keys compare) can belong to a hit.
    for (size_t end = std::min(companionLines_.size(), companionAt_ + kPiece); companionAt_ < end; ++companionAt_) {
        const size_t at = companionLines_[companionAt_];
        upper_ = lines_.Key(at);
        pages::UpperKey(upper_);
        if (upper_.find(keyText_, 2) != std::wstring::npos)
            companions_.emplace_back(std::hash<std::wstring>{}(upper_), at);
    }
    if (companionAt_ < companionLines_.size()) return;
    // By hash, then by place: the first of a key comes first.
    std::sort(companions_.begin(), companions_.end());
    indexed_ = true;
}

const std::wstring* SearchRun::Companion(std::wstring_view prefix, const std::wstring& name) {
    upper_.assign(prefix);
    upper_ += name;
    pages::UpperKey(upper_);
    const size_t hash = std::hash<std::wstring>{}(upper_);
    for (auto it = std::lower_bound(companions_.begin(), companions_.end(), std::pair<size_t, size_t>(hash, 0));
         it != companions_.end() && it->first == hash; ++it) {
        other_ = lines_.Key(it->second);
        pages::UpperKey(other_);
        if (other_ == upper_) return &lines_.Value(it->second);
    }
    return nullptr;
}

void SearchRun::MakeHits() {
    matched_.clear();
    matchedAt_ = 0;
    for (size_t end = std::min(items_.size(), itemAt_ + kPiece); itemAt_ < end; ++itemAt_) {
        const size_t at = items_[itemAt_];
        const std::wstring& name = lines_.Key(at);
        const std::wstring* argument = Companion(L"A-", name);
        const std::wstring* icon = Companion(L"I-", name);
        matched_.push_back({list_, TCutData{name, lines_.Value(at), argument ? *argument : std::wstring(),
                                            icon ? *icon : std::wstring()}});
    }
}

std::vector<Hit> SearchRun::Step(const rt::IniStore& lists, pages::FileTests& files,
                                 const std::function<bool()>& goOn) {
    std::vector<Hit> hits;
    while (!done_) {
        if (matchedAt_ < matched_.size()) {
            // Only the names that match pay for a question to the file system.
            Hit& hit = matched_[matchedAt_++];
            if (pages::IsWebValue(hit.item.Path) || files.PathKind(hit.item.Path) != 0) {
                hits.push_back(std::move(hit));
                ++count_;
            }
        } else if (inList_ && !walked_) {
            WalkPiece();
        } else if (inList_ && !indexed_) {
            IndexPiece();
        } else if (inList_ && itemAt_ < items_.size()) {
            MakeHits();
        } else if (inList_) {
            // The list's lines are let go: a change to it copies them no more.
            inList_ = false;
            lines_ = {};
            continue;
        } else if (listAt_ < listNames_.size()) {
            inList_ = true;
            BeginList(lists, listNames_[listAt_++]);
        } else if (kindAt_ < kinds_.size()) {
            listNames_ = pages::CategoryListKeys(lists, CategorySection(kinds_[kindAt_++]));
            listAt_ = 0;
            continue;
        } else {
            done_ = true;
            break;
        }
        if (goOn && !goOn()) break;
    }
    return hits;
}

std::vector<Hit> SearchItems(const rt::IniStore& lists, std::wstring_view text, bool matchCase, int scope,
                             pages::FileTests& files) {
    SearchRun run(std::wstring(text), matchCase, scope);
    return run.Step(lists, files, {});
}

}  // namespace vr::search
