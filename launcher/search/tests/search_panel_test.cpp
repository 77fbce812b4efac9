// The search panel over a real item view and Lists.ini: the hits show in
// the view (rows of several lists, the current list kept), the count in the
// information box; an empty name is refused with a warning.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "launcher_files.h"
#include "pump.h"
#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "search/search_panel.h"
#include "ui/controls.h"
#include "ui/list_view.h"
#include "ui/panels.h"

namespace {

using namespace vr;

// The window's state when a probe message sent from another thread reaches
// the form.
constexpr UINT_PTR kProbe = 0x5e4c;
struct SeenAtProbe {
    bool answered = false, searching = false;
    int rows = 0;
    const search::SearchPanel* panel = nullptr;
    const ui::ListView* list = nullptr;
} g_seen;

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (msg == WM_NULL && wp == kProbe && !g_seen.answered && g_seen.panel) {
        g_seen.answered = true;
        g_seen.searching = g_seen.panel->Searching();
        g_seen.rows = g_seen.list->Count();
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

class SearchPanelTest : public testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize(L"test");
        app_ = folder_.Touch(L"app.exe");
        Make(L"[Application]\r\n甲=甲\r\n乙=乙\r\n[Web]\r\n网=网\r\n[甲]\r\na1=" + app_ + L"\r\na2=" + app_ +
             L"\r\n[乙]\r\nb1=" + app_ + L"\r\nApp二=" + app_ + L"\r\n[网]\r\nw1=http://w.example/\r\n");
        view_->OpenList(L"甲");
    }
    // The store, the form with its view and the panel, made anew over lists.
    void Make(const std::wstring& lists) {
        panel_.reset();
        view_.reset();
        form_.reset();
        store_.reset();
        ASSERT_TRUE(vtest::WriteAnsiFile(folder_.Lists(), lists));
        store_ = std::make_unique<ItemStore>(folder_.Lists());
        form_ = std::make_unique<ui::Form>(L"TForm_SearchPanelTest");
        auto* panel = new ui::ExpandPanel(form_.get(), L"搜索");
        list_ = new ui::ListView(form_.get());
        name_ = new ui::Label(form_.get());
        pages::ItemViewWiring vw;
        vw.programFolder = dir_;
        vw.iconLookup = [](const std::wstring&) { return -1; };
        view_ = std::make_unique<pages::ItemView>(*store_, pages::ItemViewParts{list_, nullptr, name_}, std::move(vw));
        search::SearchPanelWiring w;
        w.view = view_.get();
        w.warn = [this](const std::wstring& t) { warned_.push_back(t); };
        w.inform = [this](const std::wstring& t) { informed_.push_back(t); };
        panel_ = std::make_unique<search::SearchPanel>(*panel, std::move(w));
    }
    void TearDown() override {
        panel_.reset();
        view_.reset();
        form_.reset();
        store_.reset();
    }
    std::vector<std::wstring> Captions() const {
        std::vector<std::wstring> c;
        for (const auto& r : list_->Rows()) c.push_back(r.caption);
        return c;
    }
    void Search(const std::wstring& text) {
        panel_->Edit_Search->SetText(text);
        panel_->Button_StartSearchClick();
    }

    vtest::LauncherFolder folder_{L"vt-search-panel-"};
    const std::wstring dir_ = folder_.path;
    std::wstring app_;
    std::vector<std::wstring> warned_, informed_;
    std::unique_ptr<ItemStore> store_;
    std::unique_ptr<ui::Form> form_;
    ui::ListView* list_ = nullptr;
    ui::Label* name_ = nullptr;
    std::unique_ptr<pages::ItemView> view_;
    std::unique_ptr<search::SearchPanel> panel_;
};

TEST_F(SearchPanelTest, HitsShowInTheViewAndTheirCountInTheInformationBox) {
    Search(L"APP");
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"App二"}));
    EXPECT_EQ(view_->Mode(), pages::ViewMode::Search);
    EXPECT_EQ(view_->CurrentList(), L"甲");
    EXPECT_EQ(view_->RowList(0), L"乙");
    EXPECT_EQ(name_->Text(), L"");
    EXPECT_EQ(informed_, std::vector<std::wstring>{L"搜索完毕,共搜索匹配到结果: 1 个."});

    panel_->Check_CaseUpp->SetChecked(true);
    panel_->Button_StartSearchClick();
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(informed_.back(), L"搜索完毕,共搜索匹配到结果: 0 个.");

    panel_->SelectSearchItems->SetItemIndex(2);  // web only
    panel_->Check_CaseUpp->SetChecked(false);
    Search(L"W");
    EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"w1"}));
    EXPECT_TRUE(warned_.empty());

    const size_t counts = informed_.size();
    Search(L"");
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(warned_, std::vector<std::wstring>{L"搜索名称不能为空."});
    EXPECT_EQ(informed_.size(), counts);
}

// A large search runs in steps between which the window serves its
// messages: a message sent from another thread is answered while the hits
// are still being filled in; the search then ends with every hit shown, in
// order, with its icon and its own list, and the count.
TEST_F(SearchPanelTest, TheWindowAnswersWhileALargeSearchFillsItsHits) {
    constexpr int kLists = 400, kHitsPerList = 3;
    std::wstring lists = L"[Application]\r\n";
    for (int l = 0; l < kLists; ++l) lists += L"L" + std::to_wstring(l) + L"=\r\n";
    for (int l = 0; l < kLists; ++l) {
        lists += L"[L" + std::to_wstring(l) + L"]\r\nother=" + app_ + L"\r\n";
        for (int i = 0; i < kHitsPerList; ++i) {
            std::wstring name = L"hit" + std::to_wstring(l) + L"_" + std::to_wstring(i);
            lists += name + L"=" + app_ + L"\r\nI-" + name + L"=" + name + L".ico\r\n";
        }
    }
    Make(lists);
    // Steps as short as they can be: however fast the machine, the search
    // takes many of them.
    panel_->SetStepTime(std::chrono::milliseconds(0));
    const HWND window = form_->Handle();
    g_seen = SeenAtProbe{};
    g_seen.panel = panel_.get();
    g_seen.list = list_;
    ASSERT_TRUE(SetWindowSubclass(window, ProbeProc, kProbe, 0));
    std::atomic<bool> go{false}, answered{false};
    std::thread sender([&] {
        while (!go) Sleep(1);
        DWORD_PTR result;
        answered = SendMessageTimeoutW(window, WM_NULL, kProbe, 0, SMTO_NORMAL, 60000, &result) != 0;
    });
    panel_->Edit_Search->SetText(L"HIT");
    go = true;
    panel_->Button_StartSearchClick();
    bool ended = vtest::PumpUntil([&] { return answered && !panel_->Searching(); }, 60000);
    sender.join();
    RemoveWindowSubclass(window, ProbeProc, kProbe);
    ASSERT_TRUE(ended);

    EXPECT_TRUE(g_seen.answered);
    EXPECT_TRUE(g_seen.searching) << "answered only once the search had ended";
    EXPECT_LT(g_seen.rows, kLists * kHitsPerList) << "answered only once every hit was shown";
    ASSERT_EQ(list_->Count(), kLists * kHitsPerList);
    for (int l = 0; l < kLists; l += 133)
        for (int i = 0; i < kHitsPerList; ++i) {
            int row = l * kHitsPerList + i;
            std::wstring name = L"hit" + std::to_wstring(l) + L"_" + std::to_wstring(i);
            EXPECT_EQ(list_->Row(row).caption, name);
            EXPECT_EQ(list_->Row(row).subItems.at(2), name + L".ico");
            EXPECT_EQ(view_->RowList(row), L"L" + std::to_wstring(l));
        }
    EXPECT_EQ(informed_, std::vector<std::wstring>{L"搜索完毕,共搜索匹配到结果: 1200 个."});
}

}  // namespace
