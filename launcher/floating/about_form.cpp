/*
 * Builds the borderless about box: program lines in a rounded memo panel, a blue backdrop and a
 * red close mark drawn pixel by pixel at the screen's scale, and two links laid over the memo's
 * mail and site lines. The constructor lays controls out in 96-DPI units, scales them, then
 * renders the pictures at the scaled size. The backdrop is kept both in the image control and in a
 * GDI bitmap the form paints itself. FormShow appends the source's lines once, and every showing
 * re-places the links by matching their text against the memo lines.
 */
#include "launcher/floating/about_form.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "kq_stdctrls.h"
#include "runtime/application.h"
#include "runtime/dib.h"
#include "runtime/server.h"
#include "skin/icon_index.h"
#include "skin/icons.h"
#include "ui/skinned.h"

namespace vr {

// Set by the constructor; the destructor clears it only while it still points at that instance.
TForm_About* Form_About = nullptr;

const wchar_t* const AboutInfo::kMaker = L"Kq 软件工作室";
const wchar_t* const AboutInfo::kPhone = L"010-8888 6666";
const wchar_t* const AboutInfo::kMail = L"service@vantorel.com";
const wchar_t* const AboutInfo::kQqGroup = L"88866618";
std::wstring AboutInfo::WebSite() { return rt::MakerServerUrl(L"/"); }

namespace {
constexpr wchar_t kMailLabel[] = L" 邮箱: ";
constexpr wchar_t kSiteLabel[] = L" 网站: ";

// The site as people write it: no scheme, no closing slash (the line is short).
std::wstring SiteText(std::wstring url) {
    for (const wchar_t* scheme : {L"http://", L"https://"})
        if (url.rfind(scheme, 0) == 0) url.erase(0, wcslen(scheme));
    while (!url.empty() && url.back() == L'/') url.pop_back();
    return url;
}
}  // namespace

// The install version set once for the whole build (cmake/version.txt).
#define VR_ABOUT_WIDEN2(s) L##s
#define VR_ABOUT_WIDEN(s) VR_ABOUT_WIDEN2(s)

// The mail and site lines use the same label constants PlaceLinks searches for, so a change here
// must keep label plus link text identical or the links hide.
std::vector<std::wstring> AboutDesignLines() {
    return {
        L" 软件: Kq-Vantorel",
        L" 版本: " VR_ABOUT_WIDEN(VANTOREL_ABOUT_VERSION),
        std::wstring(L" 作者: ") + AboutInfo::kMaker,
        std::wstring(L" 电话: ") + AboutInfo::kPhone,
        kMailLabel + std::wstring(AboutInfo::kMail),
        kSiteLabel + SiteText(AboutInfo::WebSite()),
        L" 发布日期: 2011.11.2",
    };
}

// "a\r\nb\rc\n" gives "a", "b", "c" after the header; "a\n\nb" keeps the blank middle line; empty
// input adds only the header, a blank line and the group line.
std::vector<std::wstring> AboutExtraLines(const std::wstring& libraryAbout) {
    std::vector<std::wstring> lines{L"", L" 关于悬浮窗↓"};
    if (!libraryAbout.empty()) {
        // Any of CR LF, LF or CR ends a line.
        std::wstring line;
        for (size_t i = 0; i < libraryAbout.size(); ++i) {
            wchar_t c = libraryAbout[i];
            if (c == L'\r' || c == L'\n') {
                lines.push_back(line);
                line.clear();
                // Skips the LF of a CR LF pair so the pair ends one line, not two.
                if (c == L'\r' && i + 1 < libraryAbout.size() && libraryAbout[i + 1] == L'\n') ++i;
            } else {
                line += c;
            }
        }
        // Keeps a last line with no break after it; text ending in a break adds no extra empty
        // line.
        if (!line.empty()) lines.push_back(line);
    }
    lines.push_back(L"");
    lines.push_back(std::wstring(L" 软件讨论QQ群: ") + AboutInfo::kQqGroup);
    return lines;
}

namespace {

// Packs channels into 0xAARRGGBB with no clamping, so callers keep each value in 0..255.
std::uint32_t Argb(int a, int r, int g, int b) {
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

// Linear blend, rounded: Mix(214, 246, 0.5) is 230.
int Mix(int from, int to, double t) { return static_cast<int>(std::lround(from + (to - from) * t)); }

// The background: a pale blue wash, a deeper band at the top with a sheen,
// a soft glow behind the program's picture and a thin frame; `k` is the
// screen's scale (1 at 96 DPI).
std::vector<std::uint32_t> BackgroundPixels(int w, int h, double k) {
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
    // The centre (66, 150) is the middle of the logo box at (2, 86) sized 128, scaled by k.
    const double gx = 66 * k, gy = 150 * k, gr = 92 * k;  // glow behind the picture
    // Band height rounded: at k = 1.5, 34 * 1.5 + 0.5 = 51.5, truncated to 51 rows.
    const int band = static_cast<int>(34 * k + 0.5);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double t = double(y) / (h - 1);
            int r = Mix(214, 246, t), g = Mix(230, 250, t), b = Mix(250, 255, t);
            // Inside the band the darker gradient replaces the wash, running from s = 0 at the top
            // to nearly 1 at its last row.
            if (y < band) {
                const double s = double(y) / band;
                r = Mix(70, 118, s), g = Mix(128, 170, s), b = Mix(206, 232, s);
            }
            const double d = std::hypot(x - gx, y - gy) / gr;
            // The glow stays below the band; strength (1 - d)^2 * 0.55 is 55% white at the centre
            // and fades to none at radius gr. The inner k here is the glow strength, not the
            // scale.
            if (y >= band && d < 1) {
                const double k = (1 - d) * (1 - d) * 0.55;
                r = Mix(r, 255, k), g = Mix(g, 255, k), b = Mix(b, 255, k);
            }
            // The one-pixel frame overrides band, wash and glow.
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) r = 62, g = 104, b = 170;
            px[static_cast<size_t>(y) * w + x] = Argb(255, r, g, b);
        }
    }
    return px;
}

// The close mark: a white cross on a rounded red square, anti-aliased.
std::vector<std::uint32_t> ClosePixels(int w, int h, double k) {
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Measured from pixel centres, so the cross is symmetric for even and odd sizes.
            const double cx = x + 0.5 - w / 2.0, cy = y + 0.5 - h / 2.0;
            // Distances from the two diagonals through the centre.
            const double d1 = std::fabs(cx - cy) / std::sqrt(2.0), d2 = std::fabs(cx + cy) / std::sqrt(2.0);
            // The arms stop inside a square of half-side 4.2k, short of the edges.
            const bool inCross = std::max(std::fabs(cx), std::fabs(cy)) < 4.2 * k;
            // Coverage: at k = 1 a pixel within 0.6 of a diagonal is fully white, one beyond 1.6
            // keeps the red, between it blends.
            const double line = inCross ? std::clamp(1.6 * k - std::min(d1, d2), 0.0, 1.0) : 0.0;
            // Only the four corner pixels are transparent, which rounds the square.
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            const int a = corner ? 0 : 255;
            px[static_cast<size_t>(y) * w + x] =
                Argb(a, Mix(208, 255, line), Mix(64, 255, line), Mix(56, 255, line));
        }
    }
    return px;
}

}  // namespace

TForm_About::TForm_About(std::function<std::wstring()> aboutSource, rt::TComponent* owner)
    : ui::Form(L"TForm_About", owner), aboutSource_(std::move(aboutSource)) {
    Form_About = this;
    Name = L"Form_About";
    SetBorderStyle(ui::BorderStyle::None);
    SetCaption(L"关于");
    Position = ui::FormPosition::ScreenCenter;

    // Laid out in 96-DPI pixels, then grown with the screen as the fonts
    // are; the pictures are drawn at the size they get.
    IMG_Form = new ui::Image(this);
    IMG_Form->Name = L"IMG_Form";
    IMG_Form->SetBounds(0, 0, kWidth, kHeight);
    IMG_Form->Fit = ui::ImageFit::Normal;

    Image = new ui::Image(this);
    Image->Name = L"Image";
    Image->SetBounds(2, 86, 128, 128);
    Image->Fit = ui::ImageFit::Stretch;
    // The logo is optional; if it cannot be made the box stays empty.
    if (HICON logo = skin::CreateSkinIcon(skin::kIconApp, 96)) {
        Image->SetIcon(logo);
        DestroyIcon(logo);
    }

    CLOSE_IMG = new ui::Image(this);
    CLOSE_IMG->Name = L"CLOSE_IMG";
    // The close mark sits 8 units from the right edge.
    CLOSE_IMG->SetBounds(kWidth - 14 - 8, 9, 14, 15);
    CLOSE_IMG->SetCursor(LoadCursorW(nullptr, IDC_HAND));
    CLOSE_IMG->SetHint(L"关闭");
    CLOSE_IMG->ShowHint = true;
    CLOSE_IMG->OnClick = [this](ui::Control&) { CLOSE_IMGClick(); };

    AboutMemo = new ui::MemoPanel(this);
    AboutMemo->Name = L"AboutMemo";
    AboutMemo->Radius = 10;
    // Anchored to the bottom right: 8 units from the right, 2 from the bottom.
    AboutMemo->SetBounds(kWidth - 183 - 8, kHeight - 246 - 2, 183, 246);
    AboutMemo->SetLines(AboutDesignLines());

    // k is the ratio used to draw the pictures at the size the controls reach after scaling, so
    // nothing is stretched.
    const int width = ui::Scale(kWidth), height = ui::Scale(kHeight);
    const double k = ui::ScreenDpi() / 96.0;
    SetClientSize(width, height);
    ui::ScaleChildren(*this);

    const auto background = BackgroundPixels(width, height, k);
    IMG_Form->LoadFromPixels(background.data(), width, height);
    // The same picture through GDI as the form's own paint: GDI+ has been
    // seen to leave a picture this large unpainted at the first showing.
    void* bits = nullptr;
    // The pixels are copied only when both the bitmap and its bits exist; otherwise OnPaint below
    // does nothing.
    backdrop_ = rt::TopDownArgbBitmap(width, height, &bits);
    if (backdrop_ && bits) std::memcpy(bits, background.data(), background.size() * sizeof(background[0]));
    OnPaint = [this](ui::Control&, HDC dc) {
        if (!backdrop_) return;
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, backdrop_);
        // Copies only the image control's scaled size from the stored backdrop.
        BitBlt(dc, 0, 0, IMG_Form->Width(), IMG_Form->Height(), mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    };
    // Uses CLOSE_IMG's size after ScaleChildren, so the mark matches its scaled box.
    const auto cross = ClosePixels(CLOSE_IMG->Width(), CLOSE_IMG->Height(), k);
    CLOSE_IMG->LoadFromPixels(cross.data(), CLOSE_IMG->Width(), CLOSE_IMG->Height());

    // Each link shows its line's value in the memo's font and covers the
    // memo's own drawing of it.
    auto makeLink = [this](TLinkType type, const std::wstring& target, const std::wstring& text) {
        // Parented to the memo, with its font, so the underlined text lines up over the memo's
        // own; the opaque background, coloured in PlaceLinks, hides the memo's text underneath.
        auto* link = new TkqLabelLink(AboutMemo);
        link->SetLinkType(type);
        link->SetLink(target);
        ui::Font f = AboutMemo->TextFont();
        f.color = link->FontColor();
        f.underline = true;
        link->SetFont(f);
        link->SetFontSize(f.size);
        link->Transparent = false;
        link->SetText(text);
        link->SetHint(target);
        link->ShowHint = true;
        return link;
    };
    MailLink = makeLink(TyMail, AboutInfo::kMail, AboutInfo::kMail);
    MailLink->Name = L"MailLink";
    // The link opens the full address while showing the short form; the hint shows the full one.
    SiteLink = makeLink(TyURL, AboutInfo::WebSite(), SiteText(AboutInfo::WebSite()));
    SiteLink->Name = L"SiteLink";
    PlaceLinks();

    // A move command with the caption hit code starts the system drag loop, and SendMessage
    // returns only when the drag ends.
    MoveCommand = [](HWND hwnd) { SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0); };
    // Only the backdrop and logo start a drag; the memo and close mark do not.
    auto drag = [this](ui::Control&, ui::MouseButton, unsigned, int, int) { IMG_ABOUTDIALOGMouseDown(); };
    IMG_Form->OnMouseDown = drag;
    Image->OnMouseDown = drag;
    OnShow = [this](ui::Form&) { FormShow(); };
}

TForm_About::~TForm_About() {
    if (backdrop_) DeleteObject(backdrop_);
    if (Form_About == this) Form_About = nullptr;
}

void TForm_About::FormShow() {
    // Painted again once it is on screen: a paint made while the window was
    // still being mapped has been seen to leave the backdrop black.
    rt::Application::Instance().Queue([hwnd = Handle()] {
        if (IsWindow(hwnd)) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    });
    // Source lines are appended only once; later showings only re-place the links and refresh
    // their colour.
    if (libraryLinesAdded_) {
        PlaceLinks();
        return;
    }
    libraryLinesAdded_ = true;
    std::vector<std::wstring> lines = AboutMemo->Lines();
    // With no source or empty text, the header, blank and group lines are still added.
    const auto extra = AboutExtraLines(aboutSource_ ? aboutSource_() : std::wstring());
    lines.insert(lines.end(), extra.begin(), extra.end());
    AboutMemo->SetLines(lines);
    PlaceLinks();
}

void TForm_About::PlaceLinks() {
    const std::vector<std::wstring> lines = AboutMemo->Lines();
    // A link stays hidden unless a memo line exactly equals its label plus its text.
    for (TkqLabelLink* link : {MailLink, SiteLink}) {
        link->SetColor(ui::SkinColor(ui::CurrentSkin().colors.listBack));  // the skin may have changed
        const std::wstring label = link == MailLink ? kMailLabel : kSiteLabel;
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::wstring& l) { return l == label + link->Text(); });
        link->SetVisible(at != lines.end());
        if (at == lines.end()) continue;
        // Column is the label's length, so the link starts right after the label.
        const POINT p = AboutMemo->TextPosition(static_cast<size_t>(at - lines.begin()), label.size());
        link->SetBounds(p.x, p.y, link->Width(), link->Height());
    }
}

void TForm_About::CLOSE_IMGClick() {
    SetModalResult(IDCANCEL);
    Close();
}

void TForm_About::IMG_ABOUTDIALOGMouseDown() {
    if (!Handle()) return;
    // Drops the capture taken by the click so the move loop can take the mouse.
    ReleaseCapture();
    // Translucent only while dragging; the call below blocks until the drag finishes.
    SetAlphaBlend(true);
    if (MoveCommand) MoveCommand(Handle());
    SetAlphaBlend(false);
}

void TForm_About::SetAlphaBlend(bool on) {
    const LONG_PTR ex = GetWindowLongPtrW(Handle(), GWL_EXSTYLE);
    if (on) {
        SetWindowLongPtrW(Handle(), GWL_EXSTYLE, ex | WS_EX_LAYERED);
        SetLayeredWindowAttributes(Handle(), 0, kDragAlpha, LWA_ALPHA);
    } else {
        SetWindowLongPtrW(Handle(), GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
        // Leaving layered mode redraws frame, client and children so the window repaints opaque.
        RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

}  // namespace vr
