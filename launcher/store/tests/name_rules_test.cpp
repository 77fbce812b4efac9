// The name rules every dialog asks before it writes an item or list key.
#include <gtest/gtest.h>

#include "store/name_rules.h"

namespace vr {
namespace {

const std::wstring kHidden = L"名称不能包含 A-、I- 或 IL-.";
const std::wstring kItemClash = L"该列表中已有同名的启动项目.";
const std::wstring kListHidden = L"列表名称不能包含 I- 或 N-.";
const std::wstring kFixed = L"列表名称不能使用 Application、Web、Directory、AddList、Recycle.";
const std::wstring kListClash = L"该列表名称已存在.";

TEST(NameRules, ItemNames) {
    const std::vector<std::wstring> items = {L"Word", L"记事本", L"DATA"};
    struct Case {
        std::wstring name, self, warning;
    } cases[] = {
        {L"WordPad", L"", L""},
        {L"word", L"", kItemClash},   // compared without case
        {L"WORD", L"记事本", kItemClash},
        {L"WORD", L"Word", L""},      // its own name in another case
        {L"记事本", L"", kItemClash},
        {L"DATA-1", L"", kHidden},    // "A-" inside, not only in front
        {L"TOOL-I-1", L"", kHidden},
        {L"IL-x", L"", kHidden},
        {L"N-z", L"", L""},           // "N-" hides nothing in a list section
        {L"a-i-b", L"", L""},         // the reader's test is case-sensitive
        {L"", L"", L"名称不能为空."},
        {L"a=b", L"", L"名称不能包含 = 或换行符."},
        {L"a\r\nb", L"", L"名称不能包含 = 或换行符."},
        {L"[x", L"", L"名称不能以 [ 或 ; 开头."},
        {L";x", L"", L"名称不能以 [ 或 ; 开头."},
        {L"x ", L"", L"名称首尾不能有空格."},
        {L"Web", L"", L""},           // fixed sections bind list names only
    };
    for (auto& c : cases)
        EXPECT_EQ(CheckItemNameRules(c.name, items, c.self), c.warning)
            << "name " << testing::PrintToString(c.name);
}

TEST(NameRules, ListNames) {
    const std::vector<std::wstring> lists = {L"Tools", L"网址", L"常用"};
    struct Case {
        std::wstring name, self, warning;
    } cases[] = {
        {L"New", L"", L""},
        {L"tools", L"", kListClash},
        {L"TOOLS", L"网址", kListClash},
        {L"TOOLS", L"Tools", L""},    // renamed to its own name in another case
        {L"网址", L"", kListClash},
        {L"Application", L"", kFixed},
        {L"web", L"", kFixed},
        {L"DIRECTORY", L"", kFixed},
        {L"recycle", L"", kFixed},
        {L"AddList", L"Tools", kFixed},
        {L"WebTools", L"", L""},      // only the whole name is a section
        {L"VPN-客户端", L"", kListHidden},
        {L"x-I-y", L"", kListHidden},
        {L"x-A-y", L"", L""},         // "A-" hides nothing in a category section
        {L"IL-x", L"", L""},
        {L"", L"", L"列表名称不能为空."},
        {L"a=b", L"", L"名称不能包含 = 或换行符."},
        {L"a\nb", L"", L"名称不能包含 = 或换行符."},
        {L"[x]", L"", L"名称不能以 [ 或 ; 开头."},
        {L";x", L"", L"名称不能以 [ 或 ; 开头."},
        {L" x", L"", L"名称首尾不能有空格."},
    };
    for (auto& c : cases)
        EXPECT_EQ(CheckListNameRules(c.name, lists, c.self), c.warning)
            << "name " << testing::PrintToString(c.name);
}

TEST(NameRules, ValuesStayOnTheirLine) {
    EXPECT_EQ(CheckValue(L"http://a/?q=1&b=2"), L"");
    EXPECT_EQ(CheckValue(L""), L"");
    EXPECT_EQ(CheckValue(L"C:\\a\rb"), L"路径或参数不能包含换行符.");
    EXPECT_EQ(CheckValue(L"x\n"), L"路径或参数不能包含换行符.");
}

}  // namespace
}  // namespace vr
