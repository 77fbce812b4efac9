#pragma once
// Reads the names of the DLLs a Windows program or library imports, from the
// bytes of its file: the import table and the delay-load table. Pure logic,
// for checking that what ships starts where only the system's DLLs exist.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pe {

// The imported DLL names in table order (import table first, then the
// delay-load table); nullopt when the bytes are not a PE image or a table
// points outside the file.
std::optional<std::vector<std::string>> ImportedDlls(std::string_view image);

// Whether a DLL name (any case) is one that every Windows from 7 on carries
// in its system folder.
bool IsWindowsSystemDll(std::string_view name);

}  // namespace pe
