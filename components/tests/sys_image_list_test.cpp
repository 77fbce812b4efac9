/*
 * Checks that both forms of the system-image-list attach put the shell's small system icon list on
 * a list view as its small list. They also set LVS_SHAREIMAGELISTS, so destroying the view leaves
 * the shared list alive, and a repeated attach changes neither the list nor the style. A separate
 * test checks that ShowFileProperties fails for a missing file and returns at once for an existing
 * one.
 */
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <gtest/gtest.h>

#include "kq_units.h"
#include "runtime/application.h"
#include "runtime/paths.h"

using namespace KqUnits;

namespace {

// Registers the list view classes first, then makes a hidden report-style view with no parent.
HWND MakeListView() {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    return CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT, 0, 0, 200, 100, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST(SysImageList, ListViewShowsTheSystemSmallIconsAndLeavesThemAlive) {
    rt::Application::Instance().Initialize(L"test");
    SHFILEINFOW info{};
    // With SHGFI_SYSICONINDEX the return value is the system image list handle, used here as the
    // expected list.
    auto sys = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"c:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_NE(sys, nullptr);
    for (auto attach : {&AttachSysImageList, &AttachSysImageListA}) {
        HWND lv = MakeListView();
        ASSERT_NE(lv, nullptr);
        attach(lv);
        EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(lv, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), sys);
        EXPECT_TRUE(GetWindowLongPtrW(lv, GWL_STYLE) & LVS_SHAREIMAGELISTS);
        DestroyWindow(lv);
        int cx = 0, cy = 0;
        EXPECT_TRUE(ImageList_GetIconSize(sys, &cx, &cy));  // not destroyed with the list view
        EXPECT_GT(ImageList_GetImageCount(sys), 0);
    }
}

// A second attach to the same view (its style already shares image lists),
// in either form, keeps the small system list; the list is the small one.
TEST(SysImageList, SecondAttachToTheSameViewKeepsTheSmallSystemList) {
    rt::Application::Instance().Initialize(L"test");
    SHFILEINFOW info{};
    auto small = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"c:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    auto large = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"c:\\", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_LARGEICON));
    ASSERT_NE(small, nullptr);
    HWND lv = MakeListView();
    ASSERT_NE(lv, nullptr);
    AttachSysImageList(lv);
    // Snapshot taken after the first attach, when the sharing style is already set, so the later
    // attaches can be shown to leave the style as it is.
    const LONG_PTR style = GetWindowLongPtrW(lv, GWL_STYLE);
    AttachSysImageListA(lv);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(lv, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), small);
    EXPECT_EQ(GetWindowLongPtrW(lv, GWL_STYLE), style);
    AttachSysImageList(lv);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageW(lv, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), small);
    EXPECT_EQ(SendMessageW(lv, LVM_GETIMAGELIST, LVSIL_NORMAL, 0), 0);  // the large list is left alone
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(small, &cx, &cy));
    // The attached list's icons have the system small-icon width. The large list, when it is a
    // different list, must be wider.
    EXPECT_EQ(cx, GetSystemMetrics(SM_CXSMICON));
    if (large && large != small) {
        int lx = 0, ly = 0;
        ImageList_GetIconSize(large, &lx, &ly);
        EXPECT_GT(lx, cx);
    }
    DestroyWindow(lv);
    EXPECT_TRUE(ImageList_GetIconSize(small, &cx, &cy));
}

TEST(ShowFileProperties, ReturnsWithoutBlocking) {
    rt::Application::Instance().Initialize(L"test");
    const std::wstring dir = rt::MakeTempFolder(L"props");
    // A file that does not exist gives false.
    EXPECT_FALSE(ShowFileProperties(nullptr, dir + L"\\missing.txt", L""));
    // An existing file: whatever the shell answers, the call returns at once.
    ShowFileProperties(rt::Application::Instance().Handle(), rt::ProgramFolder() + L"icon_probe.exe", L"");
    // Pumps pending messages before the temporary folder is removed.
    rt::Application::Instance().ProcessMessages();
    rt::RemoveTree(dir);
}

}  // namespace
