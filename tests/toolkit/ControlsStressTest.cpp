// SPDX-License-Identifier: GPL-3.0-or-later
// Random input over panels, lists, a slider, tabs and a colour wheel whose owner deletes, changes
// and rebuilds controls from inside their notifications. Seeded, so a failure repeats; under the
// address sanitizer it finds what the case tables cannot (use after free in routing and handlers).
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/CTabCtrlEx.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/controls/MSlider.h"
#include "toolkit/keyboard/CRecordList.h"
#include "toolkit/keyboard/MacroListBox.h"

#include <random>

namespace tessel::test {
namespace {

constexpr UINT kPage = 42, kMacros = 130, kSteps = 137, kPanel = 50, kSlider = 60, kTabs = 70, kWheel = 80;

class ControlsStress : public ControlsTest, public ::testing::WithParamInterface<int> {
protected:
    void Build() {
        auto* page = static_cast<MPanel*>(
            Pm().CreateControl(u"MTabLayout", &m_recorder, kPage, {0, 0, 300, 300}, nullptr, 1, 1));
        auto* macros =
            static_cast<MacroListBox*>(page->CreateControl(u"MacroListBox", kMacros, {10, 10, 150, 290}));
        for (int i = 0; i < 12; ++i) {
            macros->AddString(u"macro", i, i);
        }
        auto* steps =
            static_cast<CRecordList*>(page->CreateControl(u"CRecordList", kSteps, {160, 10, 300, 290}));
        for (int i = 0; i < 25; ++i) {
            steps->AddString(u"A", 2 + i % 4, 65, i);
        }
        auto* panel = static_cast<MPanel*>(
            Pm().AddControl(std::make_unique<MPanel>(&m_recorder, kPanel, CRect{310, 10, 390, 150}, 1)));
        panel->SetVirtualHeight(400);
        for (UINT i = 0; i < 6; ++i) {
            panel->CreateControl(u"TestPicture", 200 + i, {315, 20 + 60 * int(i), 385, 70 + 60 * int(i)});
        }
        Make<MSlider>(u"MSlider", kSlider, {310, 160, 390, 190})->SetMaxProgress(20);
        auto* tabs = Make<CTabCtrlEx>(u"CTabCtrlEx", kTabs, {310, 200, 390, 230});
        tabs->AddItem(u"a", 1);
        tabs->AddItem(u"b", 2);
        Make<MControl>(u"CirclePalette", kWheel, {310, 235, 390, 299});
    }

    /// Deletes a control wherever it is held.
    void Delete(MControl* control) {
        if (!control) {
            return;
        }
        if (Pm().RemoveControl(control)) {
            return;
        }
        if (auto* owner = dynamic_cast<MControl*>(control->GetParantObject())) {
            owner->RemoveControl(control);
        }
    }

    void React(const Notification& note) {
        // Drags notify from inside a mouse move, whose routing still reads the control after its
        // handler returns: controls are deleted only from notifications of presses, releases and
        // the wheel.
        const bool fromMove = note.code == NM_SCROLLED || note.code == NM_COLORPICKED;
        switch (m_random() % 10) {
        case 0:
            // The sender goes away inside its own notification (its panel's bars stay).
            if (!fromMove && note.id != 1 && note.id != 2) {
                Delete(Pm().GetControl(note.id));
            }
            break;
        case 1:
            if (auto* macros = dynamic_cast<MacroListBox*>(Pm().GetControl(kMacros))) {
                macros->DeleteItem(int(m_random() % 14));
                macros->InsertString(int(m_random() % 14) - 1, u"new", 1, 99);
            }
            break;
        case 2:
            if (auto* steps = dynamic_cast<CRecordList*>(Pm().GetControl(kSteps))) {
                if (m_random() % 4 == 0) {
                    steps->DeleteAllItems();
                }
                steps->DeleteItem(int(m_random() % 30));
                steps->AddString(u"B", 3, 66, 1);
            }
            break;
        case 3:
            // Everything is taken down and made again while the sender is still on the stack.
            if (!fromMove) {
                Pm().ClearControls();
                Build();
            }
            break;
        case 4:
            if (MControl* panel = Pm().GetControl(kPanel)) {
                panel->SetRect(CRect{310, 10, 390, 100 + int(m_random() % 100)});
            }
            break;
        default:
            break;
        }
    }

    std::mt19937 m_random;
};

TEST_P(ControlsStress, SurvivesRandomInputWithControlsDeletedInTheirHandlers) {
    m_random.seed(GetParam());
    Build();
    m_recorder.onMessage = [this](const Notification& note) {
        React(note);
        return LRESULT(0);
    };
    std::uniform_int_distribution<int> x(0, 399), y(0, 299);
    for (int event = 0; event < 400; ++event) {
        switch (m_random() % 9) {
        case 0:
        case 1:
            MoveTo(x(m_random), y(m_random));
            break;
        case 2:
            Press(x(m_random), y(m_random));
            break;
        case 3:
            Release(x(m_random), y(m_random));
            break;
        case 4:
            Screen().Wheel(m_random() % 2 ? 120 : -240);
            Pump();
            break;
        case 5:
            Screen().PressButton(HeadlessBackend::Button::Right);
            Screen().ReleaseButton(HeadlessBackend::Button::Right);
            Pump();
            break;
        case 6: {
            const int px = x(m_random), py = y(m_random);
            Press(px, py);
            Release(px, py);
            Press(px, py);
            Release(px, py);
            break;
        }
        case 7:
            Screen().AdvanceClock(m_random() % 600);
            Pump();
            break;
        default:
            if (m_random() % 3 == 0) {
                Pm().ClearControls();
                Build();
            }
            break;
        }
    }
    Screen().ReleaseButton(HeadlessBackend::Button::Left);
    Pump();
    EXPECT_FALSE(m_recorder.notes.empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, ControlsStress, ::testing::Range(1, 9));

} // namespace
} // namespace tessel::test
