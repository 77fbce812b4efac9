#pragma once
// The fixture of the main-window tests that run the window in the test's own
// process: the shell and modal seams armed, no companion libraries, a
// temporary folder for Config.ini and Lists.ini, and the window created on
// what the test wrote there (its settings dialog only when a test asks).
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "launcher/app/main_window.h"
#include "launcher/pages/tests/switch_wait.h"
#include "launcher_files.h"
#include "pump.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"
#include "runtime/shell_seam.h"
#include "runtime/text.h"
#include "ui/app_menu.h"
#include "ui/extras.h"
#include "ui/image_list.h"
#include "ui/list_view.h"
#include "ui/panels.h"
#include "ui/ribbon.h"
#include "ui/skinned.h"

namespace vrtest {

inline void WriteFile(const std::wstring& path, const std::wstring& text) {
    ASSERT_TRUE(vtest::WriteAnsiFile(path, text));
}

// A control of a window by its Name, as a tool that reads the window finds
// it; a missing one or one of another type fails the test.
template <class T>
T* FindPart(rt::TComponent& owner, const wchar_t* name) {
    T* part = dynamic_cast<T*>(owner.FindComponent(name));
    if (!part) throw std::runtime_error("no control " + rt::ToUtf8(name));
    return part;
}

class MainWindowFixture : public testing::Test {
protected:
    explicit MainWindowFixture(const wchar_t* folderPrefix) : temp_(folderPrefix), folder_(temp_.path) {}

    void SetUp() override {
        rt::Application::Instance().Initialize(L"test");
        rt::ShellSeam::Arm();
        rt::ModalSeam::Arm();
        vr::g_Companions = {};
    }
    void TearDown() override {
        delete window_;
        rt::ModalSeam::Disarm();
        rt::ShellSeam::Disarm();
        vr::g_Companions = {};
    }

    // Creates the main window on the files written so far and shows it (the
    // first showing); `beforeShow` sets the window's seams up between the two.
    void OpenWindow(const std::function<void()>& beforeShow = {}) {
        window_ = new vr::TForm_Vantorel(folder_);
        window_->Lifecycle().EndProcess = [](UINT) {};
        if (beforeShow) beforeShow();
        window_->Show();
        Pump();
        // The steps after the first paint wait for a timer: run them now.
        window_->Lifecycle().RunAfterFirstPaint();
    }
    // The same on these Lists.ini and Config.ini.
    void OpenWith(const std::wstring& lists, const std::wstring& config, const std::function<void()>& beforeShow = {}) {
        ASSERT_NO_FATAL_FAILURE(WriteFile(folder_ + L"Lists.ini", lists));
        ASSERT_NO_FATAL_FAILURE(WriteFile(folder_ + L"Config.ini", config));
        OpenWindow(beforeShow);
    }
    void Pump() { rt::Application::Instance().ProcessMessages(); }
    template <class T>
    T* Find(const wchar_t* name) {
        return FindPart<T>(*window_, name);
    }
    void WaitForSwitch() { vrtest::WaitForSwitch(window_->View()); }
    std::vector<std::wstring> Captions() {
        std::vector<std::wstring> v;
        for (const auto& r : window_->View().List().Rows()) v.push_back(r.caption);
        return v;
    }

private:
    vtest::LauncherFolder temp_;  // removed after the window is gone

protected:
    const std::wstring folder_;
    vr::TForm_Vantorel* window_ = nullptr;
};

}  // namespace vrtest
