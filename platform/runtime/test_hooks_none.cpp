// The answers of the programs that install: no test hook. Alone in its file,
// so that a program linking the tests' answers (tests/support/test_hooks.cpp)
// never pulls this one in from the library.
#include "runtime/test_hooks.h"

namespace rt {

std::wstring TestHookText(TestHook) { return {}; }

void* TestHookHostSeams() { return nullptr; }

}  // namespace rt
