/*
 * Keeps an edit's text shaped by its mask by taking over typing, backspace, delete, cut, clear and
 * paste. Each edit builds a whole new text from Current() and writes it back with Put, together
 * with a new caret position. Current() rebuilds the mask from whatever text the control holds, so
 * text set from code that does not fit still gives a masked string. Other control characters go to
 * the edit, and printable non-digits are dropped.
 */
#include "ui/mask_edit.h"

#include <algorithm>

namespace ui {

// The length limit is the mask's length, and Clear starts the text as the blank mask.
MaskEdit::MaskEdit(Control* parent, std::wstring mask) : Edit(parent), mask_(std::move(mask)) {
    SetMaxLength(static_cast<int>(mask_.size()));
    Clear();
}

std::wstring MaskEdit::BlankText() const {
    std::wstring t = mask_;
    for (size_t i = 0; i < t.size(); ++i)
        if (IsPlace(i)) t[i] = L' ';
    return t;
}

bool MaskEdit::Filled() const {
    std::wstring t = Text();
    if (t.size() != mask_.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (IsPlace(i) ? !(t[i] >= L'0' && t[i] <= L'9') : t[i] != mask_[i]) return false;
    return true;
}

std::wstring MaskEdit::Current() const {
    // Text set from code may not fit: take its characters place by place.
    std::wstring t = Text(), fit = BlankText();
    for (size_t i = 0; i < fit.size() && i < t.size(); ++i)
        if (IsPlace(i)) fit[i] = (t[i] >= L'0' && t[i] <= L'9') ? t[i] : L' ';
    return fit;
}

void MaskEdit::Put(const std::wstring& text, int caret) {
    // The text is set only when it differs, and the caret is then collapsed to a single point at
    // caret.
    if (text != Text()) SetText(text);
    SendMessageW(hwnd_, EM_SETSEL, caret, caret);
}

void MaskEdit::BlankRange(int from, int to) {
    std::wstring t = Current();
    for (int i = std::max(0, from); i < to && i < static_cast<int>(t.size()); ++i)
        if (IsPlace(i)) t[i] = L' ';
    Put(t, from);
}

void MaskEdit::TypeDigit(wchar_t c) {
    DWORD s = 0, e = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    // Any selection is blanked first. The digit then goes into the first place at or after the
    // selection start. For example, with mask "99:99" and the caret at 2, p skips ':' to 3, and
    // the caret moves to 4.
    std::wstring t = Current();
    if (e > s)
        for (DWORD i = s; i < e && i < t.size(); ++i)
            if (IsPlace(i)) t[i] = L' ';
    size_t p = s;
    while (p < mask_.size() && !IsPlace(p)) ++p;
    // With no place left after the caret, only the blanking is written back, and the caret stays
    // at s.
    if (p >= mask_.size()) {
        Put(t, static_cast<int>(s));
        return;
    }
    t[p] = c;
    size_t next = p + 1;
    while (next < mask_.size() && !IsPlace(next)) ++next;
    Put(t, static_cast<int>(std::min(next, mask_.size())));
}

void MaskEdit::Backspace() {
    DWORD s = 0, e = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    if (e > s) {
        BlankRange(static_cast<int>(s), static_cast<int>(e));
        return;
    }
    // With no selection, the search walks left past fixed characters to the previous place and
    // blanks only that one. For example, with "99:99" and the caret at 3, p skips ':' at 2 and
    // blanks 1. At the start nothing happens.
    int p = static_cast<int>(s) - 1;
    while (p >= 0 && !IsPlace(p)) --p;
    if (p < 0) return;
    BlankRange(p, p + 1);
}

void MaskEdit::Paste() {
    std::wstring clip;
    if (OpenClipboard(hwnd_)) {
        if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
            if (auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
                clip = p;
                GlobalUnlock(h);
            }
        CloseClipboard();
    }
    // Each digit is typed from the caret as if keyed, and each TypeDigit advances the caret.
    // Non-digits are skipped.
    for (wchar_t c : clip)
        if (c >= L'0' && c <= L'9') TypeDigit(c);
}

LRESULT MaskEdit::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CHAR: {
        wchar_t c = static_cast<wchar_t>(wp);
        if (c >= L'0' && c <= L'9') {
            if (!ReadOnly()) TypeDigit(c);
            return 0;
        }
        if (c == VK_BACK) {
            if (!ReadOnly()) Backspace();
            return 0;
        }
        if (c < 0x20) break;  // Ctrl+C, Ctrl+V, ... as the edit handles them
        return 0;             // no other characters
    }
    case WM_KEYDOWN:
        if (wp == VK_DELETE) {
            DWORD s = 0, e = 0;
            SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
            // With no selection, the range is the one position at the caret (s to s+1), and the
            // caret stays put.
            if (!ReadOnly()) BlankRange(static_cast<int>(s), static_cast<int>(std::max(e, s + 1)));
            return 0;
        }
        break;
    case WM_PASTE:
        if (!ReadOnly()) Paste();
        return 0;
    case WM_CUT:
    case WM_CLEAR: {
        // Cut copies through the edit's own handling first. Both cut and clear then blank the
        // selected places rather than remove characters, so the length never changes.
        if (msg == WM_CUT) Edit::WndProc(WM_COPY, 0, 0);
        DWORD s = 0, e = 0;
        SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        if (!ReadOnly()) BlankRange(static_cast<int>(s), static_cast<int>(e));
        return 0;
    }
    default:
        break;
    }
    return Edit::WndProc(msg, wp, lp);
}

}  // namespace ui
