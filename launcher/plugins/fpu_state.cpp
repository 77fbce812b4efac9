#include "launcher/plugins/fpu_state.h"

namespace vr {

FpuState ReadFpuState() {
    FpuState s;
    asm volatile("fnstcw %0" : "=m"(s.x87));
    asm volatile("stmxcsr %0" : "=m"(s.mxcsr));
    return s;
}

void WriteFpuState(const FpuState& s) {
    // Pending x87 exceptions raised under the foreign control word would
    // fault at our next x87 instruction once unmasked: drop them first.
    asm volatile("fnclex");
    asm volatile("fldcw %0" : : "m"(s.x87));
    asm volatile("ldmxcsr %0" : : "m"(s.mxcsr));
}

}  // namespace vr
