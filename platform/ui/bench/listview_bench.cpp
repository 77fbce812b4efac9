// Benchmark: fill a report list view with 10,000 rows, then switch to another
// 10,000, painting each time; prints the median of the switches in ms.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "runtime/application.h"
#include "ui/image_list.h"
#include "ui/list_view.h"

int main() {
    auto& app = rt::Application::Instance();
    app.Initialize(L"bench");
    ui::InitUi();
    ui::Form form(L"TForm_ListBench");
    form.SetClientSize(800, 600);
    auto* lv = new ui::ListView(&form);
    lv->SetAlign(ui::Align::Client);
    lv->SetViewStyle(ui::ViewStyle::Report);
    lv->SetSmallImages(&ui::ImageList::System(16));
    lv->AddColumn(L"名称", 200);
    lv->AddColumn(L"路径", 300);
    lv->AddColumn(L"参数", 120);
    form.Show();
    app.ProcessMessages();

    auto makeRows = [](int set) {
        std::vector<ui::ListRow> rows(10000);
        for (int i = 0; i < 10000; ++i)
            rows[i] = ui::ListRow{L"列表" + std::to_wstring(set) + L" 项目 " + std::to_wstring(i),
                                  {L"C:\\Program Files\\App" + std::to_wstring(i) + L"\\app.exe", L"-x"}, 0, false, i};
        return rows;
    };
    std::vector<double> times;
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    for (int run = 0; run < 21; ++run) {
        auto rows = makeRows(run);  // the list's rows, as read from the store
        QueryPerformanceCounter(&a);
        lv->SetRows(std::move(rows));
        UpdateWindow(lv->Handle());  // painted, as the user sees it
        QueryPerformanceCounter(&b);
        times.push_back(1000.0 * (b.QuadPart - a.QuadPart) / f.QuadPart);
        app.ProcessMessages();
    }
    std::sort(times.begin(), times.end());
    std::printf("list view: 10,000 rows replaced and painted: median %.1f ms (min %.1f, max %.1f, %zu runs)\n",
                times[times.size() / 2], times.front(), times.back(), times.size());
    return 0;
}
