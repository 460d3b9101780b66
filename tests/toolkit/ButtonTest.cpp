// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/CCheckButton.h"
#include "toolkit/controls/CColorButton.h"
#include "toolkit/controls/MButton.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/keyboard/MAirBladder.h"
#include "toolkit/platform/VirtualKeys.h"

namespace tessel::test {
namespace {

// The button's rectangle on the dialog; kIn lies inside it and kOut outside.
constexpr CRect kButton{50, 50, 150, 90};
constexpr POINT kIn{100, 70}, kOut{300, 250};
// Key codes passed to Screen().Tap with the typed character, for Space, K and Enter.
constexpr uint32_t kEvdevSpace = 57, kEvdevK = 37, kEvdevEnter = 28;

class ButtonTest : public ControlsTest {
protected:
    // Runs one named step of a table case: presses, moves and releases act at kIn or kOut, and
    // keys are tapped on the headless screen and then pumped.
    void Do(const std::string& step, MControl* button) {
        if (step == "press in") {
            Press(kIn.x, kIn.y);
        } else if (step == "press out") {
            Press(kOut.x, kOut.y);
        } else if (step == "move out") {
            MoveTo(kOut.x, kOut.y);
        } else if (step == "release in" || step == "release out") {
            const POINT at = step == "release in" ? kIn : kOut;
            Release(at.x, at.y);
            Screen().AdvanceClock(1000); // the next press is no double click
        } else if (step == "click") {
            // A click is a press and a release inside, including the one-second wait after the
            // release.
            Do("press in", button);
            Do("release in", button);
        } else if (step == "space") {
            Screen().Tap(kEvdevSpace, U' ');
            Pump();
        } else if (step == "enter") {
            Screen().Tap(kEvdevEnter, U'\r');
            Pump();
        } else if (step == "hot key") {
            // The hot key is set just before the tap, so only cases that use this step have one.
            button->SetHotKey('K', 0);
            Screen().Tap(kEvdevK, U'k');
            Pump();
        } else if (step == "focus") {
            Pm().SetFocusControl(button);
        } else if (step == "disable") {
            button->SetEnabled(0);
        } else {
            // An unknown step name fails the case instead of being skipped.
            FAIL() << "unknown step " << step;
        }
    }
};

// One table case: the control's class name, the steps run in order, the notifications expected
// from id 7, and the check state read afterwards.
struct SequenceCase {
    const char* name;
    const char16_t* className;
    std::vector<std::string> steps;
    std::vector<Notification> expected;
    int check; // the check afterwards for check-type kinds, -1 for push buttons
};

class ButtonSequences : public ButtonTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(ButtonSequences, SendWhatTheTableSays) {
    const SequenceCase& c = GetParam();
    // Make returns null for classes it cannot create; those are built inside a panel with id 6
    // covering the dialog.
    MControl* button = Make<MControl>(c.className, 7, kButton);
    if (!button) {
        // Kinds only a panel makes.
        auto* panel = static_cast<MPanel*>(
            Pm().AddControl(std::make_unique<MPanel>(&m_dialog, 6, CRect{0, 0, 400, 200}, 1)));
        button = panel->CreateControl(1, &m_recorder, c.className, 7, kButton, u"", 1, 1);
    }
    ASSERT_NE(button, nullptr);
    for (const std::string& step : c.steps) {
        Do(step, button);
    }
    EXPECT_EQ(m_recorder.notes, c.expected);
    // Check-type kinds are read through CCheckButton or LayerButton, whichever the control derives
    // from.
    if (c.check >= 0) {
        const auto* check = dynamic_cast<CCheckButton*>(button);
        const auto* layer = dynamic_cast<LayerButton*>(button);
        EXPECT_EQ(check ? check->GetCheck() : layer->GetCheck(), c.check);
    }
}

// The notifications id 7 sends with no extra values.
constexpr Notification Pressed{7, NM_PRESSED, 0, 0}, Clicked{7, NM_CLICKED, 0, 0};
// NM_KEYCHECK carries the new check state in its last field.
Notification KeyCheck(int check) {
    return {7, NM_KEYCHECK, 0, check};
}

// Reading the table: a push button clicks only on a release inside after a press inside, a layer
// button on any release inside; check, radio and select buttons send NM_CLICKED without
// NM_PRESSED; space and Enter act only with focus, which a click gives; a push button's hot key
// sends nothing; radio and colour keys notify only when the check changes; a switch's click
// carries its new state.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonSequences,
    ::testing::Values(
        SequenceCase{"PushClick", u"MButton", {"click"}, {Pressed, Clicked}, -1},
        SequenceCase{
            "PushLeaveAndReleaseOutside", u"MButton", {"press in", "move out", "release out"}, {Pressed}, -1},
        SequenceCase{"PushPressOutsideReleaseInside", u"MButton", {"press out", "release in"}, {}, -1},
        SequenceCase{"PushDisabled", u"MButton", {"disable", "click", "space"}, {}, -1},
        SequenceCase{"PushHotKeySendsNothing", u"MButton", {"hot key"}, {}, -1},
        SequenceCase{"PushSpaceAndEnterWhenFocused",
                     u"MButton",
                     {"space", "focus", "space", "enter"},
                     {Clicked, Clicked},
                     -1},
        SequenceCase{"ImageClick", u"CImageButton", {"click"}, {Pressed, Clicked}, -1},
        SequenceCase{"TextClick", u"CTextButton", {"click"}, {Pressed, Clicked}, -1},
        SequenceCase{
            "LayerPressOutsideReleaseInside", u"LayerButton", {"press out", "release in"}, {Clicked}, 0},
        SequenceCase{"LayerClick", u"LayerButton", {"click"}, {Pressed, Clicked}, 0},
        SequenceCase{"CheckClickToggles",
                     u"CCheckButton",
                     {"click", "click", "click"},
                     {Clicked, Clicked, Clicked},
                     1},
        SequenceCase{"CheckReleaseOutside", u"CCheckButton", {"press in", "move out", "release out"}, {}, 0},
        SequenceCase{"CheckSpaceWhenFocused",
                     u"CCheckButton",
                     {"focus", "space", "space"},
                     {KeyCheck(1), KeyCheck(0)},
                     0},
        SequenceCase{"CheckSpaceWithoutFocus", u"CCheckButton", {"space"}, {}, 0},
        SequenceCase{"CheckSpaceAfterAClick", u"CCheckButton", {"click", "space"}, {Clicked, KeyCheck(0)}, 0},
        SequenceCase{"PushSpaceAfterAClick", u"MButton", {"click", "space"}, {Pressed, Clicked, Clicked}, -1},
        SequenceCase{"CheckHotKey", u"CCheckButton", {"hot key"}, {KeyCheck(1)}, 1},
        SequenceCase{"CheckDisabledRefusesMouseAndKeys",
                     u"CCheckButton",
                     {"focus", "disable", "click", "space", "hot key"},
                     {},
                     0},
        SequenceCase{"RadioClickSetsOnly", u"CRadioButton", {"click", "click"}, {Clicked, Clicked}, 1},
        SequenceCase{"RadioKeyCheckOnlyWhenChanged",
                     u"CRadioButton",
                     {"focus", "space", "space", "hot key"},
                     {KeyCheck(1)},
                     1},
        SequenceCase{"RadioDisabled", u"CRadioButton", {"focus", "disable", "click", "space"}, {}, 0},
        SequenceCase{"SelectStaysSelected", u"CSelectButton", {"click", "click"}, {Clicked, Clicked}, 1},
        SequenceCase{
            "ColorPressChecks", u"CColorButton", {"press in", "move out", "release out"}, {Pressed}, 1},
        SequenceCase{"ColorClick", u"CColorButton", {"click"}, {Pressed, Clicked}, 1},
        SequenceCase{"ColorSpacePicksOnce", u"CColorButton", {"focus", "space", "space"}, {KeyCheck(1)}, 1},
        SequenceCase{"SwitchToggles",
                     u"CSwitchButton",
                     {"click", "click"},
                     {{7, NM_CLICKED, 0, 1}, {7, NM_CLICKED, 0, 0}},
                     0},
        SequenceCase{"HelpSendsNothing", u"CHelpButton", {"click"}, {}, -1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ButtonTest, DisabledCheckRefusesSetCheck) {
    auto* box = Make<CCheckButton>(u"CCheckButton", 7, kButton);
    box->SetEnabled(0);
    // A disabled check box refuses SetCheck: it returns 0, the check stays 0 and the state is 3.
    EXPECT_EQ(box->SetCheck(1), 0);
    EXPECT_EQ(box->GetCheck(), 0);
    EXPECT_EQ(box->GetState(), 3);
    box->SetControlCheck(1); // the program's way round the refusal
    // After SetControlCheck(1) the disabled box reports state 7.
    EXPECT_EQ(box->GetState(), 7);
    auto* radio = Make<CRadioButton>(u"CRadioButton", 8, {50, 100, 150, 140});
    radio->SetEnabled(0);
    EXPECT_EQ(radio->SetCheck(1), 0);
}

// A group is the enabled buttons of the same class and group name under the same parent.
TEST_F(ButtonTest, GroupResetTouchesOnlyItsGroup) {
    auto radio = [&](UINT id, const std::u16string& group, BOOL check) {
        // The id places each radio at y = 20 × id, 18 high: id 1 spans 20..38, so the click at y
        // 29 below hits it.
        auto* r = Make<CRadioButton>(u"CRadioButton", id, {10, int(id) * 20, 100, int(id) * 20 + 18});
        r->SetGroupName(group);
        r->SetControlCheck(check);
        return r;
    };
    CRadioButton* clicked = radio(1, u"g", 0);
    CRadioButton* sameGroup = radio(2, u"g", 1);
    CRadioButton* otherGroup = radio(3, u"h", 1);
    CRadioButton* disabled = radio(4, u"g", 1);
    disabled->SetEnabled(0);
    auto* box = Make<CCheckButton>(u"CCheckButton", 5, {10, 100, 100, 118});
    box->SetGroupName(u"g");
    box->SetControlCheck(1);
    // A second parent: a radio with the same group name inside this panel is outside the dialog's
    // group.
    auto* panel = static_cast<MPanel*>(
        Pm().AddControl(std::make_unique<MPanel>(&m_dialog, 6, CRect{200, 0, 400, 300}, 1)));
    auto* elsewhere =
        static_cast<CRadioButton*>(panel->CreateControl(u"CRadioButton", 9, {210, 10, 300, 30}));
    elsewhere->SetGroupName(u"g");
    elsewhere->SetControlCheck(1);

    // Only sameGroup is cleared: otherGroup has another name, disabled is not enabled, box is
    // another class and elsewhere has another parent.
    Click(50, 29);
    EXPECT_TRUE(clicked->GetCheck());
    EXPECT_FALSE(sameGroup->GetCheck());
    EXPECT_TRUE(otherGroup->GetCheck());
    EXPECT_TRUE(disabled->GetCheck());
    EXPECT_TRUE(box->GetCheck());
    EXPECT_TRUE(elsewhere->GetCheck());

    // SetCheck of a radio resets too; of a select button it does not.
    sameGroup->SetCheck(1);
    EXPECT_FALSE(clicked->GetCheck());
    auto* select1 = Make<CSelectButton>(u"CSelectButton", 10, {10, 200, 100, 218});
    auto* select2 = Make<CSelectButton>(u"CSelectButton", 11, {10, 220, 100, 238});
    select1->SetGroupName(u"s");
    select2->SetGroupName(u"s");
    // Setting select2 does not clear select1, so both are checked here.
    select1->SetCheck(1);
    select2->SetCheck(1);
    EXPECT_TRUE(select1->GetCheck());
    // A click makes the clicked one the only one, even when it was selected already.
    Click(50, 229);
    EXPECT_TRUE(select2->GetCheck());
    EXPECT_FALSE(select1->GetCheck());
    Click(50, 209);
    EXPECT_TRUE(select1->GetCheck());
    EXPECT_FALSE(select2->GetCheck());
}

TEST_F(ButtonTest, EmptyGroupNameIsNoGroup) {
    auto* first = Make<CRadioButton>(u"CRadioButton", 1, {10, 10, 100, 30});
    auto* second = Make<CRadioButton>(u"CRadioButton", 2, {10, 40, 100, 60});
    second->SetControlCheck(1);
    Click(50, 20);
    // With no group name, checking the first leaves the second checked as well.
    EXPECT_TRUE(first->GetCheck());
    EXPECT_TRUE(second->GetCheck());
}

// The four states are drawn once; moving between them shows another slice, a title rebuilds.
TEST_F(ButtonTest, StateChangesReuseTheCacheTitleRebuildsIt) {
    WriteImage("n.png", 40, 40, 0xFF102030);
    WriteImage("h.png", 40, 40, 0xFF30A050);
    auto* button = Make<MButton>(u"MButton", 7, kButton);
    button->SetNormalImage(u"n.png");
    button->SetHoverImage(u"h.png");
    ExpectNear(PixelAt(kIn.x, kButton.top + 3), 0xFF102030);
    // The first paint builds the cache at least once; the hover and leave below must reuse it.
    const int builds = button->GetCacheBuilds();
    EXPECT_GE(builds, 1);
    MoveTo(kIn.x, kIn.y);
    ExpectNear(PixelAt(kIn.x, kButton.top + 3), 0xFF30A050);
    MoveTo(kOut.x, kOut.y);
    ExpectNear(PixelAt(kIn.x, kButton.top + 3), 0xFF102030);
    EXPECT_EQ(button->GetCacheBuilds(), builds);
    button->SetTitle(u"OK");
    Pump();
    // A new title rebuilds the cache once, counted after the Pump that paints it.
    EXPECT_EQ(button->GetCacheBuilds(), builds + 1);
}

TEST_F(ButtonTest, FrameSizeIsTheNineGridCorner) {
    // A 24 x 24 picture, red in its top-left 12 x 12 quarter only.
    WriteImage("corner.png", 24, 24, [](int x, int y) { return x < 12 && y < 12 ? 0xFFE00000 : 0x00000000; });
    auto* button = Make<MButton>(u"MButton", 7, kButton);
    button->SetNormalImage(u"corner.png");
    // Corner 12: the quarter is the corner, the top edge is empty.
    EXPECT_NE(PixelAt(kButton.left + 30, kButton.top + 2), 0xFFE00000u);
    // Corner 4: the top edge is stretched from the red quarter's top.
    button->SetFrameSize(4);
    // With corner 4 the top edge is stretched from source columns that begin inside the red
    // quarter, so 30 pixels in it shows red within a tolerance of 2.
    ExpectNear(PixelAt(kButton.left + 30, kButton.top + 2), 0xFFE00000, 2);
}

// The checked glyph shows checked in every state: pressed with or without focus, and disabled.
TEST_F(ButtonTest, CheckedBoxLooksChecked) {
    WriteImage("box.png", 20, 20, 0xFF808080);
    WriteImage("box_check.png", 20, 20, 0xFF00C000);
    WriteImage("box_off.png", 20, 20, 0xFF404040);
    auto* box = Make<CCheckButton>(u"CCheckButton", 7, kButton);
    box->SetNormalImage(u"box.png");
    box->SetDownImage(u"box_check.png");
    box->SetDisableImage(u"box_off.png");
    // The glyph is sampled at the middle of the glyph box at the button's left edge, on the
    // button's vertical middle.
    const POINT glyph{kButton.left + CCheckButton::kGlyphBox / 2, kIn.y};
    box->SetCheck(1);
    ExpectNear(PixelAt(glyph.x, glyph.y), 0xFF00C000);
    box->SetEnabled(0);
    // Read while checked and disabled, then compared with the unchecked disabled look.
    const Argb checkedDisabled = PixelAt(glyph.x, glyph.y);
    box->SetControlCheck(0);
    const Argb uncheckedDisabled = PixelAt(glyph.x, glyph.y);
    ExpectNear(uncheckedDisabled, 0xFF404040);
    EXPECT_NE(checkedDisabled, uncheckedDisabled);
    EXPECT_GT(GreenOf(checkedDisabled), RedOf(checkedDisabled) + 40); // still green: checked
    // Pressing a checked box without the keyboard focus shows the checked-pressed slice.
    box->SetEnabled(1);
    box->SetCheck(1);
    Press(kIn.x, kIn.y);
    // Pressed while checked, the box reports state 6; the release inside then toggles the check
    // off.
    EXPECT_EQ(box->GetState(), 6);
    Release(kIn.x, kIn.y);
    EXPECT_FALSE(box->GetCheck());
}

TEST_F(ButtonTest, ColorButtonShowsItsColourAndRepaintsOnlyForANewOne) {
    auto* swatch = Make<CColorButton>(u"CColorButton", 7, kButton);
    swatch->SetColor(0x0000FF); // COLORREF red
    // The COLORREF 0x0000FF is drawn as opaque ARGB red.
    ExpectNear(PixelAt(kIn.x, kIn.y), 0xFFFF0000);
    Pump();
    swatch->SetColor(0x0000FF);
    // Setting the same colour again leaves nothing to repaint; a new colour invalidates the whole
    // button.
    EXPECT_EQ(PendingUpdate(), RECT{});
    swatch->SetColor(0x00FF00);
    EXPECT_EQ(PendingUpdate(), kButton);
}

TEST_F(ButtonTest, HelpButtonShowsItsTitleInTheWindowBalloonWhileHovered) {
    auto* help =
        static_cast<CHelpButton*>(Pm().CreateControl(u"CHelpButton", &m_recorder, 7, kButton, u"Hint", 1, 1));
    MoveTo(kIn.x, kIn.y);
    MAirBladder* balloon = Pm().GetAirBladder();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->GetText(), u"Hint");
    EXPECT_TRUE(balloon->IsWindowVisible());
    RECT place{};
    GetWindowRect(balloon->GetSafeHwnd(), &place);
    // kTop and kLeft place the dialog on screen; the balloon's top is 25 below the button's top
    // and its left 25 left of the button's left.
    EXPECT_EQ(place.top, kTop + kButton.top + 25); // opens below the anchor
    EXPECT_EQ(place.left, kLeft + kButton.left - 25);
    MoveTo(kOut.x, kOut.y);
    // Leaving the button hides the balloon again.
    EXPECT_FALSE(balloon->IsWindowVisible());
    (void)help;
}

TEST_F(ButtonTest, InspectorShowsChecks) {
    auto* box = Make<CCheckButton>(u"CCheckButton", 7, kButton);
    box->SetCheck(1);
    // The inspector's JSON for the whole window lists each control's class and its checked state.
    const std::string json = ControlInspector::WindowJson(Pm());
    EXPECT_NE(json.find(R"("class": "CCheckButton")"), std::string::npos);
    EXPECT_NE(json.find(R"("checked": true)"), std::string::npos) << json;
}

} // namespace
} // namespace tessel::test
