#pragma once
// Shared fixture of the ui tests: an initialised application whose error
// report is recorded, and the modal seam disarmed after each test.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/application.h"
#include "runtime/modal_seam.h"
#include "ui/control.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InitUi();
        errors.clear();
        rt::Application::Instance().OnException = [this](const std::wstring& m) { errors.push_back(m); };
    }
    void TearDown() override {
        rt::ModalSeam::Disarm();
        ui::Form::SeamHook = nullptr;
        Pump();
    }
    static void Pump() { rt::Application::Instance().ProcessMessages(); }
    // Sends a child's notification to its parent as the control would.
    static void Command(ui::Control& c, WORD code) {
        SendMessageW(GetParent(c.Handle()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c.Handle()), code),
                     reinterpret_cast<LPARAM>(c.Handle()));
    }
    std::vector<std::wstring> errors;
};
