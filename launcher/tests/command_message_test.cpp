/*
 * Runs DispatchCommand over a table of wParam/lParam pairs against a target that records each
 * handler it calls. It checks that exactly the expected handler runs, or that none runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "launcher/command_message.h"

namespace {

class RecordingTarget : public vr::CommandTarget {
public:
    // Each handler appends its own token, so a wrong, extra or repeated call shows up as a
    // different string.
    std::string calls;
    void RunExitSequence() override { calls += "exit;"; }
    void ShowIfHidden() override { calls += "show;"; }
    void PromptNewShortcut() override { calls += "shortcut;"; }
    void ProcessAddListMailbox() override { calls += "addlist;"; }
    void RebuildCategoryPages() override { calls += "rebuild;"; }
    void TurnOffFailedBar() override { calls += "barfailed;"; }
};

struct CommandCase {
    WPARAM wParam;
    LPARAM lParam;
    const char* expected;
};

class DispatchCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(DispatchCommandTest, RunsTheHandlerOfTheCodeOnly) {
    RecordingTarget target;
    vr::DispatchCommand(target, GetParam().wParam, GetParam().lParam);
    EXPECT_EQ(target.calls, GetParam().expected);
}

// A handler is chosen only when wParam is 0 and lParam is 0, 1, 3, 4, 5 or 6. The other pairs
// leave the calls empty: lParam 2, 7 and -1, and any wParam of 1 or 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(Codes, DispatchCommandTest,
                         testing::Values(CommandCase{0, 0, "exit;"}, CommandCase{0, 1, "show;"},
                                         CommandCase{0, 2, ""}, CommandCase{0, 3, "shortcut;"},
                                         CommandCase{0, 4, "addlist;"}, CommandCase{0, 5, "rebuild;"},
                                         CommandCase{0, 6, "barfailed;"}, CommandCase{0, 7, ""},
                                         CommandCase{0, -1, ""}, CommandCase{1, 0, ""},
                                         CommandCase{1, 1, ""}, CommandCase{0xFFFFFFFF, 6, ""}));

}  // namespace
