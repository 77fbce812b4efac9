#pragma once
// The launcher's recycle bin: deleted launch items kept in the [Recycle]
// section of the item store so that they can be put back into their lists.
// For an item named N the section holds N = value, "IL-" + N = origin
// ("category label|list name"), "A-" + N = argument (when not empty) and
// "I-" + N = icon file (when it exists). No windows here: the tools window's
// bin panel shows the rows this class hands out.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/store/item_store.h"

namespace vr {

// One row of the bin: caption = origin, then name, value, argument, icon.
struct RecycleEntry {
    std::wstring Origin;
    TCutData Item;
    bool operator==(const RecycleEntry&) const = default;
};

class RecycleBinStore : public RecycleBin {
public:
    static constexpr wchar_t kSection[] = L"Recycle";

    explicit RecycleBinStore(ItemStore& store, RunLog* log = nullptr) : store_(store), log_(log) {}

    // The setting EnableRecycleBin, handed in by the owner as a value or as
    // a source asked at each delete.
    void SetEnabled(bool on) { enabled_ = on; }
    std::function<bool()> EnabledSource;
    void SetRunLog(RunLog* log) { log_ = log; }
    // Called with each entry stored by AddToRecycleBin (the panel adds its row).
    std::function<void(const RecycleEntry&)> OnAdded;
    // Called when restoring re-creates a list in its category: the owner adds
    // the list's entry to its category page.
    std::function<void(unsigned kind, const std::wstring& list)> OnListCreated;

    // RecycleBin: what the item store calls on a delete.
    bool RecycleBinEnabled() const override { return EnabledSource ? EnabledSource() : enabled_; }
    void AddToRecycleBin(const TCutData& item, std::wstring_view origin) override;

    // Stores one entry and writes the store; returns the row to show.
    RecycleEntry Add(std::wstring_view origin, const TCutData& item);
    // The entries in file order; entries whose value is no existing file are
    // deleted with their keys (the start-up purge). Writes the store.
    std::vector<RecycleEntry> Load();
    // Deletes the four keys of an item name and writes the store.
    void Remove(const std::wstring& name);
    // Erases the section (logging the number of rows shown) and writes the store.
    void Clear(int shownRows);

    enum class RestoreResult { Restored, UnknownCategory, Refused };
    // Puts one entry back into its list, re-creating the list in its category
    // when it is gone; lastList carries the list whose presence was checked
    // last. rows receive the item when the list is currentList. The entry
    // leaves the bin only when the list took the item.
    RestoreResult Restore(const RecycleEntry& entry, std::wstring& lastList,
                          const std::wstring& currentList = L"", ItemRows* rows = nullptr);

private:
    void DeleteKeys(const std::wstring& name);
    bool Logging() const { return log_ && log_->LogEnabled(); }

    ItemStore& store_;
    RunLog* log_;
    bool enabled_ = true;
};

}  // namespace vr
