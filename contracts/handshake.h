#pragma once
// The start-up handshake between the launcher and Brivel.exe: the launcher
// loads Brivel.exe as a library, calls its export IsSelf with the request
// code and refuses to start unless the answer is the expected one. Both
// programs include this header so that they always agree.
#include <cstdint>

namespace vr {

// std::int32_t __stdcall IsSelf(std::int32_t request), exported by that name.
inline constexpr char kIsSelfExport[] = "IsSelf";
using IsSelfProc = std::int32_t(__stdcall*)(std::int32_t);

inline constexpr std::int32_t kIsSelfOffset = 0x2F6B91C5;
inline constexpr std::int32_t kIsSelfRequest = 0x13579BDF;

// The sum with 32-bit wrap-around, computed unsigned to stay well defined.
constexpr std::int32_t IsSelfAnswer(std::int32_t request) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(request) +
                                     static_cast<std::uint32_t>(kIsSelfOffset));
}

inline constexpr std::int32_t kIsSelfExpected = IsSelfAnswer(kIsSelfRequest);
static_assert(kIsSelfExpected != 0, "0 stands for a missing library or export");

}  // namespace vr
