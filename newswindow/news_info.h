#pragma once
// The news file: what the news window reads from it, without any window.
//
// The root element's children are read twice. First as properties of the
// picture control (only those in PictureProp; docs/news-file.md gives the
// format of the picture itself), then by position: the children of "Text",
// "Link", "Title" and "ImageURL" give the six links and the caption.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace news {

// The picture control's properties a news file may set.
enum class PictureProp { Left, Top, Width, Height, Hint, Stretch, Visible, Picture };

struct PictureSetting {
    PictureProp prop = PictureProp::Left;
    int number = 0;       // Left, Top, Width, Height
    bool flag = false;    // Stretch, Visible
    std::wstring text;    // Hint
    std::string image;    // Picture: the encoded image (JPEG or BMP); empty clears it
};

struct NewsLink {
    std::wstring text;
    std::wstring link;
};

struct NewsContent {
    // The picture settings in document order, up to the first value that
    // could not be read (a reader that stops there keeps what came before).
    std::vector<PictureSetting> picture;
    // Labels 1 to 6, filled in order; reading stops at the first label
    // whose text or link is missing.
    std::vector<NewsLink> links;
    std::optional<std::wstring> captionText;
    std::optional<std::wstring> captionLink;
};

// Reads a downloaded news file. Never throws: malformed input gives what
// could be read before the fault (possibly nothing).
NewsContent ReadNews(std::string_view fileBytes);

// Base64 with line breaks and blanks allowed between the characters;
// nullopt for any other character or a bad length or padding.
std::optional<std::string> Base64Decode(std::string_view text);

// The encoded image inside a picture's "DefinedProperties" stream; an empty
// string for an empty picture; nullopt when the stream is damaged or holds
// a kind of picture we do not read.
std::optional<std::string> PictureFromDefinedProperties(std::string_view stream);

// The most pixels a news picture may declare on either side: the control is
// 88 x 146, and a picture is decoded whole before it is drawn.
inline constexpr unsigned kMaxPictureSide = 2048;

struct PictureSize {
    unsigned width = 0, height = 0;
};

// The size an encoded picture declares in its header (JPEG, BMP, PNG, GIF),
// read without decoding it; nullopt for another kind or a damaged header.
std::optional<PictureSize> DeclaredPictureSize(std::string_view image);

// True when the picture declares a size and neither side is beyond
// kMaxPictureSide: only such a picture is decoded.
bool PictureWithinBounds(std::string_view image);

// Only web addresses are opened from a news file: http:// or https:// with
// a host, and nothing that could leave the address when it is handed to a
// browser's command line (quotes, control characters).
bool IsWebAddress(std::wstring_view link);

// The text without blanks and control characters at both ends.
std::wstring TrimBlanks(std::wstring_view text);

// The text as an ANSI program shows it: through the ANSI code page and back.
std::wstring ThroughAnsi(std::wstring_view text);

}  // namespace news
