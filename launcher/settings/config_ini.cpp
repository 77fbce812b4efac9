#include "launcher/settings/config_ini.h"

#include <shlobj.h>

#include "kq_units.h"
#include "runtime/paths.h"

namespace vr::cfg {

namespace {
constexpr BoolKey kBoolKeys[] = {
    WindowSize,      WindowPosition,    ExecuteAutoHide,  DbClick,          MonitorDesktop,
    EnabledHX,       EnableRecycleBin,  Log,              CheckUpdate,      FsStayOnTop,
    RecordFloatingLT, ShowFloating,     Win7Info,         ViewStatusBar,    ViewSearch,
    ViewHeaderControl, ViewRollupButton, ViewTrayButton,  ViewLeft,         ViewTop,
    ViewLargeIcon,   ViewSmallIcon,     ViewReport,
};
constexpr IntKey kIntKeys[] = {
    ABValue, MainFormHeight, MainFormWidth, MainFormTop, MainFormLeft, ViewRibbonRollup,
};
}  // namespace

std::span<const BoolKey> AllBoolKeys() { return kBoolKeys; }
std::span<const IntKey> AllIntKeys() { return kIntKeys; }

bool Read(const rt::IniStore& ini, const BoolKey& key) { return ini.ReadBool(key.section, key.name, key.def); }
int Read(const rt::IniStore& ini, const IntKey& key) { return ini.ReadInteger(key.section, key.name, key.def); }
std::wstring Read(const rt::IniStore& ini, const StringKey& key, std::wstring_view def) {
    return ini.ReadString(key.section, key.name, def);
}
void Write(rt::IniStore& ini, const BoolKey& key, bool value) { ini.WriteBool(key.section, key.name, value); }
void Write(rt::IniStore& ini, const IntKey& key, int value) { ini.WriteInteger(key.section, key.name, value); }
void Write(rt::IniStore& ini, const StringKey& key, std::wstring_view value) {
    ini.WriteString(key.section, key.name, value);
}
void Delete(rt::IniStore& ini, const BoolKey& key) { ini.DeleteKey(key.section, key.name); }
void Delete(rt::IniStore& ini, const IntKey& key) { ini.DeleteKey(key.section, key.name); }
void Delete(rt::IniStore& ini, const StringKey& key) { ini.DeleteKey(key.section, key.name); }

std::wstring ConfigIniPath() { return rt::ProgramFolder() + L"Config\\Config.ini"; }

bool SaveConfig(rt::IniStore& ini) {
    // Nothing changed: the file stays as it is (a held one too: it holds
    // more than the defaults in memory).
    if (!ini.Modified() && ini.State() != rt::LoadState::Missing && rt::FileExists(ini.FileName())) return true;
    std::wstring folder = rt::ExtractFilePath(ini.FileName());
    if (!folder.empty() && !rt::DirectoryExists(folder)) rt::ForceDirectories(folder);
    return ini.UpdateFile();
}

std::wstring SaveNotice(rt::IniStore& ini, bool saved, std::wstring_view writeFailed) {
    if (!saved)
        return ini.State() == rt::LoadState::Unreadable ? UnreadableText(ini.FileName()) : std::wstring(writeFailed);
    std::wstring copy = ini.TakeKeptCopy();
    return copy.empty() ? std::wstring() : L"配置文件中有无法识别的内容,写入前已将原文件备份为: " + copy;
}

std::wstring UnreadableText(const std::wstring& fileName) {
    return L"配置文件无法读取,可能正被其他程序使用: " + fileName + L"\r\n在能够读取之前,设置的修改都不会保存.";
}

std::wstring DefaultFloatingPath() { return KqUnits::GetFullPath(L"Floating.dll"); }

std::wstring ResolveDefaultBrowser(const std::wstring& stored) {
    if (!stored.empty() && rt::FileExists(stored)) return stored;
    return KqUnits::GetSpecialFolderPath(CSIDL_PROGRAM_FILES) + L"\\Internet Explorer\\iexplore.exe";
}

std::optional<std::wstring> ResolveSoundFile(const std::wstring& stored) {
    if (stored.empty()) return std::nullopt;
    // Shown as a full path, so the sound still plays after the current
    // directory changed.
    std::wstring full = KqUnits::GetFullPath(stored);
    if (rt::FileExists(full)) return full;
    return std::nullopt;
}

}  // namespace vr::cfg
