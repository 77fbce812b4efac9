#include "launcher/search/search_panel.h"

#include "launcher/search/search.h"
#include "ui/skinned.h"

namespace vr::search {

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
    SelectSearchItems = new ui::ComboBox(&panel);
    SelectSearchItems->Name = L"SelectSearchItems";
    SelectSearchItems->SetFont(ui::SkinFont());
    SelectSearchItems->SetBounds(ui::Scale(360), row + ui::Scale(6), ui::Scale(90), ui::Scale(24));
    for (const wchar_t* item : kScopeItems) SelectSearchItems->Add(item);
    SelectSearchItems->SetItemIndex(0);
    Button_StartSearch = new ui::GlassButton(&panel, L" 搜索");
    Button_StartSearch->Name = L"Button_StartSearch";
    Button_StartSearch->SetBounds(ui::Scale(460), row + ui::Scale(5), ui::Scale(72), ui::Scale(26));
    Button_StartSearch->OnClick = [this](ui::Control&) { Button_StartSearchClick(); };
}

void SearchPanel::Button_StartSearchClick() {
    pages::ItemView& view = *w_.view;
    view.BeginSearchRows();
    std::wstring text = Edit_Search->Text();
    if (text.empty()) {
        if (w_.warn) w_.warn(kEmptyNameWarning);
        return;
    }
    std::vector<Hit> hits = SearchItems(view.Store().FListsIni(), text, Check_CaseUpp->Checked(),
                                        SelectSearchItems->ItemIndex(), pages::RealFileTests());
    for (size_t at = 0; at < hits.size();) {
        const std::wstring list = hits[at].list;
        std::vector<TCutData> items;
        for (; at < hits.size() && hits[at].list == list; ++at) items.push_back(std::move(hits[at].item));
        view.AddSearchRows(list, std::move(items));
    }
    view.EndSearchRows();
    if (w_.inform) w_.inform(CountText(hits.size()));
}

}  // namespace vr::search
