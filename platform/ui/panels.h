#pragma once
// Skinned containers and buttons: the expandable panel (a caption bar that
// folds the panel to itself), the rounded memo panel (wrapped read-only
// text), the gradient panel, the glass-style button and the skinned status
// bar; and the skin colours for system list views.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace ui {

class ImageList;

class ExpandPanel : public Panel {
public:
    explicit ExpandPanel(Control* parent, const std::wstring& caption = L"");
    ~ExpandPanel() override;
    bool Expanded() const { return expanded_; }
    // Folded, only the caption bar shows; the expanded height is kept.
    void SetExpanded(bool v);
    // Runs a click on the caption bar as the user's click does.
    void ClickHeader() { SetExpanded(!expanded_); }
    std::function<void(ExpandPanel&, bool expanded)> OnExpandChange;
    ImageList* Images = nullptr;  // caption image (16 px logical); not owned
    int ImageIndex = -1;
    int HeaderHeight() const;
    RECT HeaderRect() const;
    int ExpandedHeight() const { return expanded_ ? Height() : fullHeight_; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void PaintBackground(HDC dc, const RECT& r) override;
    RECT AlignRect() const override;

private:
    bool expanded_ = true;
    bool hot_ = false;
    int fullHeight_ = 0;
    int listener_ = 0;
};

// A rounded panel showing read-only text, wrapped, with a caption line.
class MemoPanel : public Panel {
public:
    explicit MemoPanel(Control* parent);
    ~MemoPanel() override;
    std::wstring Title;           // bold first line; empty for none
    void SetLines(const std::vector<std::wstring>& lines);
    std::vector<std::wstring> Lines() const { return lines_; }
    int Radius = 8;               // 96-DPI pixels
    // Where character `column` of line `line` is drawn (client pixels, the
    // top left of its cell), so that a control can sit on a piece of the
    // text; the part of the line before `column` must not wrap.
    POINT TextPosition(size_t line, size_t column) const;
    // The font the text is drawn in.
    Font TextFont() const;
    // The box the lines are drawn into (client pixels), below the title.
    RECT TextRect() const;

protected:
    void PaintBackground(HDC dc, const RECT& r) override;

private:
    std::vector<std::wstring> lines_;
    int listener_ = 0;
};

// A panel filled with a vertical gradient; the colours default to the skin.
class GradientPanel : public Panel {
public:
    explicit GradientPanel(Control* parent);
    ~GradientPanel() override;
    COLORREF StartColor = CLR_DEFAULT;  // top
    COLORREF EndColor = CLR_DEFAULT;    // bottom
    COLORREF BorderColor = CLR_DEFAULT; // CLR_NONE for none
    int Radius = 6;                     // 96-DPI pixels; 0 square

protected:
    void PaintBackground(HDC dc, const RECT& r) override;

private:
    int listener_ = 0;
};

// A glossy push button in the skin's accent colour.
// A panel that behaves like a push button: hot while the mouse is over it,
// down while pressed, a click when released inside (also by Space or Enter,
// and by BN_CLICKED); a quick second click counts as a click, not a double
// click.
class PressPanel : public Panel {
public:
    using Panel::Panel;
    bool Hot() const { return hot_; }
    bool Down() const { return down_; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool HandleCommand(WORD code) override;
    // The mouse came over the button (Hot() is true now) or went away.
    virtual void MouseCame() {}
    virtual void MouseWent() {}
    virtual void PressStarted() {}

    bool hot_ = false, down_ = false;
};

class GlassButton : public PressPanel {
public:
    explicit GlassButton(Control* parent, const std::wstring& caption = L"");
    ~GlassButton() override;
    // Non-zero: a click sets the form's modal result.
    int ModalResult = 0;
    void Click() override;

protected:
    void PaintBackground(HDC dc, const RECT& r) override;

private:
    int listener_ = 0;
};

// A bottom bar of text sections (and any child controls placed on it).
class SkinStatusBar : public Panel {
public:
    explicit SkinStatusBar(Control* parent);
    ~SkinStatusBar() override;
    // A section of `width` 96-DPI pixels; -1 fills what the others leave.
    int AddSection(const std::wstring& text, int width = -1);
    int SectionCount() const { return static_cast<int>(sections_.size()); }
    std::wstring SectionText(int i) const { return sections_.at(i).text; }
    void SetSectionText(int i, const std::wstring& text);
    RECT SectionRect(int i) const;

protected:
    void PaintBackground(HDC dc, const RECT& r) override;

private:
    struct Section {
        std::wstring text;
        int width;
    };
    std::vector<Section> sections_;
    int listener_ = 0;
};

// Gives an edit (or combo box) the skin's list colours and a flat border,
// now and after every skin change.
void SkinEdit(Control& edit);

// Gives a system list view (or any control taking LVM colours) the skin's
// list colours now and after every skin change.
void SkinListView(Control& listView);

}  // namespace ui
