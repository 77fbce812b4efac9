/*
 * Routes the command message's codes to their actions and makes every input wait while a hold is
 * open. Receive does one of three things: it queues itself behind a hold, parks a page-changing
 * code until the poll timer finds no modal window open, or runs the action at once. Hold scopes
 * count up and down. The end of the last hold releases the queued inputs in arrival order, each
 * one guarded.
 */
#include "launcher/app/command_queue.h"

#include "runtime/application.h"
#include "ui/control.h"

namespace vr {

// True when either window is disabled or any form reports itself modal; a null handle skips its
// own check.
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
    if (Holding()) {
        // The queued lambda re-enters Receive with wParam 0, so a held code still meets the modal
        // check once the hold ends.
        held_.push_back([this, lParam] { Receive(0, lParam); });
        return;
    }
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
    // Swapping first lets an action that parks a new code add it to an empty list rather than the
    // one being walked.
    codes.swap(pending_);
    for (LPARAM code : codes) Run(code);
}

void CommandQueue::Take(std::function<void()> input) {
    if (Holding())
        held_.push_back(std::move(input));
    else
        input();
}

CommandQueue::Hold::Hold(CommandQueue& queue) : queue_(queue) { queue_.BeginHold(); }

CommandQueue::Hold::~Hold() { queue_.EndHold(); }

void CommandQueue::BeginHold() {
    if (holds_++ == 0 && OnHoldChanged) OnHoldChanged(true);
}

// Runs at the end of a scope, also while an exception unwinds it: an input
// that throws is reported and the next one still runs. One that begins a
// hold of its own leaves the rest waiting for that hold's end.
void CommandQueue::EndHold() {
    if (--holds_ > 0) return;
    rt::GuardedVoid([this] {
        if (OnHoldChanged) OnHoldChanged(false);
    });
    while (!Holding() && !held_.empty()) {
        std::function<void()> input = std::move(held_.front());
        held_.pop_front();
        rt::GuardedVoid(input);
    }
}

}  // namespace vr
