#pragma once
// Helpers for code that paints with a skin through GDI.
#include <windows.h>

#include <string>

#include "skin/skin.h"

namespace skin {

// A skin metric (pixels at 96 DPI) on a screen of `dpi`.
int ScaleForDpi(int px96, int dpi);
// An installed font family: `wanted` when installed, else "Microsoft YaHei",
// else "SimSun", else the system's GUI font.
std::wstring ResolveFontFace(const std::wstring& wanted);
// The skin's control font (caption = false) or caption font for `dpi`; the
// caller deletes it.
HFONT CreateSkinFont(const SkinFonts& fonts, bool caption, int dpi);

}  // namespace skin
