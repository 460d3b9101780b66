// SPDX-License-Identifier: GPL-3.0-or-later
// One wheel step of a record list and the repaint that follows, with 100 and with 10,000 rows,
// on the headless backend. Only the rows in view are drawn, so the two should cost the same.
#include "toolkit/controls/MPanel.h"
#include "toolkit/core/MDialog.h"
#include "toolkit/keyboard/CRecordList.h"
#include "toolkit/platform/Window.h"

#include <benchmark/benchmark.h>

using namespace tessel;

namespace {

void ScrollStep(benchmark::State& state) {
    InitPlatform(BackendKind::Headless);
    MDialog dialog;
    dialog.Create(nullptr, u"bench", WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, 400, 700});
    auto* page = static_cast<MPanel*>(dialog.CreateControl(u"MTabLayout", 1, {0, 0, 400, 700}));
    auto* steps = static_cast<CRecordList*>(page->CreateControl(u"CRecordList", 2, {20, 20, 320, 620}));
    const int rows = int(state.range(0));
    for (int i = 0; i < rows; ++i) {
        steps->AddString(u"Ctrl", 2 + i % 4, 17, 10 * i);
    }
    steps->SetCurSel(3);
    const HWND hwnd = dialog.GetSafeHwnd();
    UpdateWindow(hwnd);
    CScrollVertical* bar = steps->GetScrollVertical();
    const CPoint inside{100, 100};
    for (auto _ : state) {
        if (bar->GetScrollCurrentPos() >= bar->GetScrollMaxRange()) {
            state.PauseTiming();
            bar->SetScrollCurrentPos(0);
            steps->UpdateControl(1);
            UpdateWindow(hwnd);
            state.ResumeTiming();
        }
        steps->OnScroll(1, 1, inside);
        UpdateWindow(hwnd);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(ScrollStep)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
