// Our own small plug-ins for the launcher's plug-in host, one source built
// in several variants (VR_PLUG_VARIANT). Each follows the library contract
// (contracts/plugin_abi.h) and appends every call it gets, with the
// argument registers as they arrived and the records' contents, to the file
// "<library path>.calls" (ANSI, one line a call, texts as hex bytes).
//
// Optional settings in "<library path>.ini", section [Plugin]: Name, About
// (ANSI), Icon=0 for none, and Log, another file for the calls (several
// plug-ins can then share one record; lines of the destroy calls carry the
// plug-in's name).
//
//   1 recorder  records every call
//   2 noentry   has no CreateVrPlug
//   3 noname    gives an icon and an empty name
//   4 fpu       changes the x87 control word and MXCSR when loaded and in every call
//   5 crash     faults (access violation) in PlugExecute, and in
//               CreateVrPlug after filling the record with FaultInCreate=1
#include <windows.h>

#include <cstdio>
#include <string>

#include "contracts/plugin_abi.h"

#ifndef VR_PLUG_VARIANT
#error "VR_PLUG_VARIANT selects the plug-in"
#endif

// Default names, in code page 936: "记录插件", "浮点插件", "崩溃插件".
#if VR_PLUG_VARIANT == 1
#define VR_PLUG_DEFAULT_NAME "\xBC\xC7\xC2\xBC\xB2\xE5\xBC\xFE"
#elif VR_PLUG_VARIANT == 4
#define VR_PLUG_DEFAULT_NAME "\xB8\xA1\xB5\xE3\xB2\xE5\xBC\xFE"
#elif VR_PLUG_VARIANT == 5
#define VR_PLUG_DEFAULT_NAME "\xB1\xC0\xC0\xA3\xB2\xE5\xBC\xFE"
#else
#define VR_PLUG_DEFAULT_NAME "NoEntry"
#endif

using vrplug::TPlugExecuteInfo;
using vrplug::TPlugInfo;

// The argument registers as the exports' entry code found them.
extern "C" {
void* g_regA asm("vrplug_regA") = nullptr;
void* g_regB asm("vrplug_regB") = nullptr;
}

namespace {

HMODULE g_self = nullptr;
std::string g_name, g_about;

std::string SelfPath() {
    char path[MAX_PATH * 2] = {};
    GetModuleFileNameA(g_self, path, sizeof path);
    return path;
}

std::string Setting(const char* key, const char* def);

void Log(const std::string& line) {
    std::string file = Setting("Log", (SelfPath() + ".calls").c_str());
    HANDLE h = CreateFileA(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    std::string text = line + "\r\n";
    DWORD done = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    CloseHandle(h);
}

std::string Hex(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(p)));
    return buf;
}

// A text as hex bytes ("-" for a null pointer, "" for an empty text).
std::string Bytes(const char* s) {
    if (!s) return "-";
    std::string r;
    for (; *s; ++s) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(*s));
        r += b;
    }
    return r;
}

std::string Setting(const char* key, const char* def) {
    char buf[1024] = {};
    GetPrivateProfileStringA("Plugin", key, def, buf, sizeof buf, (SelfPath() + ".ini").c_str());
    return buf;
}

HICON MakeIcon() {
    BYTE andMask[32], xorMask[32];
    for (int i = 0; i < 32; ++i) {
        andMask[i] = 0x00;
        xorMask[i] = static_cast<BYTE>(i & 2 ? 0xF0 : 0x0F);
    }
    return CreateIcon(g_self, 16, 16, 1, 1, andMask, xorMask);
}

bool IsZero(const TPlugInfo* info) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(info);
    for (size_t i = 0; i < sizeof(TPlugInfo); ++i)
        if (p[i]) return false;
    return true;
}

[[maybe_unused]] void SpoilFpu() {
    // Truncating rounding at single precision, and round-down with
    // flush-to-zero for SSE.
    unsigned short cw = 0x0C7F;
    unsigned int csr = 0xDF80;
    asm volatile("fldcw %0" : : "m"(cw));
    asm volatile("ldmxcsr %0" : : "m"(csr));
}

}  // namespace

extern "C" {

void VR_PLUGCALL CreateImpl(HWND app, TPlugInfo* info) asm("vrplug_create_impl");
void VR_PLUGCALL ExecuteImpl(TPlugExecuteInfo* info) asm("vrplug_execute_impl");
void VR_PLUGCALL DestroyVrPlugImpl() asm("vrplug_destroyvr_impl");
void VR_PLUGCALL DestroyPlugImpl() asm("vrplug_destroy_impl");

void VR_PLUGCALL CreateImpl(HWND app, TPlugInfo* info) {
    std::string line = "CreateVrPlug A=" + Hex(g_regA) + " B=" + Hex(g_regB) + " app=" + Hex(app) +
                       " zero=" + (IsZero(info) ? "1" : "0");
#if VR_PLUG_VARIANT == 3
    g_name.clear();
#else
    g_name = Setting("Name", VR_PLUG_DEFAULT_NAME);
#endif
    g_about = Setting("About", "\xB2\xE2\xCA\xD4\xD3\xC3\xB2\xE5\xBC\xFE");  // "测试用插件" in code page 936
    info->Name = g_name.c_str();
    info->About = g_about.c_str();
    info->Icon = Setting("Icon", "1") == "0" ? nullptr : MakeIcon();
    Log(line + " icon=" + Hex(info->Icon));
#if VR_PLUG_VARIANT == 4
    SpoilFpu();
#elif VR_PLUG_VARIANT == 5
    if (Setting("FaultInCreate", "0") == "1") *static_cast<volatile int*>(nullptr) = 1;
#endif
}

void VR_PLUGCALL ExecuteImpl(TPlugExecuteInfo* info) {
    Log("PlugExecute A=" + Hex(g_regA) + " Name=" + Bytes(info->Name) + " Path=" + Bytes(info->Path) +
        " Argument=" + Bytes(info->Argument) + " IconFile=" + Bytes(info->IconFile) +
        " ImageIndex=" + std::to_string(info->ImageIndex) + " RowIndex=" + std::to_string(info->RowIndex) +
        " Reserved=" + Bytes(info->Reserved) + " Category=" + Bytes(info->Category));
#if VR_PLUG_VARIANT == 4
    SpoilFpu();
#elif VR_PLUG_VARIANT == 5
    *static_cast<volatile int*>(nullptr) = 1;
#endif
}

void VR_PLUGCALL DestroyVrPlugImpl() { Log("DestroyVrPlug " + Bytes(g_name.c_str())); }
void VR_PLUGCALL DestroyPlugImpl() { Log("DestroyPlug " + Bytes(g_name.c_str())); }

}  // extern "C"

// The exports: entry code that keeps the argument registers, then the
// implementation with the registers untouched.
#ifdef _WIN64
#define VR_TRAMPOLINE(name, impl)                                 \
    ".globl " #name "\n" #name ":\n"                              \
    "  movq %rcx, vrplug_regA(%rip)\n"                             \
    "  movq %rdx, vrplug_regB(%rip)\n"                             \
    "  jmp " #impl "\n"                                            \
    ".section .drectve\n  .ascii \" -export:" #name "\"\n.text\n"
#else
#define VR_TRAMPOLINE(name, impl)                                 \
    ".globl _" #name "\n_" #name ":\n"                             \
    "  movl %eax, vrplug_regA\n"                                   \
    "  movl %edx, vrplug_regB\n"                                   \
    "  jmp " #impl "\n"                                            \
    ".section .drectve\n  .ascii \" -export:" #name "\"\n.text\n"
#endif

asm(".text\n"
#if VR_PLUG_VARIANT != 2
    VR_TRAMPOLINE(CreateVrPlug, vrplug_create_impl)
#endif
    VR_TRAMPOLINE(PlugExecute, vrplug_execute_impl)
    VR_TRAMPOLINE(DestroyVrPlug, vrplug_destroyvr_impl)
    VR_TRAMPOLINE(DestroyPlug, vrplug_destroy_impl));

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_self = instance;
        DisableThreadLibraryCalls(instance);
#if VR_PLUG_VARIANT == 4
        SpoilFpu();
#endif
    }
    return TRUE;
}
