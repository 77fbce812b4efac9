/*
 * Tests for the directory dialog component, with the modal seam answering its folder request: each
 * Push queues the result and path the next dialog gets, and Requests records what each dialog
 * asked for. They check the path and name kept after a choice or a cancel, and how
 * GetDirectoryName names folders, network paths and drive roots.
 */
#include <gtest/gtest.h>

#include "kq_ansi.h"
#include "kq_dialog.h"
#include "runtime/modal_seam.h"
#include "runtime/text.h"

using KqDialog::TkqDirectoryDialog;

namespace {

// Disarms the seam on every exit from a test, including a failed ASSERT, so queued answers cannot
// reach a later test.
struct SeamGuard {
    ~SeamGuard() { rt::ModalSeam::Disarm(); }
};

TEST(DirectoryDialog, ChosenFolderAndCancel) {
    SeamGuard guard;
    TkqDirectoryDialog dialog;
    EXPECT_EQ(dialog.BIF, 1u);
    rt::ModalSeam::Push(IDOK, L"C:\\工具\\编辑器");
    ASSERT_TRUE(dialog.Execute());
    // The stored path gets a trailing backslash, and the name is its last component.
    EXPECT_EQ(dialog.DirectoryPath(), L"C:\\工具\\编辑器\\");
    EXPECT_EQ(dialog.DirectoryName(), L"编辑器");
    EXPECT_EQ(dialog.Caption, L"选择目录");
    auto requests = rt::ModalSeam::Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, L"FolderDialog");
    EXPECT_EQ(requests[0].caption, L"选择目录");

    // Cancelling after a choice empties both values.
    rt::ModalSeam::Push(0);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.DirectoryPath(), L"");
    EXPECT_EQ(dialog.DirectoryName(), L"");

    dialog.Caption = L"图标保存到";
    rt::ModalSeam::Push(IDOK, L"D:\\");
    ASSERT_TRUE(dialog.Execute());
    // A root that already ends in a backslash gets no second one.
    EXPECT_EQ(dialog.DirectoryPath(), L"D:\\");
    EXPECT_EQ(rt::ModalSeam::Requests().back().caption, L"图标保存到");
}

TEST(DirectoryDialog, NameOfAFolder) {
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
    } cases[] = {{L"C:\\Tools\\", L"Tools"},
                 {L"C:\\Tools", L"Tools"},
                 {L"C:\\Tools\\Editors\\", L"Editors"},
                 {L"Tools", L"Tools"},
                 {L"\\\\server\\share\\文档", L"文档"}};
    // With or without a trailing backslash, a relative name or a network path, the last component
    // is the name.
    for (const auto& c : cases)
        EXPECT_EQ(TkqDirectoryDialog::GetDirectoryName(c.path), c.name) << rt::ToUtf8(c.path);
    // The ANSI form gives the same name for the path converted to the ANSI code page.
    EXPECT_EQ(KqDialog::TkqDirectoryDialogA::GetDirectoryName(rt::ToAnsi(L"C:\\工具\\编辑器")),
              rt::ToAnsi(L"编辑器"));
}

TEST(DirectoryDialog, DriveRootGivesTheVolumeLabel) {
    // The test prefix gives C: the label VANTOREL (changing it here would
    // race with the other test programs that share the prefix).
    wchar_t label[MAX_PATH + 1] = L"";
    ASSERT_TRUE(GetVolumeInformationW(L"C:\\", label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0));
    if (!label[0]) GTEST_SKIP() << "drive C: has no label here";
    // A drive root is named by its volume label, whether or not it ends in a backslash.
    EXPECT_EQ(TkqDirectoryDialog::GetDirectoryName(L"C:\\"), label);
    EXPECT_EQ(TkqDirectoryDialog::GetDirectoryName(L"C:"), label);
    // A drive that does not exist has no label.
    EXPECT_EQ(TkqDirectoryDialog::GetDirectoryName(L"Q:\\"), L"");
}

}  // namespace
