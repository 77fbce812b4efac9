#pragma once
// The search for gone items of the list just shown, off the UI thread: the
// rows show at once, a worker looks for every item's file, and the items
// found gone are handed back to the UI thread, which removes them from the
// store, the log and the view. A check started later (another list, the
// same list read again, another view) drops the result of an earlier one.
// The worker's file tests of thousands of items slow the UI thread's first
// painting of the rows down: StartAfterPaint lets that painting go first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pages/pages.h"

namespace vr::pages {

class GoneItemCheck {
public:
    // files: what the worker asks (nullptr: the real file system); it must
    // outlive the check and be safe to use from the worker.
    explicit GoneItemCheck(FileTests* files = nullptr);
    // Drops any result still to come and waits for the worker to stop.
    ~GoneItemCheck();
    GoneItemCheck(const GoneItemCheck&) = delete;
    GoneItemCheck& operator=(const GoneItemCheck&) = delete;

    // Checks the items on the worker; onGone runs on the UI thread with the
    // gone ones (possibly none) unless another check or Drop() came first.
    void Start(std::vector<ItemCheck> checks, std::wstring programFolder,
               std::function<void(std::vector<ItemCheck> gone)> onGone);
    // The same, but the worker begins only once the UI thread has painted
    // what waits to be painted: a timer's message comes after every pending
    // paint. Without a window to paint it begins at the next pass over the
    // messages (after at least the timer's 10 ms).
    void StartAfterPaint(std::vector<ItemCheck> checks, std::wstring programFolder,
                         std::function<void(std::vector<ItemCheck> gone)> onGone);
    // Drops the result of the check running or held now.
    void Drop();
    // A check started whose result has neither arrived nor been dropped.
    bool Pending() const;
    // A check held by StartAfterPaint that the worker has not been given yet.
    bool Held() const;

    struct State;  // shared with the worker and the timer of a held check

private:
    std::shared_ptr<State> state_;
};

}  // namespace vr::pages
