// The handshake export. The launcher maps Brivel.exe as a library, so no
// start-up code of this program has run when IsSelf is called: it must use
// no globals and call nothing.
#include <cstdint>

#include "contracts/handshake.h"

extern "C" __declspec(noinline) std::int32_t __stdcall IsSelf(std::int32_t request) {
    return vr::IsSelfAnswer(request);
}
