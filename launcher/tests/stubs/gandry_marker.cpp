// Test stand-in for the importer Gandry.exe: records that it ran, and in
// which current directory, in gandry-ran.txt beside itself (UTF-8).
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    wchar_t self[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    while (n > 0 && self[n - 1] != L'\\') --n;
    std::wstring marker(self, n);
    marker += L"gandry-ran.txt";
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    char utf8[MAX_PATH * 4] = {};
    int len = WideCharToMultiByte(CP_UTF8, 0, cwd, -1, utf8, sizeof(utf8), nullptr, nullptr);
    HANDLE h = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    if (len > 0) WriteFile(h, utf8, static_cast<DWORD>(len - 1), &written, nullptr);
    CloseHandle(h);
    return 0;
}
