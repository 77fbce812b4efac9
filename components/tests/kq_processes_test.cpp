#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <vector>

#include "kq_processes.h"
#include "retried.h"
#include "started_process.h"
#include "ui/control.h"
#include "ui/list_view.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace {

struct Listed {
    std::wstring name, path;
    uint32_t pid, base, handle, size;
    int icon;
};

// Starts the helper program and ends it with the test.
class HelperProcess {
public:
    explicit HelperProcess(std::wstring exe = rt::ProgramFolder() + L"proclist_helper.exe") {
        path_ = exe;
        // Wine loses a process at start-up now and then when many start at
        // once (the test runner retries whole programs for it): a helper
        // that did not start is started once more, and the run says so.
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::wstring cmd = L"\"" + exe + L"\"";
            if (vtest::StartRunning(exe.c_str(), cmd, nullptr, pi_)) return;
            error_ = GetLastError();
            if (pi_.hProcess) {  // started but lost before it ran
                TerminateProcess(pi_.hProcess, 0);
                WaitForSingleObject(pi_.hProcess, 5000);
                CloseHandle(pi_.hProcess);
                CloseHandle(pi_.hThread);
                pi_ = {};
            }
            if (attempt == 0)
                vtest::NoteRetried("the process-list helper did not start (error " + std::to_string(error_) + ")");
        }
    }
    DWORD Error() const { return error_; }
    ~HelperProcess() {
        if (pi_.hProcess) {
            TerminateProcess(pi_.hProcess, 0);
            WaitForSingleObject(pi_.hProcess, 5000);
            CloseHandle(pi_.hProcess);
            CloseHandle(pi_.hThread);
        }
    }
    DWORD Pid() const { return pi_.dwProcessId; }
    const std::wstring& Path() const { return path_; }

private:
    PROCESS_INFORMATION pi_{};
    std::wstring path_;
    DWORD error_ = 0;
};

// The size of a file as the file system tells it.
uint32_t SizeOnDisk(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return data.nFileSizeLow;
}

// The size column's text of a program between 1 KB and 1 GB, written out
// here: two decimals, two blanks, the unit.
std::wstring SizeCell(uint32_t size) {
    wchar_t buf[32];
    if (size < 1048576) swprintf(buf, 32, L"%.2f  KB", size / 1024.0);
    else swprintf(buf, 32, L"%.2f  MB", size / 1048576.0);
    return buf;
}

std::vector<Listed> ListAll(TkqProcessList& lister, int* terminated = nullptr) {
    std::vector<Listed> all;
    lister.OnReadChang = [&](const std::wstring& n, const std::wstring& p, uint32_t pid, uint32_t base,
                             uint32_t handle, uint32_t size, int32_t icon) {
        all.push_back({n, p, pid, base, handle, size, icon});
    };
    if (terminated) lister.OnReadTerminate = [terminated](int32_t count) { *terminated = count; };
    lister.Refresh();
    return all;
}

}  // namespace

TEST(ProcessList, FindsHelperWithPathImageBaseAndSize) {
    HelperProcess helper;
    ASSERT_NE(helper.Pid(), 0u);
    TkqProcessList lister(nullptr);
    int terminated = -1;
    auto all = ListAll(lister, &terminated);
    EXPECT_EQ(terminated, static_cast<int>(all.size()));
    const Listed* found = nullptr;
    for (const auto& p : all)
        if (p.pid == helper.Pid()) found = &p;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, L"proclist_helper.exe");
    EXPECT_TRUE(rt::SameText(found->path, helper.Path())) << rt::ToUtf8(found->path);
#ifdef _WIN64
    EXPECT_EQ(found->base, 0u);  // a 64-bit image has no 32-bit base to show
#else
    EXPECT_EQ(found->base, 0x400000u);  // the helper is linked at the usual 32-bit base
#endif
    EXPECT_EQ(found->size, SizeOnDisk(helper.Path()));
    EXPECT_GT(found->size, 1024u);
    EXPECT_NE(found->handle, 0u);
}

TEST(ProcessList, SkipsEveryProcessOfItsOwnProgramName) {
    // Another process whose program has this test program's name, elsewhere.
    const std::wstring self = rt::ExtractFileName(rt::ModuleFileName());
    std::wstring dir = rt::MakeTempFolder(L"vt-proc-");
    ASSERT_TRUE(CopyFileW((rt::ProgramFolder() + L"proclist_helper.exe").c_str(), (dir + self).c_str(), FALSE));
    std::vector<Listed> all;
    DWORD twin = 0;
    {
        HelperProcess other(dir + self);
        twin = other.Pid();
        ASSERT_NE(twin, 0u) << "error " << other.Error();
        TkqProcessList lister(nullptr);
        all = ListAll(lister);
    }
    ASSERT_FALSE(all.empty());
    for (const auto& p : all) {
        EXPECT_NE(p.name, self);
        EXPECT_NE(p.pid, GetCurrentProcessId());
        EXPECT_NE(p.pid, twin);
    }
    rt::RemoveTree(dir);
}

TEST(ProcessList, SizeTexts) {
    struct Case {
        uint32_t size;
        const wchar_t* want;
    } cases[] = {
        {0, L""},
        {1, L"1  Byte(s)"},
        {1023, L"1023  Byte(s)"},
        {2048, L"2.00  KB"},
        {1152, L"1.13  KB"},
        {1048576, L"1.00  MB"},
        {1073741824, L"1.00  GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(TkqProcessList::FormatSize(c.size), c.want) << c.size;
}

TEST(ProcessList, RowsUnderTheShownColumns) {
    InitCommonControls();
    HWND lv = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT, 0, 0, 600, 300, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(lv, nullptr);
    HelperProcess helper;
    TkqProcessList lister(nullptr);
    lister.SetShowImgBase(false);
    lister.SetShowHandle(false);
    lister.SetLV_Process(lv);
    HWND header = reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0));
    ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 4);
    std::vector<std::wstring> titles;
    for (int i = 0; i < 4; ++i) {
        wchar_t buf[32] = {};
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT;
        col.pszText = buf;
        col.cchTextMax = 32;
        SendMessageW(lv, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&col));
        titles.push_back(buf);
    }
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"名称", L"路径", L"PID", L"文件大小"}));

    int terminated = 0;
    lister.OnReadTerminate = [&](int32_t count) { terminated = count; };
    lister.Refresh();
    int rows = static_cast<int>(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0));
    EXPECT_EQ(rows, terminated);
    auto cell = [&](int row, int sub) {
        wchar_t buf[300] = {};
        LVITEMW it{};
        it.iSubItem = sub;
        it.pszText = buf;
        it.cchTextMax = 300;
        SendMessageW(lv, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&it));
        return std::wstring(buf);
    };
    int found = -1;
    for (int r = 0; r < rows; ++r)
        if (cell(r, 2) == std::to_wstring(helper.Pid())) found = r;
    ASSERT_GE(found, 0);
    EXPECT_EQ(cell(found, 0), L"proclist_helper.exe");
    EXPECT_TRUE(rt::SameText(cell(found, 1), helper.Path()));
    EXPECT_EQ(cell(found, 3), SizeCell(SizeOnDisk(helper.Path())));

    // A second refresh adds to the rows already there.
    lister.Refresh();
    EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), rows + terminated);
    // The lister sees the window go by itself.
    DestroyWindow(lv);
    EXPECT_EQ(lister.LV_Process(), nullptr);
}

// A list view destroyed by an event handler in the middle of a refresh is
// forgotten at once: the refresh goes on without rows and touches no handle.
TEST(ProcessList, ListViewDestroyedDuringARefreshIsForgotten) {
    InitCommonControls();
    HWND lv = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT, 0, 0, 600, 300, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(lv, nullptr);
    TkqProcessList lister(nullptr);
    lister.SetLV_Process(lv);
    int seen = 0, terminated = -1;
    HWND stillKnown = nullptr;
    lister.OnReadChang = [&](const std::wstring&, const std::wstring&, uint32_t, uint32_t, uint32_t, uint32_t,
                             int32_t) {
        if (++seen == 1) {
            DestroyWindow(lv);
            stillKnown = lister.LV_Process();
        }
    };
    lister.OnReadTerminate = [&](int32_t count) { terminated = count; };
    lister.Refresh();
    EXPECT_EQ(stillKnown, nullptr);
    EXPECT_GT(seen, 1);
    EXPECT_EQ(terminated, seen);
    EXPECT_EQ(lister.LV_Process(), nullptr);
}

// Our own owner-data list view takes the rows and columns as they are shown.
TEST(ProcessList, FillsOurOwnerDataListView) {
    ui::InitUi();
    HelperProcess helper;
    ASSERT_NE(helper.Pid(), 0u);
    auto form = std::make_unique<ui::Form>(L"TForm_ProcessListTest");
    auto* view = new ui::ListView(form.get());
    TkqProcessList lister(nullptr);
    lister.SetShowImgBase(false);
    lister.SetShowHandle(false);
    lister.SetListView(view);
    ASSERT_EQ(lister.ListView(), view);
    EXPECT_EQ(lister.LV_Process(), view->Handle());
    ASSERT_EQ(view->ColumnCount(), 4);
    std::vector<std::wstring> titles;
    for (int i = 0; i < 4; ++i) titles.push_back(view->ColumnCaption(i));
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"名称", L"路径", L"PID", L"文件大小"}));
    EXPECT_EQ(view->GetViewStyle(), ui::ViewStyle::Report);

    int terminated = -1;
    lister.OnReadTerminate = [&](int32_t count) { terminated = count; };
    lister.Refresh();
    ASSERT_GT(terminated, 0);
    EXPECT_EQ(view->Count(), terminated);
    EXPECT_EQ(ListView_GetItemCount(view->Handle()), terminated);  // what the control shows
    int found = -1;
    for (int r = 0; r < view->Count(); ++r)
        if (view->SubItem(r, 2) == std::to_wstring(helper.Pid())) found = r;
    ASSERT_GE(found, 0);
    wchar_t shown[300] = {};
    ListView_GetItemText(view->Handle(), found, 0, shown, 300);
    EXPECT_STREQ(shown, L"proclist_helper.exe");
    ListView_GetItemText(view->Handle(), found, 1, shown, 300);
    EXPECT_TRUE(rt::SameText(shown, helper.Path()));
    EXPECT_EQ(view->SubItem(found, 3), SizeCell(SizeOnDisk(helper.Path())));

    delete view;  // the window goes with it: the lister forgets the view
    EXPECT_EQ(lister.ListView(), nullptr);
    EXPECT_EQ(lister.LV_Process(), nullptr);
    lister.Refresh();  // nothing to write to, and no crash
}
