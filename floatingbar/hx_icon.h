#pragma once
// An icon handle as a picture that keeps its transparency and natural size.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace hx {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB, straight alpha, rows top-down
    bool empty() const { return argb.empty(); }
};

// Reads the icon's colour and mask: a 32-bit icon keeps its alpha, an older
// one gets its transparency from the mask, a monochrome one is black and
// white. False when the handle is no icon.
bool IconPicture(HICON icon, Picture& out);

}  // namespace hx
