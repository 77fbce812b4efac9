#pragma once
// Skins on disk and in the program's resources.
#include <windows.h>

#include <string>
#include <vector>

#include "skin/skin.h"

namespace skin {

// The skin stored in the program (resource STOREDSKIN of `module`, the
// running program when null). False with a message when it is missing or
// damaged; callers then keep DefaultSkin().
bool LoadStoredSkin(Skin& out, std::wstring& error, HMODULE module = nullptr);
// A ".skn" file. False with a message naming the file on any failure.
bool LoadSkinFile(const std::wstring& path, Skin& out, std::wstring& error);
bool SaveSkinFile(const std::wstring& path, const Skin& skin, std::wstring& error);
// Full paths of the "*.skn" files in `folder` (with or without a trailing
// backslash), sorted by file name.
std::vector<std::wstring> ListSkinFiles(const std::wstring& folder);

}  // namespace skin
