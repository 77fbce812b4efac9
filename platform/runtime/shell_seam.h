#pragma once
// Seam for the shell's open verb: every place that starts a program, a
// document, a folder or a web page goes through ShellOpen. A test arms the
// seam; the calls are then recorded and nothing is started.
#include <windows.h>

#include <string>
#include <vector>

namespace rt {

struct ShellCall {
    std::wstring verb, file, parameters, directory;
    int show = SW_SHOWNORMAL;
    HWND owner = nullptr;
};

class ShellSeam {
public:
    static void Arm();
    static void Disarm();  // forgets the record
    static bool Armed();
    static std::vector<ShellCall> Calls();
};

// ShellExecuteW through the seam; true when the shell accepted the request
// (when armed: always true).
bool ShellOpen(const ShellCall& call);

}  // namespace rt
