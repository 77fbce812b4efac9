// The test hooks' answers from the environment, linked into the test
// programs, the preview programs and the tested copies of the programs in
// bin/tested/, never into what installs (runtime/test_hooks.h).
#include "runtime/test_hooks.h"

#include <windows.h>

#include "test_hook_names.h"

namespace rt {

std::wstring TestHookText(TestHook hook) {
    const wchar_t* name = nullptr;
    switch (hook) {
    case TestHook::NewsServer: name = vtest::kNewsServerVariable; break;
    case TestHook::UpdateServer: name = vtest::kUpdateServerVariable; break;
    case TestHook::PreviewSkin: name = vtest::kPreviewSkinVariable; break;
    }
    if (!name) return {};
    wchar_t value[1024];
    DWORD n = GetEnvironmentVariableW(name, value, 1024);
    return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

void* TestHookHostSeams() {
    using SeamsFn = void* (*)();
    auto fn = reinterpret_cast<SeamsFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), vtest::kHostSeamsExport)));
    return fn ? fn() : nullptr;
}

}  // namespace rt
