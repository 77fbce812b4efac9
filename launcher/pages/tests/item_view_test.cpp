// The item view over a real list view and a real Lists.ini: what each fill
// shows, the state it leaves (mode, current list, order changed, the list
// of each row), and fills that begin while another is under way.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher_files.h"
#include "pages/item_view.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "ui/control.h"
#include "ui/controls.h"

namespace {

using namespace vr;
using namespace vr::pages;

// Every file exists, there are no folders and every volume answers, so no row is deleted as gone.
struct AllFilesThere : FileTests {
    bool FileExists(const std::wstring&) override { return true; }
    bool DirectoryExists(const std::wstring&) override { return false; }
    bool VolumeAnswers(const std::wstring&) override { return true; }
};

// Application lists A, B and C, and Web lists W; each list section holds its items in stored
// order.
const wchar_t kLists[] =
    L"[Application]\r\nA=A\r\nB=B\r\nC=C\r\n[Web]\r\nW=W\r\n"
    L"[A]\r\na1=C:\\a1.exe\r\na2=C:\\a2.exe\r\n[B]\r\nb1=C:\\b1.exe\r\nb2=C:\\b2.exe\r\nb3=C:\\b3.exe\r\n"
    L"[C]\r\nc1=C:\\c1.exe\r\n[W]\r\nw1=http://w/\r\n";

class ItemViewTest : public testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize(L"test");
        ASSERT_TRUE(vtest::WriteAnsiFile(folder_.Lists(), kLists));
        store_ = std::make_unique<ItemStore>(folder_.Lists());
        form_ = std::make_unique<ui::Form>(L"TForm_ItemViewTest");
        list_ = new ui::ListView(form_.get());
        category_ = new ui::Label(form_.get());
        name_ = new ui::Label(form_.get());
        ItemViewWiring w;
        w.files = &files_;
        w.programFolder = dir_;
        // No icon is ever found, so no shell look-up happens during the tests.
        w.iconLookup = [](const std::wstring&) { return -1; };
        w.pumpMessages = [this] {
            ++pumps_;
            // std::exchange clears onPump_ before calling it, so the action runs at most once,
            // even if it pumps again itself.
            if (onPump_) std::exchange(onPump_, nullptr)();
        };
        view_ = std::make_unique<ItemView>(*store_, ItemViewParts{list_, category_, name_}, std::move(w));
        // Silences the sound played by the switch.
        view_->Switch().PlaySound = [](const std::wstring&) {};
    }
    void TearDown() override {
        // The view goes first, while the form and the controls created on it still exist.
        view_.reset();
        form_.reset();
    }
    // Polls for up to about 5 seconds for the switch to finish, then makes ten more passes so that
    // anything it posted is handled.
    void WaitForSwitch() {
        for (int i = 0; i < 1000 && view_->Switch().Pending(); ++i) {
            rt::Application::Instance().ProcessMessages();
            Sleep(5);
        }
        ASSERT_FALSE(view_->Switch().Pending());
        for (int i = 0; i < 10; ++i) {
            rt::Application::Instance().ProcessMessages();
            Sleep(5);
        }
    }
    std::vector<std::wstring> Captions() const {
        std::vector<std::wstring> c;
        for (int i = 0; i < list_->Count(); ++i) c.push_back(list_->Row(i).caption);
        return c;
    }
    std::vector<std::wstring> RowLists() const {
        std::vector<std::wstring> c;
        for (int i = 0; i < list_->Count(); ++i) c.push_back(view_->RowList(i));
        return c;
    }

    // Declared before dir_, which is initialized from it; members are initialized in declaration
    // order.
    vtest::LauncherFolder folder_{L"vt-itemview-"};
    const std::wstring dir_ = folder_.path;
    AllFilesThere files_;
    std::unique_ptr<ItemStore> store_;
    std::unique_ptr<ui::Form> form_;
    ui::ListView* list_ = nullptr;
    ui::Label *category_ = nullptr, *name_ = nullptr;
    std::unique_ptr<ItemView> view_;
    int pumps_ = 0;
    std::function<void()> onPump_;
};

TEST_F(ItemViewTest, EachFillSetsTheModeTheLabelsAndTheListOfEachRow) {
    view_->OpenList(L"B");
    EXPECT_EQ(view_->Mode(), ViewMode::List);
    EXPECT_EQ(view_->CurrentKind(), kApplication);
    EXPECT_EQ(category_->Text(), L"应用-启动项目");
    EXPECT_EQ(name_->Text(), L"B");
    EXPECT_EQ(RowLists(), (std::vector<std::wstring>{L"B", L"B", L"B"}));
    // RowsFor returns the view only for the list it is showing.
    EXPECT_EQ(view_->RowsFor(L"B"), view_.get());
    EXPECT_EQ(view_->RowsFor(L"A"), nullptr);

    // The blanks around the section name are trimmed before the category is looked up.
    view_->ShowWholeCategory(L" Application ");
    EXPECT_EQ(view_->Mode(), ViewMode::WholeCategory);
    // Lists come in the category's order, and each list's items in their stored order.
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"a1", L"a2", L"b1", L"b2", L"b3", L"c1"}));
    EXPECT_EQ(RowLists(), (std::vector<std::wstring>{L"A", L"A", L"B", L"B", L"B", L"C"}));
    EXPECT_EQ(view_->CategoryLabel(), L"");
    EXPECT_EQ(name_->Text(), L"");
    EXPECT_EQ(view_->CurrentList(), L"B");  // new items still go to the list chosen last

    view_->BeginSearchRows();
    // Each batch is appended after the rows already shown, so the rows keep arrival order.
    view_->AddSearchRows({{L"W", TCutData{L"w1", L"http://w/", L"", L""}}});
    view_->AddSearchRows({{L"A", TCutData{L"a2", L"C:\\a2.exe", L"", L""}}, {L"W", TCutData{L"w2", L"http://w2/", L"", L""}}});
    view_->EndSearchRows();
    EXPECT_EQ(view_->Mode(), ViewMode::Search);
    EXPECT_EQ(RowLists(), (std::vector<std::wstring>{L"W", L"A", L"W"}));
}

// Only the rows of one list have an order to keep; it is saved into that
// list when another list is chosen, and never after another fill.
TEST_F(ItemViewTest, ADragMarksTheOrderOnlyInAListAndTheChoiceSavesIt) {
    struct Case {
        const wchar_t* name;
        std::function<void(ItemView&)> fill;
        bool marked;
    } cases[] = {
        {L"list", [](ItemView&) {}, true},
        {L"whole category", [](ItemView& v) { v.ShowWholeCategory(L"Application"); }, false},
        {L"search", [](ItemView& v) {
             v.BeginSearchRows();
             v.AddSearchRows({{L"A", TCutData{L"a1", L"C:\\a1.exe", L"", L""}}, {L"A", TCutData{L"a2", L"C:\\a2.exe", L"", L""}}});
         }, false},
    };
    for (const Case& c : cases) {
        view_->ClearRows();
        view_->OpenList(L"B");
        c.fill(*view_);
        // Dragging row 0 onto row 1 swaps b1 and b2 when the view shows list B.
        list_->SetItemIndex(0);
        EXPECT_EQ(view_->DragStart(), 0) << c.name;
        view_->DragOver();
        view_->DragDrop(1);
        EXPECT_EQ(view_->OrderChanged(), c.marked) << c.name;
        // Choosing another list is what writes B's marked order to the file.
        view_->ChooseList(L"C", kApplication, L"");
        WaitForSwitch();
        EXPECT_FALSE(view_->OrderChanged()) << c.name;
        std::vector<std::wstring> b = c.marked ? std::vector<std::wstring>{L"b2", L"b1", L"b3"}
                                               : std::vector<std::wstring>{L"b1", L"b2", L"b3"};
        EXPECT_EQ(rt::IniStore(dir_ + L"Lists.ini").ReadSection(L"B"), b) << c.name;
        // List A is never rewritten, not even after search rows from A were dragged.
        EXPECT_EQ(rt::IniStore(dir_ + L"Lists.ini").ReadSection(L"A"), (std::vector<std::wstring>{L"a1", L"a2"}))
            << c.name;
        // Back to the stored order for the next case.
        if (c.marked) {
            view_->ClearRows();
            view_->OpenList(L"B");
            list_->SetItemIndex(0);
            // Dropping row 0 on row 1 again swaps the pair back, and SaveListOrder writes that
            // order at once.
            view_->DragDrop(1);
            view_->SaveListOrder(L"B");
        }
    }
}

// The whole-category fill lets messages through between its lists: a list
// chosen then stops it, and the choice's switch shows only its own rows.
TEST_F(ItemViewTest, AListChosenWhileTheWholeCategoryFillsStopsTheFill) {
    view_->OpenList(L"A");
    const unsigned long long before = view_->Generation();
    // The choice is made during the fill's first pass over messages.
    onPump_ = [this] { view_->ChooseList(L"W", 0, L""); };
    view_->ShowWholeCategory(L"Application");
    EXPECT_EQ(pumps_, 1) << "the fill went on after the choice";
    EXPECT_TRUE(Captions().empty());
    // The generation advanced at least twice after OpenList.
    EXPECT_GT(view_->Generation(), before + 1);
    EXPECT_EQ(view_->CurrentList(), L"W");
    EXPECT_EQ(view_->CurrentKind(), kWeb);
    // Until the switch shows the list, a drag marks nothing.
    view_->DragOver();
    EXPECT_FALSE(view_->OrderChanged());
    WaitForSwitch();
    EXPECT_EQ(view_->Mode(), ViewMode::List);
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"w1"});
    EXPECT_EQ(name_->Text(), L"W");
}

// A list chosen and not shown yet does not replace a view begun after it.
TEST_F(ItemViewTest, AFillBegunAfterAChoiceKeepsTheView) {
    view_->OpenList(L"A");
    // This choice starts a switch to B that has not been shown yet.
    view_->ChooseList(L"B", 0, L"");
    view_->ShowWholeCategory(L"Web");
    // Showing the whole category cancels the switch that was still pending.
    EXPECT_FALSE(view_->Switch().Pending());
    for (int i = 0; i < 20; ++i) {
        rt::Application::Instance().ProcessMessages();
        Sleep(5);
    }
    EXPECT_EQ(view_->Mode(), ViewMode::WholeCategory);
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"w1"});
    // The chosen list is still B, although its rows were never shown.
    EXPECT_EQ(view_->CurrentList(), L"B");
}

}  // namespace
