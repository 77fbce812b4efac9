#pragma once
// Shortcut files: shell links (.lnk) through the shell's link object and
// internet shortcuts (.url), which are INI files.
#include <windows.h>

#include <string>

#include "runtime/application.h"
#include "runtime/component.h"

namespace KqOaFile {

// A text field of a link (path, arguments, description, working folder,
// icon) is read into a buffer of MAX_PATH characters: one this long may
// have been cut.
inline constexpr size_t kLinkFieldMax = MAX_PATH - 1;

struct LINK_FILE_INFO {
    std::wstring Target;
    std::wstring WorkingDirectory;
    std::wstring IconLocation;
    int IconIndex = 0;
    std::wstring Arguments;
    std::wstring Description;
    int ShowCmd = 0;
    unsigned short HotKey = 0;  // virtual key in the low byte, modifiers in the high byte
};

struct URL_FILE_INFO {
    std::wstring URL;
    int IconIndex = 0;
    std::wstring IconFile;
    std::wstring Modified;
};

// The shell's error, passed on by the link reader with its result code.
class EOleSysError : public rt::Exception {
public:
    explicit EOleSysError(HRESULT code);
    HRESULT ErrorCode() const { return code_; }

private:
    HRESULT code_;
};

// Reads and writes shortcut files. The calling thread must have COM
// initialised.
class TkqLink : public rt::TComponent {
public:
    explicit TkqLink(rt::TComponent* owner = nullptr);

    std::wstring About = L"关于...";

    // Fills info from an existing .lnk file (extension compared in upper
    // case); any other path leaves info as it was. Throws EOleSysError when
    // the shell cannot load, resolve or describe the link; info is then
    // untouched.
    void GetLinkInfo(const std::wstring& path, LINK_FILE_INFO& info);
    // Creates or overwrites the link; failures are not reported.
    void SetLinkInfo(const std::wstring& path, const LINK_FILE_INFO& info);
    // Replaces info by the .url file's values (empty ones for a missing file).
    void GetUrlInfo(const std::wstring& path, URL_FILE_INFO& info);
    // Writes the four keys when the file's folder exists; other keys stay.
    void SetUrlInfo(const std::wstring& path, const URL_FILE_INFO& info);
};

// Where a .lnk file's icon comes from: the icon file and index it names, and
// its target as stored (nothing resolved, no search for a moved target).
// False for another file or one the shell cannot read; never throws.
bool ReadLinkIconSource(const std::wstring& path, std::wstring& target, std::wstring& iconFile, int& iconIndex);

}  // namespace KqOaFile
