#pragma once
// File search: walks a folder (and its subfolders) for files whose extension
// is in a list, reporting folders and matches through events. On the UI
// thread it lets the message loop run between entries so that a Stop button
// works; it can also search on a worker thread whose events are raised on
// the UI thread.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kq_oafile_support.h"
#include "runtime/component.h"

namespace KqOaFile {

struct TFileInfo {
    std::wstring FullPath;
    std::uint32_t Size = 0;  // low 32 bits; 0 when the file cannot be opened
    TDateTime CreationTime = 0;
    TDateTime LastWriteTime = 0;
    TDateTime LastAccessTime = 0;
    int IconIndex = 0;  // in the system image list
};

// The record is valid only during the call.
using TOnFileMatch = std::function<void(const TFileInfo& FileInfo)>;
using TOnTerminate = std::function<void(int FileCount, std::uint32_t Allfilesize)>;
using TOnFolderChange = std::function<void(const std::wstring& Folder)>;

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TkqFindfile : public rt::TComponent {
public:
    explicit TkqFindfile(rt::TComponent* owner = nullptr);
    // Ends a search in progress: a worker is told to end without reporting
    // and waited for; a search on the UI thread stops at its next entry
    // without touching this object again.
    ~TkqFindfile() override;

    std::wstring About = L"关于...";
    TOnFileMatch OnFileMatch;
    rt::TNotifyEvent OnStart;  // raised with no sender
    TOnTerminate OnTerminate;
    TOnFolderChange OnFolderChange;  // before a subfolder is searched, no trailing backslash

    // Full paths found by the last search that ended, in the order found.
    std::vector<std::wstring>& Fileslist() { return fileslist_; }
    void SetFileslist(const std::vector<std::wstring>& lines) { fileslist_ = lines; }
    // Extensions with their dot (".dll"); empty or ".*" first takes every file.
    std::vector<std::wstring>& Extlist() { return extlist_; }
    void SetExtlist(const std::vector<std::wstring>& lines) { extlist_ = lines; }

    std::wstring Location;  // a relative path is taken against the current directory
    bool Subfolders = true;
    bool EnabledThread = false;
    TThreadPriority ThreadPriority = TThreadPriority::tpNormal;

    int FileCount() const { return fileCount_; }
    std::uint32_t Allfilesize() const { return allfilesize_; }
    // A search runs: false from the moment its result is stored (in
    // OnTerminate too), though a worker's thread may still be ending.
    bool Searching() const;

    // Runs one search of Location. Ignored while a search on the UI thread
    // runs, or from inside an event of a worker's search.
    void Start();
    // Asks the running search to end after its current entry; it still
    // stores what it found and raises OnTerminate.
    void Stop();

    static bool MatchExtension(const std::wstring& upperExt, const std::vector<std::wstring>& extlist);

private:
    struct Flags {
        std::atomic<bool> alive{true};      // the component exists
        std::atomic<bool> stopped{false};   // Stop was called
        std::atomic<bool> cancelled{false}; // a worker is to end without reporting
    };
    friend struct SearchRun;

    void Finish();
    void EndWorker();  // cancels and waits for a worker, serving its hand-overs

    std::vector<std::wstring> fileslist_;
    std::vector<std::wstring> extlist_;
    int fileCount_ = 0;
    std::uint32_t allfilesize_ = 0;
    std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
    bool searching_ = false;   // a search on the calling thread is running
    int inWorkerEvent_ = 0;    // depth of worker events being raised on the UI thread
    HANDLE worker_ = nullptr;  // the worker thread, kept until it is waited for
    bool workerReported_ = false;  // the worker's result has been stored and reported
};

}  // namespace KqOaFile
