#pragma once
// THintForm: the floating bar's hint pop-up, a borderless translucent strip
// with the slot's name in gradient text.
#include <windows.h>

#include <string>

namespace hx {

class THintForm {
public:
    // At 96 DPI; the hint grows with the screen's DPI, as its bar does.
    static constexpr int kWidth = 200, kHeight = 30;
    static constexpr BYTE kAlpha = 188;

    THintForm(HINSTANCE instance, int dpi);
    ~THintForm();
    THintForm(const THintForm&) = delete;
    THintForm& operator=(const THintForm&) = delete;

    HWND Handle() const { return hwnd_; }
    // Lab_Name's text; it is also the window's text.
    const std::wstring& Text() const { return text_; }
    void SetText(const std::wstring& text);
    // Shown without taking the focus.
    void ShowAt(int left, int top);
    void Hide();
    void Destroy();

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    void Paint(HDC dc);
    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    int width_ = kWidth, height_ = kHeight;
    std::wstring text_;
};

// The hint's picture for a screen of `dpi`: panel, label fill and the text
// in its gradient, as premultiplied BGRA rows top-down (kWidth x kHeight
// scaled to the DPI). Drawn by Paint.
void RenderHint(const std::wstring& text, void* pixels, int dpi);

}  // namespace hx
