#pragma once
// The end-to-end helpers live in tests/support; this name stays for the
// tests that include it.
#include "../../tests/support/e2e_support.h"
