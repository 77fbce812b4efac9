#pragma once
// The rules a new or changed item or list name must meet so that
// Config\Lists.ini keeps it as a key of its own: shown again after the next
// load, never merged with another entry. Pure text rules; every dialog that
// names an item or a list (add, rename, paste, new list) asks these.
// Each returns the warning to show, empty when the name may be used.
#include <string>
#include <string_view>
#include <vector>

namespace vr {

// The rules of any key: not empty, no "=" or line break, no leading "[" or
// ";", no blanks at either end (the file's reader trims them).
std::wstring CheckName(std::wstring_view name);
// Values (paths, addresses, arguments, notes, icon files) must stay on their
// line.
std::wstring CheckValue(std::wstring_view value);

// The longest web address the shell opens, and the longest path.
inline constexpr size_t kMaxWebAddress = 2083;
inline constexpr size_t kMaxPath = 32767;
// A web address the launcher can open: too long for the shell is refused.
std::wstring CheckWebAddressLength(std::wstring_view address);
// A web address taken from outside (a dropped internet shortcut, a file of
// another program): only http:// and https:// addresses, not empty, not too
// long. A javascript:, file: or empty address is no web page.
std::wstring CheckWebAddress(std::wstring_view address);

// "Application", "Web", "Directory", "Recycle" or "AddList", ignoring case.
bool IsFixedSection(std::wstring_view name);

// An item name: the key rules, none of "A-", "I-", "IL-" (a list section's
// reader or the recycle bin would skip it), and no other item of the list
// with the same name ignoring case. listItems are the item names of the
// list; self is the item being renamed (its own name is no clash, so a change
// of case alone passes), empty for a new item.
std::wstring CheckItemNameRules(std::wstring_view name,
                                const std::vector<std::wstring>& listItems = {},
                                std::wstring_view self = {});

// A list name: the key rules, none of "I-", "N-" (a category section's reader
// would skip it), no fixed section, and no other list of any category with
// the same name ignoring case (all lists share the file's sections).
// allLists are the list names of every category; self is the list being
// renamed, empty for a new list.
std::wstring CheckListNameRules(std::wstring_view name, const std::vector<std::wstring>& allLists,
                                std::wstring_view self = {});

}  // namespace vr
