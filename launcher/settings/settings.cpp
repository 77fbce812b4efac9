/*
 * Holds each flag's on and available state. Set forces a flag off while it is withdrawn, and every
 * real change of value or availability is reported to the listeners.
 */
#include "launcher/settings/settings.h"

namespace vr {

void Settings::Set(Flag f, bool on) {
    State& s = flags_[Index(f)];
    if (!s.available) on = false;
    if (s.on == on) return;
    s.on = on;
    Notify(f);
}

void Settings::Withdraw(Flag f) {
    State& s = flags_[Index(f)];
    // Already withdrawn and off: no change, so no notification.
    if (!s.available && !s.on) return;
    s.on = false;
    s.available = false;
    Notify(f);
}

void Settings::SetAvailable(Flag f, bool available) {
    if (!available) return Withdraw(f);
    State& s = flags_[Index(f)];
    if (s.available) return;
    s.available = true;
    Notify(f);
}

void Settings::Notify(Flag f) {
    // A listener may add listeners; walk by index over a stable count.
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) listeners_[i](f);
}

}  // namespace vr
