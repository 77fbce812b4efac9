/*
 * Builds the new-shortcut toast in code. Child controls are placed in 96-DPI pixels and scaled
 * once by ScaleChildren, while the artwork and border are painted with S() on every paint. At
 * creation it becomes a tool window with a rounded region; when shown it gains layering and alpha
 * and moves to the work area's bottom right. The timer, the close mark and a successful OnAdd all
 * end in Close, whose handler hides the form, stops the timer and calls OnClosed. The icon handle
 * is owned here and destroyed on replacement or destruction.
 */
#include "launcher/shortcutprompt/prompt_window.h"

#include "runtime/paths.h"
#include "skin/skin_gdi.h"
#include "ui/skinned.h"

namespace vr {

namespace {

constexpr COLORREF kLinkColor = RGB(0, 84, 166);
constexpr COLORREF kTitleColor = RGB(40, 40, 40);

RECT WorkArea() {
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
    return r;
}

}  // namespace

// A dpi of zero or below is taken as 96, the layout's own DPI.
TForm_CL_Prompt::TForm_CL_Prompt(int dpi) : ui::Form(kClassName, nullptr), dpi_(dpi > 0 ? dpi : 96) {
    ui::InitUi();
    Name = L"Form_CL_Prompt";
    SetBorderStyle(ui::BorderStyle::None);
    Position = ui::FormPosition::Designed;

    IMGWindow = new ui::Control(this);
    IMGWindow->Name = L"IMGWindow";
    IMGWindow->SetBounds(0, 0, kWidth, kHeight);
    IMGWindow->OnPaint = [this](ui::Control& c, HDC dc) { PaintArtwork(dc, c.Width(), c.Height()); };

    IMG_Close = new ui::Image(this);
    IMG_Close->Name = L"IMG_Close";
    // The 16 x 16 image at (216, 6) covers the framed cross that PaintArtwork draws from (218, 8)
    // to (230, 20).
    IMG_Close->SetBounds(216, 6, 16, 16);
    IMG_Close->SetCursor(LoadCursorW(nullptr, IDC_HAND));
    IMG_Close->OnClick = [this](ui::Control&) { IMG_CloseClick(); };

    // Drawn by the system from the handle: the shell's icons of shortcuts
    // carry their picture in the mask as often as in an alpha channel.
    IMG_FileIcon = new ui::Control(this);
    IMG_FileIcon->Name = L"IMG_FileIcon";
    IMG_FileIcon->SetBounds(8, 32, 40, 40);
    IMG_FileIcon->OnPaint = [this](ui::Control& c, HDC dc) {
        if (!icon_) return;
        int w = GetSystemMetrics(SM_CXICON), h = GetSystemMetrics(SM_CYICON);
        // The icon keeps the system icon size and is centred in its box: a 32 x 32 icon in a 40 x
        // 40 box is offset by 4 on each side.
        DrawIconEx(dc, (c.Width() - w) / 2, (c.Height() - h) / 2, icon_, w, h, 0, nullptr, DI_NORMAL);
    };

    LAB_Title = new ui::Label(this);
    LAB_Title->Name = L"LAB_Title";
    LAB_Title->SetFont(ui::PixelFont(L"Tahoma", 11, true, kTitleColor));
    LAB_Title->AutoSize = false;
    LAB_Title->EndEllipsis = true;
    LAB_Title->SetBounds(5, 3, 205, 16);
    LAB_Title->ShowHint = true;

    LAB_ButtonOK = new ui::Label(this);
    LAB_ButtonOK->Name = L"LAB_ButtonOK";
    LAB_ButtonOK->SetFont(ui::PixelFont(L"Tahoma", 12, true, kLinkColor));
    LAB_ButtonOK->AutoSize = false;
    LAB_ButtonOK->Alignment = ui::TextAlign::Center;
    LAB_ButtonOK->SetBounds(112, 40, 99, 22);
    LAB_ButtonOK->SetText(kAddCaption);
    LAB_ButtonOK->SetCursor(LoadCursorW(nullptr, IDC_HAND));
    LAB_ButtonOK->OnClick = [this](ui::Control&) { LAB_ButtonOKClick(); };
    LAB_ButtonOK->OnMouseEnter = [this](ui::Control&) { LAB_ButtonOKMouseEnter(); };
    LAB_ButtonOK->OnMouseLeave = [this](ui::Control&) { LAB_ButtonOKMouseLeave(); };

    // Laid out above in 96-DPI pixels: the toast grows with the screen, as
    // its fonts do.
    SetClientSize(S(kWidth), S(kHeight));
    ui::ScaleChildren(*this, dpi_);

    // Only these three controls start a drag, so clicks on IMG_Close and LAB_ButtonOK keep their
    // own handlers.
    for (ui::Control* c : {IMGWindow, static_cast<ui::Control*>(IMG_FileIcon), static_cast<ui::Control*>(LAB_Title)})
        c->OnMouseDown = [this](ui::Control&, ui::MouseButton b, unsigned, int, int) { IMGWindowMouseDown(b); };

    Timer = new ui::Timer(this, kCloseAfterMs);
    Timer->OnTimer = [this](ui::Timer&) { TimerTimer(); };

    OnShow = [this](ui::Form&) { FormShow(); };
    // However it is closed, the toast goes for good.
    OnClose = [this](ui::Form&, ui::CloseAction& action) {
        // The form is only hidden, and freeing it is left to OnClosed's receiver.
        action = ui::CloseAction::Hide;
        Timer->SetEnabled(false);
        if (OnClosed) OnClosed(*this);
    };
    // Runs after SetClientSize, so the region is cut to the scaled width and height.
    FormCreate();
}

TForm_CL_Prompt::~TForm_CL_Prompt() {
    DestroyComponents();
    if (icon_) DestroyIcon(icon_);
}

void TForm_CL_Prompt::FormCreate() {
    // An owner-less pop-up (no desktop parent): a tool window alone, so it
    // has no taskbar button; the layered style comes when it shows.
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    SetWindowRgn(hwnd_, CreateRoundRectRgn(0, 0, Width(), Height(), S(5), S(5)), TRUE);
}

void TForm_CL_Prompt::FormShow() {
    // OR-ing keeps the tool-window style; kAlpha 180 of 255 makes the toast partly transparent.
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(hwnd_, 0, kAlpha, LWA_ALPHA);
    // Counted from the screen's top-left with the work area's size.
    RECT area = WorkArea();
    // With a work area from (0, 0) to (1920, 1040) and a width of 238, left is 1920 - 238 - 5 =
    // 1677.
    SetBounds(area.right - area.left - Width() - 5, area.bottom - area.top - Height() - 5, Width(), Height());
}

void TForm_CL_Prompt::SetShortcut(const std::wstring& path, HICON icon) {
    // The previous icon is destroyed before the new handle is stored, so only one is held at a
    // time.
    if (icon_) DestroyIcon(icon_);
    icon_ = icon;
    IMG_FileIcon->Invalidate();
    LAB_Title->SetText(rt::ExtractFileName(path));
    // The hint holds the full path, and Path() reads it back from here.
    LAB_Title->SetHint(path);
}

void TForm_CL_Prompt::ShowPrompt() {
    Timer->SetEnabled(true);
    Show();
}

LRESULT TForm_CL_Prompt::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Non-client painting is done by DrawBorder alone; the base procedure never sees WM_NCPAINT.
    if (msg == WM_NCPAINT) {
        DrawBorder();
        return 0;
    }
    return ui::Form::WndProc(msg, wp, lp);
}

void TForm_CL_Prompt::DrawBorder() {
    HDC dc = GetWindowDC(hwnd_);
    if (!dc) return;
    HPEN pen = CreatePen(PS_SOLID, S(5), RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The outline starts at -1 with a pen S(5) wide, so it lies across the window's edge, where
    // the rounded region trims it.
    RoundRect(dc, -1, -1, Width(), Height(), S(5), S(5));
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(hwnd_, dc);
}

int TForm_CL_Prompt::S(int px96) const { return skin::ScaleForDpi(px96, dpi_); }

void TForm_CL_Prompt::PaintArtwork(HDC dc, int width, int height) const {
    // A light grey field, lighter at the top, with a thin frame.
    for (int y = 0; y < height; ++y) {
        // Rows fade from 246 at y = 0 down to 246 - 22 = 224 at the last row; a height of 1
        // divides by 1 instead of zero.
        int shade = 246 - (y * 22) / (height > 1 ? height - 1 : 1);
        RECT line{0, y, width, y + 1};
        // Blue is two steps above red and green, capped at 255; each row's brush is deleted right
        // after use.
        HBRUSH b = CreateSolidBrush(RGB(shade, shade, shade + 2 > 255 ? 255 : shade + 2));
        FillRect(dc, &line, b);
        DeleteObject(b);
    }
    HPEN frame = CreatePen(PS_SOLID, 1, RGB(150, 150, 150));
    HGDIOBJ old = SelectObject(dc, frame);
    // The null brush makes RoundRect and Rectangle draw outlines only, leaving the gradient
    // visible.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, 1, 1, width - 1, height - 1, S(5), S(5));
    // The title's underline.
    MoveToEx(dc, S(5), S(24), nullptr);
    LineTo(dc, width - S(5), S(24));
    // The close mark: a small framed cross under IMG_Close.
    Rectangle(dc, S(218), S(8), S(230), S(20));
    // The frame pen is deselected before it is deleted; the original brush is restored only after
    // the cross is drawn.
    SelectObject(dc, old);
    DeleteObject(frame);
    HPEN cross = CreatePen(PS_SOLID, S(2), RGB(90, 90, 90));
    old = SelectObject(dc, cross);
    MoveToEx(dc, S(221), S(11), nullptr);
    LineTo(dc, S(227), S(17));
    MoveToEx(dc, S(227), S(11), nullptr);
    LineTo(dc, S(221), S(17));
    SelectObject(dc, old);
    SelectObject(dc, oldBrush);
    DeleteObject(cross);
}

void TForm_CL_Prompt::IMGWindowMouseDown(ui::MouseButton button) {
    // Only the left button drags; other buttons do nothing.
    if (button != ui::MouseButton::Left) return;
    // Capture is released so the system's move loop can take the mouse.
    ReleaseCapture();
    SendMessageW(hwnd_, WM_SYSCOMMAND, 0xF012, 0);  // move by the caption: the system drags
}

void TForm_CL_Prompt::IMG_CloseClick() {
    // The timer is stopped before Close, the same order as in TimerTimer.
    Timer->SetEnabled(false);
    Close();
}

void TForm_CL_Prompt::TimerTimer() {
    Timer->SetEnabled(false);
    Close();
}

void TForm_CL_Prompt::LAB_ButtonOKClick() {
    // The toast closes only when OnAdd is set and returns true; otherwise it stays until its
    // timer.
    if (OnAdd && OnAdd(*this)) TimerTimer();
}

void TForm_CL_Prompt::LAB_ButtonOKMouseEnter() {
    ui::Font f = LAB_ButtonOK->GetFont();
    f.underline = true;
    LAB_ButtonOK->SetFont(f);
    // Enter moves the label down S(3) and leave moves it back up; an unpaired call would leave it
    // shifted.
    LAB_ButtonOK->SetTop(LAB_ButtonOK->Top() + S(3));
}

void TForm_CL_Prompt::LAB_ButtonOKMouseLeave() {
    ui::Font f = LAB_ButtonOK->GetFont();
    f.underline = false;
    LAB_ButtonOK->SetFont(f);
    LAB_ButtonOK->SetTop(LAB_ButtonOK->Top() - S(3));
}

}  // namespace vr
