#include <windows.h>

#include <cstdlib>
#include <string>

#include "gd_import.h"
#include "gd_units.h"
#include "kq_units.h"

namespace gd {

SystemShellFolders::SystemShellFolders() {
#ifdef VANTOREL_TEST_SEAMS
    // Test builds only: the shipped program always asks the shell.
    const char* map = std::getenv(kShellFoldersVariable);
    if (map && FileExistsA(map)) map_ = map;
#endif
}

std::string SystemShellFolders::Path(int csidl) {
    if (map_.empty()) return KqUnits::GetSpecialFolderPathA(csidl);
    char buf[MAX_PATH + 1] = {};
    GetPrivateProfileStringA("Folders", std::to_string(csidl).c_str(), "", buf, sizeof(buf), map_.c_str());
    return buf;
}

}  // namespace gd
