/*
 * Shell and file helpers of the component library. They cover special folders, system icon indices
 * and icon handles, and file dates as day-count date-times. They also provide size texts, field
 * splitting that respects double-byte ANSI characters, icon export to .ico files, command-line
 * quoting, full paths, property sheets and web-address checks. Several shell calls are written
 * once as templates over the Shell traits, which pick the UTF-16 or ANSI API, and exposed as W and
 * A pairs. Date-times count days from 30 December 1899, with the time of day as the fraction.
 */
#include "kq_units.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

#include "kq_oafile.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "runtime/shell_icons.h"

namespace KqUnits {

namespace {

// The shell calls in their UTF-16 and ANSI forms, so that each routine is
// written once for both character types.
template <class Ch>
struct Shell;

template <>
struct Shell<wchar_t> {
    using Info = SHFILEINFOW;
    // The last argument asks the shell to create the folder when it does not exist.
    static BOOL SpecialFolder(wchar_t* buf, int csidl) {
        return SHGetSpecialFolderPathW(nullptr, buf, csidl, TRUE);
    }
    static DWORD_PTR FileInfo(const wchar_t* path, UINT flags, Info& info) {
        return SHGetFileInfoW(path, 0, &info, sizeof(info), flags);
    }
    static constexpr const wchar_t* kRoot = L"c:\\";
};

template <>
struct Shell<char> {
    using Info = SHFILEINFOA;
    static BOOL SpecialFolder(char* buf, int csidl) {
        return SHGetSpecialFolderPathA(nullptr, buf, csidl, TRUE);
    }
    static DWORD_PTR FileInfo(const char* path, UINT flags, Info& info) {
        return SHGetFileInfoA(path, 0, &info, sizeof(info), flags);
    }
    static constexpr const char* kRoot = "c:\\";
};

template <class Ch>
std::basic_string<Ch> SpecialFolderPathT(int csidl) {
    // One more than MAX_PATH and zero-filled; a failed call gives an empty string.
    Ch buf[MAX_PATH + 1] = {};
    if (!Shell<Ch>::SpecialFolder(buf, csidl)) return {};
    return buf;
}

template <class Ch>
int SysIconIndexT(const Ch* path) {
    typename Shell<Ch>::Info info{};
    // A path the shell cannot describe at all gets no icon on a list row.
    if (Shell<Ch>::FileInfo(path, SHGFI_SYSICONINDEX | SHGFI_TYPENAME, info) == 0) return -1;
    return info.iIcon;
}

template <class Ch>
void AttachSysImageListT(HWND listView) {
    typename Shell<Ch>::Info info{};
    // With SHGFI_SYSICONINDEX the call returns the handle of the system image list itself, not an
    // index; its small icons go to the rows.
    auto list = Shell<Ch>::FileInfo(Shell<Ch>::kRoot, SHGFI_SYSICONINDEX | SHGFI_SMALLICON, info);
    // The system list belongs to the whole process: the list view must never
    // destroy it with itself.
    LONG_PTR style = GetWindowLongPtrW(listView, GWL_STYLE);
    if (!(style & LVS_SHAREIMAGELISTS))
        SetWindowLongPtrW(listView, GWL_STYLE, style | LVS_SHAREIMAGELISTS);
    SendMessageW(listView, LVM_SETIMAGELIST, LVSIL_SMALL, static_cast<LPARAM>(list));
}

// Length of the character at i: ANSI text in a double-byte code page (GBK)
// has characters of two bytes whose second byte may be "|" or another
// separator; such a byte is never taken for a separator.
inline size_t CharLength(std::wstring_view, size_t) { return 1; }
inline size_t CharLength(std::string_view text, size_t i) {
    // A lead byte in the last position counts as one byte, so the step never passes the end.
    return i + 1 < text.size() && IsDBCSLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
}

// Calls piece(text of a field) for every field of text split at sep, by
// whole characters.
template <class Ch, class F>
void ForEachField(std::basic_string_view<Ch> text, std::basic_string_view<Ch> sep, F&& piece) {
    // sep is matched only at character starts, so a separator byte inside a double-byte character
    // is stepped over; piece returns false to stop early. For example, "a||b" at "|" gives "a", ""
    // and "b". Empty text gives one empty field, and a trailing separator gives an empty last
    // field.
    size_t start = 0, i = 0;
    while (i < text.size()) {
        if (text.compare(i, sep.size(), sep) == 0) {
            if (!piece(text.substr(start, i - start))) return;
            i += sep.size();
            start = i;
        } else {
            i += CharLength(text, i);
        }
    }
    // The text after the last separator is always the final field, unless piece stopped the walk.
    piece(text.substr(start));
}

template <class Ch>
std::basic_string<Ch> DelimitedFieldT(std::basic_string_view<Ch> text, std::basic_string_view<Ch> sep,
                                      int n) {
    // Fields count from 1. An n of 0 or less, or beyond the last field, gives an empty string; for
    // example, "a|b|c" with "|" and 2 gives "b".
    if (n < 1) return {};
    // Without a separator the whole text is the one field.
    if (sep.empty()) return n == 1 ? std::basic_string<Ch>(text) : std::basic_string<Ch>();
    std::basic_string<Ch> field;
    int count = 0;
    ForEachField<Ch>(text, sep, [&](std::basic_string_view<Ch> f) {
        if (++count != n) return true;
        field.assign(f);
        return false;
    });
    return field;
}

template <class Ch>
void SplitStringT(std::basic_string_view<Ch> text, std::basic_string_view<Ch> sep,
                  std::vector<std::basic_string<Ch>>& out) {
    out.clear();
    // An empty separator cannot split, so out holds the whole text as its one item.
    if (sep.empty()) {
        out.emplace_back(text);
        return;
    }
    ForEachField<Ch>(text, sep, [&](std::basic_string_view<Ch> f) {
        out.emplace_back(f);
        return true;
    });
}

// Days from 1 January 1970 to a proleptic Gregorian date, negative before it. The year is shifted
// to start in March so the leap day falls last, and 400-year eras of 146097 days keep the
// arithmetic non-negative. For 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and
// 4·146097 + 135080 − 719468 = 0.
long long DaysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<long long>(era) * 146097 + static_cast<long long>(doe) - 719468;
}

// One 16-byte entry of an .ico directory; SaveIconToFile asserts the size.
struct IconDirEntry {
    BYTE width, height, colorCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes, imageOffset;
};

void AppendBytes(std::string& out, const void* p, size_t n) {
    out.append(static_cast<const char*>(p), n);
}

}  // namespace

TDateTime SystemTimeToDateTime(const SYSTEMTIME& st) {
    // DaysFromCivil gives 0 for 1 January 1970, which lies 25569 days after day 0, so 1970-01-01
    // 12:00 gives 25569.5.
    const double days = static_cast<double>(DaysFromCivil(st.wYear, st.wMonth, st.wDay) + 25569);
    const double frac =
        (st.wHour * 3600000.0 + st.wMinute * 60000.0 + st.wSecond * 1000.0 + st.wMilliseconds) / 86400000.0;
    // Before 30 December 1899 the time of day still counts away from day 0.
    return days < 0 ? days - frac : days + frac;
}

TDateTime NowDateTime() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return SystemTimeToDateTime(st);
}

std::wstring GetSpecialFolderPath(int csidl) { return SpecialFolderPathT<wchar_t>(csidl); }
std::string GetSpecialFolderPathA(int csidl) { return SpecialFolderPathT<char>(csidl); }

std::wstring ExtractFileNameNoExt(std::wstring_view path) {
    // The name starts after the last backslash or colon and loses everything from its last dot.
    // "C:\a\b.tar.gz" gives "b.tar", and ".ini" gives an empty string.
    const size_t delim = path.find_last_of(L"\\:");
    const std::wstring_view name = delim == std::wstring_view::npos ? path : path.substr(delim + 1);
    const size_t dot = name.rfind(L'.');
    return std::wstring(dot == std::wstring_view::npos ? name : name.substr(0, dot));
}

int GetSysIconIndex(const std::wstring& path) {
    const int index = SysIconIndexT<wchar_t>(path.c_str());
    // A -1 from the shell passes through. Otherwise rt::OwnSystemIconIndex wins when it gives an
    // index of 0 or more.
    if (index < 0) return index;
    const int own = rt::OwnSystemIconIndex(path);
    return own >= 0 ? own : index;
}
int GetSysIconIndexA(const std::string& path) {
    const int index = SysIconIndexT<char>(path.c_str());
    if (index < 0) return index;
    const int own = rt::OwnSystemIconIndex(rt::FromAnsi(path));
    return own >= 0 ? own : index;
}

namespace {

std::wstring ExpandedPath(const std::wstring& path) {
    wchar_t buf[MAX_PATH];
    const DWORD n = ExpandEnvironmentStringsW(path.c_str(), buf, MAX_PATH);
    // n counts the terminating null, so n above MAX_PATH means the buffer was too small. In that
    // case, and on failure, the path comes back unexpanded.
    return n && n <= MAX_PATH ? std::wstring(buf) : path;
}

// A shortcut's icon as the shell on Windows gives it: the icon the link
// names, else its target's. Wine's shell gives its generic link mark.
HICON ShortcutIcon(const std::wstring& path) {
    std::wstring target, iconFile;
    int iconIndex = 0;
    // Not a link, or a link the shell cannot read: GetFileIconHandle goes on to its other sources.
    if (!KqOaFile::ReadLinkIconSource(path, target, iconFile, iconIndex)) return nullptr;
    iconFile = ExpandedPath(iconFile);
    HICON named = nullptr;
    // The named icon is used only when its file exists and yields exactly one icon at that index.
    if (!iconFile.empty() && rt::FileExists(iconFile) &&
        ExtractIconExW(iconFile.c_str(), iconIndex, &named, nullptr, 1) == 1 && named)
        return named;
    target = ExpandedPath(target);
    if (target.empty() || rt::SameText(rt::ExtractFileExt(target), L".lnk")) return nullptr;  // no link chains
    if (!rt::FileExists(target) && !rt::DirectoryExists(target)) return nullptr;
    // The target is not a .lnk, so the nested ShortcutIcon call returns null at once and the
    // recursion stops.
    return GetFileIconHandle(target);
}

}  // namespace

// Tries a shortcut's named or target icon first. Next comes the file's first embedded icon, where
// rt::ShellMissesOwnIcon says so, and last the shell's own icon. Each handle comes from
// ExtractIconExW or SHGetFileInfoW and is for the caller to destroy; null when every source fails.
HICON GetFileIconHandle(const std::wstring& path) {
    if (HICON shortcut = ShortcutIcon(path)) return shortcut;
    if (rt::ShellMissesOwnIcon(path)) {
        HICON own = nullptr;
        if (ExtractIconExW(path.c_str(), 0, &own, nullptr, 1) == 1 && own) return own;
    }
    SHFILEINFOW info{};
    if (SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_ICON) == 0) return nullptr;
    return info.hIcon;
}

TDateTime FileTimeToLocalDateTime(const FILETIME& utc) {
    FILETIME local;
    SYSTEMTIME st;
    // A time that cannot be converted becomes the current local time, not an error.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return NowDateTime();
    return SystemTimeToDateTime(st);
}

// kind 1 is creation, 2 last write and 3 last access. Any other kind, or a path that finds no
// file, gives the current time.
TDateTime GetFileDateTime(const std::wstring& path, std::uint8_t kind) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(path.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return NowDateTime();
    FindClose(h);
    switch (kind) {
        case 1: return FileTimeToLocalDateTime(fd.ftCreationTime);
        case 2: return FileTimeToLocalDateTime(fd.ftLastWriteTime);
        case 3: return FileTimeToLocalDateTime(fd.ftLastAccessTime);
        default: return NowDateTime();
    }
}

std::wstring GetDelimitedField(std::wstring_view text, std::wstring_view sep, int n) {
    return DelimitedFieldT<wchar_t>(text, sep, n);
}
std::string GetDelimitedField(std::string_view text, std::string_view sep, int n) {
    return DelimitedFieldT<char>(text, sep, n);
}

void SplitString(std::wstring_view text, std::wstring_view sep, TStringArray& out) {
    SplitStringT<wchar_t>(text, sep, out);
}
void SplitString(std::string_view text, std::string_view sep, TStringArrayA& out) {
    SplitStringT<char>(text, sep, out);
}

std::wstring ByteSizeText(std::uint32_t size, std::wstring_view byteSuffix, std::wstring_view unitGap,
                          std::wstring_view decimalSep) {
    // Below 1024 the result is the plain number and byteSuffix. Otherwise it uses the largest unit
    // not above size, with two decimals.
    if (size < 1024) return std::to_wstring(size) + std::wstring(byteSuffix);
    std::uint64_t unit;
    const wchar_t* name;
    if (size < 1048576u) {
        unit = 1024u;
        name = L"KB";
    } else if (size < 1073741824u) {
        unit = 1048576u;
        name = L"MB";
    } else {
        unit = 1073741824u;
        name = L"GB";
    }
    // Hundredths, rounded half away from zero, exactly in integers.
    const std::uint64_t hundredths = (static_cast<std::uint64_t>(size) * 200 + unit) / (2 * unit);
    // Two digits and the terminating null.
    wchar_t frac[4];
    swprintf(frac, 4, L"%02u", static_cast<unsigned>(hundredths % 100));
    return std::to_wstring(hundredths / 100) + std::wstring(decimalSep) + frac + std::wstring(unitGap) + name;
}

std::wstring FileSizeText(std::uint32_t size, std::wstring_view decimalSep) {
    // Zero is written specially. Other sizes use a three-space byte suffix, where
    // TkqProcessList::FormatSize uses two.
    if (size == 0) return L"0 Byte(s)";
    return ByteSizeText(size, L"   Byte(s)", L"  ", decimalSep);
}

std::wstring LocaleDecimalSeparator() {
    wchar_t buf[8] = {};
    // A result of 0 (failure) or 1 (only the terminating null) falls back to a dot.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) <= 1) return L".";
    return buf;
}

std::wstring FormatFileSize(const std::wstring& path) {
    // No data access: only the size is wanted, and such an open conflicts
    // with no other program's handle.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened or sized reads as "0 Byte(s)", the same text as an empty file.
    if (h == INVALID_HANDLE_VALUE) return L"0 Byte(s)";
    const DWORD size = GetFileSize(h, nullptr);
    CloseHandle(h);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return L"0 Byte(s)";
    return FileSizeText(size, LocaleDecimalSeparator());
}

// Writes one icon as a single-image .ico: a 6-byte header, one 16-byte directory entry, then a
// BITMAPINFOHEADER followed by the XOR and AND bits. A colour icon is stored at 32 bits per pixel,
// a monochrome one at 1 bit with a black and white palette. It throws rt::Exception when the icon
// is invalid, its bitmaps cannot be read or the file cannot be written; an existing file is
// replaced.
void SaveIconToFile(HICON icon, const std::wstring& file) {
    ICONINFO ii{};
    if (!icon || !GetIconInfo(icon, &ii)) throw rt::Exception(L"无效的图标，无法保存：" + file);
    std::string image;  // header, palette, XOR bits, AND bits
    BITMAPINFOHEADER bih{};
    int width = 0, height = 0;
    WORD bitCount = 0;
    HDC dc = GetDC(nullptr);
    bool ok = false;
    BITMAP bm{};
    // GetIconInfo hands over both bitmaps, which are deleted below on every path.
    if (ii.hbmColor && GetObjectW(ii.hbmColor, sizeof(bm), &bm)) {
        width = bm.bmWidth;
        height = bm.bmHeight;
        bitCount = 32;
        const size_t colorBytes = static_cast<size_t>(width) * height * 4;
        // AND-mask rows are padded to 32 bits, so width 48 gives 8 bytes per row.
        const size_t maskStride = ((width + 31) / 32) * 4;
        const size_t maskBytes = maskStride * height;
        std::string color(colorBytes, '\0');
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD pal[2];
        } bi{};
        bi.h.biSize = sizeof(BITMAPINFOHEADER);
        bi.h.biWidth = width;
        bi.h.biHeight = height;
        bi.h.biPlanes = 1;
        bi.h.biBitCount = 32;
        bi.h.biCompression = BI_RGB;
        // Every scan line must be read; ok carries this result into the mask read below.
        ok = GetDIBits(dc, ii.hbmColor, 0, height, color.data(), reinterpret_cast<BITMAPINFO*>(&bi),
                       DIB_RGB_COLORS) == height;
        std::string mask(maskBytes, '\0');
        bi = {};
        bi.h.biSize = sizeof(BITMAPINFOHEADER);
        bi.h.biWidth = width;
        bi.h.biHeight = height;
        bi.h.biPlanes = 1;
        bi.h.biBitCount = 1;
        bi.h.biCompression = BI_RGB;
        ok = ok && GetDIBits(dc, ii.hbmMask, 0, height, mask.data(), reinterpret_cast<BITMAPINFO*>(&bi),
                             DIB_RGB_COLORS) == height;
        bih.biSize = sizeof(bih);
        bih.biWidth = width;
        // The header height covers the XOR and AND halves together, so it is twice the bitmap
        // height.
        bih.biHeight = height * 2;
        bih.biPlanes = 1;
        bih.biBitCount = 32;
        bih.biSizeImage = static_cast<DWORD>(colorBytes + maskBytes);
        AppendBytes(image, &bih, sizeof(bih));
        image += color;
        image += mask;
    } else if (GetObjectW(ii.hbmMask, sizeof(bm), &bm)) {
        // A monochrome icon: its mask bitmap holds the AND half on top of the
        // XOR half, which bottom-up is the order of an icon file already.
        width = bm.bmWidth;
        // The mask bitmap is twice the icon's height; the header below keeps that full height.
        height = bm.bmHeight / 2;
        bitCount = 1;
        const size_t bytes = static_cast<size_t>(((width + 31) / 32) * 4) * bm.bmHeight;
        std::string bits(bytes, '\0');
        struct {
            BITMAPINFOHEADER h;
            RGBQUAD pal[2];
        } bi{};
        bi.h.biSize = sizeof(BITMAPINFOHEADER);
        bi.h.biWidth = width;
        bi.h.biHeight = bm.bmHeight;
        bi.h.biPlanes = 1;
        bi.h.biBitCount = 1;
        bi.h.biCompression = BI_RGB;
        ok = GetDIBits(dc, ii.hbmMask, 0, bm.bmHeight, bits.data(), reinterpret_cast<BITMAPINFO*>(&bi),
                       DIB_RGB_COLORS) == bm.bmHeight;
        bih = bi.h;
        bih.biSizeImage = static_cast<DWORD>(bytes);
        const RGBQUAD pal[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        AppendBytes(image, &bih, sizeof(bih));
        AppendBytes(image, pal, sizeof(pal));
        image += bits;
    }
    ReleaseDC(nullptr, dc);
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    // Thrown only after the DC and bitmaps are released.
    if (!ok || width <= 0 || height <= 0) throw rt::Exception(L"无法读取图标的位图：" + file);

    std::string out;
    // Reserved 0, type 1 for an icon, and a count of one image.
    const WORD dir[3] = {0, 1, 1};
    AppendBytes(out, dir, sizeof(dir));
    IconDirEntry e{};
    // Sizes of 256 pixels or more are written as 0 in these byte-sized fields.
    e.width = static_cast<BYTE>(width >= 256 ? 0 : width);
    e.height = static_cast<BYTE>(height >= 256 ? 0 : height);
    e.colorCount = bitCount == 1 ? 2 : 0;
    e.planes = 1;
    e.bitCount = bitCount;
    e.bytesInRes = static_cast<DWORD>(image.size());
    // The image follows the 6-byte header and the single 16-byte entry.
    e.imageOffset = 6 + 16;
    static_assert(sizeof(IconDirEntry) == 16);
    AppendBytes(out, &e, sizeof(e));
    out += image;

    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw rt::Exception(L"无法写入图标文件：" + file);
    DWORD written = 0;
    const BOOL wrote = WriteFile(h, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
    CloseHandle(h);
    // A short write throws just as a failed one does.
    if (!wrote || written != out.size()) throw rt::Exception(L"无法写入图标文件：" + file);
}

// Returns the number of icons in path, or 0 when it has none. Each icon is saved as name_001.ico,
// name_002.ico and so on in folder, which is created when missing. An error part-way throws and
// leaves the icons already written on disk.
int ExtractIconsToFolder(const std::wstring& path, const std::wstring& folder) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    // With index UINT_MAX, ExtractIconW returns the number of icons instead of an icon.
    const int count = static_cast<int>(reinterpret_cast<UINT_PTR>(ExtractIconW(inst, path.c_str(), UINT_MAX)));
    if (count <= 0) return 0;
    if (!rt::DirectoryExists(folder) && !rt::ForceDirectories(folder))
        throw rt::Exception(L"无法创建文件夹：" + folder);
    const std::wstring base = rt::ExcludeTrailingBackslash(folder) + L"\\" + ExtractFileNameNoExt(path);
    for (int i = 0; i < count; ++i) {
        wchar_t suffix[32];
        // Three digits, zero-padded: i = 0 gives _001.ico.
        swprintf(suffix, 32, L"_%.3d.ico", i + 1);
        const std::wstring file = base + suffix;
        HICON icon = ExtractIconW(inst, path.c_str(), static_cast<UINT>(i));
        // 0 means no icon and 1 means a file that is not an executable or icon file; neither is an
        // icon handle.
        if (reinterpret_cast<UINT_PTR>(icon) <= 1) throw rt::Exception(L"无法提取图标：" + file);
        try {
            SaveIconToFile(icon, file);
        } catch (...) {
            // The icon is destroyed before the error goes on, so no handle is left behind.
            DestroyIcon(icon);
            throw;
        }
        DestroyIcon(icon);
    }
    return count;
}

std::wstring QuoteParameter(const std::wstring& value) {
    std::wstring text;
    text.reserve(value.size() + 2);
    text += L'"';
    for (wchar_t c : value) {
        // No path has a quote; in an address it is written %22.
        if (c == L'"') text += L"%22";
        else text += c;
    }
    // Backslashes before the closing quote are doubled so that they stay
    // backslashes for the program's command-line reader.
    size_t n = 0;
    while (n < value.size() && value[value.size() - 1 - n] == L'\\') ++n;
    text.append(n, L'\\');
    text += L'"';
    return text;
}

std::wstring GetFullPath(const std::wstring& name) {
    std::wstring buf(MAX_PATH + 1, L'\0');
    // GetFullPathNameW returns the length without the null on success, but the needed size with
    // the null when the buffer is too short. So n at or above the buffer size means a retry.
    DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(buf.size()), buf.data(), nullptr);
    // The text "ERROR" is what every failure returns.
    if (n == 0) return L"ERROR";
    if (n >= buf.size()) {  // longer than the usual buffer: ask again with room
        buf.assign(n, L'\0');
        n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(buf.size()), buf.data(), nullptr);
        if (n == 0 || n >= buf.size()) return L"ERROR";
    }
    buf.resize(n);
    return buf;
}

bool ShowFileProperties(HWND owner, const std::wstring& path, const std::wstring& params) {
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof(sei);
    // Runs the properties verb through the item's context menu. SEE_MASK_FLAG_NO_UI keeps the
    // shell from showing error boxes, so a failure shows only in the false result.
    sei.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    sei.hwnd = owner;
    sei.lpVerb = L"properties";
    sei.lpFile = path.c_str();
    sei.lpParameters = params.c_str();
    sei.lpDirectory = nullptr;
    sei.nShow = 0;
    const bool ok = ShellExecuteExW(&sei) != FALSE;
    // A process handle, when the shell returns one, is closed at once.
    if (sei.hProcess) CloseHandle(sei.hProcess);
    return ok;
}

void AttachSysImageList(HWND listView) { AttachSysImageListT<wchar_t>(listView); }
void AttachSysImageListA(HWND listView) { AttachSysImageListT<char>(listView); }

bool IsWebAddress(std::wstring_view a) {
    auto startsWith = [a](std::wstring_view prefix) {
        if (a.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            wchar_t c = a[i];
            if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    std::size_t host;
    if (startsWith(L"http://"))
        host = 7;
    else if (startsWith(L"https://"))
        host = 8;
    else
        return false;
    if (a.size() > kMaxWebAddressLength || host >= a.size() || a[host] == L'/' || a[host] == L'\\') return false;
    for (wchar_t c : a)
        if (c < L' ' || c == 0x7F || c == L'"') return false;
    return true;
}

}  // namespace KqUnits
