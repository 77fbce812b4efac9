#pragma once
// Names of the resources that skin_res (skin.rc) puts into a program. Shared
// by the resource script and the C++ code that loads them.
#define VANTOREL_MAIN_ICON L"MAINICON"      /* program icon, 16..128 px */
#define VANTOREL_TRAY_ICON L"TRAYICON"      /* tray icon, 16..48 px */
#define VANTOREL_STORED_SKIN L"STOREDSKIN"  /* RCDATA: the built-in skin, .skn bytes */
// RCDATA "ICONS_<size>": PNG strip of all icons at that size (see icon_index.h).
