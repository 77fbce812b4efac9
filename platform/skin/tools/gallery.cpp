// Renders the icon set or the installed skins into a PNG for the docs:
//   skin_gallery.exe icons out.png
//   skin_gallery.exe skins out.png   (the stored skin, then Skin\*.skn)
#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/paths.h"
#include "skin/icons.h"
#include "skin/skin_files.h"

using namespace Gdiplus;

namespace {

// The label printed under each icon in the sheet. The array is sized by kIconCount, so its order
// must follow the icon indexes.
const wchar_t* const kNames[skin::kIconCount] = {
    L"kIconApp", L"kIconAddApp", L"kIconAddWeb", L"kIconAddDir", L"kIconNewList", L"kIconSuperAdd",
    L"kIconViewLarge", L"kIconViewSmall", L"kIconViewDetails", L"kIconAlignLeft", L"kIconAlignTop",
    L"kIconSettings", L"kIconWindowView", L"kIconFloating", L"kIconSkins", L"kIconRecycleBin",
    L"kIconRunLog", L"kIconShowList", L"kIconRibbonRolledUp", L"kIconRibbonOpen", L"kIconBackup",
    L"kIconCategoryView", L"kIconTimedTask", L"kIconPlugins", L"kIconHome", L"kIconFeedback",
    L"kIconAbout", L"kIconDemo", L"kIconHelpDoc", L"kIconExit", L"kIconShow", L"kIconHide",
    L"kIconSearch", L"kIconTray", L"kIconRolledUp", L"kIconRollUp", L"kIconMinToTray", L"kIconCatApp",
    L"kIconCatWeb", L"kIconCatDir", L"kIconEdit", L"kIconDelete", L"kIconAdd", L"kIconRun",
    L"kIconOpenFolder", L"kIconCopy", L"kIconCut", L"kIconPaste", L"kIconRefresh", L"kIconMoveUp",
    L"kIconMoveDown", L"kIconProperties", L"kIconAllLists"};

// skin::Color packs 0xRRGGBB. For example, 0x1F2937 splits into R 0x1F, G 0x29 and B 0x37, with
// alpha given separately.
Color C(skin::Color c, BYTE a = 255) { return Color(a, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// Decodes the embedded PNG strip of one size from memory into a GDI+ bitmap.
std::unique_ptr<Bitmap> Strip(int size) {
    std::string_view png = skin::IconStripPng(size);
    IStream* s = SHCreateMemStream(reinterpret_cast<const BYTE*>(png.data()), static_cast<UINT>(png.size()));
    std::unique_ptr<Bitmap> bmp(new Bitmap(s, FALSE));
    s->Release();
    return bmp;
}

// Icon i sits at x = i * size in the strip. A drawSize of 0 draws it at its stored size, and any
// other value scales the cell, for example a 48 px cell drawn at the skin's ribbonImageSize.
void DrawIcon(Graphics& g, Bitmap& strip, int size, int index, int x, int y, int drawSize = 0) {
    if (!drawSize) drawSize = size;
    g.DrawImage(&strip, Rect(x, y, drawSize, drawSize), index * size, 0, size, size, UnitPixel);
}

// Returns the first installed family from the wanted face and a fixed fallback list. It returns
// Tahoma when none of them is found.
std::wstring Family(const std::wstring& wanted) {
    for (const std::wstring& f : {wanted, std::wstring(L"Microsoft YaHei"), std::wstring(L"WenQuanYi Micro Hei"),
                                  std::wstring(L"SimSun"), std::wstring(L"Tahoma")}) {
        FontFamily fam(f.c_str());
        if (fam.IsAvailable()) return f;
    }
    return L"Tahoma";
}

// Builds four quarter arcs of diameter 2 * rad, clockwise from the top-left corner. A radius of 0
// or less gives a plain rectangle. The caller owns the returned path.
GraphicsPath* RoundRect(RectF r, REAL rad) {
    auto* p = new GraphicsPath();
    REAL d = rad * 2;
    if (d <= 0) { p->AddRectangle(r); return p; }
    p->AddArc(r.X, r.Y, d, d, 180, 90);
    p->AddArc(r.X + r.Width - d, r.Y, d, d, 270, 90);
    p->AddArc(r.X + r.Width - d, r.Y + r.Height - d, d, d, 0, 90);
    p->AddArc(r.X, r.Y + r.Height - d, d, d, 90, 90);
    p->CloseFigure();
    return p;
}

// The path is freed by unique_ptr after filling. A lower alpha is used for translucent layers such
// as the shadow.
void Fill(Graphics& g, skin::Color c, RectF r, REAL rad = 0, BYTE alpha = 255) {
    SolidBrush b(C(c, alpha));
    std::unique_ptr<GraphicsPath> p(RoundRect(r, rad));
    g.FillPath(&b, p.get());
}

void Text(Graphics& g, const std::wstring& s, const Font& f, skin::Color c, RectF r,
          StringAlignment h = StringAlignmentNear, StringAlignment v = StringAlignmentCenter) {
    SolidBrush b(C(c));
    StringFormat fmt;
    fmt.SetAlignment(h);
    fmt.SetLineAlignment(v);
    g.DrawString(s.c_str(), -1, &f, r, &fmt, &b);
}

// Searches the installed GDI+ encoders for the PNG one by MIME type. Returns false when there is
// none or when saving fails.
bool Save(Bitmap& bmp, const std::wstring& path) {
    UINT n = 0, bytes = 0;
    GetImageEncodersSize(&n, &bytes);
    std::vector<BYTE> buf(bytes);
    auto* enc = reinterpret_cast<ImageCodecInfo*>(buf.data());
    GetImageEncoders(n, bytes, enc);
    for (UINT i = 0; i < n; ++i)
        if (std::wstring(enc[i].MimeType) == L"image/png") return bmp.Save(path.c_str(), &enc[i].Clsid, nullptr) == Ok;
    return false;
}

void Prepare(Graphics& g) {
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintAntiAliasGridFit);
    g.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    g.SetPixelOffsetMode(PixelOffsetModeHalf);
}

// The sheet has 6 columns of 178x84 cells, and the row count rounds up: 53 icons would give (53 +
// 5) / 6 = 9 rows.
bool RenderIcons(const std::wstring& out) {
    const int cols = 6, cellW = 178, cellH = 84, top = 64, pad = 20;
    const int rows = (skin::kIconCount + cols - 1) / cols;
    Bitmap bmp(pad * 2 + cols * cellW, top + rows * cellH + pad, PixelFormat32bppARGB);
    Graphics g(&bmp);
    Prepare(g);
    g.Clear(Color(255, 255, 255, 255));
    std::wstring fam = Family(L"Microsoft YaHei UI");
    Font title(fam.c_str(), 15, FontStyleBold, UnitPoint), small(fam.c_str(), 7.5f, FontStyleRegular, UnitPoint);
    Text(g, L"Vantorel 图标 — 48 / 32 / 24 / 16 px", title, 0x1F2937, RectF(pad, 10, 900, 40));
    std::unique_ptr<Bitmap> strips[4] = {Strip(48), Strip(32), Strip(24), Strip(16)};
    const int sizes[4] = {48, 32, 24, 16};
    for (int i = 0; i < skin::kIconCount; ++i) {
        int x = pad + (i % cols) * cellW, y = top + (i / cols) * cellH;
        // The cell shade alternates with the parity of row + column, giving a checkerboard.
        Fill(g, (i / cols + i % cols) % 2 ? 0xF6F8FB : 0xFFFFFF, RectF(x + 2, y + 2, cellW - 4, cellH - 4), 8);
        int ix = x + 10;
        for (int k = 0; k < 4; ++k) {
            // All four sizes share a 48 px baseline: a 16 px icon is drawn 32 px lower than the 48
            // px one.
            DrawIcon(g, *strips[k], sizes[k], i, ix, y + 8 + (48 - sizes[k]));
            ix += sizes[k] + 10;
        }
        Text(g, std::to_wstring(i) + L"  " + kNames[i], small, 0x4A5568, RectF(x + 8, y + 58, cellW - 12, 20));
    }
    return Save(bmp, out);
}

// Paints a 440x420 mock main window at x0,y0 with the skin's colours, metrics and fonts. It shows
// the caption, ribbon, hint, item list and status bar.
void RenderSkin(Graphics& g, const skin::Skin& s, Bitmap& s48, Bitmap& s32, Bitmap& s16, int x0, int y0) {
    const auto& c = s.colors;
    const auto& m = s.metrics;
    const int W = 440, H = 420;
    std::wstring fam = Family(s.fonts.face), capFam = Family(s.fonts.captionFace);
    Font ui(fam.c_str(), static_cast<REAL>(s.fonts.size), FontStyleRegular, UnitPoint);
    Font cap(capFam.c_str(), static_cast<REAL>(s.fonts.captionSize), s.fonts.captionBold ? FontStyleBold : FontStyleRegular, UnitPoint);
    Font tiny(fam.c_str(), 8, FontStyleRegular, UnitPoint);
    // Shadow, frame and caption.
    for (int k = 1; k <= 8; ++k)
        Fill(g, 0x000000, RectF(x0 - k + 2, y0 - k + 5, W + 2 * k - 4, H + 2 * k - 4), m.cornerRadius + k, 7);
    Fill(g, c.frame, RectF(x0, y0, W, H), m.cornerRadius);
    Fill(g, c.windowBack, RectF(x0 + m.borderWidth, y0 + m.captionHeight, W - 2 * m.borderWidth, H - m.captionHeight - m.borderWidth), 0);
    // The first fill rounds all four caption corners. The second fill squares off the lower two
    // from cornerRadius down, so only the top corners stay round.
    Fill(g, c.caption, RectF(x0, y0, W, m.captionHeight + 4), m.cornerRadius);
    Fill(g, c.caption, RectF(x0, y0 + m.cornerRadius, W, m.captionHeight - m.cornerRadius), 0);
    DrawIcon(g, s16, 16, skin::kIconApp, x0 + 8, y0 + (m.captionHeight - 16) / 2);
    Text(g, L"Kq-Vantorel  ·  " + s.name, cap, c.captionText, RectF(x0 + 30, y0, 260, m.captionHeight));
    const int qb = m.quickButtonSize;
    // Quick buttons are laid right to left from 8 px inside the right edge, each qb + 4 px left of
    // the previous one.
    int qx = x0 + W - 8 - qb;
    for (int idx : {skin::kIconRollUp, skin::kIconMinToTray}) {
        Fill(g, 0xFFFFFF, RectF(qx, y0 + (m.captionHeight - qb) / 2, qb, qb), m.buttonRadius, 235);
        DrawIcon(g, s16, 16, idx, qx + (qb - 16) / 2, y0 + (m.captionHeight - 16) / 2);
        qx -= qb + 4;
    }
    // Ribbon: application button, tabs, a page with two groups.
    int ry = y0 + m.captionHeight;
    Fill(g, c.tabBack, RectF(x0 + 1, ry, W - 2, m.tabHeight), 0);
    Fill(g, c.accent, RectF(x0 + 6, ry + 3, 44, m.tabHeight - 3), 3);
    Text(g, L"菜单", ui, 0xFFFFFF, RectF(x0 + 6, ry + 3, 44, m.tabHeight - 3), StringAlignmentCenter);
    const wchar_t* tabs[] = {L"开始", L"工具", L"帮助"};
    for (int t = 0; t < 3; ++t) {
        RectF r(x0 + 56 + t * 56, ry + 3, 52, m.tabHeight - 3);
        if (t == 0) Fill(g, c.tabActive, r, 3);
        Text(g, tabs[t], ui, t == 0 ? c.tabActiveText : c.tabText, r, StringAlignmentCenter);
    }
    // The page area is the part of the ribbon below the tabs: ribbonHeight - tabHeight.
    int py = ry + m.tabHeight, ph = m.ribbonHeight - m.tabHeight;
    Fill(g, c.ribbonBack, RectF(x0 + 1, py, W - 2, ph), 0);
    Pen border(C(c.ribbonBorder));
    g.DrawLine(&border, x0 + 1, py + ph - 1, x0 + W - 2, py + ph - 1);
    struct Group { const wchar_t* name; std::vector<int> icons; } groups[] = {
        {L"创建-添加", {skin::kIconNewList, skin::kIconAddApp, skin::kIconAddWeb, skin::kIconAddDir}},
        {L"设置", {skin::kIconSettings, skin::kIconFloating, skin::kIconSkins}},
    };
    int gx = x0 + 6;
    const int bs = m.ribbonButtonSize;
    for (int gi = 0; gi < 2; ++gi) {
        // A group is wide enough for its buttons at bs + 2 each, plus 6 px. For example, 4 buttons
        // of 40 px give 174 px.
        int gw = static_cast<int>(groups[gi].icons.size()) * (bs + 2) + 6;
        RectF gr(gx, py + 4, gw, ph - 8);
        Fill(g, c.groupBack, gr, m.cornerRadius);
        Pen gp(C(c.ribbonBorder));
        std::unique_ptr<GraphicsPath> path(RoundRect(gr, m.cornerRadius));
        g.DrawPath(&gp, path.get());
        Fill(g, c.groupCaption, RectF(gx + 1, py + ph - 4 - m.groupCaptionHeight, gw - 2, m.groupCaptionHeight - 1), 0);
        Text(g, groups[gi].name, tiny, c.groupCaptionText, RectF(gx, py + ph - 4 - m.groupCaptionHeight, gw, m.groupCaptionHeight), StringAlignmentCenter);
        int bx = gx + 4;
        for (std::size_t k = 0; k < groups[gi].icons.size(); ++k) {
            RectF br(bx, py + 7, bs, bs);
            if (gi == 0 && k == 1) {  // one hot and one pressed button
                Fill(g, c.buttonHot, br, m.buttonRadius);
                Pen bp(C(c.buttonBorder));
                std::unique_ptr<GraphicsPath> bpath(RoundRect(br, m.buttonRadius));
                g.DrawPath(&bp, bpath.get());
            } else if (gi == 1 && k == 2) {
                Fill(g, c.buttonPressed, br, m.buttonRadius);
            }
            // The 48 px strip cell is scaled to ribbonImageSize and centred in the button square.
            DrawIcon(g, s48, 48, groups[gi].icons[k], bx + (bs - m.ribbonImageSize) / 2, py + 7 + (bs - m.ribbonImageSize) / 2, m.ribbonImageSize);
            bx += bs + 2;
        }
        gx += gw + 6;
    }
    // Hint of the hot button.
    RectF hint(x0 + 90, py + 58, 150, 24);
    Fill(g, c.hintBorder, hint, 4);
    Fill(g, c.hintBack, RectF(hint.X + 1, hint.Y + 1, hint.Width - 2, hint.Height - 2), 3);
    Text(g, L"添加应用启动项目.", tiny, c.hintText, hint, StringAlignmentCenter);
    // Item view with rows of the three categories.
    int ly = py + ph + 6, lh = H - (ly - y0) - m.statusHeight - 8;
    Fill(g, c.listBack, RectF(x0 + 6, ly, W - 12, lh), 4);
    struct Row { int icon; const wchar_t* text; const wchar_t* note; } rows[] = {
        {skin::kIconCatApp, L"常用软件", L"应用分类"}, {skin::kIconCatWeb, L"网站收藏", L"网页分类"},
        {skin::kIconCatDir, L"工作目录", L"目录分类"}, {skin::kIconAllLists, L"全部列表", L"分类所有列表"},
    };
    // Row 0 shows the selected look and row 2 the hot look, so both list states appear in each
    // preview.
    for (int r = 0; r < 4; ++r) {
        RectF rr(x0 + 10, ly + 4 + r * 42, W - 20, 40);
        if (r == 0) Fill(g, c.listSelected, rr, 4);
        if (r == 2) Fill(g, c.listHot, rr, 4);
        DrawIcon(g, s32, 32, rows[r].icon, rr.X + 6, rr.Y + 4);
        Text(g, rows[r].text, ui, r == 0 ? c.listSelectedText : c.listText, RectF(rr.X + 48, rr.Y, 200, 40));
        Text(g, rows[r].note, tiny, c.textDisabled, RectF(rr.X + 220, rr.Y, 160, 40));
    }
    // Status bar.
    RectF sb(x0 + m.borderWidth, y0 + H - m.borderWidth - m.statusHeight, W - 2 * m.borderWidth, m.statusHeight);
    Fill(g, c.statusBack, sb, 0);
    Text(g, L"应用分类 | 常用软件", tiny, c.statusText, RectF(sb.X + 10, sb.Y, 300, sb.Height));
}

// Skins that fail to load are skipped, and the error text is discarded. The render fails only when
// none of them loads.
bool RenderSkins(const std::wstring& out) {
    std::vector<skin::Skin> skins;
    std::wstring error;
    for (const auto& f : skin::ListSkinFiles(rt::ProgramFolder() + L"Skin")) {
        skin::Skin s;
        if (skin::LoadSkinFile(f, s, error)) skins.push_back(s);
    }
    if (skins.empty()) return false;
    // The default look first.
    std::stable_partition(skins.begin(), skins.end(), [](const skin::Skin& s) { return s == skin::DefaultSkin(); });
    const int W = 440, gap = 36, top = 64;
    // The sheet has one 440 px column per skin with 36 px gaps on both sides, and a height of the
    // 64 px title band, the 420 px window and a bottom gap.
    Bitmap bmp(gap + static_cast<int>(skins.size()) * (W + gap), top + 420 + gap, PixelFormat32bppARGB);
    Graphics g(&bmp);
    Prepare(g);
    g.Clear(Color(255, 232, 236, 242));
    std::wstring fam = Family(L"Microsoft YaHei UI");
    Font title(fam.c_str(), 15, FontStyleBold, UnitPoint);
    Text(g, L"Vantorel 皮肤 — 安装在 Skin\\ 中 (晴空 亦内置于程序)", title, 0x1F2937, RectF(gap, 10, 1200, 40));
    auto s48 = Strip(48), s32 = Strip(32), s16 = Strip(16);
    for (std::size_t i = 0; i < skins.size(); ++i)
        RenderSkin(g, skins[i], *s48, *s32, *s16, gap + static_cast<int>(i) * (W + gap), top);
    return Save(bmp, out);
}

}  // namespace

// Exit code 2 means the argument count is wrong. Exit code 1 means the mode is unknown or
// rendering or saving failed. The GDI+ session is created before any Bitmap and outlives the
// render call, whose bitmaps are all locals.
int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    skin::GdiplusSession gdiplus;
    std::wstring mode = argv[1];
    bool ok = mode == L"icons" ? RenderIcons(argv[2]) : mode == L"skins" ? RenderSkins(argv[2]) : false;
    return ok ? 0 : 1;
}
