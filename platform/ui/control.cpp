/*
 * Wraps Win32 windows in a tree of Control objects, adds cached fonts and brushes, and implements
 * the top-level Form. A control either owns an HWND or is windowless: windowless children are
 * drawn by their windowed parent's WM_PAINT through PaintChildren and get mouse input through
 * WindowlessAt and MouseMessage. CreateHandle tags each window with a property and subclasses it,
 * so SubclassProc sends every message to Dispatch and WndProc, and parents pass child
 * notifications back to the child's Handle* methods. InitUi runs from every constructor before any
 * window exists and adds FormKeys to the application's PreTranslate. Forms register their class,
 * place themselves when shown and run a nested message loop in ShowModal until modalResult_
 * becomes nonzero.
 */
#include "ui/control.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "runtime/application.h"
#include "skin/skin_resources.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/skinned.h"

namespace ui {

void EnsureGdiplus();  // image.cpp
bool DispatchMenuCommand(UINT id);  // menu.cpp
bool HandleMenuImage(UINT msg, LPARAM lp);  // menu.cpp: a menu entry's picture
COLORREF DefaultTextColor(const Control& c);  // below
void InitMenus();  // menu.cpp

namespace {

// The property under which each created window stores its Control pointer; FromHandle reads it, so
// windows not made through CreateHandle map to nullptr.
const wchar_t kProp[] = L"ui.Control";
// Every live Form in construction order: the Form constructor appends, the destructor removes, and
// Forms() exposes the list.
std::vector<Form*> g_forms;
// Next child-window id; it wraps from 0x7FFF back to 100, so ids repeat after enough windows have
// been made.
UINT g_nextId = 100;
// One tooltip window shared by all controls, made on first use by Tooltip().
HWND g_tooltip = nullptr;
// Classes registered through RegisterClassOnce; CreateHandle checks it to set ownClass_, which
// decides whether WndProc paints the window itself and routes the mouse to windowless children.
std::vector<std::wstring> g_ownClasses;

bool IsKeyMessage(UINT m) {
    return m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_SYSCHAR || m == WM_KEYUP;
}

// Tab, arrows, Enter and Esc in forms, as dialogs have them.
bool FormKeys(MSG& msg) {
    // Only key messages inside a window whose root is a Form go to the dialog manager; any other
    // message is left to normal dispatch.
    if (!IsKeyMessage(msg.message) || !msg.hwnd) return false;
    // The root window is used so IsDialogMessage sees the whole form's tab order, not just the
    // focused child's.
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    auto* f = dynamic_cast<Form*>(Control::FromHandle(root));
    if (!f) return false;
    // A control that handles its own keys (OnKeyDown) keeps Enter and Esc.
    if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
        Control* c = Control::FromHandle(msg.hwnd);
        // A Memo takes Enter itself instead of having it turned into the default button's press.
        if (c && dynamic_cast<Memo*>(c) && msg.wParam == VK_RETURN) return false;
        // Any control with an OnKeyDown handler keeps Enter and Esc; its other keys still go
        // through the dialog manager.
        if (c && c->OnKeyDown) return false;
    }
    // When IsDialogMessage returns TRUE it has already dispatched the message, so the caller must
    // skip TranslateMessage and DispatchMessage.
    return IsDialogMessageW(root, &msg) != FALSE;
}

HWND Tooltip() {
    if (!g_tooltip) {
        // Topmost so tips show over stay-on-top forms; TTS_NOPREFIX keeps '&' in hint text as
        // typed.
        g_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        // A maximum width turns on word wrap, so long hints break into lines of at most 400 px.
        SendMessageW(g_tooltip, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    return g_tooltip;
}

// Turns a mouse message's key flags into the ss* shift set; Alt has no MK_ flag, so it is read
// from the keyboard state.
unsigned ShiftFromKeys(WPARAM keys) {
    unsigned s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// For key messages: the current thread's Shift, Ctrl and Alt state, where a negative GetKeyState
// means the key is down.
unsigned KeyShift() {
    unsigned s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

}  // namespace

void InitUi() {
    // A plain static flag makes later calls return at once; it is not guarded against two threads
    // calling at the same time.
    static bool done = false;
    if (done) return;
    done = true;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                              ICC_PROGRESS_CLASS | ICC_BAR_CLASSES | ICC_HOTKEY_CLASS |
                                              ICC_LISTVIEW_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES};
    InitCommonControlsEx(&icc);
    EnsureGdiplus();
    auto& app = rt::Application::Instance();
    app.Initialize();
    // The earlier PreTranslate is kept and runs first; FormKeys only sees messages it declines, so
    // hooks installed before InitUi keep priority.
    auto previous = app.PreTranslate;
    app.PreTranslate = [previous](MSG& msg) {
        if (previous && previous(msg)) return true;
        return FormKeys(msg);
    };
    InitMenus();
}

// ---------------------------------------------------------------- Font

int Font::LogicalHeight(int dpi) const {
    // A non-positive dpi falls back to 96. Pixels scale from 96 dpi and points from 72, e.g. size
    // 9 at 120 dpi gives -MulDiv(9,120,72) = -15, pixels 12 at 144 dpi gives -18; the negative
    // height asks GDI for the character height, not the cell height.
    if (dpi <= 0) dpi = 96;
    return pixels > 0 ? -MulDiv(pixels, dpi, 96) : -MulDiv(size, dpi, 72);
}

HFONT Font::Handle() const {
    // Fonts are cached per (font without colour, screen dpi) in a static vector searched linearly;
    // handles live for the process, so callers must not delete them.
    struct Entry {
        Font font;
        int dpi;
        HFONT handle;
    };
    static std::vector<Entry> cache;
    Font key = *this;
    // Colour does not affect the GDI font, so fonts that differ only in colour share one HFONT.
    key.color = CLR_DEFAULT;
    const int dpi = ScreenDpi();
    for (const Entry& e : cache)
        if (e.dpi == dpi && e.font == key) return e.handle;
    HFONT h = CreateFontW(LogicalHeight(dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, name.c_str());
    cache.push_back({key, dpi, h});
    return h;
}

const Font& DefaultFont() {
    static const Font f{};
    return f;
}

// Measured on the screen DC; tmHeight is ascent plus descent, without external leading.
int LineHeight(const Font& font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.Handle());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight;
}

Font PixelFont(const std::wstring& name, int pixels, bool bold, COLORREF color) {
    Font f;
    f.name = name;
    // A positive pixel size wins over the point size in LogicalHeight.
    f.pixels = pixels;
    f.bold = bold;
    f.color = color;
    return f;
}

// ---------------------------------------------------------------- Control

Control::Control(Control* parent) : Component(parent), parent_(parent) {
    // Every constructor calls InitUi, so common controls and the key hook are ready before any
    // window is made.
    InitUi();
    if (parent_) {
        parent_->controls_.push_back(this);
        // A child copies its parent's font when it is constructed; later font changes on the
        // parent do not reach it.
        font_ = parent_->font_;
    }
}

Control::Control(TopLevel, Component* owner) : Component(owner) { InitUi(); }

Control::~Control() {
    // Child components go first, while this control's window and parent links still exist.
    DestroyComponents();
    if (parent_) {
        auto& v = parent_->controls_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        // The parent's hover and pressed pointers are cleared so later mouse messages never call
        // into this freed control.
        if (parent_->hoverChild_ == this) parent_->hoverChild_ = nullptr;
        if (parent_->pressedChild_ == this) parent_->pressedChild_ = nullptr;
        // A visible windowless control has its area repainted so the parent stops showing it.
        if (!hwnd_ && visible_) parent_->InvalidateBounds();
    }
    if (hwnd_) {
        HWND h = hwnd_;
        if (g_tooltip) {
            // Removes the tooltip tool under the same (parent window, own window) key SetHint
            // registered it with.
            TTTOOLINFOW ti{};
            ti.cbSize = sizeof(ti);
            ti.hwnd = GetParent(h);
            ti.uId = reinterpret_cast<UINT_PTR>(h);
            SendMessageW(g_tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        }
        // Subclass and property are removed and hwnd_ cleared before DestroyWindow, so messages
        // sent during destruction never reach this object.
        RemoveWindowSubclass(h, SubclassProc, 1);
        RemovePropW(h, kProp);
        hwnd_ = nullptr;
        DestroyWindow(h);
    }
}

void Control::RegisterClassOnce(const wchar_t* name, UINT style, HBRUSH background, HICON icon) {
    WNDCLASSEXW wc{};
    // The name is recorded even when the class already exists, so windows of that class still
    // count as own-class in CreateHandle.
    if (std::find(g_ownClasses.begin(), g_ownClasses.end(), name) == g_ownClasses.end()) g_ownClasses.push_back(name);
    // An existing class is left as it is: style, background and icon of later calls are ignored.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &wc)) return;
    wc.cbSize = sizeof(wc);
    wc.style = style;
    // The class procedure is DefWindowProc; all behaviour comes from the subclass that
    // CreateHandle installs.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

void Control::CreateHandle(const wchar_t* className, DWORD style, DWORD exStyle, const std::wstring& text,
                           HWND parentOverride) {
    // An explicit parent window wins; otherwise the nearest ancestor that has a window is used.
    HWND parentWnd = parentOverride;
    HMENU id = nullptr;
    if (parent_ && !parentOverride) {
        parentWnd = parent_->hwnd_;
        // Windowless parents put their children on the nearest window.
        for (Control* p = parent_; !parentWnd && p; p = p->parent_) parentWnd = p->hwnd_;
    }
    if (style & WS_CHILD) {
        // Child windows get a fresh control id and take their visibility from visible_; top-level
        // windows are shown later through SetVisible.
        id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(g_nextId++));
        if (g_nextId > 0x7FFF) g_nextId = 100;
        if (visible_) style |= WS_VISIBLE;
    }
    if (!enabled_) style |= WS_DISABLED;
    int x = bounds_.left, y = bounds_.top, w = Width(), h = Height();
    // A top-level window with no width, such as a new Form, lets the system choose position and
    // size.
    if (!(style & WS_CHILD) && w == 0) x = y = w = h = CW_USEDEFAULT;
    hwnd_ = CreateWindowExW(exStyle, className, text.c_str(), style, x, y, w, h, parentWnd, id,
                            GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) {
        // The system's reason goes with the message: a window refused for lack
        // of a display, a desktop or handles is otherwise indistinguishable.
        const DWORD error = GetLastError();
        throw rt::Exception(L"无法创建窗口: " + std::wstring(className) + L" (错误 " + std::to_wstring(error) + L")");
    }
    // Only windows of RegisterClassOnce classes are own-class; system classes such as buttons and
    // edits keep their own painting.
    ownClass_ = std::find(g_ownClasses.begin(), g_ownClasses.end(), className) != g_ownClasses.end();
    SetPropW(hwnd_, kProp, this);
    SetWindowSubclass(hwnd_, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE);
    RECT r;
    // Bounds are read back because the system may adjust the requested size; children store them
    // in the parent window's client coordinates, top-level windows in screen coordinates.
    GetWindowRect(hwnd_, &r);
    if (style & WS_CHILD) MapWindowPoints(HWND_DESKTOP, parentWnd, reinterpret_cast<POINT*>(&r), 2);
    bounds_ = r;
}

Control* Control::FromHandle(HWND hwnd) {
    // Returns nullptr for a null handle or for any window that carries no Control property.
    return hwnd ? static_cast<Control*>(GetPropW(hwnd, kProp)) : nullptr;
}

Form* Control::ParentForm() {
    // Walks to the root control; the result is nullptr when the root is not a Form.
    Control* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<Form*>(c);
}

LRESULT CALLBACK Control::SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR ref) {
    auto* c = reinterpret_cast<Control*>(ref);
    // WM_NCDESTROY is the last message a window gets: the hooks are removed, and hwnd_ is cleared
    // only if it still refers to this window.
    if (m == WM_NCDESTROY) {
        RemoveWindowSubclass(h, SubclassProc, 1);
        RemovePropW(h, kProp);
        if (c->hwnd_ == h) c->hwnd_ = nullptr;
        return DefSubclassProc(h, m, w, l);
    }
    // Every other message runs through rt::Guarded with 0 as its fallback result.
    return rt::Guarded<LRESULT>(0, [&] { return c->Dispatch(m, w, l); });
}

LRESULT Control::Dispatch(UINT msg, WPARAM wp, LPARAM lp) { return WndProc(msg, wp, lp); }

LRESULT Control::Default(UINT msg, WPARAM wp, LPARAM lp) { return DefSubclassProc(hwnd_, msg, wp, lp); }

Control* Control::WindowlessAt(POINT pt) const {
    // Searched from the last child, which is painted last and so lies on top; only direct,
    // visible, windowless children count, with bounds in this window's client coordinates.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        Control* c = *it;
        if (!c->hwnd_ && c->visible_ && PtInRect(&c->bounds_, pt)) return c;
    }
    return nullptr;
}

void Control::TrackHover(Control* target) {
    // One WM_MOUSELEAVE is requested per entry into the window; WndProc clears tracking_ when it
    // arrives.
    if (!tracking_ && hwnd_) {
        TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, hwnd_, 0};
        TrackMouseEvent(&t);
        tracking_ = true;
    }
    if (target != hoverChild_) {
        Control* old = hoverChild_;
        hoverChild_ = target;
        // The old child is told it was left before the new one is told it was entered.
        if (old) old->MouseLeft();
        if (target) target->MouseEntered();
    }
}

void Control::MouseMessage(Control* target, UINT msg, WPARAM wp, LPARAM lp) {
    // For a windowless target the point is shifted so (0,0) is its top-left corner.
    int x = GET_X_LPARAM(lp) - (target->hwnd_ ? 0 : target->bounds_.left);
    int y = GET_Y_LPARAM(lp) - (target->hwnd_ ? 0 : target->bounds_.top);
    unsigned shift = ShiftFromKeys(wp);
    MouseButton b = MouseButton::Left;
    if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_RBUTTONDBLCLK) b = MouseButton::Right;
    if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP || msg == WM_MBUTTONDBLCLK) b = MouseButton::Middle;
    // Click and double click are raised here only for windowless children or own-class windows;
    // native controls report their own through commands.
    bool ours = target != this || ownClass_;
    switch (msg) {
    case WM_MOUSEMOVE:
        TrackHover(target);
        if (target->OnMouseMove) target->OnMouseMove(*target, shift, x, y);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // Only the left button records the pressed target; a release over the same target clicks
        // it, so pressing on child A and releasing on child B clicks neither.
        if (b == MouseButton::Left) pressedChild_ = target;
        if (target->OnMouseDown) target->OnMouseDown(*target, b, shift, x, y);
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        // A double click is also reported as a button press, with ssDouble added to the shift set.
        if (target->OnMouseDown) target->OnMouseDown(*target, b, shift | ssDouble, x, y);
        if (b == MouseButton::Left && ours && target->OnDblClick) target->OnDblClick(*target);
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        if (target->OnMouseUp) target->OnMouseUp(*target, b, shift, x, y);
        bool wasPressed = pressedChild_ == target;
        if (b == MouseButton::Left) pressedChild_ = nullptr;
        if (b == MouseButton::Left && wasPressed && ours && target->enabled_) target->Click();
        break;
    }
    }
}

LRESULT Control::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    bool ours = ownClass_;
    switch (msg) {
    case WM_COMMAND:
        // Commands from a child window are passed to that child's control; c != this keeps a
        // control from handling its own message twice.
        if (lp) {
            if (Control* c = FromHandle(reinterpret_cast<HWND>(lp)); c && c != this && c->HandleCommand(HIWORD(wp)))
                return 0;
        } else if (HIWORD(wp) == 0 && DispatchMenuCommand(LOWORD(wp))) {
            return 0;
        }
        break;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        // A zero wParam means the item is a menu entry, not a control.
        if (!wp) {
            if (HandleMenuImage(msg, lp)) return TRUE;  // a menu bar's entry
        } else if (msg == WM_DRAWITEM) {
            const auto& di = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            if (Control* c = FromHandle(di.hwndItem); c && c != this) {
                if (c->HandleDrawItem(di)) return TRUE;
            } else {
                // A combo box's open list may draw under the list's own
                // window: the child that owns it says so.
                for (Control* child : controls_)
                    if (child->hwnd_ && child->HandleDrawItem(di)) return TRUE;
            }
        }
        break;
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lp);
        LRESULT r = 0;
        // The child sets r, so it chooses the value returned to the sender.
        if (Control* c = FromHandle(nm->hwndFrom); c && c != this && c->HandleNotify(nm, r)) return r;
        break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lp) {
            if (Control* c = FromHandle(reinterpret_cast<HWND>(lp)); c && c != this && c->HandleScroll(LOWORD(wp)))
                return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        // If the child returns no brush, default handling colours it.
        if (Control* c = FromHandle(reinterpret_cast<HWND>(lp)); c && c != this) {
            if (HBRUSH b = c->HandleCtlColor(reinterpret_cast<HDC>(wp), msg))
                return reinterpret_cast<LRESULT>(b);
        }
        break;
    case WM_ERASEBKGND:
        // Own-class windows paint their whole client area in WM_PAINT, so erasing first would only
        // flicker.
        if (ours) return 1;
        break;
    case WM_PAINT:
        if (ours) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            // Drawn off screen: labels over coloured panels do not flicker.
            RECT cr = ClientRect();
            HDC mem = CreateCompatibleDC(dc);
            // At least 1×1, since a bitmap cannot be made for an empty client area.
            HBITMAP bmp = CreateCompatibleBitmap(dc, std::max<LONG>(1, cr.right), std::max<LONG>(1, cr.bottom));
            HGDIOBJ old = SelectObject(mem, bmp);
            PaintBackground(mem, cr);
            if (OnPaint) OnPaint(*this, mem);
            PaintChildren(mem);
            // Only the invalid part is copied to the screen.
            BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                   ps.rcPaint.bottom - ps.rcPaint.top, mem, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
            SelectObject(mem, old);
            DeleteObject(bmp);
            DeleteDC(mem);
            EndPaint(hwnd_, &ps);
            return 0;
        }
        if (OnPaint) {
            // For native controls, OnPaint draws over the control's own painting after it
            // finishes, on a window DC.
            LRESULT r = Default(msg, wp, lp);
            HDC dc = GetDC(hwnd_);
            OnPaint(*this, dc);
            ReleaseDC(hwnd_, dc);
            return r;
        }
        break;
    case WM_PRINTCLIENT:
        if (ours) {
            // The DC is lent: a themed child (a tab control's chosen tab) has
            // its parent paint under it and then draws its caption with the
            // colours still selected, so leave them as they came.
            HDC dc = reinterpret_cast<HDC>(wp);
            int saved = SaveDC(dc);
            PaintBackground(dc, ClientRect());
            PaintChildren(dc);
            RestoreDC(dc, saved);
            return 0;
        }
        break;
    case WM_SIZE:
    case WM_MOVE: {
        RECT r;
        // bounds_ follows moves and resizes made by the user or the system, in the same
        // coordinates CreateHandle uses.
        GetWindowRect(hwnd_, &r);
        if (GetWindowLongW(hwnd_, GWL_STYLE) & WS_CHILD)
            MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
        bounds_ = r;
        if (msg == WM_SIZE) {
            LRESULT res = Default(msg, wp, lp);
            // Layout runs after default handling, so aligned children fit the new client size.
            Realign();
            if (OnResize) OnResize(*this);
            return res;
        }
        break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // Own-class windows pass the mouse to the windowless child under it; a disabled child's
        // input goes to the window itself.
        Control* target = ours ? WindowlessAt(pt) : nullptr;
        if (target && !target->enabled_) target = this;
        MouseMessage(target ? target : this, msg, wp, lp);
        if (!hwnd_) return 0;  // a handler freed the control
        break;
    }
    case WM_MOUSELEAVE:
        tracking_ = false;
        if (hoverChild_) {
            Control* old = hoverChild_;
            hoverChild_ = nullptr;
            old->MouseLeft();
        }
        break;
    case WM_SETCURSOR:
        // Only when the cursor is over this window's own client area; a windowless child's cursor
        // wins over this control's, and with neither set the class cursor is used.
        if (LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == hwnd_) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(hwnd_, &p);
            Control* w = ours ? WindowlessAt(p) : nullptr;
            HCURSOR c = (w && w->cursor_) ? w->cursor_ : cursor_;
            if (c) {
                ::SetCursor(c);
                return TRUE;
            }
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The handler may change the key or set it to 0 to swallow the message; a changed key is
        // passed on to default handling.
        if (OnKeyDown) {
            WORD key = static_cast<WORD>(wp);
            OnKeyDown(*this, key, KeyShift());
            if (key == 0) return 0;
            wp = key;
        }
        break;
    case WM_KEYUP:
        if (OnKeyUp) {
            WORD key = static_cast<WORD>(wp);
            // Setting the key to 0 swallows the message.
            OnKeyUp(*this, key, KeyShift());
            if (key == 0) return 0;
        }
        break;
    case WM_CHAR:
        if (OnKeyPress) {
            wchar_t ch = static_cast<wchar_t>(wp);
            OnKeyPress(*this, ch);
            if (ch == 0) return 0;
            wp = ch;
        }
        break;
    case WM_CONTEXTMENU:
        // Only for a menu opened on this window itself, not one passed up from a child window.
        if (PopupMenu && reinterpret_cast<HWND>(wp) == hwnd_) {
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            // An lParam of -1 means the menu key or Shift+F10, which gives no mouse point, so the
            // menu opens at the window's centre.
            if (lp == -1) {
                RECT r;
                GetWindowRect(hwnd_, &r);
                p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            }
            PopupMenu->Popup(p.x, p.y);
            return 0;
        }
        break;
    }
    return Default(msg, wp, lp);
}

HBRUSH Control::HandleCtlColor(HDC dc, UINT msg) {
    // An explicit font colour is applied first, whatever kind the child is.
    if (font_.color != CLR_DEFAULT) SetTextColor(dc, font_.color);
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) {
        COLORREF bg = color_ != CLR_DEFAULT ? color_ : GetSysColor(COLOR_WINDOW);
        // Edits and list boxes with neither colour set keep the system look (no brush); otherwise
        // their ground is their own colour or the window colour.
        if (color_ == CLR_DEFAULT && font_.color == CLR_DEFAULT) return nullptr;
        SetBkColor(dc, bg);
        return BrushFor(bg);
    }
    // Statics and buttons take the inherited background with transparent text, so labels blend
    // into panels and skins.
    COLORREF bg = BackgroundColor();
    if (font_.color == CLR_DEFAULT) SetTextColor(dc, DefaultTextColor(*this));
    SetBkColor(dc, bg);
    SetBkMode(dc, TRANSPARENT);
    return BrushFor(bg);
}

HBRUSH Control::BrushFor(COLORREF c) {
    // One brush per colour, kept for the whole process; callers must not delete it.
    static std::map<COLORREF, HBRUSH> brushes;
    auto it = brushes.find(c);
    if (it != brushes.end()) return it->second;
    HBRUSH b = CreateSolidBrush(c);
    brushes[c] = b;
    return b;
}

COLORREF SkinnedGround(const Control* c);  // panels.cpp: the ground a skinned control paints

COLORREF Control::BackgroundColor() const {
    // Order: own colour, then the skin's ground, then the parent's chain, and finally the system
    // button face.
    if (color_ != CLR_DEFAULT) return color_;
    if (COLORREF skinned = SkinnedGround(this); skinned != CLR_DEFAULT) return skinned;
    if (parent_) return parent_->BackgroundColor();
    return GetSysColor(COLOR_BTNFACE);
}

namespace {
// Perceived brightness with 0.299/0.587/0.114 weights scaled by 1000, from 0 to 255; white gives
// 255, pure blue 29.
int Luma(COLORREF c) { return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000; }
}  // namespace

// The text colour when the font names none: the system's, or a light one
// where the ground is too dark for it (a dark skin).
COLORREF DefaultTextColor(const Control& c) {
    const COLORREF ground = c.BackgroundColor(), system = GetSysColor(COLOR_WINDOWTEXT);
    // A brightness gap of at least 110 keeps the system colour; e.g. a ground of RGB(30,30,30)
    // (luma 30) against black text (0) is too close, and luma 30 < 128 picks the light colour.
    if (std::abs(Luma(ground) - Luma(system)) >= 110) return system;
    return Luma(ground) < 128 ? RGB(0xE6, 0xEA, 0xF2) : RGB(0x1F, 0x29, 0x37);
}

void Control::PaintBackground(HDC dc, const RECT& r) { FillRect(dc, &r, BrushFor(BackgroundColor())); }

void Control::PaintChildren(HDC dc) {
    // Only visible direct windowless children are drawn, each clipped to its bounds with DC state
    // saved and restored.
    for (Control* c : controls_) {
        if (c->hwnd_ || !c->visible_) continue;
        int saved = SaveDC(dc);
        IntersectClipRect(dc, c->bounds_.left, c->bounds_.top, c->bounds_.right, c->bounds_.bottom);
        // PaintWindowless draws in the parent's coordinates; the origin is moved only for OnPaint,
        // which draws in the child's own coordinates.
        c->PaintWindowless(dc);
        if (c->OnPaint) {
            SetViewportOrgEx(dc, c->bounds_.left, c->bounds_.top, nullptr);
            c->OnPaint(*c, dc);
        }
        RestoreDC(dc, saved);
    }
}

HWND NearestWindow(const Control* c) {
    // The control's own window or the nearest ancestor's; nullptr when none has one.
    for (; c; c = c->Parent())
        if (c->Handle()) return c->Handle();
    return nullptr;
}

void Control::InvalidateBounds() {
    if (hwnd_) {
        InvalidateRect(hwnd_, nullptr, TRUE);
    } else if (parent_) {
        // bounds_ is relative to the parent, so it is only invalidated when the parent itself owns
        // a window.
        if (HWND h = parent_->hwnd_) InvalidateRect(h, &bounds_, TRUE);
    }
}

void Control::Invalidate() {
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, TRUE);
    else
        InvalidateBounds();
}

void Control::Update() {
    // Paints pending regions now instead of waiting for the message loop.
    if (HWND h = NearestWindow(this)) UpdateWindow(h);
}

void Control::BringToFront() {
    if (hwnd_) SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Control::SetBounds(int left, int top, int width, int height) {
    // Negative sizes become 0.
    RECT r{left, top, left + std::max(0, width), top + std::max(0, height)};
    // Returning on an unchanged rect stops Realign from looping through SetBounds.
    if (EqualRect(&r, &bounds_)) return;
    if (hwnd_) {
        bounds_ = r;
        SetWindowPos(hwnd_, nullptr, left, top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        // A windowless control repaints both its old and its new area.
        InvalidateBounds();
        bounds_ = r;
        InvalidateBounds();
    }
    // Moving or resizing an aligned control lays out its siblings again.
    if (align_ != Align::None && parent_) parent_->Realign();
}

RECT Control::ClientRect() const {
    // A windowless control's client area is its own size at (0,0).
    RECT r{0, 0, Width(), Height()};
    if (hwnd_) GetClientRect(hwnd_, &r);
    return r;
}
int Control::ClientWidth() const { return ClientRect().right; }
int Control::ClientHeight() const { return ClientRect().bottom; }

void Control::SetAlign(Align a) {
    align_ = a;
    if (parent_) parent_->Realign();
}

void Control::Realign() {
    RECT r = AlignRect();
    // Fixed order: each side takes its size from what remains and shrinks it. E.g. area 800×600: a
    // Top child 50 high gets {0,0,800,50}; a Left child 200 wide gets {0,50,200,600}; a Client
    // child gets {200,50,800,600}. Every Client child gets the same remaining rect.
    const Align order[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};
    for (Align a : order) {
        for (Control* c : controls_) {
            if (c->align_ != a || !c->visible_) continue;
            int w = r.right - r.left, h = r.bottom - r.top;
            RECT nb = c->bounds_;
            switch (a) {
            case Align::Top:
                // Sizes are capped at the space left, so the remaining rect never turns inside
                // out.
                nb = {r.left, r.top, r.right, r.top + std::min(c->Height(), std::max(0, h))};
                r.top = nb.bottom;
                break;
            case Align::Bottom:
                nb = {r.left, r.bottom - std::min(c->Height(), std::max(0, h)), r.right, r.bottom};
                r.bottom = nb.top;
                break;
            case Align::Left:
                nb = {r.left, r.top, r.left + std::min(c->Width(), std::max(0, w)), r.bottom};
                r.left = nb.right;
                break;
            case Align::Right:
                nb = {r.right - std::min(c->Width(), std::max(0, w)), r.top, r.right, r.bottom};
                r.right = nb.left;
                break;
            default:
                nb = r;
                break;
            }
            if (!EqualRect(&nb, &c->bounds_)) {
                Align keep = c->align_;
                c->align_ = Align::None;  // no recursion into this Realign
                c->SetBounds(nb.left, nb.top, nb.right - nb.left, nb.bottom - nb.top);
                c->align_ = keep;
            }
        }
    }
    // Hook for subclasses, run after each layout pass.
    ChildrenAligned();
}

bool Control::Showing() const {
    // Visible only if the whole parent chain is visible.
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void Control::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (hwnd_)
        ShowWindow(hwnd_, v ? SW_SHOWNA : SW_HIDE);
    else
        InvalidateBounds();
    // Hidden aligned controls take no space, so siblings are laid out again.
    if (align_ != Align::None && parent_) parent_->Realign();
}

void Control::SetEnabled(bool v) {
    enabled_ = v;
    if (hwnd_)
        EnableWindow(hwnd_, v);
    else
        InvalidateBounds();
}

std::wstring Control::Text() const {
    // A window's text is read back because the user may have edited it; text_ is not updated from
    // it.
    if (!hwnd_) return text_;
    int n = GetWindowTextLengthW(hwnd_);
    std::wstring s(n + 1, L'\0');
    s.resize(GetWindowTextW(hwnd_, s.data(), n + 1));
    return s;
}

void Control::SetText(const std::wstring& text) {
    text_ = text;
    if (hwnd_)
        SetWindowTextW(hwnd_, text.c_str());
    else
        InvalidateBounds();
}

void Control::SetFont(const Font& f) {
    font_ = f;
    if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(f.Handle()), TRUE);
    // Subclasses react before the repaint; children keep the font they had.
    FontChanged();
    Invalidate();
}

void Control::FontChanged() {}

void Control::SetColor(COLORREF c) {
    color_ = c;
    Invalidate();
}

void Control::SetHint(const std::wstring& h) {
    hint_ = h;
    // The hint is stored even with no window or with hints off, but a tooltip tool is only
    // registered when both allow it.
    if (!hwnd_ || !ShowHint) return;
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    // TTF_SUBCLASS lets the tooltip watch the control's mouse itself; a top-level control is its
    // own owner window.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(hwnd_) ? GetParent(hwnd_) : hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
    ti.lpszText = const_cast<wchar_t*>(hint_.c_str());
    HWND tt = Tooltip();
    // The tool is added once; later hints only change its text.
    TTTOOLINFOW known{};
    known.cbSize = sizeof(known);
    known.hwnd = ti.hwnd;
    known.uId = ti.uId;
    if (SendMessageW(tt, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&known)))
        SendMessageW(tt, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    else
        SendMessageW(tt, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void Control::SetFocus() {
    if (hwnd_) ::SetFocus(hwnd_);
}

bool Control::Focused() const { return hwnd_ && GetFocus() == hwnd_; }

void Control::MouseEntered() {
    if (OnMouseEnter) OnMouseEnter(*this);
}

void Control::MouseLeft() {
    if (OnMouseLeave) OnMouseLeave(*this);
}

void Control::Click() {
    // Base click only fires OnClick; subclasses override it.
    if (OnClick) OnClick(*this);
}

// ---------------------------------------------------------------- Form

std::function<void(Form&, const rt::ModalAnswer&)> Form::SeamHook;

const std::vector<Form*>& Forms() { return g_forms; }

Form::Form(const std::wstring& className, Component* owner) : Control(TopLevel{}, owner), className_(className) {
    // The program's own icon where it carries one, the system's otherwise.
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), VANTOREL_MAIN_ICON);
    // Falls back from resource 1 to the system application icon.
    if (!icon) icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    if (!icon) icon = LoadIconW(nullptr, IDI_APPLICATION);
    RegisterClassOnce(className_.c_str(), CS_DBLCLKS, nullptr, icon);
    // Forms start hidden; they appear only through SetVisible or ShowModal.
    visible_ = false;
    // WS_EX_CONTROLPARENT lets dialog navigation tab into nested child windows.
    CreateHandle(className_.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
    g_forms.push_back(this);
}

Form::~Form() {
    // Children go while the form is still listed; the Control destructor then destroys the window.
    DestroyComponents();
    g_forms.erase(std::remove(g_forms.begin(), g_forms.end(), this), g_forms.end());
}

void Form::ApplyStyle() {
    // All frame bits are cleared first, so each border style starts from the same base.
    LONG style = GetWindowLongW(hwnd_, GWL_STYLE) & ~(WS_OVERLAPPEDWINDOW | WS_POPUP | WS_DLGFRAME | WS_BORDER);
    LONG ex = GetWindowLongW(hwnd_, GWL_EXSTYLE) & ~(WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
    switch (border_) {
    case BorderStyle::Sizeable:
        style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
        break;
    case BorderStyle::Single:
        style |= WS_OVERLAPPED | WS_CAPTION | WS_BORDER;
        break;
    case BorderStyle::Dialog:
        style |= WS_POPUP | WS_CAPTION;
        ex |= WS_EX_DLGMODALFRAME;
        break;
    case BorderStyle::None:
        style |= WS_POPUP;
        break;
    case BorderStyle::ToolWindow:
        style |= WS_POPUP | WS_CAPTION;
        ex |= WS_EX_TOOLWINDOW;
        break;
    case BorderStyle::SizeToolWindow:
        style |= WS_POPUP | WS_CAPTION | WS_THICKFRAME;
        ex |= WS_EX_TOOLWINDOW;
        break;
    }
    if (border_ != BorderStyle::None && sysMenu_) style |= WS_SYSMENU;
    // Minimize and maximize boxes are only added to overlapped styles.
    if (border_ == BorderStyle::Sizeable || border_ == BorderStyle::Single) {
        if (minBox_) style |= WS_MINIMIZEBOX;
        if (maxBox_) style |= WS_MAXIMIZEBOX;
    }
    RECT cr;
    // The client size is saved before the change and restored after it, so a new border changes
    // the outer size, not the client area.
    GetClientRect(hwnd_, &cr);
    SetWindowLongW(hwnd_, GWL_STYLE, style);
    SetWindowLongW(hwnd_, GWL_EXSTYLE, ex);
    // SWP_FRAMECHANGED makes the system recompute the non-client area for the new styles.
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SetClientSize(cr.right, cr.bottom);
}

void Form::SetBorderStyle(BorderStyle b) {
    border_ = b;
    ApplyStyle();
}

void Form::SetBorderIcons(bool systemMenu, bool minimize, bool maximize) {
    sysMenu_ = systemMenu;
    minBox_ = minimize;
    maxBox_ = maximize;
    ApplyStyle();
}

void Form::SetClientSize(int width, int height) {
    RECT r{0, 0, width, height};
    // Adds the frame and, if present, the menu bar to reach the outer size.
    AdjustWindowRectEx(&r, GetWindowLongW(hwnd_, GWL_STYLE), GetMenu(hwnd_) != nullptr,
                       GetWindowLongW(hwnd_, GWL_EXSTYLE));
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetBounds(int left, int top, int width, int height) {
    // Explicit placement turns off Position-based placement for later shows.
    placed_ = true;
    placedByPosition_ = false;
    SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetStayOnTop(bool v) {
    stayOnTop_ = v;
    SetWindowPos(hwnd_, v ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::SetIcon(HICON big, HICON small) {
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small : big));
}

void Form::RunFirstShow() {
    // OnFirstShow runs at most once per form, whichever path shows it first.
    if (firstShown_) return;
    firstShown_ = true;
    if (OnFirstShow) OnFirstShow(*this);
}

RECT FitRectInto(RECT r, const RECT& area) {
    // Keeps the size and moves r inside area; if r is larger, its left or top edge stays in. E.g.
    // r {1900,100,2100,300} in {0,0,1920,1080}: w 200, x = max(0, min(1900, 1720)) = 1720.
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    LONG x = std::max(area.left, std::min(r.left, area.right - w));
    LONG y = std::max(area.top, std::min(r.top, area.bottom - h));
    return RECT{x, y, x + w, y + h};
}

RECT KeepOnMonitor(const RECT& r) {
    // A rect touching any monitor is left as it is; otherwise it moves into the nearest monitor's
    // work area.
    if (MonitorFromRect(&r, MONITOR_DEFAULTTONULL)) return r;
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi)) return r;
    return FitRectInto(r, mi.rcWork);
}

RECT MonitorWorkArea(HWND window) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    // The work area leaves out the taskbar and other docked bars.
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &mi);
    return mi.rcWork;
}

void Form::PlaceForShowing(HWND owner) {
    // Placement happens once until hiding clears placed_.
    if (placed_) return;
    placed_ = true;
    ApplyPosition(owner);
}

void Form::ApplyPosition(HWND owner) {
    // Default and Designed keep whatever position the window has.
    if (Position == FormPosition::Default || Position == FormPosition::Designed) return;
    // Placed again at the next showing, with the size it has then.
    placedByPosition_ = true;
    if (!owner) owner = GetWindow(hwnd_, GW_OWNER);
    // The monitor of the owner, or of this form when it has none.
    RECT work = MonitorWorkArea(owner ? owner : hwnd_);
    RECT area = work;
    // OwnerCenter centres on the owner only while the owner is visible; otherwise it centres on
    // the work area.
    if (Position == FormPosition::OwnerCenter && owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
    int w = Width(), h = Height();
    // E.g. owner {100,100,900,700}, form 400×300: x = 100 + (800−400)/2 = 300, y = 100 +
    // (600−300)/2 = 250, then fitted into the work area.
    int x = area.left + ((area.right - area.left) - w) / 2;
    int y = area.top + ((area.bottom - area.top) - h) / 2;
    RECT placed = FitRectInto(RECT{x, y, x + w, y + h}, work);
    SetWindowPos(hwnd_, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetVisible(bool v) {
    if (v) {
        RunFirstShow();
        PlaceForShowing(nullptr);
        visible_ = true;
        ShowWindow(hwnd_, SW_SHOW);
    } else {
        visible_ = false;
        ShowWindow(hwnd_, SW_HIDE);
        // Hiding lets Position place the form again next time, using its size then.
        if (placedByPosition_) placed_ = false;
    }
}

// Goes through WM_CLOSE so OnCloseQuery and OnClose run as for the user's close.
void Form::Close() { SendMessageW(hwnd_, WM_CLOSE, 0, 0); }

void Form::SetModalResult(int r) { modalResult_ = r; }

void Form::Release() {
    ShowWindow(hwnd_, SW_HIDE);
    // Hidden now, deleted later from the application queue, so handlers of this form that are
    // still on the stack can return first.
    rt::Application::Instance().Queue([this] { delete this; });
}

namespace {
struct DisableState {
    HWND self;
    std::vector<HWND> disabled;
};
BOOL CALLBACK DisableOne(HWND h, LPARAM lp) {
    auto* s = reinterpret_cast<DisableState*>(lp);
    // Only visible, enabled windows other than the form are disabled and recorded, so windows
    // already disabled stay disabled afterwards.
    if (h != s->self && IsWindowVisible(h) && IsWindowEnabled(h)) {
        s->disabled.push_back(h);
        EnableWindow(h, FALSE);
    }
    return TRUE;
}
}  // namespace

int Form::ShowModal() {
    HWND active = GetActiveWindow();
    // When the form itself is active there is no owner to restore.
    if (active == hwnd_) active = nullptr;
    // When the modal seam answers, the window is never shown: first-show and OnShow run, SeamHook
    // may act, and a result set by handlers wins over the seam's.
    if (auto a = rt::ModalSeam::Take(rt::ModalRequest{L"Form", Caption(), L"", 0, active})) {
        modal_ = true;
        modalResult_ = 0;
        RunFirstShow();
        if (OnShow) OnShow(*this);
        if (SeamHook) SeamHook(*this, *a);
        int r = modalResult_ ? modalResult_ : a->result;
        modal_ = false;
        modalResult_ = r;
        return r;
    }
    DisableState st{hwnd_, {}};
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&st));
    // The active window's root becomes the owner, so the form stays above it.
    if (active) SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(GetAncestor(active, GA_ROOT)));
    modal_ = true;
    modalResult_ = 0;
    PlaceForShowing(active);
    SetVisible(true);
    SetForegroundWindow(hwnd_);
    auto& app = rt::Application::Instance();
    while (modalResult_ == 0) {
        MSG msg;
        BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        // WM_QUIT (0) or an error (-1): the quit is posted again so the outer loop also ends, and
        // the dialog counts as cancelled.
        if (r <= 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            modalResult_ = mrCancel;
            break;
        }
        // PreTranslate includes FormKeys, so Tab, Enter and Esc work inside the modal form.
        if (app.PreTranslate && app.PreTranslate(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // A form hidden by any other means also ends the loop as cancelled.
        if (!IsWindowVisible(hwnd_) && modalResult_ == 0) modalResult_ = mrCancel;
    }
    // Windows are enabled again before hiding, so activation can return to the owner; windows
    // destroyed meanwhile are skipped.
    for (HWND h : st.disabled)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    if (active && IsWindow(active)) SetActiveWindow(active);
    SetVisible(false);
    modal_ = false;
    return modalResult_;
}

LRESULT Form::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // OnMessage sees every message first; returning true ends handling with r as the result.
    if (OnMessage) {
        LRESULT r = 0;
        if (OnMessage(*this, msg, wp, lp, r)) return r;
    }
    switch (msg) {
    case WM_SHOWWINDOW:
        // lParam 0 means a ShowWindow call, not a show or hide caused by the owner minimizing or
        // restoring.
        if (lp == 0) {
            if (wp) {
                RunFirstShow();
                visible_ = true;
                // OnShow runs after default handling, once the window is shown.
                LRESULT r = Default(msg, wp, lp);
                if (OnShow) OnShow(*this);
                return r;
            }
            visible_ = false;
            if (OnHide) OnHide(*this);
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
            if (OnDeactivate) OnDeactivate(*this);
        } else if (OnActivate) {
            OnActivate(*this);
        }
        break;
    case WM_CLOSE: {
        bool can = true;
        if (OnCloseQuery) OnCloseQuery(*this, can);
        if (!can) return 0;
        // Default action is Hide; OnClose may change it, and None cancels the close.
        CloseAction action = CloseAction::Hide;
        if (OnClose) OnClose(*this, action);
        if (action == CloseAction::None) return 0;
        if (modal_) {
            // A modal form is not hidden here: it sets cancel if no result is set, and ShowModal's
            // loop ends and hides it.
            if (modalResult_ == 0) modalResult_ = mrCancel;
            return 0;
        }
        if (action == CloseAction::Minimize) {
            ShowWindow(hwnd_, SW_MINIMIZE);
            return 0;
        }
        SetVisible(false);
        // The application is terminated after hiding; Free then queues the form's deletion.
        if (TerminateOnClose) rt::Application::Instance().Terminate();
        if (action == CloseAction::Free) Release();
        return 0;
    }
    case WM_COMMAND:
        // The dialog manager sends IDOK or IDCANCEL with no window for Enter and Esc.
        if (lp == 0 && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
            Button* b = LOWORD(wp) == IDOK ? DefaultButton : CancelButton;
            // The button clicks only if it is enabled and showing; Esc on a modal form with no
            // usable cancel button cancels the form.
            if (b && b->Enabled() && b->Showing()) {
                b->Click();
            } else if (LOWORD(wp) == IDCANCEL && modal_) {
                modalResult_ = mrCancel;
            }
            return 0;
        }
        break;
    case DM_GETDEFID:
        // Tells the dialog manager which control is the default, so Enter is sent to it.
        if (DefaultButton && DefaultButton->Handle())
            return MAKELRESULT(GetDlgCtrlID(DefaultButton->Handle()), DC_HASDEFID);
        break;
    }
    return Control::WndProc(msg, wp, lp);
}

}  // namespace ui
