#include "store/name_rules.h"

#include "runtime/text.h"

namespace vr {

namespace {

// Another entry than self with the same name ignoring case.
bool Clashes(std::wstring_view name, const std::vector<std::wstring>& names,
             std::wstring_view self) {
    for (auto& n : names)
        if (n != self && rt::SameText(n, name)) return true;
    return false;
}

}  // namespace

std::wstring CheckName(std::wstring_view name) {
    if (name.empty()) return L"名称不能为空.";
    if (name.find_first_of(L"=\r\n") != std::wstring_view::npos)
        return L"名称不能包含 = 或换行符.";
    if (name.front() == L'[' || name.front() == L';') return L"名称不能以 [ 或 ; 开头.";
    // The file's reader trims blanks around keys.
    if (static_cast<unsigned>(name.front()) <= 32 || static_cast<unsigned>(name.back()) <= 32)
        return L"名称首尾不能有空格.";
    return {};
}

std::wstring CheckValue(std::wstring_view value) {
    if (value.find_first_of(L"\r\n") != std::wstring_view::npos)
        return L"路径或参数不能包含换行符.";
    // Nothing the system opens is longer; the file stays small.
    if (value.size() > kMaxPath) return L"路径或参数太长 (超过 32767 个字符), 无法使用.";
    return {};
}

std::wstring CheckWebAddressLength(std::wstring_view address) {
    if (address.size() > kMaxWebAddress) return L"网页地址太长 (超过 2083 个字符), 无法打开.";
    return {};
}

std::wstring CheckWebAddress(std::wstring_view address) {
    std::wstring a = rt::AsciiUpper(rt::Trim(address));
    if (a.empty()) return L"网页地址为空, 不能添加.";
    if (a.rfind(L"HTTP://", 0) != 0 && a.rfind(L"HTTPS://", 0) != 0) return L"只能添加 http:// 或 https:// 开头的网页地址.";
    return CheckWebAddressLength(address);
}

bool IsFixedSection(std::wstring_view name) {
    for (std::wstring_view fixed : {L"Application", L"Web", L"Directory", L"AddList", L"Recycle"})
        if (rt::SameText(name, fixed)) return true;
    return false;
}

std::wstring CheckItemNameRules(std::wstring_view name, const std::vector<std::wstring>& listItems,
                                std::wstring_view self) {
    std::wstring w = CheckName(name);
    if (!w.empty()) return w;
    // A list section's reader skips keys holding "A-" or "I-" anywhere, and
    // the recycle bin skips "IL-": such an item would be written but never
    // shown again. "N-" hides nothing there.
    for (std::wstring_view p : {L"A-", L"I-", L"IL-"})
        if (rt::Contains(name, p)) return L"名称不能包含 A-、I- 或 IL-.";
    if (Clashes(name, listItems, self)) return L"该列表中已有同名的启动项目.";
    return {};
}

std::wstring CheckListNameRules(std::wstring_view name, const std::vector<std::wstring>& allLists,
                                std::wstring_view self) {
    if (name.empty()) return L"列表名称不能为空.";
    std::wstring w = CheckName(name);
    if (!w.empty()) return w;
    // A category section's reader skips keys holding "I-" or "N-" anywhere.
    for (std::wstring_view p : {L"I-", L"N-"})
        if (rt::Contains(name, p)) return L"列表名称不能包含 I- 或 N-.";
    if (IsFixedSection(name))
        return L"列表名称不能使用 Application、Web、Directory、AddList、Recycle.";
    if (Clashes(name, allLists, self)) return L"该列表名称已存在.";
    return {};
}

}  // namespace vr
