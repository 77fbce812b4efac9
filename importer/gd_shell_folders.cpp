/*
 * Answers ShellFolders with the shell's ANSI path for each folder id.
 */
#include <string>

#include "gd_import.h"
#include "kq_units.h"

namespace gd {

std::string SystemShellFolders::Path(int csidl) { return KqUnits::GetSpecialFolderPathA(csidl); }

}  // namespace gd
