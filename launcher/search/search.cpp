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

void SearchRun::ReadList(const rt::IniStore& lists, const std::wstring& list) {
    list_ = list;
    items_.clear();
    companionLines_.clear();
    companions_.clear();
    itemAt_ = companionAt_ = 0;
    lists.ForEachKey(list, [&](const std::wstring& key, const std::wstring& value) {
        if (pages::IsArgumentOrIconKey(key)) companionLines_.push_back({key, value});
        if (IsItemKey(key) && (matchCase_ ? key.find(text_) != std::wstring::npos : ContainsUpper(key, upperText_)))
            items_.push_back({key, value});
    });
    if (items_.empty()) companionLines_.clear();
}

std::vector<Hit> SearchRun::Step(const rt::IniStore& lists, pages::FileTests& files,
                                 const std::function<bool()>& goOn) {
    // Lines of a list indexed or made into hits in one piece of work.
    constexpr size_t kPiece = 512;
    std::vector<Hit> hits;
    while (!done_) {
        if (matchedAt_ < matched_.size()) {
            // Only the names that match pay for a question to the file system.
            Hit& hit = matched_[matchedAt_++];
            if (pages::IsWebValue(hit.item.Path) || files.PathKind(hit.item.Path) != 0) {
                hits.push_back(std::move(hit));
                ++count_;
            }
        } else if (companionAt_ < companionLines_.size()) {
            // A companion's key holds its item's name: only those holding the
            // text (as keys compare) can belong to a hit.
            for (size_t end = std::min(companionLines_.size(), companionAt_ + kPiece); companionAt_ < end; ++companionAt_) {
                std::wstring key = pages::KeyOf(companionLines_[companionAt_].key);
                if (key.find(keyText_, 2) != std::wstring::npos) companions_.emplace(std::move(key), companionAt_);
            }
        } else if (itemAt_ < items_.size()) {
            matched_.clear();
            matchedAt_ = 0;
            auto companion = [this](std::wstring_view prefix, const std::wstring& name) {
                auto it = companions_.find(pages::KeyOf(std::wstring(prefix) + name));
                return it == companions_.end() ? std::wstring() : companionLines_[it->second].value;
            };
            for (size_t end = std::min(items_.size(), itemAt_ + kPiece); itemAt_ < end; ++itemAt_) {
                Line& line = items_[itemAt_];
                std::wstring argument = companion(L"A-", line.key), icon = companion(L"I-", line.key);
                matched_.push_back({list_, TCutData{std::move(line.key), std::move(line.value), std::move(argument),
                                                    std::move(icon)}});
            }
        } else if (listAt_ < listNames_.size()) {
            ReadList(lists, listNames_[listAt_++]);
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
