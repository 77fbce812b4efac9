// The batch-add rules over a real item store, read back from its file.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/tools/batch_add.h"
#include "launcher_files.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"

using namespace vr;

namespace {

struct CountingRows : ItemRows {
    std::vector<TCutData> added;
    int AddRow(const TCutData& item, int) override {
        added.push_back(item);
        return static_cast<int>(added.size());
    }
    void RemoveRow(int) override {}
    int SysIconIndex(const std::wstring&) override { return 0; }
};

// Collects warnings instead of showing them, so tests can count them.
struct SilentWarnings : StoreWarnings {
    std::vector<std::wstring> shown;
    void ShowWarning(std::wstring_view text) override { shown.emplace_back(text); }
};

class BatchAddTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = temp_.Lists();
        // Application holds the plain keys 工具 and 游戏, the prefixed keys I-工具 and N-工具, and AI-Lab.
        // Web is empty, and Directory holds 文件夹. The file is written ANSI-encoded.
        ASSERT_TRUE(rt::WriteFileAtomic(file_, rt::EncodeText(L"[Application]\r\n工具=\r\nI-工具=x.ico\r\nN-工具=note\r\n"
                                                               L"AI-Lab=\r\n游戏=\r\n[Web]\r\n[Directory]\r\n文件夹=\r\n",
                                                               rt::TextEncoding::Ansi)));
        store_ = std::make_unique<ItemStore>(file_);
        store_->SetWarnings(&warnings_);
        exe_ = dir_ + L"编辑器.exe";
        // The program file only has to exist, so two bytes are enough.
        ASSERT_TRUE(rt::WriteFileAtomic(exe_, "MZ"));
        icon_ = dir_ + L"app.ico";
        ASSERT_TRUE(rt::WriteFileAtomic(icon_, "ico"));
        folder_ = dir_ + L"资料";
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    }
    // A second store over the same file: what was really written.
    ItemStore ReadBack() const { return ItemStore(file_); }

    vtest::LauncherFolder temp_{L"vt-batch-"};
    const std::wstring dir_ = temp_.path;
    std::wstring file_, exe_, icon_, folder_;
    SilentWarnings warnings_;
    std::unique_ptr<ItemStore> store_;
};

TEST_F(BatchAddTest, CategoryLabelsByPosition) {
    EXPECT_EQ(BatchCategoryLabel(0), L"应用-启动项目");
    EXPECT_EQ(BatchCategoryLabel(1), L"网页-启动项目");
    EXPECT_EQ(BatchCategoryLabel(2), L"目录-启动项目");
    EXPECT_EQ(BatchCategoryLabel(3), L"");
    EXPECT_EQ(BatchCategoryLabel(-1), L"");
}

// Position 0 keeps only 工具 and 游戏, which drops the I-/N- keys and AI-Lab. The empty Web section
// and the out-of-range positions 3 and -1 give no choices.
TEST_F(BatchAddTest, ListChoicesSkipEveryKeyWithIOrNAnywhere) {
    struct Case {
        int position;
        std::vector<std::wstring> lists;
    } cases[] = {
        {0, {L"工具", L"游戏"}}, {1, {}}, {2, {L"文件夹"}}, {-1, {}}, {3, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(BatchListChoices(*store_, c.position), c.lists) << c.position;
}

// An existing program keeps its arguments and icon. A row whose file is gone is dropped without a
// warning. An icon path that does not exist is stored as an empty icon, as the third row shows.
TEST_F(BatchAddTest, ApplicationRowsBecomeItemsAndAMissingFileIsDroppedSilently) {
    std::vector<BatchRow> rows{
        {L"编辑器", exe_, L"-n", icon_},
        {L"不在了", dir_ + L"gone.exe", L"", L""},
        {L"第二个", exe_, L"", dir_ + L"no.ico"},
    };
    EXPECT_EQ(AddBatchRows(*store_, 0, L"游戏", rows, L"工具", nullptr), BatchAddOutcome::Added);
    ItemStore back = ReadBack();
    EXPECT_EQ(back.Items(L"游戏"), (std::vector<std::wstring>{L"编辑器", L"第二个"}));
    EXPECT_EQ(back.Item(L"游戏", L"编辑器"), (TCutData{L"编辑器", exe_, L"-n", icon_}));
    EXPECT_EQ(back.Item(L"游戏", L"第二个"), (TCutData{L"第二个", exe_, L"", L""}));
    EXPECT_EQ(back.ItemValue(L"游戏", L"不在了"), L"");
    EXPECT_TRUE(warnings_.shown.empty());
}

// A web address is stored as typed, not checked as a file, and the argument slot keeps the browser
// path.
TEST_F(BatchAddTest, WebRowsKeepTheirAddressAndOfferTheArgumentAsBrowser) {
    std::vector<BatchRow> rows{{L"站点", L"www.example.com/首页", exe_, icon_}};
    EXPECT_EQ(AddBatchRows(*store_, 1, L"游戏", rows, L"", nullptr), BatchAddOutcome::Added);
    ItemStore back = ReadBack();
    EXPECT_EQ(back.Item(L"游戏", L"站点"), (TCutData{L"站点", L"www.example.com/首页", exe_, icon_}));
}

// A directory row loses its arguments ("ignored" is stored as empty), and a name with a dot is
// kept whole.
TEST_F(BatchAddTest, DirectoryRowsBecomeFolderItems) {
    std::vector<BatchRow> rows{{L"资料.2024", folder_, L"ignored", L""}};
    EXPECT_EQ(AddBatchRows(*store_, 2, L"文件夹", rows, L"", nullptr), BatchAddOutcome::Added);
    ItemStore back = ReadBack();
    EXPECT_EQ(back.Item(L"文件夹", L"资料.2024"), (TCutData{L"资料.2024", folder_, L"", L""}));
}

// The current list is compared exactly: "工具 " with a trailing blank, another list and an empty
// name all give 0 view rows. The store is still written in every case, and each case uses a fresh
// name (项目0, 项目1, …) so no row collides.
TEST_F(BatchAddTest, TheItemViewGetsRowsOnlyForTheCurrentListExactly) {
    struct Case {
        const wchar_t* current;
        size_t shown;
    } cases[] = {{L"工具", 1}, {L"工具 ", 0}, {L"游戏", 0}, {L"", 0}};
    int n = 0;
    for (const Case& c : cases) {
        CountingRows view;
        std::wstring name = L"项目" + std::to_wstring(n++);
        AddBatchRows(*store_, 0, L"工具", {{name, exe_, L"", L""}}, c.current, &view);
        EXPECT_EQ(view.added.size(), c.shown) << c.current;
        EXPECT_EQ(ReadBack().ItemValue(L"工具", name), exe_);
    }
}

TEST_F(BatchAddTest, NoListOrNoRowsWritesNothing) {
    std::string before, after;
    ASSERT_TRUE(rt::ReadFileBytes(file_, before));
    EXPECT_EQ(AddBatchRows(*store_, 0, L"", {{L"a", exe_, L"", L""}}, L"", nullptr), BatchAddOutcome::NoList);
    EXPECT_EQ(AddBatchRows(*store_, 0, L"工具", {}, L"", nullptr), BatchAddOutcome::NoRows);
    ASSERT_TRUE(rt::ReadFileBytes(file_, after));
    // Neither refusal touches the file: its bytes are compared before and after.
    EXPECT_EQ(after, before);
    EXPECT_EQ(BatchAddedText(L"工具"), L"往 → <工具> 添加完毕.");
}

// Only the target, arguments and icon location carry over; the working directory and description
// are dropped.
TEST(BatchRow, TakesTargetArgumentsAndIconOfTheLink) {
    KqOaFile::LINK_FILE_INFO link;
    link.Target = L"C:\\Apps\\a.exe";
    link.Arguments = L"/x";
    link.IconLocation = L"C:\\Apps\\a.ico";
    link.WorkingDirectory = L"C:\\Apps";
    link.Description = L"not shown";
    EXPECT_EQ(BatchRowOf(L"A", link), (BatchRow{L"A", L"C:\\Apps\\a.exe", L"/x", L"C:\\Apps\\a.ico"}));
}

}  // namespace

// A Lists.ini that cannot be written: nothing is added, every row stays,
// one warning for the whole add. A refused row stays while the rest go in;
// a row whose file is gone leaves silently.
TEST_F(BatchAddTest, RowsNotAddedStayAndTheWriteFailureIsReportedOnce) {
    std::vector<BatchRow> rows{
        {L"编辑器", exe_, L"", L""},
        {L"第二个", exe_, L"", L""},
        {L"不在了", dir_ + L"gone.exe", L"", L""},
    };
    std::vector<size_t> kept;
    // A read-only Lists.ini makes the write fail. Rows 0 and 1 are kept, row 2 leaves silently
    // because its file is gone, and one warning names the file. Neither the file nor the in-memory
    // store gains an entry.
    ASSERT_TRUE(SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(AddBatchRows(*store_, 0, L"游戏", rows, L"", nullptr, &kept), BatchAddOutcome::NothingAdded);
    // Writable again before the second add, so that add can succeed.
    SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(kept, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(warnings_.shown, std::vector<std::wstring>{ItemStore::WriteFailedText(file_)});
    EXPECT_TRUE(ReadBack().Items(L"游戏").empty());
    EXPECT_TRUE(store_->Items(L"游戏").empty());

    warnings_.shown.clear();
    // The X-A- name is refused with the name warning and row 1 stays. 编辑器 is written, and row 2 is
    // again dropped silently.
    rows[1].name = L"X-A-1";
    EXPECT_EQ(AddBatchRows(*store_, 0, L"游戏", rows, L"", nullptr, &kept), BatchAddOutcome::Added);
    EXPECT_EQ(kept, std::vector<size_t>{1});
    EXPECT_EQ(ReadBack().Items(L"游戏"), std::vector<std::wstring>{L"编辑器"});
    EXPECT_EQ(warnings_.shown, std::vector<std::wstring>{L"名称不能包含 A-、I- 或 IL-."});
}
