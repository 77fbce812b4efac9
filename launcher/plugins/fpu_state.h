#pragma once
// The floating-point control state (x87 control word and SSE MXCSR) of this
// thread. Foreign code loaded or called by the launcher may change it
// (precision, rounding, unmasked exceptions); FpuStateGuard puts back what
// was there before, so the launcher's own arithmetic stays as compiled.
#include <cstdint>

namespace vr {

struct FpuState {
    std::uint16_t x87 = 0;
    std::uint32_t mxcsr = 0;
    bool operator==(const FpuState&) const = default;
};

FpuState ReadFpuState();
void WriteFpuState(const FpuState& s);

class FpuStateGuard {
public:
    FpuStateGuard() : saved_(ReadFpuState()) {}
    ~FpuStateGuard() { WriteFpuState(saved_); }
    FpuStateGuard(const FpuStateGuard&) = delete;
    FpuStateGuard& operator=(const FpuStateGuard&) = delete;

private:
    FpuState saved_;
};

}  // namespace vr
