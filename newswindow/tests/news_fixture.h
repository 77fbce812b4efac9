/*
 * Reads and writes whole files for the news tests and builds news files byte by byte. The
 * generated sample and its picture come from the news-fixtures folder beside the program. Small
 * encoders make a picture property stream (DefinedProperties), encode it as base64
 * (PictureElement) and wrap lists in XML (NewsXml). Tests chain them as
 * NewsXml(PictureElement(DefinedProperties(cls, image)), ...).
 */
#pragma once
// News files for the tests: the generated sample (fixtures/news_sample.xml,
// made by fixtures/make_news.py) and small files built here.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/paths.h"

namespace newstest {

// Reads in 4096-byte chunks until ReadFile fails or returns 0 bytes; a file that cannot be opened
// gives an empty string, which callers check for.
inline std::string ReadAll(const std::wstring& path) {
    std::string bytes;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return bytes;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) bytes.append(buf, got);
    CloseHandle(f);
    return bytes;
}

// CREATE_ALWAYS replaces any older file; true only when every byte was written.
inline bool WriteAll(const std::wstring& path, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    bool ok = WriteFile(f, bytes.data(), DWORD(bytes.size()), &put, nullptr) && put == bytes.size();
    CloseHandle(f);
    return ok;
}

inline std::wstring FixtureFolder() { return rt::ProgramFolder() + L"news-fixtures\\"; }
inline std::string SampleNews() { return ReadAll(FixtureFolder() + L"news_sample.xml"); }
inline std::string SamplePicture() { return ReadAll(FixtureFolder() + L"news_picture.jpg"); }

// A length byte followed by the bytes; char(s.size()) holds lengths 0 to 255.
inline std::string ShortString(const std::string& s) { return std::string(1, char(s.size())) + s; }
// Little-endian: 0x0A0B0C0D gives the bytes 0D 0C 0B 0A.
inline std::string Uint32(std::uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}
// A picture property's stream as docs/news-file.md describes it.
inline std::string DefinedProperties(const std::string& cls, const std::string& image) {
    // An empty class name ends the data after its length byte, with no image size or bytes. For
    // "TBitmap" and "BMxx" the data is 1+7+4+4 = 16 bytes, and the stream is the name "Data", the
    // byte 0x0A, Uint32(16) and those 16 bytes.
    std::string data = ShortString(cls);
    if (!cls.empty()) data += Uint32(std::uint32_t(image.size())) + image;
    return ShortString("Data") + '\x0A' + Uint32(std::uint32_t(data.size())) + data;
}

// Standard base64 with '=' padding: each full three bytes give four characters, so "Man" gives
// "TWFu". One leftover byte gives two characters plus "==", as "M" gives "TQ==", and two leftover
// bytes give three characters plus "=".
inline std::string Base64(const std::string& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        std::uint32_t v = std::uint8_t(in[i]) << 16 | std::uint8_t(in[i + 1]) << 8 | std::uint8_t(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += k[(v >> s) & 63];
    }
    if (i + 1 == in.size()) {
        std::uint32_t v = std::uint8_t(in[i]) << 16;
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == in.size()) {
        std::uint32_t v = std::uint8_t(in[i]) << 16 | std::uint8_t(in[i + 1]) << 8;
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += k[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// List("Text", {"a", "b"}) gives "<Text><i>a</i><i>b</i></Text>"; items go in verbatim, without
// XML escaping.
inline std::string List(const char* name, const std::vector<std::string>& items) {
    std::string s = std::string("<") + name + ">";
    for (const auto& i : items) s += "<i>" + i + "</i>";
    return s + "</" + name + ">";
}

// A UTF-8 news file: `picture` is put first, verbatim, then the lists.
inline std::string NewsXml(const std::string& picture, const std::vector<std::string>& texts,
                           const std::vector<std::string>& links, const std::vector<std::string>& title,
                           const std::vector<std::string>& imageUrl) {
    // All parts sit inside <News> in a fixed order: picture, Text, Link, Title, ImageURL.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><News>" + picture + List("Text", texts) +
           List("Link", links) + List("Title", title) + List("ImageURL", imageUrl) + "</News>";
}

inline std::string PictureElement(const std::string& stream) {
    return "<Picture><DefinedProperties>" + Base64(stream) + "</DefinedProperties></Picture>";
}

}  // namespace newstest
