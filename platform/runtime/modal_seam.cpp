/*
 * Keeps the seam's state in globals behind one mutex: an armed flag, a queue of answers, a record
 * of requests and a hook. Push arms the seam and queues an answer. Take, while armed, records the
 * request, pops the front answer and runs the hook outside the lock. Disarm clears everything at
 * once. SeamMessageBox asks Take first and shows the real box only when Take returns nothing.
 */
#include "runtime/modal_seam.h"

#include <deque>
#include <mutex>

namespace rt {

namespace {
std::mutex g_lock;
bool g_armed = false;
std::deque<ModalAnswer> g_answers;
std::vector<ModalRequest> g_requests;
std::function<void(const ModalRequest&)> g_hook;
}  // namespace

void ModalSeam::Arm() {
    std::lock_guard<std::mutex> l(g_lock);
    g_armed = true;
}

void ModalSeam::Disarm() {
    std::lock_guard<std::mutex> l(g_lock);
    g_armed = false;
    g_hook = nullptr;
    g_answers.clear();
    g_requests.clear();
}

bool ModalSeam::Armed() {
    std::lock_guard<std::mutex> l(g_lock);
    return g_armed;
}

void ModalSeam::Push(ModalAnswer answer) {
    std::lock_guard<std::mutex> l(g_lock);
    g_armed = true;
    g_answers.push_back(std::move(answer));
}

void ModalSeam::Push(int result, std::wstring text) { Push(ModalAnswer{result, std::move(text)}); }

std::optional<ModalAnswer> ModalSeam::Take(const ModalRequest& request) {
    // Stays a default answer (result 0, empty text) when the queue is empty, so an armed seam
    // never shows a real window.
    ModalAnswer a;
    std::function<void(const ModalRequest&)> hook;
    {
        std::lock_guard<std::mutex> l(g_lock);
        if (!g_armed) return std::nullopt;
        g_requests.push_back(request);
        if (!g_answers.empty()) {
            a = std::move(g_answers.front());
            g_answers.pop_front();
        }
        // Copied under the lock, so a SetHook or Disarm made meanwhile, even from inside the hook,
        // cannot change the hook being run.
        hook = g_hook;
    }
    // Outside the lock: the hook may show further boxes.
    if (hook) hook(request);
    return a;
}

void ModalSeam::SetHook(std::function<void(const ModalRequest&)> hook) {
    std::lock_guard<std::mutex> l(g_lock);
    g_hook = std::move(hook);
}

std::vector<ModalRequest> ModalSeam::Requests() {
    std::lock_guard<std::mutex> l(g_lock);
    return g_requests;
}

size_t ModalSeam::Pending() {
    std::lock_guard<std::mutex> l(g_lock);
    return g_answers.size();
}

int SeamMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned flags) {
    if (auto a = ModalSeam::Take(ModalRequest{L"MessageBox", caption, text, flags, owner}))
        return a->result;
    return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}

void WarningBox(HWND owner, const std::wstring& text) {
    SeamMessageBox(owner, text, L"警告", MB_OK | MB_ICONWARNING);
}

}  // namespace rt
