#pragma once
// Header tabs (a header control used as a tab bar), a status bar that holds
// child controls, and a hint window shown at a point.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace ui {

class HeaderTabs : public Control {
public:
    explicit HeaderTabs(Control* parent);
    int Add(const std::wstring& caption, int width = -1);  // -1: fitted to the text
    void Delete(int index);
    void Clear();
    int Count() const;
    std::wstring Section(int index) const;
    // Changes a section's text; its width stays.
    void SetSection(int index, const std::wstring& caption);
    // The pressed-looking section; -1 for none.
    int Active() const { return active_; }
    void SetActive(int index);
    // A click on a section (after it became active).
    std::function<void(HeaderTabs&, int index)> OnSectionClick;
    // Runs a click on a section as the user's click does.
    void ClickSection(int index);

protected:
    bool HandleNotify(NMHDR* nm, LRESULT& result) override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void PaintTabs(HDC dc);
    int active_ = -1;
    // The sections' texts as set through this class: reading one back from
    // the control costs a message each, which made a walk over many tabs
    // slow.
    std::vector<std::wstring> captions_;
};

// A bottom bar: a panel with a top edge and a size grip; put labels, edits
// and buttons on it.
class StatusBar : public Panel {
public:
    explicit StatusBar(Control* parent);
    bool SizeGrip = true;

protected:
    void PaintBackground(HDC dc, const RECT& r) override;
};

// A small pop-up with a text, shown at a screen point without taking focus.
class HintWindow {
public:
    HintWindow();
    virtual ~HintWindow();
    HintWindow(const HintWindow&) = delete;
    HintWindow& operator=(const HintWindow&) = delete;
    void ShowAt(int x, int y, const std::wstring& text);
    // At the cursor, 3 pixels down (as the ribbon buttons show their hints).
    void ShowAtCursor(const std::wstring& text);
    void Hide();
    bool Visible() const;
    const std::wstring& Text() const { return text_; }
    HWND Handle() const { return wnd_; }

protected:
    // The look of a hint: its font, the widest text line, the room around
    // the text (width, height) and the painting of the window.
    virtual HFONT TextFont() const;
    virtual int MaxTextWidth() const { return 400; }
    virtual SIZE Margins() const { return SIZE{12, 8}; }
    virtual void Paint(HDC dc, RECT r) const;

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND wnd_ = nullptr;
    std::wstring text_;
};

}  // namespace ui
