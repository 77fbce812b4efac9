#pragma once
// The rules of the batch-add panel, free of windows: the lists a category
// offers, the row a handed-over shortcut becomes, and adding every row into
// one list through the item store's add routine of the chosen category.
#include <string>
#include <vector>

#include "kq_oafile.h"
#include "launcher/store/item_store.h"

namespace vr {

// The category choice: positions 0, 1, 2 of "应用-启动项目", "网页-启动项目",
// "目录-启动项目".
inline constexpr int kBatchCategoryCount = 3;
std::wstring BatchCategoryLabel(int position);

// A row waiting to be added: caption, then the sub-items path, argument and
// icon file.
struct BatchRow {
    std::wstring name, path, argument, icon;
    bool operator==(const BatchRow&) const = default;
};

// The row of a shortcut: its name with the link's target, arguments and
// icon location.
BatchRow BatchRowOf(const std::wstring& name, const KqOaFile::LINK_FILE_INFO& link);

// The list keys of the category at that position, in file order (every key
// with neither "I-" nor "N-" in it); none for another position.
std::vector<std::wstring> BatchListChoices(const ItemStore& store, int position);

// Added: at least one row went in; NothingAdded: none did (refused, turned
// away or not written).
enum class BatchAddOutcome { NoList, NoRows, Added, NothingAdded };
// The warnings and the closing note of an add.
inline constexpr wchar_t kBatchNoList[] = L"请选择一个列表.";
inline constexpr wchar_t kBatchNoRows[] = L"视图列表内没有任何启动项目.";
std::wstring BatchAddedText(const std::wstring& list);  // "往 → <list> 添加完毕."

// Adds every row, top to bottom, into list with the add routine of the
// category at position (application: path, argument, icon, name; web: the
// path as address, the argument as browser; directory: the path as folder).
// The item view's rows go along only when list is currentList exactly. All
// rows are written at once. A row the store turns away silently (an
// application row whose file is gone) leaves the panel like the added ones;
// kept receives the positions of the rows that stay: refused ones, and every
// row not added when the write failed (reported once by the store).
BatchAddOutcome AddBatchRows(ItemStore& store, int position, const std::wstring& list,
                             const std::vector<BatchRow>& rows, const std::wstring& currentList,
                             ItemRows* currentRows, std::vector<size_t>* kept = nullptr);

}  // namespace vr
