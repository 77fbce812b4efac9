#pragma once
// The library's own frames on the UI thread, and what it asks its host.
#include <windows.h>

#include <functional>

#include "floatingbar/hx_host_seams.h"

namespace hx {

// Held by every export and window procedure of the library. An object
// retired while a frame is active (the bar closing from inside its own
// handler, or from a host called back during the bar's failure path) is
// freed when the outermost frame returns.
class CallScope {
public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};
void Retire(std::function<void()> free);

// The library's module (its resources and window classes).
HINSTANCE Module();

// The host program's test seams, or null (always null in what installs:
// runtime/test_hooks.h).
const HxHostSeams* HostSeams();

// The screen's logical pixels (96 = 100 %).
int ScreenDpi();

}  // namespace hx
