#include "search/search.h"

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
    : text_(std::move(text)), upperText_(rt::AsciiUpper(text_)), matchCase_(matchCase) {
    // An empty text finds nothing.
    if (!text_.empty() && scope == 0) kinds_ = {kApplication, kWeb, kDirectory};
    if (!text_.empty() && scope >= 1 && scope <= 3) kinds_ = {static_cast<unsigned>(scope)};
    done_ = kinds_.empty();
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
        } else if (listAt_ < listNames_.size()) {
            matched_.clear();
            matchedAt_ = 0;
            const std::wstring& list = listNames_[listAt_++];
            auto matches = [this](const std::wstring& name) {
                return matchCase_ ? name.find(text_) != std::wstring::npos : ContainsUpper(name, upperText_);
            };
            for (TCutData& item : pages::ListItems(lists, list, matches)) matched_.push_back({list, std::move(item)});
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
