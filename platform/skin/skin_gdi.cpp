/*
 * Turns skin font and metric settings into GDI values for a given DPI. CreateSkinFont converts
 * points to a pixel height. It takes the first installed face among the wanted one and two fixed
 * fallbacks, and otherwise uses the stock GUI font's face.
 */
#include "skin/skin_gdi.h"

namespace skin {
namespace {

// Returning 0 stops enumeration at the first match. The flag passed through LPARAM records that
// one was seen.
int CALLBACK FoundFont(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool Installed(const std::wstring& face) {
    // A name too long for LOGFONTW's face field plus its terminator counts as not installed.
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &lf, FoundFont, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

}  // namespace

// A non-positive DPI counts as 96. For example, 20 at 144 DPI gives 30.
int ScaleForDpi(int px96, int dpi) { return MulDiv(px96, dpi > 0 ? dpi : 96, 96); }

std::wstring ResolveFontFace(const std::wstring& wanted) {
    for (const std::wstring& face : {wanted, std::wstring(L"Microsoft YaHei"), std::wstring(L"SimSun")})
        if (Installed(face)) return face;
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    return lf.lfFaceName;
}

HFONT CreateSkinFont(const SkinFonts& fonts, bool caption, int dpi) {
    LOGFONTW lf{};
    // A negative height requests character height. For example, 9 points at 96 DPI gives
    // -MulDiv(9, 96, 72) = -12.
    lf.lfHeight = -MulDiv(caption ? fonts.captionSize : fonts.size, dpi > 0 ? dpi : 96, 72);
    lf.lfWeight = caption && fonts.captionBold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    ResolveFontFace(caption ? fonts.captionFace : fonts.face).copy(lf.lfFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

}  // namespace skin
