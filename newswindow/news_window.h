#pragma once
// The news pop-up: a small borderless window at the bottom right with a
// picture, a caption and up to six links from the news file. It downloads
// the file on a worker thread, comes into view once the download succeeded,
// and ends the process when its close image is clicked or 60 seconds after
// the download started.
#include <windows.h>

#include <functional>
#include <string>

#include "kq_nvcp.h"
#include "ui/control.h"
#include "ui/controls.h"

namespace news {

struct WindowConfig {
    std::wstring server;               // the web server, no slash at the end
    std::wstring folder;               // where Kq_Info.xml goes, with a backslash
    std::function<void()> endProcess;  // ends the program (exit code 0)
};

// A label of the news window. A child window of its own, so that its text
// can be read from outside (tests, screen readers); it draws the window's
// background picture behind its text.
class NewsLabel : public ui::Control {
public:
    using Backdrop = std::function<void(HDC dc, int left, int top, int width, int height)>;
    NewsLabel(ui::Control* parent, Backdrop backdrop);
    void SetText(const std::wstring& text) override;

protected:
    void PaintBackground(HDC dc, const RECT& r) override;
    void FontChanged() override { AdjustSize(); }

private:
    void AdjustSize();
    Backdrop backdrop_;
};

class TForm_Brivel : public ui::Form {
public:
    static constexpr wchar_t kClassName[] = L"TForm_Brivel";
    // At 96 DPI; the window grows with the screen's DPI.
    static constexpr int kWidth = 255, kHeight = 182;
    static constexpr BYTE kAlpha = 188;
    static constexpr COLORREF kLinkColor = RGB(0, 128, 255);
    static constexpr COLORREF kHoverColor = RGB(255, 0, 0);
    static constexpr COLORREF kBorderColor = RGB(255, 151, 255);
    static constexpr UINT kCloseAfterMs = 60000;

    explicit TForm_Brivel(WindowConfig config);
    ~TForm_Brivel() override;

    ui::Image* IMGDIALOG;
    ui::Image* IMGCLOSE;
    ui::Image* IMG_INFO;
    NewsLabel* LAB_Text[6];
    NewsLabel* LAB_CAPTION;
    ui::Timer* Timer;
    KqNVCp::TkqThread* kqThread;

    const std::wstring& InfoFileName() const { return infoFileName_; }

    // Shows the news of the file; false when it gives nothing to show (no
    // caption, no link, no picture).
    bool LoadInfo(const std::wstring& file);
    void IMGCLOSEClick();
    void TimerTimer();
    void IMG_INFOClick();
    void LAB_Text1Click(ui::Control& sender);

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void FormCreate();
    void FormShow();
    void kqThreadStart(KqNVCp::TExecuteThread* thread);
    void kqThreadExecute();
    void kqThreadTerminate();
    void IMGDIALOGMouseDown(ui::MouseButton button);
    void OpenLink(const std::wstring& link);
    void CloseNow();
    void DrawBorder();
    void StrokeBorder();
    void PaintBackdrop(HDC dc, int left, int top, int width, int height);

    WindowConfig config_;
    std::wstring infoFileName_;
    HBITMAP backdrop_ = nullptr;  // the background picture, behind the labels
    bool shown_ = false;
    bool inBorder_ = false;
};

// The work area: a rectangle whose width and height place the window.
RECT WorkArea();

}  // namespace news
