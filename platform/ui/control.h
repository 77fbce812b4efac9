#pragma once
// Components, controls and forms over Win32.
//
// Ownership: every component has an owner that deletes it with itself
// (children first, last created first). A control's owner is also its
// parent window. Deleting a component earlier removes it from its owner.
//
// Events are std::function members; an empty one is skipped. Every window
// procedure runs under rt::Guarded: an exception from a handler goes to the
// application's error report and never unwinds through Windows.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/component.h"
#include "runtime/modal_seam.h"

namespace ui {

class Control;
class Form;

// Loads comctl32's classes, GDI+ and the message-loop hook (Tab keys,
// default buttons). Safe to call more than once; controls call it.
void InitUi();

// Components with an owner that frees them: the runtime's base serves the
// non-visual components and the controls alike.
using Component = rt::TComponent;

// A font description; Handle() gives a shared, cached GDI font.
struct Font {
    std::wstring name = L"微软雅黑";
    int size = 9;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    COLORREF color = CLR_DEFAULT;  // text colour, default = system window text
    // When above 0: the character height in 96-DPI pixels, in place of `size`
    // (a window drawn in pixels; 11 px is no whole number of points).
    int pixels = 0;
    // The LOGFONT height (negative: the character height) at `dpi`.
    int LogicalHeight(int dpi) const;
    HFONT Handle() const;
    bool operator==(const Font&) const = default;
};
// The application's UI font: "微软雅黑" 9 pt (WenQuanYi under our Wine prefix).
const Font& DefaultFont();
// A font of a window drawn in pixels: its character height is `pixels` at
// 96 DPI, and grows with the screen as the window does.
Font PixelFont(const std::wstring& name, int pixels, bool bold = false, COLORREF color = CLR_DEFAULT);
// The height of one line of text in the font, as an edit lays it out.
int LineHeight(const Font& font);

enum class Align { None, Top, Bottom, Left, Right, Client };
enum class TextAlign { Left, Center, Right };
enum class MouseButton { Left, Right, Middle };
enum ShiftState : unsigned { ssNone = 0, ssShift = 1, ssCtrl = 2, ssAlt = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
enum class CloseAction { None, Hide, Free, Minimize };

// Modal results as the dialogs return them.
enum ModalResultCode : int { mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT, mrRetry = IDRETRY,
                             mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO };

using NotifyEvent = std::function<void(Control& sender)>;
using MouseEvent = std::function<void(Control& sender, MouseButton button, unsigned shift, int x, int y)>;
using MouseMoveEvent = std::function<void(Control& sender, unsigned shift, int x, int y)>;
using KeyEvent = std::function<void(Control& sender, WORD& key, unsigned shift)>;
using KeyPressEvent = std::function<void(Control& sender, wchar_t& key)>;
using PaintEvent = std::function<void(Control& sender, HDC dc)>;

class Control : public Component {
public:
    explicit Control(Control* parent);
    ~Control() override;

    // The window; nullptr for a windowless control (painted by its parent).
    HWND Handle() const { return hwnd_; }
    bool Windowed() const { return hwnd_ != nullptr; }
    Control* Parent() const { return parent_; }
    Form* ParentForm();
    const std::vector<Control*>& Controls() const { return controls_; }

    // Bounds relative to the parent's client area (a form: to the screen).
    int Left() const { return bounds_.left; }
    int Top() const { return bounds_.top; }
    int Width() const { return bounds_.right - bounds_.left; }
    int Height() const { return bounds_.bottom - bounds_.top; }
    RECT BoundsRect() const { return bounds_; }
    virtual void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    RECT ClientRect() const;
    int ClientWidth() const;
    int ClientHeight() const;

    Align GetAlign() const { return align_; }
    void SetAlign(Align a);
    // Re-runs the alignment of the children (after a size change).
    void Realign();

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool v);

    virtual std::wstring Text() const;
    virtual void SetText(const std::wstring& text);
    std::wstring Caption() const { return Text(); }
    void SetCaption(const std::wstring& t) { SetText(t); }

    const Font& GetFont() const { return font_; }
    void SetFont(const Font& f);
    COLORREF Color() const { return color_; }  // CLR_DEFAULT: the parent's / system's
    void SetColor(COLORREF c);
    COLORREF BackgroundColor() const;  // resolved through the parents

    HCURSOR Cursor() const { return cursor_; }
    void SetCursor(HCURSOR c) { cursor_ = c; }
    const std::wstring& Hint() const { return hint_; }
    void SetHint(const std::wstring& h);
    bool ShowHint = false;
    class PopupMenu* PopupMenu = nullptr;  // shown on right click / context key

    void SetFocus();
    bool Focused() const;
    void Invalidate();
    void Update();
    void BringToFront();

    NotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave;
    MouseEvent OnMouseDown, OnMouseUp;
    MouseMoveEvent OnMouseMove;
    KeyEvent OnKeyDown, OnKeyUp;
    KeyPressEvent OnKeyPress;
    PaintEvent OnPaint;
    NotifyEvent OnResize;

    // Runs the click event as a user's click would (also for buttons).
    virtual void Click();

    // Maps a window to its control (nullptr for foreign windows).
    static Control* FromHandle(HWND hwnd);
    // Windowless child under a point of the client area.
    Control* WindowlessAt(POINT pt) const;

protected:
    struct TopLevel {};
    Control(TopLevel, Component* owner);
    // Creates the window: a registered class of ours or a system class.
    void CreateHandle(const wchar_t* className, DWORD style, DWORD exStyle, const std::wstring& text = L"",
                      HWND parentOverride = nullptr);
    // The window procedure of every control; calls Default() for the rest.
    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Default(UINT msg, WPARAM wp, LPARAM lp);
    // Notifications a parent hands to the child that sent them.
    virtual bool HandleCommand(WORD code) { (void)code; return false; }
    virtual bool HandleNotify(NMHDR* nm, LRESULT& result) { (void)nm; (void)result; return false; }
    virtual bool HandleScroll(WORD code) { (void)code; return false; }
    // Owner-drawn entries of a child (a combo box's field and list).
    virtual bool HandleDrawItem(const DRAWITEMSTRUCT& di) { (void)di; return false; }
    virtual HBRUSH HandleCtlColor(HDC dc, UINT msg);
    // Painting of our own containers and of windowless controls.
    virtual void PaintBackground(HDC dc, const RECT& r);
    virtual void PaintWindowless(HDC dc) { (void)dc; }
    void PaintChildren(HDC dc);
    virtual void FontChanged();
    // The mouse entered or left the control; raise OnMouseEnter/OnMouseLeave.
    virtual void MouseEntered();
    virtual void MouseLeft();
    virtual void ChildrenAligned() {}
    // Client rectangle left to aligned children (panels keep a border).
    virtual RECT AlignRect() const { return ClientRect(); }
    void InvalidateBounds();
    static HBRUSH BrushFor(COLORREF c);
    // Registers a window class of ours (class proc = DefWindowProc; the
    // work is done by the subclass procedure).
    static void RegisterClassOnce(const wchar_t* name, UINT style, HBRUSH background, HICON icon = nullptr);

    HWND hwnd_ = nullptr;
    Control* parent_ = nullptr;
    std::vector<Control*> controls_;
    RECT bounds_{0, 0, 0, 0};
    bool visible_ = true;
    bool enabled_ = true;
    std::wstring text_;  // windowless controls (and cache)
    Font font_ = DefaultFont();
    COLORREF color_ = CLR_DEFAULT;
    HCURSOR cursor_ = nullptr;
    std::wstring hint_;
    Align align_ = Align::None;
    bool ownClass_ = false;  // a class of ours: we paint and click

private:
    friend class Form;
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
    void MouseMessage(Control* target, UINT msg, WPARAM wp, LPARAM lp);
    void TrackHover(Control* target);
    bool tracking_ = false;
    bool pressed_ = false;
    Control* hoverChild_ = nullptr;
    Control* pressedChild_ = nullptr;
};

// Placing windows on the monitors there are (the virtual screen may reach
// into negative coordinates: nothing is clamped to 0).
// r moved, keeping its size, to lie inside area as far as it fits; a rect
// larger than area starts at area's left or top edge.
RECT FitRectInto(RECT r, const RECT& area);
// r as it is when it shows on some monitor; otherwise fitted into the work
// area of the monitor nearest to it.
RECT KeepOnMonitor(const RECT& r);
// The work area of the monitor a window is on (the nearest one).
RECT MonitorWorkArea(HWND window);

enum class BorderStyle { Sizeable, Dialog, Single, None, ToolWindow, SizeToolWindow };
enum class FormPosition { Default, ScreenCenter, OwnerCenter, Designed };

class Form : public Control {
public:
    // className: the window class registered for this form (e.g. "TForm_Vantorel").
    explicit Form(const std::wstring& className, Component* owner = nullptr);
    ~Form() override;

    const std::wstring& ClassName() const { return className_; }
    void SetBorderStyle(BorderStyle b);
    BorderStyle GetBorderStyle() const { return border_; }
    // Which caption buttons a sizeable/single form has.
    void SetBorderIcons(bool systemMenu, bool minimize, bool maximize);
    void SetClientSize(int width, int height);
    // Where the form shows: a centred form is centred at each showing, with
    // the size it has then; SetBounds places it for good.
    FormPosition Position = FormPosition::ScreenCenter;
    // Places the form by its Position now, as a showing does (a form that
    // changes its size while shown; owner: as ShowModal's).
    void ApplyPosition(HWND owner = nullptr);
    void SetStayOnTop(bool v);
    void SetIcon(HICON big, HICON small);

    void SetVisible(bool v) override;
    void SetBounds(int left, int top, int width, int height) override;
    // Closes as the close box does (OnCloseQuery, OnClose).
    void Close();
    // Shows the form modally and returns its ModalResult. Only the windows
    // enabled when it starts are disabled, and enabled again afterwards.
    int ShowModal();
    bool Modal() const { return modal_; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int r);
    // Deletes the form once the current message is done.
    void Release();

    // Runs once, before the window first becomes visible (also before a
    // modal or a seam-answered showing).
    std::function<void(Form&)> OnFirstShow;
    std::function<void(Form&)> OnShow, OnHide, OnActivate, OnDeactivate;
    std::function<void(Form&, bool& canClose)> OnCloseQuery;
    std::function<void(Form&, CloseAction& action)> OnClose;
    // Any message before the form's own handling; return true when handled.
    std::function<bool(Form&, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)> OnMessage;
    // Ends the application's message loop when this form closes (main form).
    bool TerminateOnClose = false;
    // Buttons run by Enter and Esc.
    class Button* DefaultButton = nullptr;
    class Button* CancelButton = nullptr;
    class MainMenu* Menu = nullptr;

    // Test seam: with rt::ModalSeam armed, ShowModal runs the first-show and
    // show events, takes the next answer and, when this hook is set, calls it
    // with the form and the answer; the hook may drive the controls and press
    // a button. A modal result set during the hook wins over the answer's.
    static std::function<void(Form&, const rt::ModalAnswer&)> SeamHook;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void RunFirstShow();
    void ApplyStyle();
    void PlaceForShowing(HWND owner);
    std::wstring className_;
    BorderStyle border_ = BorderStyle::Sizeable;
    bool sysMenu_ = true, minBox_ = true, maxBox_ = true;
    bool firstShown_ = false;
    bool placed_ = false;
    bool placedByPosition_ = false;
    bool modal_ = false;
    int modalResult_ = 0;
    bool stayOnTop_ = false;
};

// Forms alive now, in creation order.
const std::vector<Form*>& Forms();

}  // namespace ui
