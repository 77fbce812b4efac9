#pragma once
// Changing what the item store holds from the item and page menus: renaming
// items and lists, arguments, icons, notes, the order of a category's lists,
// deleting items, lists and whole categories (through the recycle bin when
// it is on) and cut and paste. Pure rules over the store and the settings
// file, free of windows: the main window asks its dialogs, calls these and
// updates its rows and page entries from the results.
//
// Every command names the list of each row it acts on: the rows of the
// whole-category view and of the search results come from several lists.
#include <string>
#include <string_view>
#include <vector>

#include "launcher/settings/config_store.h"
#include "runtime/ini_store.h"
#include "store/item_store.h"

namespace vr::editing {

// Run-log categories and texts of these commands.
inline constexpr wchar_t kLogDeleteItem[] = L";删除启动项目";
inline constexpr wchar_t kLogDeleteList[] = L";清空了分类内的列表";
inline constexpr wchar_t kLogClearCategory[] = L";清空列表";

// One row of the item view: the list it belongs to and its four fields
// (caption, value, argument, icon file).
struct Row {
    std::wstring list;
    TCutData item;
};

// The texts of the prompts and questions, as the dialogs show them.
inline constexpr wchar_t kRenameCaption[] = L"重命名";
inline constexpr wchar_t kRenameItemPrompt[] = L"输入一个新名称.";
inline constexpr wchar_t kArgumentCaption[] = L"更改参数";
inline constexpr wchar_t kArgumentPrompt[] = L"输入一个新参数.";
inline constexpr wchar_t kIconFilter[] = L"Icon  File|*.ico";
inline constexpr wchar_t kBrowserFilter[] = L"Exe  File|*.exe";
inline constexpr wchar_t kAskRenameSeveral[] = L"以下重命名操作,将选中的每个项目加一个编号重命名, 是否继续?";
inline constexpr wchar_t kAskArgumentSeveral[] = L"以下更改参数操作,将更改选中每个项目,是否继续?";
inline constexpr wchar_t kAskIconSeveral[] = L"以下更改图标操作,将更改选中每个项目,是否继续?";
inline constexpr wchar_t kRenameListPrompt[] = L"输入新名称. ";
inline constexpr wchar_t kNoteCaption[] = L"更改注释";
inline constexpr wchar_t kAskDeleteList[] = L"将会删除整个列表内的启动项目,确定要删除吗？";
inline constexpr wchar_t kAskClearList[] = L"确定要清空吗？";
// "输入 <" + list + "> 的注释信息. "
std::wstring NotePrompt(std::wstring_view list);
// "清空将导致整个 <" + label + "> 的列表包括启动项目全部删除,确定要清空吗？"
std::wstring AskClearCategory(unsigned kind);
// The paste warning for items cut from a category of this kind; empty for 0.
std::wstring PasteKindWarning(unsigned kind);
inline constexpr wchar_t kPasteNoList[] = L"请先打开一个列表, 再粘贴启动项目.";
inline constexpr wchar_t kCutMixedKinds[] = L"不能同时剪切不同分类的启动项目.";
// Rows shown before their list was renamed or deleted name an item that is
// not there: the command does nothing and the view shows the store again.
inline constexpr wchar_t kRowsGone[] = L"选中的启动项目已不在原列表中(列表已被重命名或删除), 已刷新显示.";

// The items cut and not yet pasted. From the cut to the paste they are
// also in Lists.ini, in this section, so that a program ended without its
// exit loses none: the next start returns them (ReleaseCutBuffer). No list
// can be named so: a list name never holds "N-".
inline constexpr wchar_t kCutSection[] = L"Cut-N-Paste";
struct CutBuffer {
    std::vector<Row> entries;  // each with the list it was cut from
    unsigned sourceKind = 0;   // the category of those lists; 0 when empty
    bool Empty() const { return entries.empty(); }
};

class Editor {
public:
    // warnings receive every refusal (the main window's warning box).
    // Items cut in a run that ended without its exit are in the buffer again
    // (read from the file) until ReleaseCutBuffer returns them.
    explicit Editor(ItemStore& store, StoreWarnings* warnings = nullptr);
    void SetRunLog(RunLog* log) { log_ = log; }
    void SetRecycleBin(RecycleBin* bin) { bin_ = bin; }
    void SetWarnings(StoreWarnings* warnings) { warnings_ = warnings; }
    // The warning of the last refused command; empty after one that ran.
    const std::wstring& LastWarning() const { return lastWarning_; }
    ItemStore& Store() { return store_; }
    // Whether the row's list still holds the row's item.
    bool Holds(const Row& row) const;
    // The last command was refused because a row's item is gone from its
    // list (kRowsGone): the caller shows the store again.
    bool ItemsGone() const { return itemsGone_; }

    // ---- items ----
    // Renames one item of its list: its key and its "A-" and "I-" keys, in
    // place, each value whole; the list's section moves to the end of the
    // file. False (nothing written) for a list without lines, or a name the
    // rules refuse (the same name, or another case of it, is fine).
    bool RenameItem(const Row& row, const std::wstring& newName);
    // Text + "-1", "-2", ... in row order, checked all before anything is
    // written, then written once. newNames receives the names given.
    bool RenameNumbered(const std::vector<Row>& rows, const std::wstring& text,
                        std::vector<std::wstring>* newNames = nullptr);
    // "A-" + name = argument (the browser of a web item) for every row; one write.
    bool SetArgument(const std::vector<Row>& rows, const std::wstring& argument);
    // "I-" + name = icon file for every row; one write.
    bool SetIcon(const std::vector<Row>& rows, const std::wstring& iconFile);
    // Deletes the "I-" key of one item.
    bool RestoreDefaultIcon(const Row& row);

    // ---- lists of a category ----
    // Renames a list: its category keys go to the end of the section (icon
    // and note written also when empty), its items move to a section of the
    // new name at the end of the file. The shown-list entry of the settings
    // is not touched.
    bool RenameList(unsigned kind, const std::wstring& oldName, const std::wstring& newName);
    // "N-" + list = note, in place when the key exists.
    bool SetListNote(unsigned kind, const std::wstring& list, const std::wstring& note);
    // "I-" + list = icon file, moved to the end of the category section.
    bool SetListIcon(unsigned kind, const std::wstring& list, const std::wstring& iconFile);
    // Rewrites the category section in the given page order (list=list and
    // the non-empty "I-" and "N-" values) as the last section of the file.
    // Lists of the section missing from the page order keep their keys after
    // the others. False with nothing written when the store has no section.
    bool SaveCategoryOrder(unsigned kind, const std::vector<std::wstring>& pageOrder);

    // ---- deleting ----
    // Deletes rows. One row goes the store's single-item way; several are
    // deleted in one write, then recycled per list (name=value, the argument
    // when not empty, the icon when the file exists) with one log row per
    // list. shownLabel is the category label shown, used only when a row's
    // list is in no category.
    bool DeleteRows(const std::vector<Row>& rows, std::wstring_view shownLabel);
    // Deletes a list with its items: recycled when the bin is on, logged,
    // its category keys and its section erased, its shown-list entry removed
    // from Config.ini (when config is given).
    bool DeleteList(unsigned kind, const std::wstring& list, ConfigStore* config);
    // Deletes every list of a category and the category section; returns the
    // lists removed, in stored order (empty when nothing was written).
    std::vector<std::wstring> ClearCategory(unsigned kind);

    // ---- cut and paste ----
    const CutBuffer& Buffer() const { return buffer_; }
    // Takes the rows out of their lists (one write) into the buffer. Refused
    // while the buffer holds items (except items of a list with no category:
    // they go back into their lists first), or for rows of several categories.
    bool Cut(const std::vector<Row>& rows);
    // Whether the item menu offers the cut: an empty buffer, or one whose
    // items no paste can take (cut from a list with no category).
    bool CutOffered() const;
    // Writes the buffer into a list of the buffer's category and empties it.
    // Refused, the buffer kept, for no list, a list of another category, or
    // a name the list already holds. Items cut from a list with no category
    // paste nowhere: nothing happens, without a warning.
    bool Paste(const std::wstring& list);
    // At exit, and at the start after a run that ended without its exit:
    // items never pasted go back into their lists; into the bin, with their
    // origin, when the list is gone or the name was taken meanwhile. Empties
    // the buffer and the file's record in one write.
    void ReleaseCutBuffer();

private:
    // A command begins: no warning, no gone item yet.
    void Begin();
    bool Refuse(const std::wstring& warning);
    // Refuses the command (true) when a row's item is gone from its list.
    bool RefuseGone(const std::vector<Row>& rows);
    // The store's single change path (ItemStore::Commit).
    bool Commit(const ItemStore::Change& change, std::function<void()> after = {});
    // Writes held items back into their lists (in a running change).
    void WriteBack(rt::IniStore& ini, const CutBuffer& held);
    // name=value, the argument when not empty, the icon when the file exists.
    void WriteItem(rt::IniStore& ini, const std::wstring& list, const TCutData& item);
    // The record of the cut items in the file (kCutSection), both ways.
    CutBuffer ReadCutRecord() const;
    void WriteCutRecord(rt::IniStore& ini, const CutBuffer& cut);
    // What a cut or the release returns first: the file's record, else the buffer.
    CutBuffer HeldItems() const;
    void Log(std::wstring_view category, const std::wstring& text);
    bool Recycling() const { return bin_ && bin_->RecycleBinEnabled(); }
    std::wstring OriginLabel(const std::wstring& list, std::wstring_view fallback) const;
    // Rebuilds the store from its text with one more section at its end.
    void AppendSection(rt::IniStore& ini, const std::wstring& name, const std::vector<std::wstring>& lines);

    ItemStore& store_;
    StoreWarnings* warnings_ = nullptr;
    RunLog* log_ = nullptr;
    RecycleBin* bin_ = nullptr;
    std::wstring lastWarning_;
    bool itemsGone_ = false;
    CutBuffer buffer_;
};

// Moves position i one place up or down in order; false (nothing changed)
// for the first place up, the last place down or a position out of range.
bool MoveInOrder(std::vector<std::wstring>& order, int i, bool up);

}  // namespace vr::editing
