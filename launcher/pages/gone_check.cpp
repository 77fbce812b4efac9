#include "pages/gone_check.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include <windows.h>

#include "runtime/application.h"

namespace vr::pages {

struct GoneItemCheck::State {
    struct Job {
        unsigned long long id;
        std::vector<ItemCheck> checks;
        std::wstring programFolder;
    };
    FileTests* files = nullptr;
    std::mutex lock;
    std::condition_variable wake;
    std::optional<Job> next;  // started, not yet taken by the worker
    bool quit = false;
    // The id whose result is still wanted; any other is dropped. Written on
    // the UI thread, read by the worker to stop an unwanted check early.
    std::atomic<unsigned long long> wanted{0};
    // UI thread only.
    std::function<void(std::vector<ItemCheck>)> onGone;
    bool alive = true;
    std::optional<Job> held;  // StartAfterPaint's job, until its timer
    UINT_PTR timer = 0;
    std::thread worker;

    void Give(Job job) {
        {
            std::lock_guard<std::mutex> l(lock);
            next = std::move(job);
        }
        wake.notify_one();
    }
    void StopTimer();
};

namespace {

// The UI thread's timers of held checks, by timer id.
std::unordered_map<UINT_PTR, std::weak_ptr<GoneItemCheck::State>>& HeldTimers() {
    static std::unordered_map<UINT_PTR, std::weak_ptr<GoneItemCheck::State>> timers;
    return timers;
}

}  // namespace

void GoneItemCheck::State::StopTimer() {
    if (!timer) return;
    KillTimer(nullptr, timer);
    HeldTimers().erase(timer);
    timer = 0;
}

namespace {

// The timer's message came: every paint pending before it is done.
void CALLBACK ReleaseHeld(HWND, UINT, UINT_PTR id, DWORD) {
    rt::GuardedVoid([id] {
        KillTimer(nullptr, id);
        auto it = HeldTimers().find(id);
        if (it == HeldTimers().end()) return;
        std::shared_ptr<GoneItemCheck::State> s = it->second.lock();
        HeldTimers().erase(it);
        if (!s || s->timer != id) return;
        s->timer = 0;
        if (!s->held) return;
        GoneItemCheck::State::Job job = std::move(*s->held);
        s->held.reset();
        if (s->alive && s->wanted.load() == job.id) s->Give(std::move(job));
    });
}

}  // namespace

GoneItemCheck::GoneItemCheck(FileTests* files) : state_(std::make_shared<State>()) {
    state_->files = files;
    // The worker holds the state too: a result queued after the check is
    // gone finds it marked dead.
    std::shared_ptr<State> s = state_;
    state_->worker = std::thread([s] {
        for (;;) {
            State::Job job;
            {
                std::unique_lock<std::mutex> l(s->lock);
                s->wake.wait(l, [&] { return s->quit || s->next.has_value(); });
                if (s->quit) return;
                job = std::move(*s->next);
                s->next.reset();
            }
            FileTests& files = s->files ? *s->files : RealFileTests();
            auto unwanted = [&] { return s->wanted.load() != job.id; };
            std::vector<ItemCheck> gone;
            try {
                gone = FindGoneItems(job.checks, job.programFolder, files, unwanted);
            } catch (...) {
                continue;  // nothing is removed on a failed search
            }
            if (unwanted()) continue;
            rt::Application::Instance().Queue([s, id = job.id, gone = std::move(gone)]() mutable {
                if (!s->alive || s->wanted.load() != id) return;
                s->wanted = 0;
                auto onGone = std::move(s->onGone);
                s->onGone = nullptr;
                if (onGone) onGone(std::move(gone));
            });
        }
    });
}

GoneItemCheck::~GoneItemCheck() {
    state_->StopTimer();
    state_->held.reset();
    state_->alive = false;
    state_->wanted = 0;
    {
        std::lock_guard<std::mutex> l(state_->lock);
        state_->quit = true;
    }
    state_->wake.notify_all();
    if (state_->worker.joinable()) state_->worker.join();
}

namespace {
unsigned long long NextCheckId() {
    static unsigned long long lastId = 0;
    return ++lastId;
}
}  // namespace

void GoneItemCheck::Start(std::vector<ItemCheck> checks, std::wstring programFolder,
                          std::function<void(std::vector<ItemCheck>)> onGone) {
    unsigned long long id = NextCheckId();
    state_->held.reset();
    state_->onGone = std::move(onGone);
    state_->wanted = id;
    state_->Give(State::Job{id, std::move(checks), std::move(programFolder)});
}

void GoneItemCheck::StartAfterPaint(std::vector<ItemCheck> checks, std::wstring programFolder,
                                    std::function<void(std::vector<ItemCheck>)> onGone) {
    unsigned long long id = NextCheckId();
    state_->onGone = std::move(onGone);
    state_->wanted = id;
    State::Job job{id, std::move(checks), std::move(programFolder)};
    if (!state_->timer) {
        state_->timer = SetTimer(nullptr, 0, 0, &ReleaseHeld);
        if (!state_->timer) {
            // No timer to wait for: the worker starts at once.
            state_->held.reset();
            state_->Give(std::move(job));
            return;
        }
        HeldTimers()[state_->timer] = state_;
    }
    state_->held = std::move(job);
}

void GoneItemCheck::Drop() {
    state_->held.reset();
    state_->wanted = 0;
    state_->onGone = nullptr;
}

bool GoneItemCheck::Pending() const { return state_->wanted.load() != 0; }

bool GoneItemCheck::Held() const { return state_->held.has_value(); }

}  // namespace vr::pages
