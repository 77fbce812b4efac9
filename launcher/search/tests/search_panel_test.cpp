// The search panel over a real item view and Lists.ini: the hits show in
// the view (rows of several lists, the current list kept), the count in the
// information box; an empty name is refused with a warning.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/application.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "search/search_panel.h"
#include "ui/controls.h"
#include "ui/list_view.h"
#include "ui/panels.h"

namespace {

using namespace vr;

class SearchPanelTest : public testing::Test {
protected:
    void SetUp() override {
        rt::Application::Instance().Initialize(L"test");
        dir_ = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vt-search-panel-"));
        const std::wstring app = dir_ + L"app.exe";
        ASSERT_TRUE(rt::WriteFileAtomic(app, "x"));
        const std::wstring lists = L"[Application]\r\n甲=甲\r\n乙=乙\r\n[Web]\r\n网=网\r\n[甲]\r\na1=" + app + L"\r\na2=" +
                                   app + L"\r\n[乙]\r\nb1=" + app + L"\r\nApp二=" + app + L"\r\n[网]\r\nw1=http://w.example/\r\n";
        ASSERT_TRUE(rt::WriteFileAtomic(dir_ + L"Lists.ini", rt::EncodeText(lists, rt::TextEncoding::Ansi)));
        store_ = std::make_unique<ItemStore>(dir_ + L"Lists.ini");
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
        view_->OpenList(L"甲");
    }
    void TearDown() override {
        panel_.reset();
        view_.reset();
        form_.reset();
        store_.reset();
        rt::RemoveTree(dir_);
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

    std::wstring dir_;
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

}  // namespace
