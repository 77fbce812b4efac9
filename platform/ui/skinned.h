#pragma once
// The skinned look: the current skin, DPI scaling, skin image lists, the
// skinned hint window and the skinned form frame.
//
// Every skinned control reads CurrentSkin() when it paints, so SetSkin()
// only has to repaint the windows and tell the listeners (list views and
// other system controls that keep their own colours).
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "skin/skin.h"
#include "ui/control.h"
#include "ui/extras.h"

namespace ui {

class ImageList;

// ---------------------------------------------------------------- skin manager

const skin::Skin& CurrentSkin();
// Makes `s` the current skin, repaints every form and runs the listeners.
void SetSkin(const skin::Skin& s);
// Loads a ".skn" file and makes it current; false with a message (current skin kept).
bool LoadSkin(const std::wstring& path, std::wstring& error);
// Makes the skin stored in the program current (DefaultSkin when missing).
void LoadStoredSkin();
// Called after every skin change; returns an id for RemoveSkinListener.
int AddSkinListener(std::function<void()> listener);
void RemoveSkinListener(int id);
// Number of skin changes so far (tests and caches).
int SkinGeneration();

// A skin colour as a GDI COLORREF.
inline COLORREF SkinColor(skin::Color c) { return skin::ToColorRef(c); }
// The skin's control font (caption = false) or caption font, as a ui::Font.
Font SkinFont(bool caption = false);

// ---------------------------------------------------------------- DPI

// Logical pixels of the screen (96 = 100 %), or those DpiSeam sets.
int ScreenDpi();
// Test seam: from Set until Clear, ScreenDpi() and the fonts made meanwhile
// are those of a screen of `dpi`, so that a test builds a window as that
// screen shows it. Windows made before keep their layout.
struct DpiSeam {
    static void Set(int dpi);
    static void Clear();
};
// A length in 96-DPI pixels scaled to the screen.
int Scale(int px96);
// For a panel laid out in 96-DPI pixels: the places and sizes of the
// controls it holds scaled to `dpi` (their fonts follow the screen already).
void ScaleChildren(Control& parent, int dpi = ScreenDpi());

// An image list of the program's icon set (skin/icon_index.h) with pictures
// of `logicalSize` (at 96 DPI) scaled to the screen: 48 gives 72 px at
// 144 DPI, drawn from the larger stored size.
ImageList* CreateSkinImages(Component* owner, int logicalSize);

// ---------------------------------------------------------------- painting helpers

namespace paint {
// Anti-aliased rounded rectangle (radius in device pixels); `border` may be CLR_NONE.
void RoundRect(HDC dc, const RECT& r, int radius, COLORREF fill, COLORREF border = CLR_NONE);
// Vertical gradient from `top` to `bottom`, optionally rounded.
void Gradient(HDC dc, const RECT& r, COLORREF top, COLORREF bottom, int radius = 0);
void Text(HDC dc, const std::wstring& s, const RECT& r, COLORREF color, HFONT font, UINT format);
// Mixes two colours: t = 0 gives a, 255 gives b.
COLORREF Mix(COLORREF a, COLORREF b, int t);
}  // namespace paint

// ---------------------------------------------------------------- hint window

// The skinned hint: a small pop-up with the skin's hint colours, shown at a
// screen point without taking focus. One is shared by the skinned controls.
class SkinHint : public HintWindow {
protected:
    HFONT TextFont() const override;
    int MaxTextWidth() const override;
    SIZE Margins() const override;
    void Paint(HDC dc, RECT r) const override;
};
SkinHint& SharedSkinHint();

// ---------------------------------------------------------------- skinned form

// A caption quick button: an image of the form's CaptionImages, a hint and a click.
struct QuickButton {
    int image = -1;
    std::wstring hint;
    bool visible = true;
    std::function<void(class SkinnedForm&, int index)> onClick;
};

// A form whose frame (border, caption, caption buttons) is drawn inside its
// client area: the window has no system frame, so its window size is its
// client size, and a saved size restores to the same size.
// Children align inside ContentRect(). The caption drags the window
// (HTCAPTION); a sizeable form also resizes by its border.
class SkinnedForm : public Form {
public:
    explicit SkinnedForm(const std::wstring& className, Component* owner = nullptr);
    ~SkinnedForm() override;

    // Sizes the window so that its content area is width x height.
    void SetContentSize(int width, int height);
    // Shows the view as the window's content: the window takes the size,
    // which the view then fills inside the frame.
    void ShowContent(Control& view, int width, int height);
    RECT ContentRect() const;
    RECT CaptionRect() const;
    int CaptionHeight() const;
    int BorderWidth() const;

    bool Sizeable = false;       // resize by the border
    bool ShowMinimize = true;    // the caption's minimise button
    bool ShowClose = true;       // the caption's close button (runs Close())
    bool ShowIcon = true;        // the program icon left of the caption text

    // Images of the quick buttons (16 px logical); not owned.
    ImageList* CaptionImages = nullptr;
    int AddQuickButton(QuickButton b);
    int QuickButtonCount() const { return static_cast<int>(quick_.size()); }
    QuickButton& QuickButtonAt(int i) { return quick_.at(i); }
    void SetQuickButtonImage(int i, int image);
    void SetQuickButtonVisible(int i, bool v);
    // Runs a quick button as a user's click does.
    void ClickQuickButton(int i);
    RECT QuickButtonRect(int i) const;  // empty when hidden

    // What lies under a client point of the caption.
    enum class Hit { None, Caption, QuickButton, Minimize, Close, Border };
    Hit HitTest(POINT client, int* index = nullptr) const;

    // Roll-up: only the caption bar stays visible.
    bool RolledUp() const { return rolledUp_; }
    void SetRolledUp(bool v);
    // The window height when not rolled up.
    int UnrolledHeight() const;
    std::function<void(SkinnedForm&, bool rolledUp)> OnRollUp;

    // Whether the caption is drawn active.
    bool CaptionActive() const { return active_; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void PaintBackground(HDC dc, const RECT& r) override;
    RECT AlignRect() const override;

private:
    RECT SystemButtonRect(int k) const;  // 0 close, 1 minimise
    void SetHot(Hit h, int index);
    std::vector<QuickButton> quick_;
    bool rolledUp_ = false;
    int unrolledHeight_ = 0;
    bool active_ = false;
    Hit hot_ = Hit::None, pressed_ = Hit::None;
    int hotIndex_ = -1, pressedIndex_ = -1;
    bool tracking_ = false;
    int listener_ = 0;
};

}  // namespace ui
