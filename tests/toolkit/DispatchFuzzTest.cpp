// SPDX-License-Identifier: GPL-3.0-or-later
// A seeded random run of the core and the windowing layer: random mouse, wheel, keys and clock;
// handlers that add, remove (themselves and their ancestors included), hide, move and refocus
// controls and start and kill timers; popups that destroy themselves when deactivated; edit
// windows destroyed in reply to their notifications; and a worker thread that posts and sends to
// the dialog and to windows that may be gone. Nothing is checked but that nothing breaks: the
// sanitizer runs (scripts/test.d) are what see a use after free or a data race. The UI thread's
// choices come from the seed; the worker's timing does not.
#include "tests/toolkit/CoreTestSupport.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/EditWindow.h"
#include "toolkit/platform/VirtualKeys.h"

#include <atomic>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>

namespace tessel::test {
namespace {

class Fuzz;

/// A control whose every handler may do something random.
class Node : public MControl {
public:
    Node(Fuzz& fuzz, UINT id, const CRect& rect);
    ~Node() override;
    BOOL DrawControl(Graphics& g, const CRect&) override {
        g.FillRect(ToIntRect(m_rect), 0xFF000000 | (GetControlID() * 2654435761u));
        return 1;
    }
    BOOL OnControlMouseMove(UINT, CPoint) override;
    BOOL OnControlLButtonDown(UINT, CPoint) override { return Act(); }
    BOOL OnControlLButtonUp(UINT, CPoint) override { return Act(); }
    BOOL OnControlRButtonDown(UINT, CPoint) override { return Act(); }
    BOOL OnControlLButtonDblClk(UINT, CPoint) override { return Act(); }
    BOOL OnControlScroll(UINT, UINT, CPoint) override { return Act(); }
    BOOL OnControlKeyDown(UINT, UINT, UINT) override { return Act(); }
    BOOL OnControlTimer() override { return Act(); }

private:
    BOOL Act();
    Fuzz& m_fuzz;
};

/// The dialog: WM_USER from the worker removes a control, edit notifications may destroy edits.
class FuzzDialog : public MDialog {
public:
    explicit FuzzDialog(Fuzz& fuzz) : m_fuzz(fuzz) {}
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Fuzz& m_fuzz;
};

/// A popup that goes away when it loses the activation.
class SelfClosingPopup : public MDialog {
public:
    LRESULT OnNcActivate(BOOL active) override {
        if (!active) {
            DestroyWindow();
        }
        return 0;
    }
};

class Fuzz {
public:
    explicit Fuzz(unsigned seed) : rng(seed), dialog(*this) {}

    std::mt19937 rng;
    FuzzDialog dialog;
    std::set<MControl*> live;
    std::vector<std::unique_ptr<SelfClosingPopup>> popups;
    std::vector<HWND> edits;
    std::atomic<HWND> target{nullptr};
    UINT nextId = 10;

    unsigned Roll(unsigned n) { return rng() % n; }
    PaintManager& Pm() { return dialog.GetPaintManager(); }
    MControl* Any() {
        if (live.empty()) {
            return nullptr;
        }
        auto it = live.begin();
        std::advance(it, Roll(unsigned(live.size())));
        return *it;
    }
    CRect RandomRect() {
        const int x = int(Roll(380)), y = int(Roll(280));
        return {x, y, x + 5 + int(Roll(120)), y + 5 + int(Roll(100))};
    }
    void AddRandom() {
        MControl* parent = Roll(2) ? Any() : nullptr;
        auto node = std::make_unique<Node>(*this, nextId++, RandomRect());
        if (parent) {
            node->SetParent(parent);
            Roll(4) ? parent->AddControl(std::move(node)) : parent->AddArea(std::move(node));
        } else {
            node->SetParent(&dialog);
            Roll(4) ? Pm().AddControl(std::move(node)) : Pm().AddArea(std::move(node));
        }
    }
    void Remove(MControl* control) {
        if (!control) {
            return;
        }
        if (auto* parent = dynamic_cast<MControl*>(control->GetParantObject())) {
            parent->RemoveControl(control);
        } else {
            Pm().RemoveControl(control);
        }
    }
    void RandomAction() {
        switch (Roll(12)) {
        case 0:
            AddRandom();
            break;
        case 1:
        case 2:
            Remove(Any()); // perhaps the control whose handler runs, or one of its ancestors
            break;
        case 3:
            if (MControl* c = Any()) {
                c->SetVisible(Roll(2));
            }
            break;
        case 4:
            if (MControl* c = Any()) {
                c->SetRect(RandomRect());
            }
            break;
        case 5:
            Pm().SetFocusControl(Any());
            break;
        case 6:
            if (MControl* c = Any()) {
                Pm().SetTimer(c, Roll(3), 10 + Roll(50));
            }
            break;
        case 7:
            if (MControl* c = Any()) {
                Pm().KillTimer(c, Roll(3));
            }
            break;
        case 8:
            if (MControl* c = Any()) {
                c->SetRunTimer(1);
                Pm().AddMTimer(c);
                Pm().SetMTimer(16);
            }
            break;
        case 9:
            if (MControl* c = Any()) {
                c->SetEnabled(Roll(2));
            }
            break;
        case 10: {
            auto popup = std::make_unique<SelfClosingPopup>();
            const int x = 100 + int(Roll(400)), y = 100 + int(Roll(300));
            if (popup->Create(dialog.GetSafeHwnd(), u"popup", WS_POPUP | WS_VISIBLE, 0,
                              RECT{x, y, x + 80, y + 60})) {
                target = popup->GetSafeHwnd();
            }
            popups.push_back(std::move(popup));
            break;
        }
        case 11: {
            const HWND edit =
                CreateWindowExW(0, kEditClassName, u"text", WS_CHILD | WS_VISIBLE, int(Roll(300)),
                                int(Roll(250)), 90, 24, dialog.GetSafeHwnd(), 1, nullptr);
            if (edit) {
                edits.push_back(edit);
            }
            break;
        }
        }
    }
};

Node::Node(Fuzz& fuzz, UINT id, const CRect& rect) : MControl(nullptr, id, rect, 1, 1, 1), m_fuzz(fuzz) {
    m_fuzz.live.insert(this);
    SetTabStop(m_fuzz.Roll(2));
}

Node::~Node() {
    m_fuzz.live.erase(this);
}

BOOL Node::OnControlMouseMove(UINT, CPoint) {
    if (m_fuzz.Roll(6) == 0) {
        m_fuzz.RandomAction();
    }
    return m_fuzz.Roll(2);
}

BOOL Node::Act() {
    if (m_fuzz.Roll(3) == 0) {
        m_fuzz.RandomAction();
    }
    return 1;
}

LRESULT FuzzDialog::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        // From the worker: no random choice here, its timing is not the seed's.
        if (!m_pm.GetControls().empty()) {
            m_fuzz.Remove(m_pm.GetControls().back());
        }
        return 1;
    }
    if (message == WM_COMMAND && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == EN_KILLFOCUS) &&
        m_fuzz.Roll(2) == 0) {
        ::tessel::DestroyWindow(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    return MDialog::OnWindowMessage(message, wParam, lParam);
}

void RunSeed(unsigned seed, int steps) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Fuzz fuzz(seed);
    HeadlessBackend& screen = *HeadlessBackend::Active();
    ASSERT_NE(fuzz.dialog.Create(nullptr, u"fuzz", WS_POPUP | WS_VISIBLE, 0, RECT{100, 100, 500, 400}),
              nullptr);
    const HWND main = fuzz.dialog.GetSafeHwnd();
    fuzz.target = main;
    for (int i = 0; i < 15; ++i) {
        fuzz.AddRandom();
    }
    auto pump = [&] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (IsWindow(main) && fuzz.dialog.PreTranslateMessage(&msg)) {
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    };
    pump();

    // The worker posts and sends to the dialog and to the newest popup, which may be gone.
    std::atomic<bool> stop{false}, done{false};
    std::thread worker([&] {
        for (int i = 0; i < 4000 && !stop; ++i) {
            const HWND to = i % 3 ? main : fuzz.target.load();
            if (i % 5 == 0) {
                SendMessageW(to, WM_USER + 1, 0, 0);
            } else {
                PostMessageW(to, i % 7 == 0 ? WM_USER : WM_USER + 1, 0, 0);
            }
        }
        done = true;
    });

    int step = 0;
    for (; step < steps && IsWindow(main); ++step) {
        switch (fuzz.Roll(14)) {
        case 0:
        case 1:
        case 2:
            screen.MoveMouse(90 + int(fuzz.Roll(520)), 90 + int(fuzz.Roll(420)));
            break;
        case 3:
            screen.PressButton(HeadlessBackend::Button::Left);
            break;
        case 4:
            screen.ReleaseButton(HeadlessBackend::Button::Left);
            break;
        case 5:
            screen.PressButton(HeadlessBackend::Button::Right);
            screen.ReleaseButton(HeadlessBackend::Button::Right);
            break;
        case 6:
            screen.Wheel(fuzz.Roll(2) ? 120 : -240);
            break;
        case 7:
            screen.Tap(fuzz.Roll(2) ? 15 : 30 + fuzz.Roll(10), U'a');
            break;
        case 8:
            screen.Key(56, fuzz.Roll(2)); // Alt down or up
            break;
        case 9:
            screen.AdvanceClock(fuzz.Roll(600));
            break;
        case 10:
            fuzz.dialog.InvalidateRect(RECT{0, 0, 400, 300}, 0);
            break;
        case 11:
            fuzz.RandomAction();
            break;
        case 12:
            if (!fuzz.edits.empty()) {
                const HWND edit = fuzz.edits[fuzz.Roll(unsigned(fuzz.edits.size()))];
                SetFocus(edit);
                SendMessageW(edit, fuzz.Roll(2) ? EM_UNDO : WM_CHAR, 'x', 0);
            }
            break;
        case 13:
            if (fuzz.Roll(40) == 0) {
                fuzz.Pm().ClearControls();
                for (int i = 0; i < 10; ++i) {
                    fuzz.AddRandom();
                }
            }
            break;
        }
        pump();
    }
    EXPECT_EQ(step, steps) << "the dialog went away";
    stop = true;
    // The worker may wait on a send this thread answers.
    while (!done) {
        pump();
        std::this_thread::yield();
    }
    worker.join();
    screen.ReleaseButton(HeadlessBackend::Button::Left);
    screen.Key(56, false);
    fuzz.dialog.DestroyWindow();
    fuzz.popups.clear();
    pump();
    EXPECT_TRUE(fuzz.live.empty());
}

TEST_F(CoreTest, SeededRandomInputWithDeletionsTimersAndCrossThreadTraffic) {
    // TESSEL_FUZZ_SEEDS runs more seeds (e.g. 30) when looking for trouble on purpose.
    const char* seeds = std::getenv("TESSEL_FUZZ_SEEDS");
    const unsigned count = seeds ? unsigned(std::max(1, std::atoi(seeds))) : 8;
    m_dialog.ShowWindow(SW_HIDE);
    for (unsigned seed = 1; seed <= count; ++seed) {
        RunSeed(seed, 4000);
    }
}

} // namespace
} // namespace tessel::test
