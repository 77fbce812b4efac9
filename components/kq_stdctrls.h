#pragma once
// Labels of the component library: the clock label, whose ticker drives the
// timed tasks, and the hyperlink label.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kq_datetime_ticker.h"
#include "ui/controls.h"

// A label that shows the current date and/or time, refreshed by a ticker
// thread; every tick also raises OnTimer on the UI thread.
class TkqLabelDateTime : public ui::Label {
public:
    using TOnTimer = std::function<void(const std::wstring& StrDateTime, int64_t IntDateTime)>;

    explicit TkqLabelDateTime(ui::Control* parent);
    ~TkqLabelDateTime() override;

    std::wstring About = L"关于...";
    TOnTimer OnTimer;

    const std::wstring& DateFormat() const { return dateFormat_; }
    // Also sets the pattern shared by every clock label.
    void SetDateFormat(const std::wstring& format);
    uint32_t Interval() const { return settings_->Interval; }
    void SetInterval(uint32_t ms);
    // Whether the label ticks; it does not grey the label.
    bool Enabled() const { return settings_->Enabled; }
    void SetEnabled(bool v) override;
    TSyDateTime SyDateTime() const { return static_cast<TSyDateTime>(settings_->Kind.load()); }
    void SetSyDateTime(TSyDateTime kind) { settings_->Kind = kind; }

    void Restart();
    bool Ticking() const { return ticker_ != nullptr; }
    // With rt::TimeSeam held the label starts no ticker: a test ticks it
    // here (UI thread), with the seam's time, while it is enabled.
    void Fire();

private:
    void UpdateLabel(const std::wstring& text, int64_t value);

    std::wstring dateFormat_;
    std::shared_ptr<TDateTimeThread::Settings> settings_;
    std::unique_ptr<TDateTimeThread> ticker_;
};

enum TLinkType { TyURL = 0, TyMail = 1, TyExe = 2, TyFolder = 3 };

// The address a new hyperlink label holds: the maker's home page.
std::wstring DefaultHomePage();

// A label that behaves like a hyperlink and opens its target on a click.
class TkqLabelLink : public ui::Label {
public:
    explicit TkqLabelLink(ui::Control* parent);

    std::wstring About = L"关于...";

    TLinkType LinkType() const { return linkType_; }
    void SetLinkType(TLinkType t);  // empties a Link that does not fit
    const std::wstring& Link() const { return link_; }
    void SetLink(const std::wstring& link);  // ignored when it does not fit
    int FontSize() const { return fontSize_; }
    void SetFontSize(int points);  // 0 or less is ignored
    COLORREF FontColor() const { return fontColor_; }
    void SetFontColor(COLORREF c);
    COLORREF EnterFontColor() const { return enterFontColor_; }
    void SetEnterFontColor(COLORREF c) { enterFontColor_ = c; }
    std::wstring Browser;  // empty: the shell's default

    static bool Fits(TLinkType type, const std::wstring& target);

    void Click() override;

protected:
    void MouseEntered() override;
    void MouseLeft() override;

private:
    TLinkType linkType_ = TyURL;
    std::wstring link_;
    int fontSize_ = 9;
    COLORREF fontColor_ = 0xFF8000;
    COLORREF enterFontColor_ = 0x740BF4;
};
