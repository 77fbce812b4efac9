#pragma once
// The About box TForm_About (one instance, Form_About, made at program
// start and shown modally any number of times): a borderless window the size
// of its background picture, the program's picture at the left, a close
// mark at the top right and a rounded memo with the program's lines, whose
// mail address and web site are links. Its first showing adds the
// floating-window library's about text once per run.
#include <functional>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/panels.h"

class TkqLabelLink;

namespace vr {

// The maker's lines of the box; values of this build, kept in one place.
struct AboutInfo {
    static const wchar_t* const kMaker;
    static const wchar_t* const kPhone;
    static const wchar_t* const kMail;
    static const wchar_t* const kQqGroup;
    // The web site: the maker's server of the build (runtime/server.h).
    static std::wstring WebSite();
};

// The memo's design lines.
std::vector<std::wstring> AboutDesignLines();
// The lines the first showing adds: a line break and the heading "关于悬浮窗↓";
// the library's about text (its lines, none when it is empty) and a line
// break; the discussion group's line.
std::vector<std::wstring> AboutExtraLines(const std::wstring& libraryAbout);

class TForm_About : public ui::Form {
public:
    // aboutSource: the floating-window library's about text (GetFloatingAbout).
    explicit TForm_About(std::function<std::wstring()> aboutSource, rt::TComponent* owner = nullptr);
    ~TForm_About() override;

    // Size of the background picture at 96 DPI; the box takes it, and both
    // grow with the screen's DPI.
    static constexpr int kWidth = 322, kHeight = 275;
    // Constant alpha of the box while it is dragged: still easy to read.
    static constexpr BYTE kDragAlpha = 200;

    // Handlers.
    void FormShow();
    void CLOSE_IMGClick();
    void IMG_ABOUTDIALOGMouseDown();

    // The system's caption-drag move; replaceable in tests (it runs a
    // modal loop until the mouse button is released).
    std::function<void(HWND)> MoveCommand;

    ui::Image* IMG_Form = nullptr;
    ui::Image* Image = nullptr;
    ui::Image* CLOSE_IMG = nullptr;
    ui::MemoPanel* AboutMemo = nullptr;
    // The mail address and the web site over their lines of the memo: a
    // click writes a mail or opens the site.
    TkqLabelLink* MailLink = nullptr;
    TkqLabelLink* SiteLink = nullptr;

private:
    void SetAlphaBlend(bool on);
    void PlaceLinks();
    std::function<std::wstring()> aboutSource_;
    HBITMAP backdrop_ = nullptr;
    // The library's lines go below the program's on the first showing only.
    bool libraryLinesAdded_ = false;
};

// The one About box; null until it is made.
extern TForm_About* Form_About;

}  // namespace vr
