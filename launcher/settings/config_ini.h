#pragma once
// Config\Config.ini: its sections, its keys with the defaults their readers
// use, and the rules that turn stored values into settings. No windows.
//
// Booleans are stored as "1" and "0"; a missing key, an empty value or a
// value that is no integer reads as the key's default (rt::IniStore).
#include <optional>
#include <span>
#include <string>

#include "runtime/ini_store.h"

namespace vr::cfg {

inline constexpr wchar_t kSettings[] = L"Settings";
inline constexpr wchar_t kView[] = L"View";
inline constexpr wchar_t kHotkey[] = L"Hotkey";
inline constexpr wchar_t kShowList[] = L"ShowList";
inline constexpr wchar_t kPlugins[] = L"Plugins";

struct BoolKey {
    const wchar_t* section;
    const wchar_t* name;
    bool def;
};
struct IntKey {
    const wchar_t* section;
    const wchar_t* name;
    int def;
};
struct StringKey {
    const wchar_t* section;
    const wchar_t* name;
};

// Section Settings.
inline constexpr BoolKey WindowSize{kSettings, L"WindowSize", false};
inline constexpr BoolKey WindowPosition{kSettings, L"WindowPosition", false};
inline constexpr BoolKey ExecuteAutoHide{kSettings, L"ExecuteAutoHide", true};
inline constexpr BoolKey DbClick{kSettings, L"DbClick", true};
inline constexpr BoolKey MonitorDesktop{kSettings, L"MonitorDesktop", true};
inline constexpr BoolKey EnabledHX{kSettings, L"EnabledHX", true};
inline constexpr BoolKey EnableRecycleBin{kSettings, L"EnableRecycleBin", true};
inline constexpr BoolKey Log{kSettings, L"Log", true};
inline constexpr BoolKey CheckUpdate{kSettings, L"CheckUpdate", true};
inline constexpr BoolKey FsStayOnTop{kSettings, L"fsStayOnTop", true};
inline constexpr BoolKey RecordFloatingLT{kSettings, L"RecordFloating_LT", true};
inline constexpr BoolKey ShowFloating{kSettings, L"ShowFloating", true};
inline constexpr BoolKey Win7Info{kSettings, L"Win7Info", false};

inline constexpr StringKey Browser{kSettings, L"Browser"};
inline constexpr StringKey MenuWav{kSettings, L"MenuWav"};
inline constexpr StringKey HCWav{kSettings, L"HCWav"};
inline constexpr StringKey MTWav{kSettings, L"MTWav"};
inline constexpr StringKey TitleEx{kSettings, L"TitleEx"};
inline constexpr StringKey SkinPath{kSettings, L"SkinPath"};
inline constexpr StringKey FPath{kSettings, L"FPATH"};  // default: DefaultFloatingPath()
inline constexpr StringKey ImagePath{kSettings, L"IMAGEPATH"};
inline constexpr StringKey HXFnameInfo1{kSettings, L"HXFnameInfo1"};
inline constexpr StringKey HXFnameInfo2{kSettings, L"HXFnameInfo2"};
inline constexpr StringKey HXFnameInfo3{kSettings, L"HXFnameInfo3"};

inline constexpr IntKey ABValue{kSettings, L"ABValue", 0};
inline constexpr IntKey MainFormHeight{kSettings, L"MainFormHeight", 518};
inline constexpr IntKey MainFormWidth{kSettings, L"MainFormWidth", 647};
inline constexpr IntKey MainFormTop{kSettings, L"MainFormTop", 0};
inline constexpr IntKey MainFormLeft{kSettings, L"MainFormLeft", 0};
// Written at exit, never read by the launcher.
inline constexpr IntKey FLeft{kSettings, L"FLeft", 0};
inline constexpr IntKey FTop{kSettings, L"FTop", 0};

// Section View, in the order the first showing applies them.
inline constexpr BoolKey ViewStatusBar{kView, L"StatusBar", true};
inline constexpr BoolKey ViewSearch{kView, L"Search", true};
inline constexpr BoolKey ViewHeaderControl{kView, L"HeaderControl", true};
inline constexpr BoolKey ViewRollupButton{kView, L"RollupButton", true};
inline constexpr BoolKey ViewTrayButton{kView, L"TrayButton", true};
inline constexpr BoolKey ViewLeft{kView, L"Left", false};
inline constexpr BoolKey ViewTop{kView, L"Top", true};
inline constexpr BoolKey ViewLargeIcon{kView, L"LargeIcon", true};
inline constexpr BoolKey ViewSmallIcon{kView, L"SmallIcon", false};
inline constexpr BoolKey ViewReport{kView, L"Report", false};
inline constexpr IntKey ViewRibbonRollup{kView, L"RibbonRollup", 19};

// Section Hotkey: a shortcut text per kind; missing or empty = none.
inline constexpr StringKey HotkeySHWindow{kHotkey, L"SHWindow"};
inline constexpr StringKey HotkeyRunfile{kHotkey, L"Runfile"};
inline constexpr StringKey HotkeyCallFloating{kHotkey, L"CALLFLOATING"};

// Every Boolean and integer key, for tools and tests.
std::span<const BoolKey> AllBoolKeys();
std::span<const IntKey> AllIntKeys();

bool Read(const rt::IniStore& ini, const BoolKey& key);
int Read(const rt::IniStore& ini, const IntKey& key);
// A missing key gives def; a key with an empty value gives the empty string.
std::wstring Read(const rt::IniStore& ini, const StringKey& key, std::wstring_view def = {});
void Write(rt::IniStore& ini, const BoolKey& key, bool value);
void Write(rt::IniStore& ini, const IntKey& key, int value);
void Write(rt::IniStore& ini, const StringKey& key, std::wstring_view value);
void Delete(rt::IniStore& ini, const BoolKey& key);
void Delete(rt::IniStore& ini, const IntKey& key);
void Delete(rt::IniStore& ini, const StringKey& key);

// The file: the running program's folder (not the current directory) plus
// "Config\Config.ini".
std::wstring ConfigIniPath();

// Default of FPATH: "Floating.dll" made absolute against the current
// directory.
std::wstring DefaultFloatingPath();
// The browser for web items without one of their own: the stored program
// when it exists, else Internet Explorer's usual path (not tested).
std::wstring ResolveDefaultBrowser(const std::wstring& stored);
// A stored sound file made absolute against the current directory (an
// absolute path stays as it is) when that file exists; nothing otherwise.
std::optional<std::wstring> ResolveSoundFile(const std::wstring& stored);

// The transparency slider runs 0..225; its left end is fully opaque for the
// floating window's library (225), its right end transparent (0).
inline constexpr int kSliderMax = 225;
inline int SliderFromAlpha(int alpha) { return kSliderMax - alpha; }
inline int AlphaFromSlider(int position) { return kSliderMax - position; }

}  // namespace vr::cfg
