#pragma once
// Waiting, in a test's own UI thread, for the item view's list switch.
#include <gtest/gtest.h>
#include <windows.h>

#include "launcher/pages/item_view.h"
#include "pump.h"
#include "runtime/application.h"

namespace vrtest {

// Waits for the list switch on the worker thread to finish, then lets what
// it posted arrive.
inline void WaitForSwitch(vr::pages::ItemView& view) {
    vtest::PumpUntil([&] { return !view.Switch().Pending(); }, 5000);
    ASSERT_FALSE(view.Switch().Pending()) << "the list switch did not finish";
    for (int i = 0; i < 10; ++i) {
        rt::Application::Instance().ProcessMessages();
        Sleep(5);
    }
}

}  // namespace vrtest
