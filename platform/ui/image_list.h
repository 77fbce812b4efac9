#pragma once
// Image lists of square 32-bit icons with alpha (16, 32 or 48 px), filled
// from PNG, ICO, BMP or JPEG files; and the shell's system image lists,
// which are shared by every program and never destroyed.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "ui/control.h"

namespace ui {

class ImageList : public Component {
public:
    explicit ImageList(Component* owner, int size = 16);
    ~ImageList() override;

    // The shell's list of file icons: 16, 32 or 48 px (shared, not owned),
    // taken from the shell at its first use.
    static ImageList& System(int size);

    // Filled first when a fill is pending (a control may draw from it).
    HIMAGELIST Handle() const;
    int Size() const;
    bool Shared() const { return shared_; }
    int Count() const;

    // Each returns the new index, or -1 when the file cannot be read.
    int AddFile(const std::wstring& path);
    int AddMemory(const void* data, size_t size);
    int AddIcon(HICON icon);  // the icon is copied
    // `count` pictures of Size() side by side in 32-bit ARGB (straight
    // alpha, top row first), added in one call; the index of the first, or
    // -1 when the system refused them.
    int AddStrip(const void* argb, int count);
    void Replace(int index, HICON icon);
    void Delete(int index);
    void Clear();
    // Runs `fill` at the first use that needs the pictures (drawn, counted,
    // added to, copied or handed to a control) instead of now: a list that
    // no window shows yet costs nothing. Pictures added later go after the
    // filled ones; a Clear before the first use drops the fill.
    void FillOnFirstUse(std::function<void(ImageList&)> fill);
    // A fill (or, for a system list, the shell's list) still waits for the
    // first use: a list view takes such a list when it first paints.
    bool Pending() const { return static_cast<bool>(fill_); }

    // A copy of an entry as an icon (the caller destroys it); nullptr when out of range.
    HICON GetIcon(int index) const;
    // A 32-bit premultiplied bitmap of an entry, for menu entries (cached, owned here).
    HBITMAP MenuBitmap(int index);
    void Draw(HDC dc, int index, int x, int y, bool enabled = true) const;

private:
    struct SharedTag {};
    ImageList(SharedTag, HIMAGELIST shared, int size);
    void ForgetBitmaps();
    void FillNow() const;
    mutable std::function<void(ImageList&)> fill_;
    HIMAGELIST handle_ = nullptr;
    int size_;
    bool shared_ = false;
    std::vector<HBITMAP> menuBitmaps_;
};

// An icon of the given size from a PNG/ICO/BMP/JPEG file (nullptr on failure).
HICON LoadIconFile(const std::wstring& path, int size);
// A 32-bit icon from image bytes (PNG and the like), scaled to size px.
HICON LoadIconMemory(const void* data, size_t bytes, int size);
// Index of a file's icon in the system image lists (-1 when the shell has none).
int SystemIconIndex(const std::wstring& path);
// Index of the icon the shell shows for a file of this type (".txt"),
// without asking any file: right only where rt::IconComesFromType holds.
int TypeIconIndex(const std::wstring& ext);

}  // namespace ui
