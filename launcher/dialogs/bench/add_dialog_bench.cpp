// The add-item dialog opened from the main window over 10,000 application
// lists, from the ribbon's command to the dialog shown with its list box
// filled (every box answered by the modal seam), beside a baseline of a bare
// combo box given the same 10,000 names; medians of several runs, in ms, with
// where the time goes. Run by hand under Wine (README, Benchmarks).
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "launcher/app/main_window.h"
#include "launcher/app/secondary_forms.h"
#include "launcher/bench/bench_timing.h"
#include "launcher/chrome/commands.h"
#include "launcher/dialogs/add_item_form.h"
#include "launcher/dialogs/add_rules.h"
#include "runtime/application.h"
#include "runtime/ini_store.h"
#include "runtime/modal_seam.h"
#include "runtime/paths.h"

namespace {

using bench::Median;
using bench::Now;

constexpr int kLists = 10000;
constexpr int kRuns = 7;

void Write(const std::wstring& path, const std::wstring& text) {
    rt::WriteFileAtomic(path, rt::EncodeText(text, rt::TextEncoding::Utf8Bom));
}

void Pump() { rt::Application::Instance().ProcessMessages(); }

std::wstring ListName(int i) { return L"列表" + std::to_wstring(i); }

}  // namespace

int wmain() {
    auto& app = rt::Application::Instance();
    app.Initialize(L"bench");
    rt::ModalSeam::Arm();
    std::wstring folder = rt::IncludeTrailingBackslash(rt::MakeTempFolder(L"vr-add-bench"));
    std::wstring text = L"[Application]\r\n";
    for (int i = 0; i < kLists; ++i) text += ListName(i) + L"=" + ListName(i) + L"\r\n";
    for (int i = 0; i < kLists; ++i) text += L"[" + ListName(i) + L"]\r\n";
    Write(folder + L"Lists.ini", text);
    Write(folder + L"Config.ini", L"[Settings]\r\nCheckUpdate=0\r\nMonitorDesktop=0\r\nShowFloating=0\r\n[ShowList]\r\n" +
                                      ListName(kLists - 1) + L"=" + ListName(kLists - 1) + L"\r\n");
    auto* w = new vr::TForm_Vantorel(folder);
    w->Lifecycle().EndProcess = [](UINT) {};
    // As the program does: the dialog is made at its first use.
    vr::SetSecondaryFormMakers({{}, [w] { new vr::TForm_AddItem(w->DialogHost()); }, {}});
    w->Show();
    Pump();

    // The first opening also makes the dialog.
    std::vector<double> opens;
    for (int run = 0; run <= kRuns; ++run) {
        double a = Now();
        SendMessageW(w->Handle(), WM_COMMAND, vr::kCmdAddAppItem, 0);
        opens.push_back(Now() - a);
        Pump();
    }
    vr::TForm_AddItem* form = vr::AddItemForm();
    int shown = form ? form->AppItemsList->Count() : -1;
    double first = opens.front();
    opens.erase(opens.begin());

    // Where an opening's time goes: the section read, the names chosen, the
    // box filled.
    std::vector<double> reads, choices, fills;
    for (int run = 0; run < kRuns && form; ++run) {
        double a = Now();
        std::vector<std::wstring> keys = w->Store().FListsIni().ReadSection(L"Application");
        double b = Now();
        vr::dialogs::ListChoice c = vr::dialogs::ListChoiceOf(keys, ListName(kLists - 1));
        double d = Now();
        form->AppItemsList->SetItems(c.names, c.selected);
        fills.push_back(Now() - d);
        reads.push_back(b - a);
        choices.push_back(d - b);
    }

    // Baseline: a bare combo box of the same size given the same names.
    std::vector<double> bare;
    HWND box = CreateWindowExW(0, L"COMBOBOX", L"", WS_POPUP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0, 200, 300, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    for (int run = 0; run < kRuns; ++run) {
        double a = Now();
        SendMessageW(box, CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < kLists; ++i) {
            std::wstring name = ListName(i);
            SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
        SendMessageW(box, CB_SETCURSEL, kLists - 1, 0);
        bare.push_back(Now() - a);
    }
    DestroyWindow(box);

    double open = Median(opens), base = Median(bare);
    std::printf("add dialog over %d lists (%d in its box): open median %.1f ms, the first (dialog made) %.1f ms; "
                "baseline bare combo box filled median %.1f ms; ratio %.2f (%d runs)\n",
                kLists, shown, open, first, base, open / base, kRuns);
    std::printf("  of which: section read %.1f ms, names chosen %.1f ms, box filled %.1f ms (medians)\n", Median(reads),
                Median(choices), Median(fills));
    delete w;
    Pump();
    rt::RemoveTree(folder);
    return 0;
}
