#pragma once
// The standard controls: panels, labels, edits, buttons, check boxes, combo
// and list boxes, track bar, hot-key edit, progress bar, page control,
// image, timer and time edit.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class ImageList;

enum class BevelStyle { None, Lowered, Raised, Flat };

// A plain container; paints its colour and its windowless children.
class Panel : public Control {
public:
    explicit Panel(Control* parent);
    BevelStyle Bevel = BevelStyle::None;
    void SetBevel(BevelStyle b) { Bevel = b; Invalidate(); Realign(); }
    // Caption drawn in the middle (as panels show it); empty by default.
    TextAlign CaptionAlign = TextAlign::Center;
    bool ShowCaption = true;
    int Padding = 0;  // inner border kept free of aligned children

protected:
    void PaintBackground(HDC dc, const RECT& r) override;
    RECT AlignRect() const override;
};

// A windowless text, painted by its parent with a transparent background.
class Label : public Control {
public:
    explicit Label(Control* parent);
    void SetText(const std::wstring& text) override;
    bool AutoSize = true;      // width and height follow the text
    bool WordWrap = false;     // wraps at Width() (AutoSize then sets the height only)
    bool Transparent = true;   // false: fills its Color
    TextAlign Alignment = TextAlign::Left;
    bool EndEllipsis = false;
    void AdjustSize();

protected:
    void PaintWindowless(HDC dc) override;
    void FontChanged() override { AdjustSize(); }
};

class Edit : public Control {
public:
    explicit Edit(Control* parent);
    void SetReadOnly(bool v);
    bool ReadOnly() const;
    void SetPasswordChar(wchar_t c);
    void SetMaxLength(int n);
    void SetTextHint(const std::wstring& cue);  // grey text shown while empty
    void SelectAll();
    int SelStart() const;
    NotifyEvent OnChange;

protected:
    Edit(Control* parent, DWORD style);
    bool HandleCommand(WORD code) override;
    // A single-line edit taller than its line keeps the room above and
    // below the line outside its client area, so that the text shows in the
    // middle, as in an edit of the height Windows gives it.
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void FontChanged() override;

private:
    bool SingleLine() const;
    void PaintPadding();
};

// An edit with a button at its right end ("..." or an image).
class ButtonEdit : public Control {
public:
    explicit ButtonEdit(Control* parent);
    Edit& EditBox() { return *edit_; }
    class Button& BrowseButton() { return *button_; }
    std::wstring Text() const override;
    void SetText(const std::wstring& t) override;
    NotifyEvent OnButtonClick;
    NotifyEvent OnChange;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Layout();
    Edit* edit_;
    class Button* button_;
};

class Memo : public Edit {
public:
    explicit Memo(Control* parent, bool wordWrap = true);
    std::vector<std::wstring> Lines() const;
    void SetLines(const std::vector<std::wstring>& lines);
    void Append(const std::wstring& line);
};

class Button : public Control {
public:
    explicit Button(Control* parent, const std::wstring& caption = L"");
    // Non-zero: a click sets the form's modal result (and so ends ShowModal).
    int ModalResult = 0;
    void SetDefault(bool v);
    void SetImage(HICON icon);
    void Click() override;

protected:
    bool HandleCommand(WORD code) override;
};

class CheckBox : public Control {
public:
    explicit CheckBox(Control* parent, const std::wstring& caption = L"");
    bool Checked() const;
    // A real change runs the click handler, as a user's click does.
    void SetChecked(bool v);

protected:
    CheckBox(Control* parent, const std::wstring& caption, DWORD style);
    bool HandleCommand(WORD code) override;
};

class RadioButton : public CheckBox {
public:
    explicit RadioButton(Control* parent, const std::wstring& caption = L"", bool firstOfGroup = false);
};

class GroupBox : public Control {
public:
    explicit GroupBox(Control* parent, const std::wstring& caption = L"");

protected:
    RECT AlignRect() const override;
};

// What a combo box is made as.
enum class ComboKind {
    Editable,  // the user may type (ComboBoxEx)
    Images,    // pick only, images before the entries (ComboBoxEx)
    Plain,     // pick only, texts: the system's plain box, far quicker to fill with thousands of entries
    // Pick only, texts, looking as an Images box without images does (the
    // text set in, the rows as tall) but made as quickly as a plain box.
    ImagesLook,
};

class ComboBox : public Control {
public:
    // dropDownList: pick only (no typing). Without images, a pick-only box
    // is a plain combo box (ComboKind::Plain).
    explicit ComboBox(Control* parent, bool dropDownList = true, bool withImages = true);
    ComboBox(Control* parent, ComboKind kind);
    void Clear();
    int Add(const std::wstring& item, int imageIndex = -1);
    void Insert(int index, const std::wstring& item, int imageIndex = -1);
    void Delete(int index);
    int Count() const;
    std::wstring Item(int index) const;
    std::vector<std::wstring> Items() const;
    // Replaces the entries and selects one (-1: none), painting once.
    void SetItems(const std::vector<std::wstring>& items, int selected = -1);
    int IndexOf(const std::wstring& item) const;
    int ItemIndex() const;
    void SetItemIndex(int i);  // no OnChange, as in code
    std::wstring Text() const override;
    void SetText(const std::wstring& t) override;
    // Images shown before the entries (an ImageList of 16 px).
    void SetImages(ImageList* images);
    NotifyEvent OnChange;   // selection or typed text changed by the user
    NotifyEvent OnSelect;   // an entry was picked
    void SetBounds(int left, int top, int width, int height) override;

protected:
    bool HandleCommand(WORD code) override;
    bool HandleNotify(NMHDR*, LRESULT&) override { return false; }
    bool HandleDrawItem(const DRAWITEMSTRUCT& di) override;
    void FontChanged() override;

private:
    static constexpr int kDropHeight = 240;  // the open list's room at 96 DPI
    void SetDropHeight();  // ComboBoxEx only
    void SetRowHeights();  // ImagesLook only
    LRESULT ListMessage(UINT msg, WPARAM wp, LPARAM lp) const;  // plain box only
    bool list_;
    bool plain_;   // a plain combo box (Plain, ImagesLook)
    bool drawn_;   // its entries drawn here (ImagesLook)
    int rowHeight_ = 0;    // ImagesLook: the rows' height set
    int fieldHeight_ = 0;  // and the field's as the box then told it
    WNDPROC ownProc_ = nullptr;  // the plain box's class procedure
    ImageList* images_ = nullptr;
};

class ListBox : public Control {
public:
    explicit ListBox(Control* parent, bool multiSelect = false);
    void Clear();
    int Add(const std::wstring& item);
    void Delete(int index);
    int Count() const;
    std::wstring Item(int index) const;
    void SetItem(int index, const std::wstring& text);
    int ItemIndex() const;
    void SetItemIndex(int i);
    int ItemAt(int x, int y) const;  // -1 when none
    bool Selected(int i) const;
    NotifyEvent OnChange;

protected:
    bool HandleCommand(WORD code) override;
};

class TrackBar : public Control {
public:
    explicit TrackBar(Control* parent, bool vertical = false);
    void SetRange(int min, int max);
    int Min() const;
    int Max() const;
    int Position() const;
    void SetPosition(int p);  // OnChange when the value changes
    NotifyEvent OnChange;

protected:
    bool HandleScroll(WORD code) override;

private:
    int last_ = 0;
};

// The system hot-key control. HotKey() gives the virtual key and modifiers
// (HOTKEYF_* flags) as the control has them.
class HotKeyEdit : public Control {
public:
    explicit HotKeyEdit(Control* parent);
    WORD Key() const;
    BYTE Modifiers() const;
    void SetHotKey(WORD key, BYTE modifiers);
    void Clear() { SetHotKey(0, 0); }
    NotifyEvent OnChange;

protected:
    bool HandleCommand(WORD code) override;
};

class ProgressBar : public Control {
public:
    explicit ProgressBar(Control* parent);
    void SetRange(int min, int max);
    int Max() const;
    int Position() const;
    void SetPosition(int p);
    void SetMarquee(bool on);
};

class PageControl;
// One page of a page control; a container for its controls.
class TabSheet : public Panel {
public:
    TabSheet(PageControl* pages, const std::wstring& caption);
    void SetText(const std::wstring& t) override;
    std::wstring Text() const override { return text_; }
    int PageIndex() const;
    int ImageIndex = -1;

private:
    PageControl* pages_;
};

class PageControl : public Control {
public:
    explicit PageControl(Control* parent);
    TabSheet* AddPage(const std::wstring& caption);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TabSheet* Page(int i) const { return pages_.at(i); }
    int ActivePageIndex() const;
    TabSheet* ActivePage() const;
    void SetActivePageIndex(int i);  // no OnChange (code change)
    void SetImages(ImageList* images);
    bool ShowTabs = true;
    NotifyEvent OnChange;
    std::function<void(PageControl&, bool& allow)> OnChanging;

protected:
    bool HandleNotify(NMHDR* nm, LRESULT& result) override;
    RECT AlignRect() const override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    friend class TabSheet;
    void Changed();
    std::vector<TabSheet*> pages_;
    int active_ = -1;
};

enum class ImageFit { Normal, Center, Stretch, Proportional };

// A windowless picture: PNG, JPEG, BMP, GIF or ICO through GDI+.
class Image : public Control {
public:
    explicit Image(Control* parent);
    ~Image() override;
    bool LoadFromFile(const std::wstring& path);
    bool LoadFromMemory(const void* data, size_t size);
    // Rows of 0xAARRGGBB pixels (straight alpha, top-down, no padding).
    bool LoadFromPixels(const std::uint32_t* argb, int width, int height);
    void SetIcon(HICON icon);
    void Clear();
    bool Empty() const;
    int PictureWidth() const;
    int PictureHeight() const;
    ImageFit Fit = ImageFit::Center;

protected:
    void PaintWindowless(HDC dc) override;

private:
    void* bitmap_ = nullptr;  // Gdiplus::Bitmap*
};

class Timer : public Component {
public:
    explicit Timer(Component* owner = nullptr, unsigned intervalMs = 1000);
    ~Timer() override;
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    std::function<void(Timer&)> OnTimer;
    // Runs OnTimer as an elapsed interval does, when the timer is enabled;
    // with rt::TimeSeam held this is the only way a timer fires.
    void Fire();
    // false: a timer that paces work rather than waits for a time, and
    // fires under a held rt::TimeSeam too.
    void SetHeldByTimeSeam(bool held) { heldBySeam_ = held; }

private:
    static void CALLBACK Proc(HWND, UINT, UINT_PTR, DWORD);
    void Restart();
    unsigned interval_;
    bool enabled_ = false;
    bool heldBySeam_ = true;
    UINT_PTR id_ = 0;
};

// A time of day "HH:MM:SS" edited in place (date-time picker in time mode).
class TimeEdit : public Control {
public:
    explicit TimeEdit(Control* parent, bool showSeconds = true);
    // Seconds since midnight.
    int Seconds() const;
    void SetSeconds(int s);
    std::wstring Text() const override;  // "HH:MM:SS" (or "HH:MM")
    NotifyEvent OnChange;

protected:
    bool HandleNotify(NMHDR* nm, LRESULT& result) override;

private:
    bool seconds_;
};

}  // namespace ui
