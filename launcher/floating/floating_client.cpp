/*
 * Loads the floating-window library at run time and forwards each launcher request to one of its
 * stdcall exports, looked up by name at every call through Export and run through Guarded. Export
 * gives null while no module is loaded or after a fault, so each forwarder then skips its call.
 * Guarded sets faulted_ and records lastFailure_ on the first fault, and only LoadFloatingWindow
 * clears the flag. Modules replaced by a new load or an unload move into retired_ rather than
 * being freed. CallUp reads GetFormHW's bounds and lets PlanCallUp choose between moving the
 * window and calling back.
 */
#include "launcher/floating/floating_client.h"

#include <cwchar>
#include <utility>

#include "launcher/settings/config_ini.h"

namespace vr {
namespace {

using CreateFn = HWND(__stdcall*)();
using DestroyFn = void(__stdcall*)();
using AlphaFn = void(__stdcall*)(std::int32_t);
using AboutFn = void(__stdcall*)(const wchar_t**);
using ImageFn = void(__stdcall*)(const wchar_t*);
using MoveFn = void(__stdcall*)(std::int32_t, std::int32_t);
using BoundsFn = void(__stdcall*)(TFloatingBounds*);

// An about text longer than this is cut: a library that leaves a pointer to
// something unterminated must not make the launcher read on for ever.
constexpr size_t kMaxAboutChars = 16 * 1024;

// Keeps the low 32 bits and reads them as signed, so a sum made in 64 bits wraps as 32-bit
// arithmetic would: 2147483647 + 12 becomes -2147483637.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Maps each byte to the wchar_t of the same value, with no code-page conversion; the export names
// passed to Guarded are plain ASCII.
std::wstring Widen(const char* s) {
    std::wstring w;
    for (; *s; ++s) w += static_cast<wchar_t>(static_cast<unsigned char>(*s));
    return w;
}

}  // namespace

// Only the first rule that holds changes a value: bounds (100, 50, 40, 0) with width 1280 skip the
// first two rules, so V0 = 100 - (2 * 40 + 12) = 8 and the move is (50, 8).
CallUpPlan PlanCallUp(const TFloatingBounds& b, std::int32_t workAreaWidth) {
    CallUpPlan plan;
    // V2 is zero both when the library reports the window hidden and when GetFloatingBounds
    // skipped or faulted and returned zeros.
    if (b.V2 == 0) {
        plan.reapplyShow = true;
        return plan;
    }
    std::int32_t v0 = b.V0, v1 = b.V1;
    if (v1 <= 0)
        v1 = Wrap(std::int64_t{b.V3} + 12);
    else if (v0 < 0)
        v0 = Wrap(std::int64_t{b.V2} + 12);
    else if (workAreaWidth >= v0)
        v0 = Wrap(std::int64_t{v0} - (2 * std::int64_t{b.V2} + 12));
    // first carries the V1 value and second the V0 value, the order MoveFloatingWindow takes them
    // in.
    plan.first = v1;
    plan.second = v0;
    return plan;
}

FloatingClient::~FloatingClient() {
    // Only a live window needs Destroy_FW_Form.
    if (module_ && window_) UnloadFloatingWindow();
}

template <typename Fn>
Fn FloatingClient::Export(const char* name) const {
    // After a fault every lookup fails, which turns each forwarder into a no-op until the next
    // load.
    if (!module_ || faulted_) return nullptr;
    return module_.Proc<Fn>(name);
}

template <typename F>
bool FloatingClient::Guarded(const char* name, F&& call) {
    rt::CallResult r = rt::GuardedCall(std::forward<F>(call));
    if (r.ok()) return true;
    // The library's state is unknown after a fault: no further calls into it.
    faulted_ = true;
    // The message starts with the export's name, such as "GetFormHW: ...", which callers can
    // search LastFailure for.
    lastFailure_ = Widen(name) + L": " + r.what;
    OutputDebugStringW((L"Floating library: " + lastFailure_ + L"\n").c_str());
    return false;
}

HWND FloatingClient::LoadFloatingWindow(const std::wstring& path) {
    // A library loaded before stays mapped; only the newest handle is kept.
    if (module_) retired_.push_back(std::move(module_));
    window_ = nullptr;
    // A new load clears the fault, so a library that faulted can be tried again.
    faulted_ = false;
    // An empty path would name no file but could still find a module.
    if (!path.empty()) module_ = rt::Library(path);
    if (!module_) {
        lastFailure_ = L"cannot load " + path;
        return nullptr;
    }
    if (auto create = Export<CreateFn>("Create_FW_Form")) {
        HWND made = nullptr;
        // window_ is set only when the call returns without a fault; a faulting create leaves it
        // null and the library marked faulted.
        if (Guarded("Create_FW_Form", [&] { made = create(); })) window_ = made;
    }
    return window_;
}

void FloatingClient::UnloadFloatingWindow() {
    if (!module_) return;
    // Destroy runs while the module is still current so Export can find it; with no export or a
    // fault the module is retired all the same.
    if (auto destroy = Export<DestroyFn>("Destroy_FW_Form")) Guarded("Destroy_FW_Form", [&] { destroy(); });
    retired_.push_back(std::move(module_));
    // module_ is reset so FloatingModule reads null and later lookups are skipped.
    module_ = rt::Library();
    window_ = nullptr;
}

void FloatingClient::SetFloatingAlpha(int value) {
    if (value < 0) return;
    if (auto set = Export<AlphaFn>("SetAlphaBlendValue")) Guarded("SetAlphaBlendValue", [&] { set(value); });
}

void FloatingClient::LoadFloatingImage(const std::wstring& pathOrName) {
    if (auto load = Export<ImageFn>("FloatingLoadImage"))
        Guarded("FloatingLoadImage", [&] { load(pathOrName.c_str()); });
}

void FloatingClient::MoveFloating(std::int32_t first, std::int32_t second) {
    if (auto move = Export<MoveFn>("MoveFloatingWindow")) Guarded("MoveFloatingWindow", [&] { move(first, second); });
}

TFloatingBounds FloatingClient::GetFloatingBounds() {
    TFloatingBounds b{0, 0, 0, 0};
    if (auto get = Export<BoundsFn>("GetFormHW")) {
        // A separate buffer is filled so a fault in mid-write leaves b all zero rather than half
        // written.
        TFloatingBounds filled{0, 0, 0, 0};
        if (Guarded("GetFormHW", [&] { get(&filled); })) b = filled;
    }
    return b;
}

std::wstring FloatingClient::GetFloatingAbout() {
    std::wstring copy;
    if (auto about = Export<AboutFn>("FloatingAbout")) {
        std::wstring text;
        // The copy is made inside the guard too: the pointer is the library's.
        const bool ok = Guarded("FloatingAbout", [&] {
            const wchar_t* p = nullptr;
            about(&p);
            // wcsnlen caps the read at kMaxAboutChars; a null pointer leaves the text empty.
            if (p) text.assign(p, wcsnlen(p, kMaxAboutChars));
        });
        // The text is kept only when the whole call, copy included, ran without a fault.
        if (ok) copy = std::move(text);
    }
    return copy;
}

// A skipped or faulted GetFormHW also reads as hidden here, since its zeros give V2 = 0.
bool FloatingClient::FloatingWindowHidden() { return window_ && GetFloatingBounds().V2 == 0; }

void FloatingClient::CallUp(std::int32_t workAreaWidth, const std::function<void()>& reapplyShow) {
    if (!window_) return;
    const CallUpPlan plan = PlanCallUp(GetFloatingBounds(), workAreaWidth);
    if (plan.reapplyShow) {
        // A null callback makes the hidden case do nothing.
        if (reapplyShow) reapplyShow();
        return;
    }
    MoveFloating(plan.first, plan.second);
}

bool FloatingClient::SavePosition(rt::IniStore& ini) const {
    RECT r;
    // The rectangle comes from the system, not from GetFormHW, so saving works even after the
    // library faulted.
    if (!window_ || !GetWindowRect(window_, &r)) return false;
    cfg::Write(ini, cfg::FLeft, static_cast<int>(r.left));
    cfg::Write(ini, cfg::FTop, static_cast<int>(r.top));
    return true;
}

}  // namespace vr
