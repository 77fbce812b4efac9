#pragma once
// THxForm: the floating bar, a 200 x 73 layered tool window (at 96 DPI; it
// grows with the screen's DPI) with three slots for the launcher's run
// records, and the library's three calls behind the exports of Hx.dll.
#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "contracts/floating_bar.h"
#include "floatingbar/hx_icon.h"
#include "floatingbar/kq_window.h"

namespace Gdiplus {
class Bitmap;
class Graphics;
}  // namespace Gdiplus

namespace hx {

// The bar's client size at 96 DPI: the bar, its picture and its slots grow
// with the screen's DPI, as the shell's icons do.
inline constexpr int kBarWidth = 200, kBarHeight = 73;
// The slide-in timer and its period.
inline constexpr UINT_PTR kSlideTimer = 1;
inline constexpr UINT kSlideMs = 100;

struct PadGeometry {
    int cx, cy, rx, ry;  // the oval under a slot: centre and radii
};
struct SlotGeometry {
    RECT hit;         // client coordinates
    POINT icon;       // where the icon is drawn
    PadGeometry pad;  // as the bar picture draws it (tools/mkbar.py)
};
// Slot 2's icon sits 2 pixels left of its hit area.
inline constexpr std::array<SlotGeometry, 3> kSlots{{
    {{16, 8, 16 + 32, 8 + 26}, {16, 8}, {32, 27, 29, 24}},
    {{83, 8, 83 + 32, 8 + 26}, {81, 8}, {97, 27, 29, 24}},
    {{148, 8, 148 + 32, 8 + 26}, {148, 8}, {164, 27, 29, 24}},
}};

// A length of the 96-DPI layout on a screen of `dpi`.
inline int ScaleForDpi(int px96, int dpi) { return MulDiv(px96, dpi, 96); }
// The slot's hit area on a screen of `dpi` (client coordinates).
RECT SlotHit(int slot, int dpi);
// The slot (1 to 3) under a client point of a bar laid out for `dpi`, or 0.
int SlotAt(int x, int y, int dpi = 96);
// The names of the bar pictures drawn at build time (tools/mkbar.py), by
// the DPI each is drawn for; the first, "Bar", is the 96-DPI one.
struct BarPicture {
    const wchar_t* name;
    int dpi;
};
inline constexpr std::array<BarPicture, 4> kBarPictures{{{L"Bar", 96}, {L"Bar120", 120}, {L"Bar144", 144}, {L"Bar192", 192}}};
// A target counts as a web address when its upper-cased text holds "HTTP".
bool IsWebTarget(const std::wstring& path);

class THxForm : public kq::TkqForm {
public:
    THxForm() = default;
    ~THxForm() override;
    // The window (hidden, centred on the desktop, topmost, the slide-in
    // timer running), the off-screen surface and the hint pop-up. Raises on
    // failure; the destructor frees what was made.
    void FormCreate();

    HWND Handle() const override { return hwnd_; }
    // The screen's DPI the bar was laid out for when it was made.
    int Dpi() const { return dpi_; }

    // The slots last given, texts copied; an icon handle is cleared once it
    // is drawn (the drawn picture is kept).
    THXLPFS HXPFS{};
    kq::TkqAHWindow* kqAHWindow = nullptr;

    // Takes the record: copies the texts, takes the handles over (releasing
    // any not yet drawn), fills the hints and the missing icons.
    void Store(const THXLPFS& slots);
    // Redraws the bar and pushes it to the screen; raises on failure.
    void PaintBar();
    void RunItem(int slot);
    const std::wstring& SlotHint(int slot) const { return hints_[slot - 1]; }
    bool SlidingIn() const { return timerOn_; }

    // Frees the window and everything drawn; the object goes later.
    void Dispose();

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    bool Handle(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    void SlideStep();
    void StopSlideIn(bool normalWindow);
    void SlotEntered(int slot, bool withHint);
    void SlotLeft();
    void DrawImageAt(int slot);
    void ReleaseHandles();

    int S(int px96) const { return ScaleForDpi(px96, dpi_); }
    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    int width_ = kBarWidth, height_ = kBarHeight;
    HCURSOR hand_ = nullptr;
    bool timerOn_ = false;
    int hover_ = 0, pressed_ = 0;
    bool tracking_ = false;
    std::array<std::wstring, 9> texts_;
    std::array<std::wstring, 3> hints_;
    std::array<Picture, 3> drawn_;

    // The off-screen surface: a 32-bit premultiplied DIB section in a memory
    // DC, and GDI+ drawing straight into its bits.
    HDC memDC_ = nullptr;
    HBITMAP dib_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    void* bits_ = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> canvas_;
    std::unique_ptr<Gdiplus::Graphics> graphics_;
};

// The library's calls, on the host's UI thread.
void SetImageShow(const THXLPFS& slots);
void HXShowOrHide(std::uint32_t show);
void CloseWindow();

// The bar and its hint while they exist (for the library's own use).
THxForm* Bar();
class THintForm* Hint();

}  // namespace hx
