#include "launcher/search/search_panel.h"

#include "launcher/search/search.h"
#include "ui/skinned.h"

namespace vr::search {

namespace {
// The pieces of work (lists read, files tested) a step does before its
// clock counts.
constexpr int kMinStepWork = 64;
// How often hits found after the first are shown.
constexpr auto kShowEvery = std::chrono::milliseconds(500);
}  // namespace

SearchPanel::SearchPanel(ui::ExpandPanel& panel, SearchPanelWiring wiring) : w_(std::move(wiring)) {
    int row = panel.HeaderHeight();
    auto label = [&](const wchar_t* text, int x) {
        auto* l = new ui::Label(&panel);
        l->SetFont(ui::SkinFont());
        l->SetText(text);
        l->SetLeft(ui::Scale(x));
        l->SetTop(row + ui::Scale(10));
    };
    label(L"名称: ", 8);
    Edit_Search = new ui::Edit(&panel);
    Edit_Search->Name = L"Edit_SearchName";
    Edit_Search->SetFont(ui::SkinFont());
    Edit_Search->SetBounds(ui::Scale(44), row + ui::Scale(6), ui::Scale(150), ui::Scale(24));
    ui::SkinEdit(*Edit_Search);
    // Enter in the name box searches as the button does.
    Edit_Search->OnKeyDown = [this](ui::Control&, WORD& key, unsigned) {
        if (key != VK_RETURN) return;
        key = 0;
        Button_StartSearchClick();
    };
    Check_CaseUpp = new ui::CheckBox(&panel, L"区分大小写");
    Check_CaseUpp->Name = L"Check_CaseUpp";
    Check_CaseUpp->SetFont(ui::SkinFont());
    Check_CaseUpp->SetBounds(ui::Scale(202), row + ui::Scale(8), ui::Scale(90), ui::Scale(20));
    label(L"搜索分类: ", 296);
    SelectSearchItems = new ui::ComboBox(&panel, ui::ComboKind::ImagesLook);
    SelectSearchItems->Name = L"SelectSearchItems";
    SelectSearchItems->SetFont(ui::SkinFont());
    SelectSearchItems->SetBounds(ui::Scale(360), row + ui::Scale(6), ui::Scale(90), ui::Scale(24));
    for (const wchar_t* item : kScopeItems) SelectSearchItems->Add(item);
    SelectSearchItems->SetItemIndex(0);
    Button_StartSearch = new ui::GlassButton(&panel, L" 搜索");
    Button_StartSearch->Name = L"Button_StartSearch";
    Button_StartSearch->SetBounds(ui::Scale(460), row + ui::Scale(5), ui::Scale(72), ui::Scale(26));
    Button_StartSearch->OnClick = [this](ui::Control&) { Button_StartSearchClick(); };
    steps_ = std::make_unique<ui::Timer>(nullptr, 1);
    // Work to be done, not a time to wait for: it runs under a held clock too.
    steps_->SetHeldByTimeSeam(false);
    steps_->OnTimer = [this](ui::Timer&) { SearchOn(); };
}

void SearchPanel::Button_StartSearchClick() {
    pages::ItemView& view = *w_.view;
    steps_->SetEnabled(false);
    run_.reset();
    pending_.clear();
    shownAny_ = false;
    fill_ = view.BeginSearchRows();
    std::wstring text = Edit_Search->Text();
    if (text.empty()) {
        if (w_.warn) w_.warn(kEmptyNameWarning);
        return;
    }
    run_ = std::make_unique<SearchRun>(std::move(text), Check_CaseUpp->Checked(), SelectSearchItems->ItemIndex());
    SearchOn();
}

void SearchPanel::SearchOn() {
    if (!run_) return;
    pages::ItemView& view = *w_.view;
    // A list chosen or another view filled since owns the view now.
    if (view.Generation() != fill_) {
        steps_->SetEnabled(false);
        run_.reset();
        pending_.clear();
        return;
    }
    const Clock::time_point start = Clock::now();
    int work = 0;
    // The clock counts only after some work, so that a small search ends
    // inside the click however loaded the machine is.
    std::vector<Hit> hits = run_->Step(view.Store().FListsIni(), pages::RealFileTests(),
                                       [&] { return ++work < kMinStepWork || Clock::now() - start < stepTime_; });
    for (Hit& hit : hits) pending_.push_back(std::move(hit));
    // Every showing of rows costs the list view a repaint of a growing
    // count: after the first hits, the rest go in batches.
    if (run_->Done() || (!shownAny_ && !pending_.empty()) || Clock::now() - lastShown_ >= kShowEvery) ShowPending();
    if (run_->Done()) return EndSearch();
    if (!steps_->Enabled()) steps_->SetEnabled(true);
}

void SearchPanel::ShowPending() {
    if (!pending_.empty()) {
        w_.view->AddSearchRows(std::move(pending_));
        shownAny_ = true;
    }
    pending_.clear();
    lastShown_ = Clock::now();
}

void SearchPanel::EndSearch() {
    steps_->SetEnabled(false);
    size_t count = run_->Count();
    run_.reset();
    w_.view->EndSearchRows();
    if (w_.inform) w_.inform(CountText(count));
}

}  // namespace vr::search
