#pragma once
// Rewriting a file that other programs write too, without losing what they
// write. The file is held from the moment its content is read until the new
// content is written into it: other programs may still read it, but their
// writes are refused (a profile call returns FALSE), so each writer knows
// and can write again. The file is written in place through the hold (a
// replace would need the hold let go first, and a writer could slip in), so
// the old bytes are first kept beside it, flushed to the disk: a write cut
// short, or a program ended during it, leaves them to be put back.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ini_store.h"

namespace rt {

// Size and last-write time of a file, as a handle on it tells them.
struct FileStamp {
    unsigned long long size = 0, time = 0;
    bool operator==(const FileStamp&) const = default;
};

// The file as a rewrite holds it.
class HeldFile {
public:
    HeldFile() = default;
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    ReadStatus Status() const { return status_; }
    FileStamp Stamp() const { return stamp_; }
    // The whole file, as read through the hold; empty when it is missing.
    const std::string& Bytes() const { return bytes_; }
    // A file another program made while the rewrite found none: all of it
    // is news to the rewrite.
    bool MadeMeanwhile() const { return madeMeanwhile_; }

private:
    friend bool RewriteHeldFile(const std::wstring&, const std::function<bool(const HeldFile&, std::string&)>&,
                                FileStamp*);
    void* handle_ = nullptr;  // the hold; none for a missing file
    ReadStatus status_ = ReadStatus::Missing;
    FileStamp stamp_;
    std::string bytes_;
    bool madeMeanwhile_ = false;
};

// Rewrites path with the bytes compose makes from the file as held (the file
// may be missing); compose returns false to write nothing. compose runs
// again for a file another program made meanwhile. written gets the stamp
// of the file written, from its own handle. False when nothing was written:
// the old file is then as it was (a read-only file, one another program
// holds for writing longer than a second, a folder that cannot be written).
bool RewriteHeldFile(const std::wstring& path, const std::function<bool(const HeldFile&, std::string&)>& compose,
                     FileStamp* written = nullptr);

// Puts back the old bytes a rewrite kept when its program was ended before
// the rewrite was done (the file may be cut short). Rewrites of running
// programs are left alone.
void RestoreInterruptedRewrite(const std::wstring& path);

// The files "<path>.~<process id>-<n><ext>" that writes of programs no
// longer running left beside path.
std::vector<std::wstring> LeftOverBeside(const std::wstring& path, const wchar_t* ext);

// Writes bytes to a new file beside path ("<path>.~<process>-<n>.tmp"),
// flushed to the disk; its name, or empty when that failed.
std::wstring WriteTempBeside(const std::wstring& path, std::string_view bytes);

// Whether the process of that id is running.
bool ProcessRunning(unsigned long pid);

// For tests: called in each rewrite once compose has run and before the
// file is written, while it is held, as another program could act then.
// Empty: nothing.
void SetRewriteHook(std::function<void(const std::wstring& path)> hook);

}  // namespace rt
