#pragma once
// Inputs that only the tested copies of the programs take, so that tests can
// point them at a server or a skin of their own. Which answer a program gets
// is chosen when it is linked: the programs that install link the empty
// answers below (test_hooks_none.cpp, in this library), the test programs,
// the preview programs and the tested copies in bin/tested/ link
// tests/support/test_hooks.cpp, which reads them from the environment.
#include <string>

namespace rt {

enum class TestHook {
    NewsServer,    // the news window's server (the caller takes a loopback address only)
    UpdateServer,  // the updater's server (likewise)
    PreviewSkin,   // the skin file a program starts in
};

// The hook's text; empty when it is not set, and always in what installs.
std::wstring TestHookText(TestHook hook);

// The record of test seams that the program hosting one of our libraries
// offers it (the floating bar's, floatingbar/hx_host_seams.h); null when the
// host offers none, and always in what installs.
void* TestHookHostSeams();

}  // namespace rt
