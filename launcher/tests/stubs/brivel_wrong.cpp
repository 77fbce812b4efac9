// Test stand-in for a foreign Brivel.exe: it exports IsSelf, but answers
// with its argument unchanged.
#include <cstdint>

extern "C" std::int32_t __stdcall IsSelf(std::int32_t request) { return request; }

int main() { return 0; }
