/*
 * Lists the typed keys for AllBoolKeys and AllIntKeys, passes each read, write and delete to
 * rt::IniStore with the key's section, name and default, and turns stored values into paths. The
 * config file's path comes from the program folder. The floating library and sound files are
 * resolved against the current directory. The browser falls back to a fixed path under Program
 * Files.
 */
#include "launcher/settings/config_ini.h"

#include <shlobj.h>

#include "kq_units.h"
#include "runtime/paths.h"

namespace vr::cfg {

namespace {
// These tables copy the header's constants by value, so a key added in the header reaches
// AllBoolKeys or AllIntKeys only once it is also listed here.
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

// The key's own default goes to the store, so one key constant fixes both where a setting lives
// and what it reads as when absent.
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

std::wstring DefaultFloatingPath() { return KqUnits::GetFullPath(L"Floating.dll"); }

std::wstring ResolveDefaultBrowser(const std::wstring& stored) {
    // An empty value skips the file test, and a stored path that no longer exists falls back as
    // well: a removed browser gives the Program Files folder plus "\Internet
    // Explorer\iexplore.exe".
    if (!stored.empty() && rt::FileExists(stored)) return stored;
    return KqUnits::GetSpecialFolderPath(CSIDL_PROGRAM_FILES) + L"\\Internet Explorer\\iexplore.exe";
}

std::optional<std::wstring> ResolveSoundFile(const std::wstring& stored) {
    // An empty value means no sound and never touches the disk.
    if (stored.empty()) return std::nullopt;
    // Shown as a full path, so the sound still plays after the current
    // directory changed.
    std::wstring full = KqUnits::GetFullPath(stored);
    if (rt::FileExists(full)) return full;
    return std::nullopt;
}

}  // namespace vr::cfg
