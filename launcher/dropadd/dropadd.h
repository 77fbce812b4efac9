#pragma once
// Items that reach a list other than through the add dialogs: files dropped
// on the item view, the order of the view's rows written back to a list,
// and the [AddList] mailbox through which outside programs add items. Free
// of windows: the main window hands in the store, the view's rows and the
// current list.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/item_store.h"

namespace vr::dropadd {

// The mailbox section of Lists.ini.
inline constexpr wchar_t kMailboxSection[] = L"AddList";

// What adding needs besides the store.
struct AddContext {
    ItemStore* store = nullptr;
    ItemRows* rows = nullptr;  // the item view; nullptr: the store only
    // DefaultBrowser, the icon of an internet shortcut without its own.
    std::function<std::wstring()> defaultBrowser;
};

// One dropped file, folder or shortcut into list, by its kind: an ordinary
// file, a .lnk to a file or a folder, a .url, a folder. Missing paths,
// shortcuts to nothing and unreadable shortcuts add nothing. True when an
// item was written.
bool AddDroppedPath(const AddContext& ctx, std::wstring_view list, const std::wstring& path);
// Every dropped path in order, in one write; nothing while no list has been
// opened. An internet shortcut whose address is no http or https page (or
// too long to open) is refused with a warning. Returns the number of items
// written.
int AddDroppedPaths(const AddContext& ctx, std::wstring_view list, const std::vector<std::wstring>& paths);

// Rewrites the list's section from the view's rows, in their order: the
// section is re-created at the end of the file; "A-" keys for non-empty
// arguments, "I-" keys for icon files that exist. No rows: nothing changes.
// A failed write leaves the store as it was and is reported once by the
// store; false then.
bool SaveListOrder(ItemStore& store, std::wstring_view list, const std::vector<TCutData>& rows);

// ---- the mailbox ----------------------------------------------------------

struct MailboxEntry {
    std::wstring key, value;
};
// The lines of [AddList] in the file on disk, in file order, whatever the
// file's encoding; every line counts, also lines whose key repeats.
std::vector<MailboxEntry> ReadMailbox(const std::wstring& fileName);

// Takes the mailbox of the store's own file into the store. The first
// value names the target list; every further value that names an existing
// file or .lnk adds an application item. The view's rows get the item only
// when the target equals currentList exactly. The items and the erased
// requests are one write: when it fails the requests stay in the file and
// nothing is added. Requests appended meanwhile stay. Returns the number of
// items added.
int ProcessMailbox(ItemStore& store, const std::wstring& currentList, ItemRows* rows);

}  // namespace vr::dropadd
