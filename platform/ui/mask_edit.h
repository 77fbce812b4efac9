#pragma once
// An edit with a fixed mask: '9' in the mask is a place for one digit, any
// other character stands as it is. Typing overwrites the place at the caret
// and moves on over the fixed characters; deleting blanks places. An
// unfilled place shows a blank, so "99:99:99" starts as "  :  :  ".
#include <string>

#include "ui/controls.h"

namespace ui {

class MaskEdit : public Edit {
public:
    MaskEdit(Control* parent, std::wstring mask);
    const std::wstring& Mask() const { return mask_; }
    // The mask with every place blank.
    std::wstring BlankText() const;
    void Clear() { SetText(BlankText()); }
    // Whether every place holds a digit.
    bool Filled() const;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    bool IsPlace(size_t i) const { return i < mask_.size() && mask_[i] == L'9'; }
    std::wstring Current() const;  // the text, made to fit the mask
    void Put(const std::wstring& text, int caret);
    void TypeDigit(wchar_t c);
    void BlankRange(int from, int to);  // places in [from, to)
    void Backspace();
    void Paste();
    std::wstring mask_;
};

}  // namespace ui
