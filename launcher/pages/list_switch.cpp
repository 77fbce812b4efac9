#include "pages/list_switch.h"

#include <windows.h>
#include "runtime/library.h"

#include <deque>
#include <mutex>

#include "runtime/application.h"
#include "runtime/paths.h"

namespace vr::pages {

struct ListSwitch::State {
    ListSwitch* owner = nullptr;  // UI thread only; null once the switch is gone
    struct Job {
        unsigned long long id;
        std::wstring list, sound;
        std::function<void(const std::wstring&)> play;
    };
    std::mutex lock;
    std::deque<Job> jobs;          // started, not yet taken by a worker
    unsigned long long started = 0;  // UI thread: id of the last switch started
    unsigned long long shown = 0;    // UI thread: id of the last switch shown
};

void PlaySoundFile(const std::wstring& file) {
    rt::PlaySoundFileAsync(file);
}

ListSwitch::ListSwitch(rt::TComponent* owner)
    : state_(std::make_shared<State>()), thread_(new KqNVCp::TkqThread(owner)), ownsThread_(owner == nullptr) {
    state_->owner = this;
    PlaySound = PlaySoundFile;
    std::shared_ptr<State> state = state_;
    thread_->OnExecute = [state](rt::TObject*) {
        State::Job job;
        {
            std::lock_guard<std::mutex> l(state->lock);
            if (state->jobs.empty()) return;
            job = std::move(state->jobs.front());
            state->jobs.pop_front();
        }
        std::wstring sound = !job.sound.empty() && rt::FileExists(job.sound) ? job.sound : std::wstring();
        if (job.play) job.play(sound);
        rt::Application::Instance().Queue([state, id = job.id, list = std::move(job.list)] {
            // Only the last switch started shows; an older one was replaced.
            if (!state->owner || id != state->started || state->shown == id) return;
            state->shown = id;
            if (state->owner->OnSwitch) state->owner->OnSwitch(list);
        });
    };
}

ListSwitch::~ListSwitch() {
    state_->owner = nullptr;
    // The thread component waits for its runs; an owned one goes with us.
    if (ownsThread_) delete thread_;
}

void ListSwitch::Start(const std::wstring& list, const std::wstring& soundFile) {
    unsigned long long id = ++state_->started;
    {
        std::lock_guard<std::mutex> l(state_->lock);
        state_->jobs.push_back({id, list, soundFile, PlaySound});
    }
    thread_->Execute();
}

bool ListSwitch::Pending() const { return state_->shown != state_->started; }

void ListSwitch::Cancel() { state_->shown = state_->started; }

}  // namespace vr::pages
