#pragma once
// The skinned ribbon: a tab row (application button, page tabs, two side
// buttons at the right), pages of captioned groups, and speed buttons that
// show a 48 px image and a hint but no caption.
//
// Every speed button has a stable command id (its control id): sending
// WM_COMMAND with that id (wParam, lParam 0) to the ribbon clicks it, and so
// does the button's own BN_CLICKED notification to its parent.
//
// A page may be given its content as data (RibbonGroupContent): its groups and
// buttons are then made when the page is first shown, or when anything asks
// for them (its groups, a button by command id, all buttons, a WM_COMMAND
// with a button's id), once; it lays out as one made at once.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/panels.h"

namespace ui {

class AppMenu;
class ImageList;
class Ribbon;
class RibbonGroup;

// A flat button with an image and no caption; hot and pressed faces from the
// skin; its hint shows in the shared skin hint 3 px below the cursor.
class SpeedButton : public PressPanel {
public:
    SpeedButton(Control* parent, int imageIndex = -1, const std::wstring& hint = L"");
    ~SpeedButton() override;
    int ImageIndex() const { return image_; }
    void SetImageIndex(int i);
    // Images to draw from; null: the ribbon's Images.
    ImageList* Images = nullptr;
    // Shows Hint() in the shared skin hint while the mouse is over it.
    bool ShowSkinHint = true;
    UINT Command() const;
    // The text of that hint: the ribbon's hint title, when it has one, on a
    // line above the button's own hint.
    std::wstring SkinHintText() const;

protected:
    void PaintBackground(HDC dc, const RECT& r) override;
    void MouseCame() override;
    void MouseWent() override;
    void PressStarted() override;

private:
    ImageList* DrawImages() const;
    int image_;
};

// A button of a page's content given as data.
struct RibbonButtonContent {
    UINT command = 0;  // its control id
    int image = -1;
    std::wstring hint;
    NotifyEvent onClick;
};
struct RibbonGroupContent {
    std::wstring caption;  // also the group window's text
    std::vector<RibbonButtonContent> buttons;
};

class RibbonGroup : public Panel {
public:
    RibbonGroup(Control* page, const std::wstring& caption);
    SpeedButton* AddButton(int imageIndex, const std::wstring& hint);
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    SpeedButton* Button(int i) const { return buttons_.at(i); }
    RECT CaptionRect() const;

protected:
    void PaintBackground(HDC dc, const RECT& r) override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    friend class Ribbon;
    void Layout();
    std::vector<SpeedButton*> buttons_;
};

class RibbonPage : public Panel {
public:
    RibbonPage(Ribbon* ribbon, const std::wstring& caption);
    RibbonGroup* AddGroup(const std::wstring& caption);
    // Both make the content still waiting first.
    int GroupCount() const;
    RibbonGroup* Group(int i) const;
    // False while the content given as data waits to be made.
    bool Made() const { return pending_.empty(); }
    std::wstring Text() const override { return text_; }

protected:
    void PaintBackground(HDC dc, const RECT& r) override;
    RECT AlignRect() const override;

private:
    friend class Ribbon;
    void Make();
    bool Holds(UINT command) const;
    Ribbon* ribbon_;
    std::vector<RibbonGroup*> groups_;
    std::vector<RibbonGroupContent> pending_;
};

// A button of the tab row's right end (image of SmallImages, hint, click).
struct RibbonSideButton {
    int image = -1;
    std::wstring hint;
    std::function<void(Ribbon&, int index)> onClick;
};

class Ribbon : public Panel {
public:
    explicit Ribbon(Control* parent);
    ~Ribbon() override;

    // Images of the speed buttons (48 px logical) and of the side buttons
    // (16 px logical); not owned.
    ImageList* Images = nullptr;
    ImageList* SmallImages = nullptr;
    // Title line of every speed button's hint; empty for none.
    std::wstring HintTitle;

    RibbonPage* AddPage(const std::wstring& caption);
    // A page whose groups and buttons are made from `content` when first
    // needed; the first page, shown at once, is made at once.
    RibbonPage* AddPage(const std::wstring& caption, std::vector<RibbonGroupContent> content);
    // Between these the groups are not laid out at each added button; the
    // end lays every group out once.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    RibbonPage* Page(int i) const { return pages_.at(i); }
    int ActivePageIndex() const { return active_; }
    void SetActivePageIndex(int i);  // no OnChange (code change)
    NotifyEvent OnChange;             // the user chose another tab
    // Runs a tab click as the user's click does.
    void ClickTab(int i);

    // The application button (left of the tabs) opens ApplicationMenu below
    // itself, after OnAppButtonClick.
    std::wstring AppButtonCaption = L"菜单";
    AppMenu* ApplicationMenu = nullptr;
    NotifyEvent OnAppButtonClick;
    void ClickAppButton();

    int AddSideButton(RibbonSideButton b);
    int SideButtonCount() const { return static_cast<int>(side_.size()); }
    RibbonSideButton& SideButton(int i) { return side_.at(i); }
    void SetSideButtonImage(int i, int image);
    void ClickSideButton(int i);

    // The speed button with this command id on any page; null when none.
    // Makes only the page that holds it.
    SpeedButton* ButtonByCommand(UINT command) const;
    // Makes every page.
    std::vector<SpeedButton*> AllButtons() const;

    // Heights: the full height of the skin, the tab row, and roll-up to the
    // tab row (pages hidden). Height itself stays settable (SetHeight).
    int TabRowHeight() const;
    int FullHeight() const;
    bool RolledUp() const { return rolledUp_; }
    void SetRolledUp(bool v);
    NotifyEvent OnRollUp;

    enum class HitKind { None, AppButton, Tab, SideButton, Page };
    struct HitInfo {
        HitKind kind = HitKind::None;
        int index = -1;
    };
    HitInfo HitTest(POINT client) const;
    RECT AppButtonRect() const;
    RECT TabRect(int i) const;
    RECT SideButtonRect(int i) const;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void PaintBackground(HDC dc, const RECT& r) override;
    RECT AlignRect() const override;

private:
    friend class RibbonPage;
    void LayOut(RibbonPage* p);
    void SetHot(HitInfo h);
    std::vector<RibbonPage*> pages_;
    std::vector<RibbonSideButton> side_;
    int active_ = -1;
    bool rolledUp_ = false;
    int updating_ = 0;
    int unrolledHeight_ = 0;
    HitInfo hot_;
    HitInfo pressed_;
    int listener_ = 0;
};

}  // namespace ui
