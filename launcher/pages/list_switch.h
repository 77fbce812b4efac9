#pragma once
// The list switch: one job of the event thread per page-entry or tab click.
// The worker only plays the switch sound; emptying the item view, the list
// label and the loading of the list run on the UI thread as one step. A
// switch started while an earlier one is still pending replaces it, so the
// view ends with the rows of the last list chosen, each once.
#include <functional>
#include <memory>
#include <string>

#include "kq_nvcp.h"

namespace vr::pages {

class ListSwitch {
public:
    explicit ListSwitch(rt::TComponent* owner = nullptr);
    ~ListSwitch();
    ListSwitch(const ListSwitch&) = delete;
    ListSwitch& operator=(const ListSwitch&) = delete;

    // Worker thread: plays a sound file asynchronously, called for every
    // switch, with the empty name when no sound file exists.
    std::function<void(const std::wstring& file)> PlaySound;
    // UI thread: empties the view, shows the list name and loads the list.
    std::function<void(const std::wstring& list)> OnSwitch;

    // Starts a switch to the list with the configured sound file (used only
    // when it exists). Raises rt::Exception when no thread can be made.
    void Start(const std::wstring& list, const std::wstring& soundFile);
    // A switch started and not yet shown.
    bool Pending() const;
    // The switch started last will not show (another view took its place).
    void Cancel();
    KqNVCp::TkqThread& Thread() { return *thread_; }

private:
    struct State;
    std::shared_ptr<State> state_;
    KqNVCp::TkqThread* thread_;
    bool ownsThread_;
};

// The system's PlaySoundW with SND_FILENAME | SND_ASYNC.
void PlaySoundFile(const std::wstring& file);

}  // namespace vr::pages
