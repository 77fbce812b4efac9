/*
 * Keeps the settings in one rt::IniStore and runs every edit through one rt::IniChangePath built
 * over it. Change hands the edit to the path, which writes the file and warns with the texts given
 * here. Hold edits memory only, and Save passes an empty edit through the same path. The ShowList
 * helpers are built on Change, so they get the same write and warning rules.
 */
#include "launcher/settings/config_store.h"

#include "launcher/settings/config_ini.h"
#include "runtime/paths.h"

namespace vr {

namespace {
// The backup text depends on why the copy was made: losing comment lines gets its own wording, and
// any other reason gets the general unrecognised-content text.
rt::IniFileTexts ConfigTexts() {
    return {&ConfigStore::WriteFailedText, &ConfigStore::UnreadableText,
            [](const std::wstring& copy, rt::IniStore::CopyReason why) {
                return why == rt::IniStore::CopyReason::Comments ? ConfigStore::CommentsKeptText(copy)
                                                                 : ConfigStore::KeptCopyText(copy);
            }};
}
}  // namespace

// path_ is built from ini_, which works only because ini_ is declared first and so already exists
// when the path takes it.
ConfigStore::ConfigStore(std::wstring fileName) : ini_(std::move(fileName)), path_(ini_, ConfigTexts()) {
    // A missing file is made at the first write, even when that changes no key.
    path_.mustWrite = [this] { return ini_.State() == rt::LoadState::Missing || !rt::FileExists(ini_.FileName()); };
}

// Unchanged counts as success because the file already holds the result. Any other outcome gives
// false after the path has given its warning.
bool ConfigStore::Change(const std::function<void(rt::IniStore&)>& change) {
    rt::ChangeOutcome r = path_.Run(change);
    return r == rt::ChangeOutcome::Done || r == rt::ChangeOutcome::Unchanged;
}

void ConfigStore::Hold(const std::function<void(rt::IniStore&)>& change) { change(ini_); }

// The empty edit sends held changes through the same read and write checks and warnings as any
// other change.
bool ConfigStore::Save() {
    return Change([](rt::IniStore&) {});
}

std::vector<std::wstring> ConfigStore::ShownLists() const { return ini_.ReadSection(cfg::kShowList); }

bool ConfigStore::IsShownList(std::wstring_view list) const {
    for (const std::wstring& key : ini_.ReadSection(cfg::kShowList))
        if (key == list) return true;
    return false;
}

bool ConfigStore::AddShownList(const std::wstring& list) {
    // The test inside the edit reads ini_, the store being changed, so a list already present is
    // not written a second time; the path still runs.
    return Change([&](rt::IniStore& ini) {
        if (!IsShownList(list)) ini.WriteString(cfg::kShowList, list, list);
    });
}

bool ConfigStore::RemoveShownList(const std::wstring& list) {
    // The early return skips the path entirely, so removing an absent list never writes or warns,
    // even when the file was unreadable.
    if (!IsShownList(list)) return true;
    return Change([&](rt::IniStore& ini) { ini.DeleteKey(cfg::kShowList, list); });
}

bool ConfigStore::SetShownLists(const std::vector<std::wstring>& lists) {
    return Change([&](rt::IniStore& ini) {
        // Erasing first makes the section's key order follow the vector, which gives the tab order
        // at start.
        ini.EraseSection(cfg::kShowList);
        for (const std::wstring& l : lists) ini.WriteString(cfg::kShowList, l, l);
    });
}

std::wstring ConfigStore::WriteFailedText(const std::wstring& fileName) { return L"配置文件无法写入: " + fileName; }

std::wstring ConfigStore::UnreadableText(const std::wstring& fileName) {
    return L"配置文件无法读取,可能正被其他程序使用: " + fileName + L"\r\n在能够读取之前,设置的修改都不会保存.";
}

std::wstring ConfigStore::KeptCopyText(const std::wstring& copy) {
    return L"配置文件中有无法识别的内容,写入前已将原文件备份为: " + copy;
}

std::wstring ConfigStore::CommentsKeptText(const std::wstring& copy) {
    return L"配置文件中的部分注释行将不再保留,写入前已将原文件备份为: " + copy;
}

}  // namespace vr
