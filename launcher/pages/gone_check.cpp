#include "pages/gone_check.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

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
    std::thread worker;
};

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
    state_->alive = false;
    state_->wanted = 0;
    {
        std::lock_guard<std::mutex> l(state_->lock);
        state_->quit = true;
    }
    state_->wake.notify_all();
    if (state_->worker.joinable()) state_->worker.join();
}

void GoneItemCheck::Start(std::vector<ItemCheck> checks, std::wstring programFolder,
                          std::function<void(std::vector<ItemCheck>)> onGone) {
    static unsigned long long lastId = 0;
    unsigned long long id = ++lastId;
    state_->onGone = std::move(onGone);
    state_->wanted = id;
    {
        std::lock_guard<std::mutex> l(state_->lock);
        state_->next = State::Job{id, std::move(checks), std::move(programFolder)};
    }
    state_->wake.notify_one();
}

void GoneItemCheck::Drop() {
    state_->wanted = 0;
    state_->onGone = nullptr;
}

bool GoneItemCheck::Pending() const { return state_->wanted.load() != 0; }

}  // namespace vr::pages
