#pragma once
// Whether a window laid out for a DPI shows everything it holds: every shown
// control lies inside its parent's client area, and every caption, measured
// in the control's own font, fits the room its control gives it. A test
// builds the window under ScopedDpi (the fonts then come at that DPI as
// well) and asks DpiFitProblems for what does not fit.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "runtime/text.h"
#include "ui/controls.h"
#include "ui/list_view.h"
#include "ui/panels.h"
#include "ui/skinned.h"

namespace testsupport {

// Windows and fonts made while it lives are those of a screen of `dpi`.
class ScopedDpi {
public:
    explicit ScopedDpi(int dpi) { ui::DpiSeam::Set(dpi); }
    ~ScopedDpi() { ui::DpiSeam::Clear(); }
    ScopedDpi(const ScopedDpi&) = delete;
    ScopedDpi& operator=(const ScopedDpi&) = delete;
};

inline constexpr int kTestDpis[] = {96, 120, 144};

// The size of `text` in `font`: one line, or wrapped at `wrapWidth`.
inline SIZE TextExtent(const ui::Font& font, const std::wstring& text, int wrapWidth = 0) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.Handle());
    RECT r{0, 0, wrapWidth > 0 ? wrapWidth : 0, 0};
    const UINT format = DT_CALCRECT | DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE);
    DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &r, format);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {r.right - r.left, r.bottom - r.top};
}

// The height of one line of text in `font`, as an edit lays it out.
inline int LineHeight(const ui::Font& font) { return ui::LineHeight(font); }

namespace dpifit {

inline std::string Describe(const ui::Control& c) {
    std::string name = c.Name.empty() ? "(unnamed)" : rt::ToUtf8(c.Name);
    const std::wstring text = c.Text();
    if (!text.empty() && text.size() < 40) name += " \"" + rt::ToUtf8(text) + "\"";
    return name;
}

inline std::string Box(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Where the control shows in its parent's client area: a combo box is its
// field, whatever room its bounds keep for the open list.
inline RECT ShownRect(const ui::Control& c) {
    RECT r = c.BoundsRect();
    if (dynamic_cast<const ui::ComboBox*>(&c) && c.Handle()) {
        RECT field{};
        HWND combo = reinterpret_cast<HWND>(SendMessageW(c.Handle(), CBEM_GETCOMBOCONTROL, 0, 0));
        if (GetWindowRect(combo ? combo : c.Handle(), &field)) r.bottom = r.top + (field.bottom - field.top);
    }
    return r;
}

inline void CheckCaption(const ui::Control& c, std::vector<std::string>& out) {
    const std::wstring text = c.Text();
    const ui::Font& font = c.GetFont();
    const int w = c.Width(), h = c.Height();
    auto tooSmall = [&](const char* what, SIZE need) {
        out.push_back(Describe(c) + ": " + what + " needs " + std::to_string(need.cx) + "x" +
                      std::to_string(need.cy) + ", has " + std::to_string(w) + "x" + std::to_string(h));
    };
    if (auto* memo = dynamic_cast<const ui::MemoPanel*>(&c)) {
        const RECT t = memo->TextRect();
        std::wstring all;
        for (const auto& line : memo->Lines()) all += (all.empty() ? L"" : L"\r\n") + line;
        const SIZE s = TextExtent(memo->TextFont(), all + L"\r\nX", t.right - t.left);
        const int need = s.cy - TextExtent(memo->TextFont(), L"X", t.right - t.left).cy;
        if (need > t.bottom - t.top)
            out.push_back(Describe(c) + ": its lines need " + std::to_string(need) + " px, its text box has " +
                          std::to_string(t.bottom - t.top));
        return;
    }
    if (dynamic_cast<const ui::Memo*>(&c)) return;  // scrolls
    if (auto* label = dynamic_cast<const ui::Label*>(&c)) {
        if (text.empty()) return;
        const SIZE s = TextExtent(font, text, label->WordWrap ? w : 0);
        if ((!label->EndEllipsis && !label->WordWrap && s.cx > w) || s.cy > h) tooSmall("its text", s);
        return;
    }
    if (dynamic_cast<const ui::Edit*>(&c)) {
        // One line and a pixel above and below it inside the frame.
        const LONG_PTR style = GetWindowLongPtrW(c.Handle(), GWL_STYLE);
        const LONG_PTR ex = GetWindowLongPtrW(c.Handle(), GWL_EXSTYLE);
        const int frame = (ex & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CYEDGE) : (style & WS_BORDER) ? 1 : 0;
        const int need = ui::LineHeight(font) + 2;
        if (h - 2 * frame < need) tooSmall("a line of text", SIZE{0, need + 2 * frame});
        return;
    }
    if (dynamic_cast<const ui::CheckBox*>(&c)) {
        if (text.empty()) return;
        SIZE s = TextExtent(font, text);
        s.cx += ui::Scale(13 + 4);  // the box and the gap after it
        if (s.cx > w || s.cy > h) tooSmall("its box and caption", s);
        return;
    }
    if (dynamic_cast<const ui::Button*>(&c)) {
        if (text.empty()) return;
        SIZE s = TextExtent(font, text);
        s.cx += 2 * 3, s.cy += 2 * 3;  // inside the focus rectangle
        if (s.cx > w || s.cy > h) tooSmall("its caption", s);
        return;
    }
    if (dynamic_cast<const ui::GlassButton*>(&c)) {
        if (text.empty()) return;
        SIZE s = TextExtent(ui::SkinFont(), text);  // painted in the skin's font
        s.cx += 2 * 3, s.cy += 2 * 3;
        if (s.cx > w || s.cy > h) tooSmall("its caption", s);
        return;
    }
    if (dynamic_cast<const ui::GroupBox*>(&c)) {
        if (text.empty()) return;
        SIZE s = TextExtent(font, text);
        s.cx += ui::Scale(16);
        if (s.cx > w) tooSmall("its caption", s);
        for (ui::Control* child : c.Controls())
            if (child->Visible() && child->Top() < s.cy)
                out.push_back(Describe(*child) + " lies over the caption of " + Describe(c));
        return;
    }
    if (auto* list = dynamic_cast<const ui::ListView*>(&c)) {
        HWND h = list->Handle();
        for (int i = 0;; ++i) {
            wchar_t buffer[256] = {};
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = buffer;
            col.cchTextMax = 256;
            if (!SendMessageW(h, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&col))) break;
            if (!buffer[0]) continue;
            const int need = static_cast<int>(SendMessageW(h, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(buffer))) + 12;
            if (need > col.cx)
                out.push_back(Describe(c) + ": column \"" + rt::ToUtf8(buffer) + "\" needs " + std::to_string(need) +
                              ", has " + std::to_string(col.cx));
        }
        return;
    }
    if (auto* box = dynamic_cast<const ui::ListBox*>(&c)) {
        RECT client{};
        GetClientRect(box->Handle(), &client);
        for (int i = 0; i < box->Count(); ++i) {
            const std::wstring item = box->Item(i);
            const SIZE s = TextExtent(font, item);
            if (s.cx + 2 > client.right)
                out.push_back(Describe(c) + ": entry \"" + rt::ToUtf8(item) + "\" needs " + std::to_string(s.cx + 2) +
                              ", has " + std::to_string(client.right));
        }
        return;
    }
}

inline void Walk(const ui::Control& parent, std::vector<std::string>& out) {
    const RECT room = parent.ClientRect();
    for (ui::Control* c : parent.Controls()) {
        if (!c->Visible()) continue;
        const RECT r = ShownRect(*c);
        if (r.left < room.left || r.top < room.top || r.right > room.right || r.bottom > room.bottom)
            out.push_back(Describe(*c) + " at " + Box(r) + " goes past its parent " + Describe(parent) + " (" +
                          Box(room) + ")");
        CheckCaption(*c, out);
        Walk(*c, out);
    }
}

}  // namespace dpifit

// What does not fit in the shown controls under `root` (empty: all fits).
inline std::vector<std::string> DpiFitProblems(const ui::Control& root) {
    std::vector<std::string> out;
    dpifit::Walk(root, out);
    return out;
}

// For EXPECT_EQ(..., "") with every problem on a line of its own.
inline std::string DpiFitReport(const ui::Control& root) {
    std::string text;
    for (const std::string& p : DpiFitProblems(root)) text += p + "\n";
    return text;
}

}  // namespace testsupport
