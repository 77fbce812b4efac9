#include "kq_stdctrls.h"

#include "kq_extctrls.h"
#include "runtime/paths.h"
#include "runtime/server.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"
#include "runtime/time_seam.h"

// ---------------------------------------------------------------- clock label

TkqLabelDateTime::TkqLabelDateTime(ui::Control* parent)
    : ui::Label(parent),
      dateFormat_(KqExtCtrls::GetDefaultDateFormat()),
      settings_(std::make_shared<TDateTimeThread::Settings>()) {
    Restart();
}

TkqLabelDateTime::~TkqLabelDateTime() {
    ticker_.reset();  // ends the ticker and waits: no tick reaches a freed label
}

void TkqLabelDateTime::SetDateFormat(const std::wstring& format) {
    dateFormat_ = format;
    KqExtCtrls::SetDefaultDateFormat(format);
}

void TkqLabelDateTime::SetInterval(uint32_t ms) {
    if (ms == settings_->Interval) return;
    settings_->Interval = ms;
    Restart();
}

void TkqLabelDateTime::SetEnabled(bool v) {
    settings_->Enabled = v;
    Restart();
}

void TkqLabelDateTime::Restart() {
    if (ticker_) {
        // The old ticker is told to end and not waited for: it may be the
        // one whose tick is running now (a tick handler that switches the
        // clock off or changes its interval), and that ticker waits for the
        // tick to return. Told to end, it delivers nothing more.
        ticker_->Detach();
        ticker_.reset();
    }
    if (!settings_->Enabled) return;
    if (settings_->Interval == 0) {
        SetEnabled(false);
        return;
    }
    if (rt::TimeSeam::Held()) return;
    // A tick reaches the label only while this ticker is its own: the ticker
    // drops ticks once told to end, and the label waits for it when freed.
    ticker_ = std::make_unique<TDateTimeThread>(settings_,
                                                [this](const std::wstring& t, int64_t v) { UpdateLabel(t, v); });
}

void TkqLabelDateTime::Fire() {
    if (!settings_->Enabled || settings_->Interval == 0) return;
    int64_t value = KqExtCtrls::NowSeconds();
    UpdateLabel(DateTimeText(SyDateTime(), value), value);
}

void TkqLabelDateTime::UpdateLabel(const std::wstring& text, int64_t value) {
    SetText(text);
    if (OnTimer) OnTimer(text, value);
}

// ---------------------------------------------------------------- hyperlink label

std::wstring DefaultHomePage() { return rt::MakerServerUrl(L"/"); }

TkqLabelLink::TkqLabelLink(ui::Control* parent) : ui::Label(parent), link_(DefaultHomePage()) {
    ui::Font f = GetFont();
    fontSize_ = f.size;
    f.color = fontColor_;
    f.underline = true;
    SetFont(f);
}

bool TkqLabelLink::Fits(TLinkType type, const std::wstring& target) {
    switch (type) {
    case TyURL:
        return rt::Contains(rt::AsciiUpper(target), L"HTTP");
    case TyMail:
        return rt::Contains(target, L"@");
    case TyExe:
        return rt::FileExists(target);
    case TyFolder:
        return rt::DirectoryExists(target);
    }
    return false;
}

void TkqLabelLink::SetLinkType(TLinkType t) {
    linkType_ = t;
    if (!Fits(t, link_)) link_.clear();
}

void TkqLabelLink::SetLink(const std::wstring& link) {
    if (Fits(linkType_, link)) link_ = link;
}

void TkqLabelLink::SetFontSize(int points) {
    if (points <= 0) return;
    fontSize_ = points;
    ui::Font f = GetFont();
    f.size = points;
    SetFont(f);
}

void TkqLabelLink::SetFontColor(COLORREF c) {
    fontColor_ = c;
    ui::Font f = GetFont();
    f.color = c;
    SetFont(f);
}

void TkqLabelLink::MouseEntered() {
    ui::Label::MouseEntered();
    ui::Font f = GetFont();
    f.color = enterFontColor_;
    f.underline = false;
    SetFont(f);
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
}

void TkqLabelLink::MouseLeft() {
    ui::Label::MouseLeft();
    ui::Font f = GetFont();
    f.color = fontColor_;
    f.underline = true;
    SetFont(f);
    SetCursor(nullptr);
}

void TkqLabelLink::Click() {
    ui::Label::Click();
    if (link_.empty()) return;
    rt::ShellCall call;
    call.verb = L"open";
    switch (linkType_) {
    case TyURL:
        if (!Browser.empty()) {
            call.file = Browser;
            call.parameters = link_;
        } else {
            call.file = link_;
        }
        call.show = SW_SHOWMAXIMIZED;
        break;
    case TyMail:
        // The user's own mail program, through the mailto: handler.
        call.file = L"mailto:" + link_;
        call.show = SW_SHOWNORMAL;
        break;
    case TyExe:
        call.file = link_;
        call.directory = rt::ExtractFilePath(link_);
        call.show = SW_SHOW;
        break;
    case TyFolder:
        call.file = link_;
        call.show = SW_SHOW;
        break;
    }
    rt::ShellOpen(call);  // a target that cannot be opened gives no message
}
