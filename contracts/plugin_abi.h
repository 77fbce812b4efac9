#pragma once
// The plug-in library contract, as the launcher calls it. Shared by the
// host (launcher/plugins) and by our own plug-ins in companions/plugins.
//
// On i686 (the product) every export is called with its arguments in the
// registers EAX and EDX, nothing on the stack, and returns with a plain
// "ret": GCC's regparm convention on a cdecl function. The 64-bit build
// (tests only) has no such convention; there the same two arguments travel
// in the native registers (RCX, RDX), so the host and the plug-ins still
// meet and everything but the i686-only facts can be exercised.
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace vrplug {

#ifdef _WIN64
#define VR_PLUGCALL
#else
#define VR_PLUGCALL __attribute__((cdecl, regparm(2)))
#endif

// Filled by the plug-in in CreateVrPlug.
struct TPlugInfo {
    const char* Name;   // ANSI; null or empty rejects the library
    HICON Icon;         // 16-pixel icon or 0; the launcher takes ownership
    const char* About;  // ANSI; null gives an empty text
};

// One row of the item view, handed to PlugExecute.
struct TPlugExecuteInfo {
    const char* Name;
    const char* Path;
    const char* Argument;
    const char* IconFile;
    std::int32_t ImageIndex;
    std::int32_t RowIndex;
    const char* Reserved;  // always ""
    const char* Category;
};

using CreateVrPlugProc = void(VR_PLUGCALL*)(HWND application, TPlugInfo* info);
using PlugExecuteProc = void(VR_PLUGCALL*)(TPlugExecuteInfo* info);
using DestroyProc = void(VR_PLUGCALL*)();

inline constexpr char kCreateVrPlug[] = "CreateVrPlug";
inline constexpr char kPlugExecute[] = "PlugExecute";
inline constexpr char kDestroyVrPlug[] = "DestroyVrPlug";
inline constexpr char kDestroyPlug[] = "DestroyPlug";

#ifndef _WIN64
// The 32-bit records as plug-ins were written against them.
static_assert(sizeof(TPlugInfo) == 12);
static_assert(offsetof(TPlugInfo, Name) == 0);
static_assert(offsetof(TPlugInfo, Icon) == 4);
static_assert(offsetof(TPlugInfo, About) == 8);
static_assert(sizeof(TPlugExecuteInfo) == 32);
static_assert(offsetof(TPlugExecuteInfo, Name) == 0);
static_assert(offsetof(TPlugExecuteInfo, Path) == 4);
static_assert(offsetof(TPlugExecuteInfo, Argument) == 8);
static_assert(offsetof(TPlugExecuteInfo, IconFile) == 12);
static_assert(offsetof(TPlugExecuteInfo, ImageIndex) == 16);
static_assert(offsetof(TPlugExecuteInfo, RowIndex) == 20);
static_assert(offsetof(TPlugExecuteInfo, Reserved) == 24);
static_assert(offsetof(TPlugExecuteInfo, Category) == 28);
#endif

}  // namespace vrplug
