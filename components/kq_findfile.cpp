#include "kq_findfile.h"

#include <set>
#include <tuple>

#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace KqOaFile {

// One search: a snapshot of the settings, the component's shared flags and
// the component itself, which is touched only after the flags say it lives.
struct SearchRun {
    TkqFindfile* owner;
    std::shared_ptr<TkqFindfile::Flags> flags;
    std::wstring location;
    bool subfolders;
    bool threaded;
    std::vector<std::wstring> extlist;
    std::vector<std::wstring> found;
    // Folders entered, by volume and file identity: links and junctions are
    // followed, and one that leads back to a folder already searched is not
    // entered again.
    std::set<std::tuple<DWORD, DWORD, DWORD>> visited;

    bool Dead() const { return !flags->alive || flags->cancelled; }
    bool Ending() const { return Dead() || flags->stopped; }

    // Raises an event on the UI thread; a handler may free the component.
    template <typename F>
    void Raise(F&& fn) {
        if (!threaded) {
            fn();
            return;
        }
        rt::Application::Instance().Synchronize([&] {
            if (Dead()) return;
            TkqFindfile* self = owner;
            auto alive = flags;
            ++self->inWorkerEvent_;
            struct Leave {
                TkqFindfile* self;
                const std::shared_ptr<TkqFindfile::Flags>& alive;
                ~Leave() {
                    if (alive->alive) --self->inWorkerEvent_;
                }
            } leave{self, alive};
            fn();
        });
    }

    void FolderChange(const std::wstring& path) {
        Raise([&] {
            if (auto handler = owner->OnFolderChange) handler(path);
        });
    }

    void FileMatch(const std::wstring& path) {
        Raise([&] {
            auto handler = owner->OnFileMatch;
            if (!handler) return;
            TFileInfo info;
            info.FullPath = path;
            unsigned long size = 0;
            detail::GetFileSize32(path, size);
            info.Size = static_cast<std::uint32_t>(size);
            info.CreationTime = detail::GetFileDateTime(path, 1);
            info.LastWriteTime = detail::GetFileDateTime(path, 2);
            info.LastAccessTime = detail::GetFileDateTime(path, 3);
            info.IconIndex = detail::GetSysIconIndex(path);
            owner->allfilesize_ += info.Size;  // a 32-bit sum that wraps
            handler(info);
        });
    }

    void TakeFile(const std::wstring& name, const std::wstring& full) {
        size_t dot = name.rfind(L'.');
        std::wstring ext = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
        if (!TkqFindfile::MatchExtension(rt::AsciiUpper(ext), extlist)) return;
        found.push_back(full);
        FileMatch(full);
    }

    // False when the folder (a link's target, for a link) was entered before.
    bool FirstVisit(const std::wstring& folder) {
        HANDLE h = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return true;  // unknown: the listing decides
        BY_HANDLE_FILE_INFORMATION info;
        bool ok = GetFileInformationByHandle(h, &info) != 0;
        CloseHandle(h);
        if (!ok) return true;
        return visited.emplace(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow).second;
    }

    void Search(const std::wstring& folderIn) {
        std::wstring folder = rt::IncludeTrailingBackslash(rt::Trim(folderIn));
        if (!rt::DirectoryExists(folder)) return;
        if (visited.empty()) FirstVisit(folder);  // the searched folder itself
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((folder + L"*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return;
        struct Closer {
            HANDLE h;
            ~Closer() { FindClose(h); }
        } closer{h};
        do {
            if (!threaded) rt::Application::Instance().ProcessMessages();
            if (Dead()) return;
            std::wstring name = fd.cFileName;
            std::wstring full = folder + name;
            if (subfolders) {
                if (name != L"." && name != L"..") {
                    DWORD attr = GetFileAttributesW(full.c_str());
                    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) {
                        if (FirstVisit(full)) {
                            FolderChange(full);
                            if (Dead()) return;
                            Search(full);
                            if (Dead()) return;
                        }
                    } else {
                        TakeFile(name, full);
                    }
                }
            } else if (rt::FileExists(full)) {
                TakeFile(name, full);
            }
            if (Dead()) return;
        } while (!flags->stopped && FindNextFileW(h, &fd));
    }

    // Stores the result and reports the end, on the UI thread.
    void Finish() {
        Raise([&] {
            // From here on the search is over for the caller, even while the
            // worker thread is still on its way out.
            if (threaded) owner->workerReported_ = true;
            owner->fileslist_ = std::move(found);
            owner->Finish();
        });
    }
};

namespace {

int PriorityValue(TThreadPriority p) {
    switch (p) {
        case TThreadPriority::tpIdle: return THREAD_PRIORITY_IDLE;
        case TThreadPriority::tpLowest: return THREAD_PRIORITY_LOWEST;
        case TThreadPriority::tpLower: return THREAD_PRIORITY_BELOW_NORMAL;
        case TThreadPriority::tpNormal: return THREAD_PRIORITY_NORMAL;
        case TThreadPriority::tpHigher: return THREAD_PRIORITY_ABOVE_NORMAL;
        case TThreadPriority::tpHighest: return THREAD_PRIORITY_HIGHEST;
        case TThreadPriority::tpTimeCritical: return THREAD_PRIORITY_TIME_CRITICAL;
    }
    return THREAD_PRIORITY_NORMAL;
}

DWORD WINAPI WorkerProc(void* param) {
    std::unique_ptr<SearchRun> run(static_cast<SearchRun*>(param));
    try {
        run->Search(run->location);
        if (!run->Dead()) run->Finish();
    } catch (...) {
        rt::Application::Instance().Queue(
            [e = std::current_exception()] { rt::Application::Instance().HandleException(e); });
    }
    return 0;
}

}  // namespace

TkqFindfile::TkqFindfile(rt::TComponent* owner) : rt::TComponent(owner) {}

TkqFindfile::~TkqFindfile() {
    flags_->alive = false;
    flags_->stopped = true;
    // From inside one of the worker's own events the worker waits for us:
    // it is let go instead, and it touches nothing of this object again.
    if (inWorkerEvent_ > 0) {
        flags_->cancelled = true;
        if (worker_) CloseHandle(worker_);
        worker_ = nullptr;
        return;
    }
    EndWorker();
}

bool TkqFindfile::Searching() const {
    return searching_ || (worker_ && !workerReported_ && WaitForSingleObject(worker_, 0) == WAIT_TIMEOUT);
}

bool TkqFindfile::MatchExtension(const std::wstring& upperExt, const std::vector<std::wstring>& extlist) {
    if (extlist.empty() || extlist.front() == L".*") return true;
    for (const auto& line : extlist)
        if (rt::AsciiUpper(line) == upperExt) return true;
    return false;
}

void TkqFindfile::EndWorker() {
    if (!worker_) return;
    flags_->cancelled = true;
    // The worker may be handing an event over: serve hand-overs while waiting
    // (the cancelled flag makes them return at once).
    while (WaitForSingleObject(worker_, 10) == WAIT_TIMEOUT) rt::Application::Instance().ServeHandOvers();
    CloseHandle(worker_);
    worker_ = nullptr;
    flags_->cancelled = false;
}

void TkqFindfile::Start() {
    if (searching_ || inWorkerEvent_ > 0) return;
    flags_->stopped = false;
    if (!rt::DirectoryExists(rt::Trim(Location))) return;
    // One search at a time: a worker still running ends first, whichever
    // kind of search this one is.
    EndWorker();
    fileCount_ = 0;
    allfilesize_ = 0;
    auto flags = flags_;
    if (!EnabledThread) {
        searching_ = true;
        struct Done {
            TkqFindfile* self;
            const std::shared_ptr<Flags>& flags;
            ~Done() {
                if (flags->alive) self->searching_ = false;
            }
        } done{this, flags};
        if (auto handler = OnStart) {
            handler(nullptr);
            if (!flags->alive) return;
        }
        SearchRun run{this, flags, Location, Subfolders, false, extlist_, {}};
        run.Search(run.location);
        if (!flags->alive) return;
        run.Finish();
        return;
    }
    if (auto handler = OnStart) {
        handler(nullptr);
        if (!flags->alive) return;
    }
    EndWorker();  // OnStart may have started one
    auto run = std::make_unique<SearchRun>(SearchRun{this, flags, Location, Subfolders, true, extlist_, {}});
    HANDLE h = CreateThread(nullptr, 0, WorkerProc, run.get(), CREATE_SUSPENDED, nullptr);
    if (!h) return;
    run.release();
    SetThreadPriority(h, PriorityValue(ThreadPriority));
    worker_ = h;
    workerReported_ = false;
    ResumeThread(h);
}

void TkqFindfile::Stop() { flags_->stopped = true; }

void TkqFindfile::Finish() {
    fileCount_ = static_cast<int>(fileslist_.size());
    if (auto handler = OnTerminate) handler(fileCount_, allfilesize_);
}

}  // namespace KqOaFile
