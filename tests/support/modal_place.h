#pragma once
// Where a form showed modally: its next modal showing is ended as soon as it
// runs, and its window rectangle kept; and whether a rectangle is centred.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/application.h"
#include "ui/control.h"

namespace vtest {

// Ends the form's next modal showing once it is up; `at` gets its place.
inline void CloseOnceModal(ui::Form& form, RECT& at, int rounds = 10000) {
    rt::Application::Instance().Queue([&form, &at, rounds] {
        if (!form.Modal() || !form.Visible()) {
            if (rounds > 0) CloseOnceModal(form, at, rounds - 1);
            return;
        }
        GetWindowRect(form.Handle(), &at);
        form.Close();
    });
}

// The rectangle sits in the middle of the area, to a pixel.
inline ::testing::AssertionResult CentredIn(const RECT& r, const RECT& work) {
    const long dx = (r.left - work.left) - (work.right - r.right), dy = (r.top - work.top) - (work.bottom - r.bottom);
    if (std::abs(dx) <= 1 && std::abs(dy) <= 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at " << r.left << "," << r.top << " size " << r.right - r.left << "x"
                                         << r.bottom - r.top << ": off the centre by " << dx << "," << dy;
}

}  // namespace vtest
