// SPDX-License-Identifier: GPL-3.0-or-later
// Controls removed while their own handlers run: the manager keeps their memory until the message
// is done. Under the sanitizer build these cases are what shows a use after free.
#include "tests/toolkit/CoreTestSupport.h"
#include "toolkit/core/PaintManager.h"

#include <functional>

namespace tessel::test {
namespace {

constexpr uint32_t kEvdevA = 30;

/// A control whose handlers run a hook, and which counts its own deletion.
class HookedControl : public MControl {
public:
    HookedControl(MObject* parent, UINT id, const CRect& rect, int& deaths)
        : MControl(parent, id, rect, 1, 1, 1), m_deaths(deaths) {}
    ~HookedControl() override { ++m_deaths; }

    BOOL DrawControl(Graphics& g, const CRect&) override {
        g.FillRect(ToIntRect(m_rect), 0xFF336699);
        return 1;
    }
    BOOL OnControlTimer() override { return Run(); }
    BOOL OnControlMouseMove(UINT, CPoint) override { return Run(); }
    BOOL OnControlKeyDown(UINT, UINT, UINT) override { return Run(); }
    BOOL OnControlScroll(UINT, UINT, CPoint) override { return Run(); }

    /// Runs once, on the next of the handlers above.
    std::function<void()> hook;
    /// What the handlers answer.
    BOOL handled = 0;

private:
    BOOL Run() {
        if (hook) {
            auto once = std::move(hook);
            hook = nullptr;
            once();
        }
        return handled; // unhandled by default, so the routing goes on past the control
    }
    int& m_deaths;
};

class DeletionDuringDispatchTest : public CoreTest {
protected:
    HookedControl* AddHooked(UINT id, const CRect& rect) {
        return static_cast<HookedControl*>(
            Pm().AddControl(std::make_unique<HookedControl>(&m_dialog, id, rect, deaths)));
    }
    int deaths = 0;
};

TEST_F(DeletionDuringDispatchTest, AControlRemovingItselfInItsHandlerIsDeletedAfterTheMessage) {
    struct Case {
        const char* name;
        std::function<void(HookedControl*)> trigger;
    };
    const Case cases[] = {
        {"timer",
         [this](HookedControl* c) {
             Pm().SetTimer(c, 1, 50);
             Screen().AdvanceClock(60);
             Pump();
         }},
        {"move", [this](HookedControl*) { MoveTo(50, 50); }},
        {"key",
         [this](HookedControl* c) {
             Pm().SetFocusControl(c);
             Screen().Tap(kEvdevA, U'a');
             Pump();
         }},
        {"wheel",
         [this](HookedControl*) {
             Screen().Wheel(-120);
             Pump();
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        deaths = 0;
        MoveTo(350, 250); // away from the control, which must not be hovered when it is added
        HookedControl* control = AddHooked(7, {10, 10, 100, 100});
        Pump();
        if (std::string(test.name) != "move" && std::string(test.name) != "timer") {
            MoveTo(50, 50); // over it (a move the hook does not see yet)
        }
        int deathsInside = -1;
        control->hook = [&] {
            Pm().RemoveControl(control);
            deathsInside = deaths;
        };
        test.trigger(control);
        EXPECT_EQ(deathsInside, 0) << "deleted while its own handler ran";
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(Pm().GetHoverControl(), nullptr);
        EXPECT_EQ(Pm().GetFocusControl(), nullptr);
        EXPECT_TRUE(Pm().GetControls().empty());
    }
}

TEST_F(DeletionDuringDispatchTest, AChildRemovingItselfOnItsTimerLeavesItsParentTicking) {
    HookedControl* parent = AddHooked(7, {10, 10, 200, 200});
    auto* child = static_cast<HookedControl*>(
        parent->AddControl(std::make_unique<HookedControl>(parent, 8, CRect{20, 20, 50, 50}, deaths)));
    child->SetRunTimer(1);
    int deathsInside = -1;
    child->hook = [&] {
        parent->RemoveControl(child);
        deathsInside = deaths;
    };
    ASSERT_TRUE(Pm().SetTimer(parent, 1, 50));
    Screen().AdvanceClock(60);
    Pump();
    EXPECT_EQ(deathsInside, 0) << "deleted while its handler ran";
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(parent->GetControls().empty());
    Screen().AdvanceClock(60);
    Pump();
    EXPECT_EQ(deaths, 1);
}

TEST_F(DeletionDuringDispatchTest, AChildRemovingItselfOnAMoveItTakesDoesNotStayItsParentsHotChild) {
    HookedControl* parent = AddHooked(7, {10, 10, 200, 200});
    auto* child = static_cast<HookedControl*>(
        parent->AddControl(std::make_unique<HookedControl>(parent, 8, CRect{20, 20, 50, 50}, deaths)));
    auto* sibling = static_cast<HookedControl*>(
        parent->AddControl(std::make_unique<HookedControl>(parent, 9, CRect{20, 20, 50, 50}, deaths)));
    child->handled = 1;
    child->hook = [&] { parent->RemoveControl(child); };
    MoveTo(30, 30);
    EXPECT_EQ(deaths, 1);
    EXPECT_NE(parent->GetHotChild(), child);
    // The sibling that moved into the removed child's place still sees the move.
    sibling->handled = 1;
    int siblingMoves = 0;
    sibling->hook = [&] { ++siblingMoves; };
    MoveTo(35, 35); // a freed hot child would be used here
    EXPECT_EQ(siblingMoves, 1);
    EXPECT_EQ(parent->GetHotChild(), sibling);
}

TEST_F(DeletionDuringDispatchTest, AHoverCandidateRemovedByALaterControlIsNotKept) {
    HookedControl* first = AddHooked(1, {10, 10, 100, 100});
    HookedControl* second = AddHooked(2, {200, 200, 300, 280});
    // The second control sees every move and removes the first (a preview beside it).
    second->hook = [&] { Pm().RemoveControl(first); };
    MoveTo(50, 50);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Pm().GetHoverControl(), nullptr);
    Press(50, 50);
    Release(50, 50);
    EXPECT_EQ(Pm().GetControls().size(), 1u);
}

TEST_F(DeletionDuringDispatchTest, ClearingTheWindowFromANotificationKeepsTheSenderUntilTheMessageEnds) {
    Add(10, {20, 20, 80, 80});
    Add(11, {100, 20, 160, 80});
    m_dialog.onMessage = [&](UINT id, UINT code) {
        if (id == 10 && code == NM_CLICKED) {
            Pm().ClearAllControls(); // a page rebuilt in reply to one of its own buttons
        }
        return 0;
    };
    Press(50, 50);
    Release(50, 50);
    EXPECT_TRUE(Pm().GetControls().empty());
    EXPECT_EQ(Pm().GetHoverControl(), nullptr);
}

} // namespace
} // namespace tessel::test
