#pragma once
// TkqLabelText: a windowless label that draws a list of text lines with
// alignment, vertical layout and word wrap on a transparent background, and
// can size itself to its text.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/control.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

class TkqLabelText : public ui::Control {
public:
    explicit TkqLabelText(ui::Control* parent);
    ~TkqLabelText() override;

    std::wstring About = L"关于...";

    const std::vector<std::wstring>& Lines() const { return lines_; }
    // Assigns the lines, then repaints (and sizes when AutoSize is on).
    void SetLines(const std::vector<std::wstring>& lines);
    // The text split into lines at CR LF, CR or LF; a last line break adds
    // no empty line.
    void SetText(const std::wstring& text) override;
    std::wstring Text() const override { return GetLabelText(); }
    // Every line followed by CR LF.
    std::wstring GetLabelText() const;

    // Only its character set is used: it replaces Font's when drawing.
    BYTE DefaultCharSet() const { return defaultCharSet_; }
    void SetDefaultCharSet(BYTE charSet);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout l);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    // Right-to-left reading: the alignment is mirrored.
    bool RightToLeft() const { return rightToLeft_; }
    void SetRightToLeft(bool v);

    void SetEnabled(bool v) override;

    // Sizes the control to its text when AutoSize is on.
    void AdjustBounds();

    // Draws (or with DT_CALCRECT measures) the text into r on dc; r is in
    // the coordinates of dc.
    void DoDrawText(HDC dc, RECT& r, UINT flags) const;
    // The extent of the lines' block in r (DT_CALCRECT): the lines without
    // the break after the last, so that block is as high as the lines are
    // whether or not the system counts a last empty line.
    RECT MeasureBlock(HDC dc, RECT r, UINT flags) const;

protected:
    void PaintWindowless(HDC dc) override;
    void FontChanged() override;

private:
    UINT AlignmentFlag() const;
    UINT WordWrapFlag() const { return wordWrap_ ? DT_WORDBREAK : 0; }
    HFONT DrawingFont() const;
    void LinesChanged();
    void DrawTextWith(HDC dc, const std::wstring& text, RECT& r, UINT flags) const;

    std::vector<std::wstring> lines_;
    BYTE defaultCharSet_ = DEFAULT_CHARSET;
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
    TTextLayout layout_ = tlTop;
    bool wordWrap_ = false;
    bool rightToLeft_ = false;
    mutable HFONT font_ = nullptr;  // Font with the default character set
    mutable ui::Font fontOf_;
    mutable BYTE charSetOf_ = 0;
};
