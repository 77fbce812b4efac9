/*
 * Maps a choice position to a category kind, offers that kind's lists from the store, and adds
 * rows through the store's add routine for that kind, all inside one Batch write. AddBatchRows
 * counts a row only when both its own result and the whole write are Done; rows that did not go
 * in, except Skipped ones, are reported through kept.
 */
#include "launcher/tools/batch_add.h"

namespace vr {

namespace {

// Position 0, 1, 2 of the choice is category kind 1, 2, 3.
unsigned KindAt(int position) {
    // Positions outside 0..2 map to kNoCategory: position 2 gives 3, while -1 or 3 gives
    // kNoCategory.
    return position >= 0 && position < kBatchCategoryCount ? static_cast<unsigned>(position + 1) : static_cast<unsigned>(kNoCategory);
}

}  // namespace

std::wstring BatchCategoryLabel(int position) { return CategoryLabel(KindAt(position)); }

BatchRow BatchRowOf(const std::wstring& name, const KqOaFile::LINK_FILE_INFO& link) {
    return BatchRow{name, link.Target, link.Arguments, link.IconLocation};
}

std::vector<std::wstring> BatchListChoices(const ItemStore& store, int position) {
    unsigned kind = KindAt(position);
    return kind == kNoCategory ? std::vector<std::wstring>{} : store.Lists(kind);
}

std::wstring BatchAddedText(const std::wstring& list) { return L"往 → <" + list + L"> 添加完毕."; }

BatchAddOutcome AddBatchRows(ItemStore& store, int position, const std::wstring& list,
                             const std::vector<BatchRow>& rows, const std::wstring& currentList,
                             ItemRows* currentRows, std::vector<size_t>* kept) {
    if (kept) kept->clear();
    if (list.empty()) return BatchAddOutcome::NoList;
    if (rows.empty()) return BatchAddOutcome::NoRows;
    // The add routines get the shown item view only when the target list is the one on screen;
    // otherwise they get null.
    ItemRows* view = list == currentList ? currentRows : nullptr;
    std::vector<StoreResult> results;
    StoreResult written = store.Batch([&](rt::IniStore&) {
        for (const BatchRow& r : rows) {
            AddResult a;
            switch (KindAt(position)) {
            case kApplication: a = store.AddAppItem(list, r.path, r.argument, r.icon, view, r.name); break;
            case kWeb: a = store.AddWebItem(list, r.name, r.path, r.icon, view, r.argument); break;
            case kDirectory: a = store.AddDirItem(list, r.name, r.path, r.icon, view); break;
            default: break;
            }
            results.push_back(a.result);
        }
    });
    int added = 0;
    for (size_t i = 0; i < results.size(); ++i) {
        // A row counts only if the batch write also succeeded. If the write failed while every
        // result was Done, added stays 0 and every index goes to kept.
        bool in = written == StoreResult::Done && results[i] == StoreResult::Done;
        if (in) ++added;
        else if (results[i] != StoreResult::Skipped && kept) kept->push_back(i);
    }
    return added > 0 ? BatchAddOutcome::Added : BatchAddOutcome::NothingAdded;
}

}  // namespace vr
