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

// The notes of a restore: all ticked entries went back, or which stayed.
inline constexpr wchar_t kRestoredAll[] = L"选中的启动项目,已经全部还原完成.";
// "以下启动项目没有还原, 仍在回收站内:" and one line per entry (origin - name).
std::wstring StayedInBinText(const std::vector<RecycleEntry>& stayed);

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

    // Stores one entry through the store's change path (joining a running
    // change, so a delete and its entry are one write); returns the row to
    // show. OnAdded is not called.
    RecycleEntry Add(std::wstring_view origin, const TCutData& item);
    // The entries in file order; entries whose value is no existing file are
    // deleted with their keys (the start-up purge), written only when there
    // were any.
    std::vector<RecycleEntry> Load();
    // The entries whose value is an existing file, in file order; nothing
    // is deleted.
    std::vector<RecycleEntry> Entries() const { return Read(nullptr); }
    // Deletes the four keys of an item name.
    StoreResult Remove(const std::wstring& name);
    // Erases the section, then logs the number of rows shown.
    StoreResult Clear(int shownRows);

    enum class RestoreResult { Restored, UnknownCategory, Refused, WriteFailed };
    // Puts one entry back into its list, re-creating the list in its category
    // when it is gone; lastList carries the list whose presence was checked
    // last. rows receive the item when the list is currentList. The entry
    // leaves the bin only when the list took the item; an item of the same
    // name that the list held takes its place in the bin. Inside a batch of
    // the store (several rows restored in one write) Restored stands only
    // when the batch is written.
    RestoreResult Restore(const RecycleEntry& entry, std::wstring& lastList,
                          const std::wstring& currentList = L"", ItemRows* rows = nullptr);

    // Restores entries in order in one write of the store, sharing one last
    // list name. stayed: the entries still in the bin afterwards (all of
    // them when the write failed, which the store reported).
    struct RestoreReport {
        StoreResult written = StoreResult::Skipped;
        int restored = 0;
        std::vector<RecycleEntry> stayed;
    };
    RestoreReport RestoreAll(const std::vector<RecycleEntry>& entries, const std::wstring& currentList = L"",
                             ItemRows* rows = nullptr);

private:
    // The entries whose file exists; the names of the others into gone.
    std::vector<RecycleEntry> Read(std::vector<std::wstring>* gone) const;
    RecycleEntry EntryOf(std::wstring_view origin, const TCutData& item) const;
    void WriteKeys(rt::IniStore& ini, const RecycleEntry& e);
    void DeleteKeys(rt::IniStore& ini, const std::wstring& name);
    bool Logging() const { return log_ && log_->LogEnabled(); }

    ItemStore& store_;
    RunLog* log_;
    bool enabled_ = true;
};

}  // namespace vr
