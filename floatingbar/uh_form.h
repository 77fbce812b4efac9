#pragma once
// THintForm: the floating bar's hint pop-up, a borderless translucent strip
// with the slot's name in gradient text.
#include <windows.h>

#include <string>

namespace hx {

class THintForm {
public:
    static constexpr int kWidth = 200, kHeight = 30;
    static constexpr BYTE kAlpha = 188;

    explicit THintForm(HINSTANCE instance);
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
    std::wstring text_;
};

// The hint's picture: panel, label fill and the text in its gradient, as
// premultiplied BGRA rows top-down (kWidth x kHeight). Drawn by Paint.
void RenderHint(const std::wstring& text, void* pixels);

}  // namespace hx
