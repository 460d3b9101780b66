// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard control with the program's 88 keys over an 846 x 315 picture, every key coloured
// (the lighting page's mode, where most outlines are drawn), on the headless backend at 1x:
//   HoverChange   the pointer moves to the next key: only the two keys' places are repainted
//   FullRepaint   the whole control is repainted from its kept picture (a colour change)
//   FullRebuild   the same after the picture was stretched again (a size or picture change)
#include "model/KeyLayout.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/core/MDialog.h"
#include "toolkit/keyboard/KeyboardCtrl.h"
#include "toolkit/platform/Window.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace tessel;

namespace {

constexpr CRect kBoard{20, 20, 20 + 846, 20 + 315};

struct Fixture {
    Fixture() {
        folder = std::filesystem::temp_directory_path() / ("keyboard-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "images");
        auto plate = Surface::Create(846, 315);
        for (int y = 0; y < 315; ++y) {
            for (int x = 0; x < 846; ++x) {
                plate->Row(y)[x] = (x / 45 + y / 45) % 2 ? 0xFF3A3C40 : 0xFF2A2C30;
            }
        }
        plate->MarkDirty();
        plate->SavePng(folder / "images" / "kb.png");
        setenv("QUILLON_DATA_DIR", folder.c_str(), 1);
        InitPlatform(BackendKind::Headless);
        dialog.Create(nullptr, u"bench", WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, 900, 400});
        auto* page = static_cast<MPanel*>(dialog.CreateControl(u"MTabLayout", 1, {0, 0, 900, 400}));
        board = static_cast<KeyboardCtrl*>(page->CreateControl(u"KeyboardCtrl", 64, kBoard));
        board->SetKeyPosition(15, 16);
        for (const model::KeyEntry& key : model::KeyLayout()) {
            board->AddKeyItem(std::u16string(key.name), std::u16string(key.name), key.code,
                              {key.rect.left, key.rect.top, key.rect.right, key.rect.bottom});
        }
        board->SetKeyboardImage(u"kb.png");
        board->SetKeyboardType(KEYBOARD_TYPE_LIGHT);
        board->SetRGBMode(1);
        board->SetLightModeColor(1, 0);
        UpdateWindow(dialog.GetSafeHwnd());
    }
    ~Fixture() {
        dialog.DestroyWindow();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    /// The middle of a key, in window coordinates.
    CPoint Middle(size_t position) const {
        const CRect& r = board->GetKeyItems()[position]->rect;
        return {kBoard.left + (r.left + r.right) / 2, kBoard.top + (r.top + r.bottom) / 2};
    }

    std::filesystem::path folder;
    MDialog dialog;
    KeyboardCtrl* board = nullptr;
};

void HoverChange(benchmark::State& state) {
    Fixture f;
    const HWND hwnd = f.dialog.GetSafeHwnd();
    const size_t keys = f.board->GetKeyItems().size();
    size_t next = 0;
    for (auto _ : state) {
        f.board->OnControlMouseMove(0, f.Middle(next));
        UpdateWindow(hwnd);
        next = (next + 1) % keys;
    }
    state.counters["keys"] = double(keys);
}
BENCHMARK(HoverChange)->Unit(benchmark::kMicrosecond);

void FullRepaint(benchmark::State& state) {
    Fixture f;
    const HWND hwnd = f.dialog.GetSafeHwnd();
    for (auto _ : state) {
        f.board->UpdateControl(0);
        UpdateWindow(hwnd);
    }
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);

void FullRebuild(benchmark::State& state) {
    Fixture f;
    const HWND hwnd = f.dialog.GetSafeHwnd();
    for (auto _ : state) {
        f.board->UpdateControl(1);
        UpdateWindow(hwnd);
    }
}
BENCHMARK(FullRebuild)->Unit(benchmark::kMicrosecond);

} // namespace
