#pragma once
// The toast of the new-shortcut prompt, TForm_CL_Prompt: a borderless,
// owner-less pop-up of 238 x 80 (at 96 DPI; it grows with the screen's DPI)
// at the bottom right of the work area with the shortcut's icon, its file
// name and the link "添加Vantorel内". It closes
// itself ten seconds after it was set up, on its close mark, or once its
// link has handed the shortcut on; what the link does is the owner's
// (OnAdd).
#include <windows.h>

#include <functional>
#include <string>

#include "ui/control.h"
#include "ui/controls.h"
#include "ui/skinned.h"

namespace vr {

class TForm_CL_Prompt : public ui::Form {
public:
    static constexpr wchar_t kClassName[] = L"TForm_CL_Prompt";
    static constexpr int kWidth = 238, kHeight = 80;
    static constexpr BYTE kAlpha = 180;
    static constexpr UINT kCloseAfterMs = 10000;
    static constexpr wchar_t kAddCaption[] = L"添加Vantorel内";

    // Laid out for `dpi` (the screen's unless a test says otherwise).
    explicit TForm_CL_Prompt(int dpi = ui::ScreenDpi());
    ~TForm_CL_Prompt() override;

    // The shortcut: its icon (owned by the toast from then on), its file
    // name as the title and the full path as the title's hint.
    void SetShortcut(const std::wstring& path, HICON icon);
    const std::wstring& Path() const { return LAB_Title->Hint(); }
    // Starts the ten seconds and shows the toast.
    void ShowPrompt();

    // The link: true when the shortcut was handed on (the toast then closes).
    std::function<bool(TForm_CL_Prompt&)> OnAdd;
    // The toast was closed (hidden for good); the owner frees it later.
    std::function<void(TForm_CL_Prompt&)> OnClosed;

    ui::Control* IMGWindow = nullptr;  // the background artwork; drags the window
    ui::Image* IMG_Close = nullptr;
    ui::Control* IMG_FileIcon = nullptr;  // draws FileIcon(), centred
    HICON FileIcon() const { return icon_; }
    ui::Label* LAB_Title = nullptr;
    ui::Label* LAB_ButtonOK = nullptr;
    ui::Timer* Timer = nullptr;

    void IMG_CloseClick();
    void TimerTimer();
    void LAB_ButtonOKClick();
    void LAB_ButtonOKMouseEnter();
    void LAB_ButtonOKMouseLeave();

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void FormCreate();
    void FormShow();
    void DrawBorder();
    void IMGWindowMouseDown(ui::MouseButton button);
    void PaintArtwork(HDC dc, int width, int height) const;
    int S(int px96) const;  // a length of the 96-DPI layout at this toast's DPI
    int dpi_;
    HICON icon_ = nullptr;
};

}  // namespace vr
