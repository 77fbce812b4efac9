#pragma once
// The three system-wide hot keys of the launcher, in the order of the
// settings dialog's choice list.
namespace vr {

enum class HotKeyKind { SHWindow = 0, Runfile = 1, CallFloating = 2 };

inline constexpr HotKeyKind kHotKeyKinds[] = {HotKeyKind::SHWindow, HotKeyKind::Runfile,
                                              HotKeyKind::CallFloating};

}  // namespace vr
