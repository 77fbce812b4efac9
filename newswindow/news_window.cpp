/*
 * Runs the news pop-up, a borderless, translucent, always-on-top window. It starts below the work
 * area, downloads the news file on a worker thread, and slides into the bottom-right corner only
 * when the file gives something to show. The constructor builds the controls and then calls
 * FormCreate for the window styles. FormShow starts the thread; its start hook enables the close
 * timer and its end hook calls LoadInfo. The close image, the timer and a system close all go
 * through CloseNow, which deletes the downloaded file and calls the configured endProcess.
 */
#include "newswindow/news_window.h"

#include <windows.h>
#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "newswindow/news_download.h"
#include "newswindow/news_info.h"
#include "newswindow/news_resources.h"
#include "runtime/application.h"
#include "runtime/dib.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "ui/skinned.h"

namespace news {

namespace {

std::string ResourceBytes(const wchar_t* name) {
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC r = FindResourceW(self, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!r) return {};
    HGLOBAL g = LoadResource(self, r);
    const void* p = g ? LockResource(g) : nullptr;
    if (!p) return {};
    // Returns a copy, so nothing depends on the resource staying locked.
    return std::string(static_cast<const char*>(p), SizeofResource(self, r));
}

std::string FileBytes(const std::wstring& path) {
    std::string bytes;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size{};
    // An empty file, a failed size query or a file of 64 MiB or more gives no bytes.
    if (GetFileSizeEx(f, &size) && size.QuadPart > 0 && size.QuadPart < (64LL << 20)) {
        bytes.resize(size_t(size.QuadPart));
        DWORD got = 0;
        if (!ReadFile(f, bytes.data(), DWORD(bytes.size()), &got, nullptr)) got = 0;
        // A failed or short read keeps only the bytes actually read.
        bytes.resize(got);
    }
    CloseHandle(f);
    return bytes;
}

// The picture decoded by GDI+ and drawn at width x height, as rows of
// 0xAARRGGBB pixels; empty when it cannot be decoded.
std::vector<std::uint32_t> DecodePicture(const std::string& bytes, int width, int height) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    std::vector<std::uint32_t> out;
    if (bytes.empty() || width <= 0 || height <= 0) return out;
    // SHCreateMemStream copies the bytes into the stream, so the string need not outlive it.
    IStream* s = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), UINT(bytes.size()));
    if (!s) return out;
    GpBitmap* picture = nullptr;
    GpBitmap* target = nullptr;
    GpGraphics* g = nullptr;
    // Decodes, creates a 32-bit ARGB target of the wanted size and gets its graphics; if any step
    // fails, the result stays empty and whatever was created is released below.
    if (GdipCreateBitmapFromStream(s, &picture) == Ok &&
        GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &target) == Ok &&
        GdipGetImageGraphicsContext(target, &g) == Ok) {
        GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic);
        GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
        // Mirrored past its edges while it is scaled: no pale seam where the
        // picture ends.
        GpImageAttributes* mirror = nullptr;
        GdipCreateImageAttributes(&mirror);
        if (mirror) GdipSetImageAttributesWrapMode(mirror, WrapModeTileFlipXY, 0, FALSE);
        UINT pw = 0, ph = 0;
        GdipGetImageWidth(picture, &pw);
        GdipGetImageHeight(picture, &ph);
        GdipDrawImageRectRectI(g, picture, 0, 0, width, height, 0, 0, INT(pw), INT(ph), UnitPixel, mirror, nullptr,
                               nullptr);
        if (mirror) GdipDisposeImageAttributes(mirror);
        GdipDeleteGraphics(g);
        BitmapData data{};
        GpRect all{0, 0, width, height};
        // Rows are copied one by one because the locked bitmap's stride may differ from width x 4;
        // a 256 x 200 target gives 51200 pixels.
        if (GdipBitmapLockBits(target, &all, ImageLockModeRead, PixelFormat32bppARGB, &data) == Ok) {
            out.resize(static_cast<size_t>(width) * height);
            for (int y = 0; y < height; ++y)
                std::memcpy(out.data() + static_cast<size_t>(y) * width,
                            static_cast<const BYTE*>(data.Scan0) + static_cast<size_t>(y) * data.Stride,
                            static_cast<size_t>(width) * 4);
            GdipBitmapUnlockBits(target, &data);
        }
    }
    if (target) GdipDisposeImage(target);
    if (picture) GdipDisposeImage(picture);
    s->Release();
    return out;
}

constexpr wchar_t kLabelClass[] = L"TNewsLabel";

}  // namespace

RECT WorkArea() {
    // Starts as the full screen, which stays the result if the work-area query fails.
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

// ---------------------------------------------------------------- NewsLabel

NewsLabel::NewsLabel(ui::Control* parent, Backdrop backdrop) : ui::Control(parent), backdrop_(std::move(backdrop)) {
    RegisterClassOnce(kLabelClass, 0, nullptr);
    // Starts one line high and zero wide; AdjustSize sets the real size from the text.
    bounds_ = {0, 0, 0, 13};
    CreateHandle(kLabelClass, WS_CHILD | WS_CLIPSIBLINGS, 0);
}

void NewsLabel::SetText(const std::wstring& text) {
    ui::Control::SetText(text);
    AdjustSize();
    Invalidate();
}

void NewsLabel::AdjustSize() {
    if (!hwnd_) return;
    std::wstring t = Text();
    HDC dc = GetDC(hwnd_);
    HGDIOBJ old = SelectObject(dc, font_.Handle());
    RECT r{0, 0, 0, 0};
    // An empty text is measured as a space, so the label keeps a line's height while its width
    // becomes 0.
    DrawTextW(dc, t.empty() ? L" " : t.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    SetBounds(Left(), Top(), t.empty() ? 0 : int(r.right), int(r.bottom));
}

void NewsLabel::PaintBackground(HDC dc, const RECT& r) {
    // The form's backdrop is drawn shifted by the label's own position, so the label seems
    // transparent over the window background.
    if (backdrop_) backdrop_(dc, Left(), Top(), r.right, r.bottom);
    HGDIOBJ old = SelectObject(dc, font_.Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, font_.color != CLR_DEFAULT ? font_.color : GetSysColor(COLOR_WINDOWTEXT));
    RECT t = r;
    std::wstring text = Text();
    DrawTextW(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
}

// ---------------------------------------------------------------- the window

TForm_Brivel::TForm_Brivel(WindowConfig config)
    : ui::Form(kClassName), config_(std::move(config)),
      infoFileName_(rt::IncludeTrailingBackslash(config_.folder) + kInfoFileName) {
    ui::InitUi();
    SetBorderStyle(ui::BorderStyle::None);
    Position = ui::FormPosition::Designed;
    SetColor(RGB(255, 255, 255));
    ui::Font f;
    f.name = L"Tahoma";
    f.size = 8;
    SetFont(f);
    // Laid out in 96-DPI pixels, as the news file places its picture; the
    // window grows with the screen, as its pixel fonts do.
    SetClientSize(ui::Scale(kWidth), ui::Scale(kHeight));

    // Decoded at the client size set above, so the backdrop bitmap and the pixels match one for
    // one; without the resource there is no backdrop and PaintBackdrop leaves plain white.
    const auto background = DecodePicture(ResourceBytes(kBackgroundResource), ClientWidth(), ClientHeight());
    void* bits = nullptr;
    // The top-down DIB has the same row order as DecodePicture's output, so one copy fills it with
    // all the pixels.
    if (!background.empty() && (backdrop_ = rt::TopDownArgbBitmap(ClientWidth(), ClientHeight(), &bits)) && bits)
        std::memcpy(bits, background.data(), background.size() * sizeof(background[0]));

    IMGDIALOG = new ui::Image(this);
    IMGDIALOG->SetBounds(0, 0, ClientWidth(), ClientHeight());
    IMGDIALOG->Fit = ui::ImageFit::Center;
    if (!background.empty()) IMGDIALOG->LoadFromPixels(background.data(), ClientWidth(), ClientHeight());
    IMGDIALOG->OnMouseDown = [this](ui::Control&, ui::MouseButton b, unsigned, int, int) { IMGDIALOGMouseDown(b); };

    IMGCLOSE = new ui::Image(this);
    // Positions are in 96-DPI pixels, scaled as the client size is.
    IMGCLOSE->SetBounds(ui::Scale(234), ui::Scale(3), ui::Scale(16), ui::Scale(16));
    IMGCLOSE->Fit = ui::ImageFit::Stretch;
    std::string close = ResourceBytes(kCloseResource);
    IMGCLOSE->LoadFromMemory(close.data(), close.size());
    IMGCLOSE->SetCursor(LoadCursorW(nullptr, IDC_HAND));
    IMGCLOSE->OnClick = [this](ui::Control&) { IMGCLOSEClick(); };

    IMG_INFO = new ui::Image(this);
    IMG_INFO->SetBounds(ui::Scale(8), ui::Scale(28), ui::Scale(88), ui::Scale(146));
    IMG_INFO->Fit = ui::ImageFit::Normal;
    IMG_INFO->OnClick = [this](ui::Control&) { IMG_INFOClick(); };

    auto backdrop = [this](HDC dc, int left, int top, int width, int height) {
        PaintBackdrop(dc, left, top, width, height);
    };
    for (int i = 0; i < 6; ++i) {
        NewsLabel* l = new NewsLabel(this, backdrop);
        l->SetFont(ui::PixelFont(L"Tahoma", 11, true, kLinkColor));
        // The six labels are 24 pixels apart from y 33: the first at 33, the sixth at 153.
        l->SetBounds(ui::Scale(112), ui::Scale(33 + 24 * i), 0, l->Height());
        l->SetCursor(LoadCursorW(nullptr, IDC_HAND));
        l->OnClick = [this](ui::Control& sender) { LAB_Text1Click(sender); };
        // Hovering only recolours the font, and the leave handler restores the link colour.
        l->OnMouseEnter = [](ui::Control& sender) {
            ui::Font f = sender.GetFont();
            f.color = kHoverColor;
            sender.SetFont(f);
        };
        l->OnMouseLeave = [](ui::Control& sender) {
            ui::Font f = sender.GetFont();
            f.color = kLinkColor;
            sender.SetFont(f);
        };
        l->Show();
        LAB_Text[i] = l;
    }
    LAB_CAPTION = new NewsLabel(this, backdrop);
    LAB_CAPTION->SetFont(ui::PixelFont(L"Tahoma", 12, true));
    LAB_CAPTION->SetBounds(ui::Scale(5), ui::Scale(5), 0, LAB_CAPTION->Height());
    LAB_CAPTION->SetCursor(LoadCursorW(nullptr, IDC_HAND));
    // The caption opens the same link as the picture: the caption's hint.
    LAB_CAPTION->OnClick = [this](ui::Control&) { IMG_INFOClick(); };
    LAB_CAPTION->Show();

    // Created last, so freed first: a run still going ends before the
    // controls its OnTerminate touches are gone.
    Timer = new ui::Timer(this, kCloseAfterMs);
    // The timer ends the window kCloseAfterMs after kqThreadStart enables it, whether or not the
    // download has finished.
    Timer->OnTimer = [this](ui::Timer&) { TimerTimer(); };
    kqThread = new KqNVCp::TkqThread(this);
    kqThread->OnStart = [this](KqNVCp::TExecuteThread* t) { kqThreadStart(t); };
    kqThread->OnExecute = [this](rt::TObject*) { kqThreadExecute(); };
    kqThread->OnTerminate = [this](rt::TObject*) { kqThreadTerminate(); };

    OnShow = [this](ui::Form&) { FormShow(); };
    // Closed by other means (Alt+F4, a closing session): as the close image.
    OnClose = [this](ui::Form&, ui::CloseAction& action) {
        // CloseAction::None keeps the form from closing itself; CloseNow ends the process instead.
        action = ui::CloseAction::None;
        CloseNow();
    };
    FormCreate();
}

TForm_Brivel::~TForm_Brivel() {
    DestroyComponents();
    // Deleted after the components, whose paint callbacks draw this bitmap.
    if (backdrop_) DeleteObject(backdrop_);
}

void TForm_Brivel::FormCreate() {
    // No taskbar button: owned by the desktop, a tool window. The layered
    // style stays, or the window would lose its transparency.
    SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(GetDesktopWindow()));
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_LAYERED);
    SetLayeredWindowAttributes(hwnd_, 0, kAlpha, LWA_ALPHA);
    SetStayOnTop(true);
    // The system takes the region over; its corners use the same radius that StrokeBorder draws.
    SetWindowRgn(hwnd_, CreateRoundRectRgn(-1, -1, Width(), Height(), ui::Scale(5), ui::Scale(5)), TRUE);
    // Out of view until the news is there.
    RECT area = WorkArea();
    // The right edge sits 5 pixels in from the work area's right, and the top lies beyond its
    // bottom, so nothing shows.
    SetBounds(area.right - area.left - Width() - 5, area.bottom - area.top + Width(), Width(), Height());
}

void TForm_Brivel::FormShow() {
    // A second show must not start a second download.
    if (shown_) return;
    shown_ = true;
    RECT area = WorkArea();
    SetBounds(area.right - area.left - Width() - 5, area.bottom - area.top + Width(), Width(), Height());
    kqThread->Execute();
}

void TForm_Brivel::kqThreadStart(KqNVCp::TExecuteThread* thread) {
    // The close timer counts from the start of the download.
    thread->Synchronize([this] { Timer->SetEnabled(true); });
}

void TForm_Brivel::kqThreadExecute() {
    // Runs on the worker thread; Tag 1 is the only mark of success that kqThreadTerminate trusts.
    if (Download(NewsUrl(config_.server), infoFileName_)) kqThread->Tag = 1;
}

void TForm_Brivel::kqThreadTerminate() {
    if (!rt::FileExists(infoFileName_) || kqThread->Tag != 1) return;
    // A file that gives nothing to show is a failed download: an empty
    // pop-up would tell the user nothing.
    if (!LoadInfo(infoFileName_)) return;
    RECT area = WorkArea();
    // Slides the window into view: with a work area 1040 high and a window 200 high, the top
    // becomes 835.
    SetTop(area.bottom - area.top - Height() - 5);
}

bool TForm_Brivel::LoadInfo(const std::wstring& file) {
    NewsContent news = ReadNews(FileBytes(file));
    bool pictureDamaged = false;
    for (const PictureSetting& s : news.picture) {
        // Once a picture fails, no later setting is applied.
        if (pictureDamaged) break;
        switch (s.prop) {
        // The file places the picture in the window's 96-DPI pixels.
        case PictureProp::Left:
            IMG_INFO->SetLeft(ui::Scale(s.number));
            break;
        case PictureProp::Top:
            IMG_INFO->SetTop(ui::Scale(s.number));
            break;
        case PictureProp::Width:
            // Negative sizes are clamped to 0 before scaling.
            IMG_INFO->SetWidth(ui::Scale(std::max(0, s.number)));
            break;
        case PictureProp::Height:
            IMG_INFO->SetHeight(ui::Scale(std::max(0, s.number)));
            break;
        case PictureProp::Hint:
            IMG_INFO->SetHint(s.text);
            break;
        case PictureProp::Stretch:
            IMG_INFO->Fit = s.flag ? ui::ImageFit::Stretch : ui::ImageFit::Normal;
            IMG_INFO->Invalidate();
            break;
        case PictureProp::Visible:
            IMG_INFO->SetVisible(s.flag);
            break;
        case PictureProp::Picture:
            if (s.image.empty()) {
                IMG_INFO->Clear();
            } else if (!PictureWithinBounds(s.image) || !IMG_INFO->LoadFromMemory(s.image.data(), s.image.size())) {
                // A picture that does not decode, or would take more memory
                // than a news picture can need, ends the picture part.
                pictureDamaged = true;
            }
            break;
        }
    }
    // Labels past the last link read are left as they are.
    for (size_t i = 0; i < news.links.size() && i < 6; ++i) {
        LAB_Text[i]->SetText(news.links[i].text);
        LAB_Text[i]->SetHint(news.links[i].link);
    }
    if (news.captionText) LAB_CAPTION->SetText(*news.captionText);
    if (news.captionLink) LAB_CAPTION->SetHint(*news.captionLink);
    // kqThreadTerminate keeps the window out of view when this is false; for example, a file whose
    // only content is a picture with Visible False adds nothing to show.
    bool shows = !LAB_CAPTION->Text().empty() || (IMG_INFO->Visible() && !IMG_INFO->Empty());
    for (const NewsLabel* l : LAB_Text) shows = shows || !l->Text().empty();
    return shows;
}

void TForm_Brivel::OpenLink(const std::wstring& link) {
    // A tampered news file must not start programs or open local files.
    if (!IsWebAddress(link)) return;
    rt::ShellCall call;
    call.verb = L"open";
    call.file = link;
    call.show = SW_SHOW;
    rt::ShellOpen(call);  // a link that cannot be opened is ignored
}

void TForm_Brivel::LAB_Text1Click(ui::Control& sender) { OpenLink(sender.Hint()); }

// The hint comes from the file, so blanks around it are trimmed before the address test.
void TForm_Brivel::IMG_INFOClick() { OpenLink(TrimBlanks(LAB_CAPTION->Hint())); }

void TForm_Brivel::IMGCLOSEClick() { CloseNow(); }

void TForm_Brivel::TimerTimer() { CloseNow(); }

void TForm_Brivel::CloseNow() {
    // Disabled first, so no further tick runs while the process is ending.
    Timer->SetEnabled(false);
    if (rt::FileExists(infoFileName_)) DeleteFileW(infoFileName_.c_str());
    // With no endProcess set, the window stays and only the file is gone.
    if (config_.endProcess) config_.endProcess();
}

void TForm_Brivel::IMGDIALOGMouseDown(ui::MouseButton button) {
    if (button != ui::MouseButton::Left) return;
    // The system moves the window with the mouse.
    ReleaseCapture();
    SendMessageW(hwnd_, WM_SYSCOMMAND, 0xF012, 0);
}

void TForm_Brivel::PaintBackdrop(HDC dc, int left, int top, int width, int height) {
    RECT r{0, 0, width, height};
    // White first, so the parts outside the backdrop, or everything when there is none, stay
    // white.
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!backdrop_) return;
    BITMAP bm{};
    GetObjectW(backdrop_, sizeof bm, &bm);
    // The picture is centred in the window, as the background image shows it.
    int ox = (ClientWidth() - bm.bmWidth) / 2, oy = (ClientHeight() - bm.bmHeight) / 2;
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, backdrop_);
    // Shifting by the caller's left and top maps window coordinates into the caller's: for a label
    // at 112, 33 and a backdrop the size of the client, the copy starts at -112, -33.
    BitBlt(dc, ox - left, oy - top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

void TForm_Brivel::StrokeBorder() {
    // The window DC covers the non-client area too, so the frame can be drawn at the very edge.
    HDC dc = GetWindowDC(hwnd_);
    if (!dc) return;
    HPEN pen = CreatePen(PS_SOLID, ui::Scale(5), kBorderColor);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // A null brush leaves the inside unpainted, so only the outline is drawn.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, -1, -1, Width(), Height(), ui::Scale(5), ui::Scale(5));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    ReleaseDC(hwnd_, dc);
}

void TForm_Brivel::DrawBorder() {
    // Guards against a nested call while RedrawWindow is painting.
    if (inBorder_) return;
    inBorder_ = true;
    // The form first, then the frame over it.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    StrokeBorder();
    inBorder_ = false;
}

LRESULT TForm_Brivel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCPAINT:
        // The default non-client painting is skipped; DrawBorder paints everything.
        DrawBorder();
        return 0;
    case WM_PAINT: {
        // A repaint of the client area would cover the frame: draw it again.
        LRESULT r = ui::Form::WndProc(msg, wp, lp);
        StrokeBorder();
        return r;
    }
    }
    return ui::Form::WndProc(msg, wp, lp);
}

}  // namespace news
