/*
 * Reads and writes shell shortcut (.lnk) files through the shell's COM link object, and internet
 * shortcut (.url) files through the private profile functions on their InternetShortcut section.
 * ReadShellLink turns any failed COM step into EOleSysError, whose message is the system text for
 * the HRESULT. WriteShellLink reports only whether the interface query and the save succeeded.
 * ReadLinkIconSource returns false on failure and sets up COM for its own call. ComPtr releases
 * each interface at the end of its scope.
 */
#include "kq_oafile.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>

#include "runtime/paths.h"
#include "runtime/text.h"

namespace KqOaFile {

namespace {

std::wstring OleErrorText(HRESULT code) {
    wchar_t* buf = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buf, hence &buf
    // cast to the buffer type. The text is freed with LocalFree.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, static_cast<DWORD>(code), 0,
                             reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::wstring text;
    if (n && buf) text = rt::Trim(std::wstring(buf, n));
    if (buf) LocalFree(buf);
    // Codes with no system text get a fixed form, for example 0x80004005 becomes "OLE error
    // 80004005".
    if (text.empty()) {
        wchar_t num[48];
        swprintf(num, 48, L"OLE error %.8X", static_cast<unsigned>(code));
        text = num;
    }
    return text;
}

void Check(HRESULT hr) {
    if (FAILED(hr)) throw EOleSysError(hr);
}

// Owns one COM interface pointer.
template <typename T>
struct ComPtr {
    // Creation calls fill p through &p. Copying is deleted, so each pointer is released once.
    T* p = nullptr;
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

// The reader's record of one loaded link, in reading order.
struct TShellLink {
    std::wstring Path, Arguments, Description, WorkingDirectory, IconLocation;
    int IconIndex = 0;
    int ShowCmd = 0;
    WORD HotKey = 0;
};

TShellLink ReadShellLink(const std::wstring& path) {
    ComPtr<IShellLinkW> link;
    Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                           reinterpret_cast<void**>(&link.p)));
    ComPtr<IPersistFile> file;
    Check(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)));
    Check(file->Load(path.c_str(), STGM_READ));
    // SLR_NO_UI keeps resolution from showing a dialog, and a failure throws like every other
    // step.
    Check(link->Resolve(nullptr, SLR_NO_UI | SLR_ANY_MATCH));

    TShellLink out;
    wchar_t buf[kLinkFieldMax + 1];
    auto take = [&](std::wstring& field) {
        // The terminator written at the last slot bounds the copy to the buffer.
        buf[kLinkFieldMax] = L'\0';
        field = buf;
    };
    // buf is emptied before each getter, so a getter that writes nothing yields an empty field
    // rather than the previous one.
    buf[0] = L'\0';
    Check(link->GetPath(buf, MAX_PATH, nullptr, SLGP_UNCPRIORITY));
    take(out.Path);
    buf[0] = L'\0';
    Check(link->GetArguments(buf, MAX_PATH));
    take(out.Arguments);
    buf[0] = L'\0';
    Check(link->GetDescription(buf, MAX_PATH));
    take(out.Description);
    buf[0] = L'\0';
    Check(link->GetWorkingDirectory(buf, MAX_PATH));
    take(out.WorkingDirectory);
    buf[0] = L'\0';
    Check(link->GetIconLocation(buf, MAX_PATH, &out.IconIndex));
    take(out.IconLocation);
    Check(link->GetShowCmd(&out.ShowCmd));
    Check(link->GetHotkey(&out.HotKey));
    return out;
}

bool WriteShellLink(const std::wstring& path, const LINK_FILE_INFO& info) {
    ComPtr<IShellLinkW> link;
    Check(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                           reinterpret_cast<void**>(&link.p)));
    link->SetPath(info.Target.c_str());
    link->SetArguments(info.Arguments.c_str());
    // Empty working directory, icon and description are left unset. Target, arguments and show
    // command are always set.
    if (!info.WorkingDirectory.empty()) link->SetWorkingDirectory(info.WorkingDirectory.c_str());
    if (!info.IconLocation.empty()) link->SetIconLocation(info.IconLocation.c_str(), info.IconIndex);
    link->SetShowCmd(info.ShowCmd);
    if (!info.Description.empty()) link->SetDescription(info.Description.c_str());
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p))))
        return false;
    return SUCCEEDED(file->Save(path.c_str(), TRUE));
}

constexpr const wchar_t* kSection = L"InternetShortcut";

std::wstring ReadKey(const std::wstring& file, const wchar_t* key) {
    // The profile functions cut a value that does not fit; grow until it does.
    std::wstring buf(1024, L'\0');
    for (;;) {
        DWORD n = GetPrivateProfileStringW(kSection, key, L"", buf.data(),
                                           static_cast<DWORD>(buf.size()), file.c_str());
        // A value that was cut off fills the buffer to size − 1. Example: a 1500-character value
        // gives n = 1023 in 1024, and 1024 < 1024 fails, so the buffer grows to 2048. Then n =
        // 1500 is returned. A missing key yields the default "", so n = 0.
        if (n + 1 < buf.size()) return buf.substr(0, n);
        buf.resize(buf.size() * 2);
    }
}

void AccessUrlFile(const std::wstring& given, URL_FILE_INFO& info, bool write) {
    // When the folder does not exist, nothing is read or written and info is left as it was.
    if (!rt::DirectoryExists(rt::ExcludeTrailingBackslash(rt::ExtractFilePath(given)))) return;
    // The profile functions take a name without a full path from the Windows
    // folder; the file meant is the one beside the current directory.
    std::wstring path = rt::FullPathName(given);
    if (path.empty()) return;
    if (write) {
        WritePrivateProfileStringW(kSection, L"URL", info.URL.c_str(), path.c_str());
        WritePrivateProfileStringW(kSection, L"IconIndex", rt::IntToStr(info.IconIndex).c_str(),
                                   path.c_str());
        WritePrivateProfileStringW(kSection, L"IconFile", info.IconFile.c_str(), path.c_str());
        WritePrivateProfileStringW(kSection, L"Modified", info.Modified.c_str(), path.c_str());
        return;
    }
    info.URL = ReadKey(path, L"URL");
    int index = 0;
    // A missing or non-numeric IconIndex reads as 0.
    info.IconIndex = rt::TryParseInt(ReadKey(path, L"IconIndex"), index) ? index : 0;
    info.IconFile = ReadKey(path, L"IconFile");
    info.Modified = ReadKey(path, L"Modified");
}

}  // namespace

EOleSysError::EOleSysError(HRESULT code) : rt::Exception(OleErrorText(code)), code_(code) {}

TkqLink::TkqLink(rt::TComponent* owner) : rt::TComponent(owner) {}

void TkqLink::GetLinkInfo(const std::wstring& path, LINK_FILE_INFO& info) {
    // The extension check is ASCII case-insensitive. A file that is missing or not a link leaves
    // info untouched; otherwise a COM failure throws EOleSysError.
    if (!rt::FileExists(path) || rt::AsciiUpper(rt::ExtractFileExt(path)) != L".LNK") return;
    TShellLink link = ReadShellLink(path);
    info.Target = link.Path;
    info.WorkingDirectory = link.WorkingDirectory;
    info.IconLocation = link.IconLocation;
    info.IconIndex = link.IconIndex;
    info.Arguments = link.Arguments;
    info.Description = link.Description;
    info.ShowCmd = link.ShowCmd;
    info.HotKey = link.HotKey;
}

bool ReadLinkIconSource(const std::wstring& path, std::wstring& target, std::wstring& iconFile, int& iconIndex) {
    if (rt::AsciiUpper(rt::ExtractFileExt(path)) != L".LNK" || !rt::FileExists(path)) return false;
    // Callers on threads without COM get it for this one read.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool read = false;
    {
        ComPtr<IShellLinkW> link;
        ComPtr<IPersistFile> file;
        wchar_t raw[MAX_PATH] = {}, icon[MAX_PATH] = {};
        int index = 0;
        read = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                          reinterpret_cast<void**>(&link.p))) &&
               SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p))) &&
               SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
               SUCCEEDED(link->GetPath(raw, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
               SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &index));
        // The outputs change only when every step succeeded.
        if (read) {
            raw[MAX_PATH - 1] = icon[MAX_PATH - 1] = L'\0';
            target = raw;
            iconFile = icon;
            iconIndex = index;
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return read;
}

void TkqLink::SetLinkInfo(const std::wstring& path, const LINK_FILE_INFO& info) {
    // The save result is dropped, but a failure to create the link object throws.
    WriteShellLink(path, info);
}

void TkqLink::GetUrlInfo(const std::wstring& path, URL_FILE_INFO& info) {
    URL_FILE_INFO fresh;
    // The read goes into a fresh record, so when the folder is missing the caller's record is
    // reset to defaults rather than left unchanged.
    AccessUrlFile(path, fresh, false);
    info = fresh;
}

void TkqLink::SetUrlInfo(const std::wstring& path, const URL_FILE_INFO& info) {
    // The copy exists only because AccessUrlFile takes a non-const record; writing does not change
    // it.
    URL_FILE_INFO copy = info;
    AccessUrlFile(path, copy, true);
}

}  // namespace KqOaFile
