// Stand-in for the browser in the test prefix: records each address it is
// asked to open in opened-urls.txt beside itself, and does nothing else.
#include <windows.h>
#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR cmd, int) {
    wchar_t path[MAX_PATH + 32] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    while (n > 0 && path[n - 1] != L'\\') --n;
    path[n] = 0;
    wcscat(path, L"opened-urls.txt");
    HANDLE h = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    int len = WideCharToMultiByte(CP_UTF8, 0, cmd, -1, nullptr, 0, nullptr, nullptr);
    if (len > 0) {
        char* buf = new char[len + 2];
        WideCharToMultiByte(CP_UTF8, 0, cmd, -1, buf, len, nullptr, nullptr);
        buf[len - 1] = '\n';
        DWORD written = 0;
        WriteFile(h, buf, static_cast<DWORD>(len), &written, nullptr);
        delete[] buf;
    }
    CloseHandle(h);
    return 0;
}
