#include "launcher/app/command_queue.h"

#include "runtime/application.h"
#include "ui/control.h"

namespace vr {

bool ModalWindowOpen(HWND mainWindow) {
    HWND app = rt::Application::Instance().Handle();
    if (mainWindow && !IsWindowEnabled(mainWindow)) return true;
    if (app && !IsWindowEnabled(app)) return true;
    for (ui::Form* f : ui::Forms())
        if (f->Modal()) return true;
    return false;
}

CommandQueue::CommandQueue(std::function<bool()> modalOpen)
    : modalOpen_(std::move(modalOpen)), poll_(std::make_unique<ui::Timer>(nullptr, kPollMs)) {
    poll_->OnTimer = [this](ui::Timer&) { RunPending(); };
}

void CommandQueue::SetAction(LPARAM code, Action action) {
    if (code >= 0 && code < static_cast<LPARAM>(actions_.size())) actions_[code] = std::move(action);
}

void CommandQueue::Receive(WPARAM wParam, LPARAM lParam) {
    if (wParam != 0) return;
    if (DeferWhileFirstShowing([this, lParam] { Receive(0, lParam); })) return;
    if ((lParam == UP_ADDLIST || lParam == UP_REBUILDPAGES) && modalOpen_ && modalOpen_()) {
        pending_.push_back(lParam);
        poll_->SetEnabled(true);
        return;
    }
    Run(lParam);
}

void CommandQueue::Run(LPARAM code) {
    if (code < 0 || code >= static_cast<LPARAM>(actions_.size())) return;
    if (const Action& action = actions_[code]) action();
}

void CommandQueue::RunPending() {
    if (modalOpen_ && modalOpen_()) return;
    poll_->SetEnabled(false);
    std::vector<LPARAM> codes;
    codes.swap(pending_);
    for (LPARAM code : codes) Run(code);
}

bool CommandQueue::DeferWhileFirstShowing(std::function<void()> input) {
    if (!firstShowing_) return false;
    held_.push_back(std::move(input));
    return true;
}

void CommandQueue::EndFirstShowing() {
    firstShowing_ = false;
    std::vector<std::function<void()>> inputs;
    inputs.swap(held_);
    for (auto& input : inputs) input();
}

}  // namespace vr
