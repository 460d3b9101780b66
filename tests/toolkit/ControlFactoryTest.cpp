// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/ControlFactory.h"

#include "base/Utf.h"
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/MPanel.h"

#include <iostream>
#include <set>

namespace tessel::test {
namespace {

// Says how a made control treats the enabled flag. The table test passes enabled 0: `Given` keeps
// the control disabled, while `One` and `Dash` both give an enabled control.
enum Second { Given, One, Dash };

// One class: its name, whether the window factory makes it, whether the panel factory makes it,
// whether the title is kept, and the enabled rule.
struct Row {
    const char16_t* name;
    bool window, panel, title;
    Second second;
};

// The class table: accepted by the window factory, by the panel factory, whether the title is
// passed, and what the second integer does.
constexpr Row kTable[] = {
    {u"CArea", true, true, false, One},
    {u"MText", true, true, true, Dash},
    {u"MPicture", true, true, false, Given},
    {u"CPhotoFrame", true, true, false, Given},
    {u"CSliderPicture", true, true, false, Given},
    {u"CGifPicture", true, true, false, Given},
    {u"MProgress", true, true, false, Given},
    {u"MSlider", true, true, false, Given},
    {u"MLevelCtrl", true, true, false, Given},
    {u"MButton", true, true, true, Given},
    {u"CImageButton", true, true, true, Given},
    {u"CTextButton", true, true, true, Given},
    {u"CCheckButton", true, true, true, Given},
    {u"CRadioButton", true, true, true, Given},
    {u"CSelectButton", true, true, true, Given},
    {u"CColorButton", true, true, false, Given},
    {u"MSpinButton", true, true, false, Given},
    {u"CSpinButton", true, true, false, Given},
    {u"CSwitchButton", true, true, false, Given},
    {u"CHelpButton", true, true, true, Given},
    {u"MEdit", true, true, true, Given},
    {u"MRichEdit", true, true, true, Given},
    {u"MEditEx", true, true, true, Given},
    {u"MComboBox", true, true, false, Given},
    {u"MTabCtrl", true, true, false, Given},
    {u"MTabLayout", true, true, false, Dash},
    {u"MListBox", true, true, false, Dash},
    {u"KeyboardCtrl", false, true, false, Dash},
    {u"MPalette", true, true, false, Dash},
    {u"CColorPalette", true, true, false, Dash},
    {u"CColorSelect", true, true, false, Dash},
    {u"CirclePalette", true, true, false, One},
    {u"CComboBoxList", true, false, false, One},
    {u"MenuItem", true, true, true, One},
    {u"MButton2", false, true, true, One},
    {u"MComboBox2", true, true, false, One},
    {u"CComboBoxList2", true, true, false, One},
    {u"LayerButton", false, true, true, One},
    {u"MacroListBox", false, true, false, Dash},
    {u"CRecordList", false, true, false, Dash},
    {u"CTabCtrlEx", true, true, false, One},
};

// Classes not built yet. Each is checked like the others once it registers.
const std::set<std::u16string> kPending = {};

// Fixture that adds a 400 by 300 panel with id 900 to the dialog, giving the second factory.
class ControlFactoryTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The panel sits in the dialog's manager, which is why controls made through the panel
        // still report `&Pm()` as their manager.
        m_panel = static_cast<MPanel*>(
            Pm().AddControl(std::make_unique<MPanel>(&m_dialog, 900, CRect{0, 0, 400, 300}, 1)));
    }
    MPanel* m_panel = nullptr;
};

// Every name is accepted or refused by each factory as its columns say, and what is made answers
// the name, takes the title and the enabled flag as the table says, and the visible flag always.
TEST_F(ControlFactoryTest, EachFactoryFollowsTheClassTable) {
    std::u16string pending;
    // Each attempt takes a fresh id starting at 1001, so `GetControl(id)` can only find the
    // control just made.
    UINT id = 1000;
    for (const Row& row : kTable) {
        const std::string name = base::ToUtf8(row.name);
        SCOPED_TRACE(name);
        // A name the factory does not know must be listed in `kPending`, and creating it must give
        // null.
        if (!ControlFactory::IsRegistered(row.name)) {
            EXPECT_TRUE(kPending.count(row.name)) << name << " is not built and not listed as pending";
            EXPECT_EQ(m_dialog.CreateControl(row.name, ++id, {0, 0, 20, 20}), nullptr);
            pending += (pending.empty() ? u"" : u", ") + std::u16string(row.name);
            continue;
        }
        // Four attempts per class, window or panel crossed with hidden or visible. Enabled is
        // always passed as 0, so `Second` alone decides the enabled state.
        for (const bool window : {true, false}) {
            for (const BOOL visible : {0, 1}) {
                MControl* made =
                    window ? m_dialog.CreateControl(row.name, ++id, {10, 10, 90, 60}, u"Title", visible, 0)
                           : m_panel->CreateControl(row.name, ++id, {10, 10, 90, 60}, u"Title", visible, 0);
                // `ASSERT` ends the test at the first refusal that disagrees with its column,
                // before the null is used.
                ASSERT_EQ(made != nullptr, window ? row.window : row.panel) << (window ? "window" : "panel");
                if (!made) {
                    continue;
                }
                EXPECT_TRUE(made->IsClass(row.name));
                EXPECT_EQ(made->GetControlID(), id);
                EXPECT_EQ(made->GetManager(), &Pm());
                EXPECT_EQ(made->IsVisible(), visible);
                // With enabled passed as 0, `Given` gives a disabled control and the other rules
                // give an enabled one.
                EXPECT_EQ(made->IsEnabled(), row.second == Given ? 0 : 1);
                // Only `MControlFont` descendants have a title; any other control counts as having
                // the empty title.
                const auto* font = dynamic_cast<MControlFont*>(made);
                EXPECT_EQ(font ? font->GetTitle() : u"", row.title ? u"Title" : u"");
                // A control made through the panel can still be found through the dialog by its
                // id.
                EXPECT_EQ(m_dialog.GetControl(id), made);
            }
        }
    }
    // Listed, not skipped silently.
    if (!pending.empty()) {
        // Records the pending list in the test's XML output as well as on the console.
        RecordProperty("pending", base::ToUtf8(pending));
        std::cout << "[ PENDING  ] classes not built yet: " << base::ToUtf8(pending) << "\n";
    }
}

TEST_F(ControlFactoryTest, NamesOutsideTheTableCreateNothing) {
    // None of these is accepted by either factory: the empty name, an unknown name, a wrong case,
    // a trailing space, "CScrollVertical" and "MPanel".
    for (const char16_t* name : {u"", u"NoSuchControl", u"carea", u"CArea ", u"CScrollVertical", u"MPanel"}) {
        EXPECT_EQ(m_dialog.CreateControl(name, 5, {0, 0, 10, 10}), nullptr) << base::ToUtf8(name);
        EXPECT_EQ(m_panel->CreateControl(name, 5, {0, 0, 10, 10}), nullptr) << base::ToUtf8(name);
    }
    // The failed attempts registered nothing under id 5.
    EXPECT_EQ(m_dialog.GetControl(5), nullptr);
}

TEST_F(ControlFactoryTest, RegistrationIsRefusedForTakenAndNeverMadeNames) {
    // The maker builds a `TestPicture` whatever name it is registered under.
    auto maker = [](MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                    BOOL enabled) {
        return std::make_unique<TestPicture>(parent, id, rect, title, visible, enabled);
    };
    // A name is taken once; the first maker stays.
    EXPECT_FALSE(ControlFactory::Register(u"CArea", maker));
    // `CArea` is still made by its first maker, so it reports class `CArea` and not the test
    // picture's class.
    EXPECT_TRUE(m_dialog.CreateArea(u"CArea", 7, {0, 0, 10, 10})->IsClass(u"CArea"));
    // Also refused: "CScrollHorizontal", "MButton2" (already in the table), the empty name and a
    // null maker.
    EXPECT_FALSE(ControlFactory::Register(u"CScrollHorizontal", maker));
    EXPECT_FALSE(ControlFactory::Register(u"MButton2", maker, {true, true, true, EnabledRule::Given}));
    EXPECT_FALSE(ControlFactory::Register(u"", maker));
    EXPECT_FALSE(ControlFactory::Register(u"Empty", nullptr));

    // A class of the program with columns of its own: here, only panels make it.
    static const bool registered =
        ControlFactory::Register(u"PanelOnlyPicture", maker, {false, true, false, EnabledRule::Always});
    ASSERT_TRUE(registered);
    EXPECT_EQ(m_dialog.CreateControl(u"PanelOnlyPicture", 8, {0, 0, 10, 10}), nullptr);
    // The title "ignored" and enabled 0 are passed, but the columns keep no title and always
    // enable.
    MControl* made = m_panel->CreateControl(u"PanelOnlyPicture", 8, {0, 0, 10, 10}, u"ignored", 1, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsEnabled());
    EXPECT_EQ(static_cast<TestPicture*>(made)->GetTitle(), u"");
}

TEST_F(ControlFactoryTest, KindsChooseTheListAndMakeControlHandsOwnershipOver) {
    // A stand-alone owner passed as the parent object of every control made here.
    TestPicture owner(nullptr, 99, {});
    // The leading integer picks the list: kind 0 puts the control among the areas, kind 1 among
    // the controls, and kind 2 makes nothing.
    MControl* area = m_dialog.CreateControl(0, &owner, u"CArea", 20, {0, 0, 10, 10}, nullptr, 1, 1);
    MControl* control = m_dialog.CreateControl(1, &owner, u"CArea", 21, {0, 0, 10, 10}, nullptr, 1, 1);
    EXPECT_EQ(m_dialog.CreateControl(2, &owner, u"CArea", 22, {0, 0, 10, 10}, nullptr, 1, 1), nullptr);
    EXPECT_EQ(Pm().GetAreas().back(), area);
    EXPECT_EQ(Pm().GetControls().back(), control);
    EXPECT_EQ(area->GetParantObject(), &owner);

    // Kind 0 through the panel goes into the panel's own areas, not the dialog's.
    MControl* inPanel = m_panel->CreateControl(0, &owner, u"CArea", 23, {0, 0, 10, 10}, nullptr, 1, 1);
    EXPECT_EQ(m_panel->GetAreas().back(), inPanel);
    EXPECT_EQ(inPanel->GetParantObject(), &owner);

    // `MakeControl` hands the control back in a `unique_ptr`; it is bound to the manager but added
    // to no list, so id 24 is not found.
    std::unique_ptr<MControl> loose = Pm().MakeControl(&owner, u"CArea", 24, {0, 0, 10, 10}, nullptr, 1, 1);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->GetManager(), &Pm());
    EXPECT_EQ(m_dialog.GetControl(24), nullptr);
    // An unknown name gives null from `MakeControl` as well.
    EXPECT_EQ(m_panel->MakeControl(&owner, u"NoSuchControl", 25, {}, nullptr, 1, 1), nullptr);
}

} // namespace
} // namespace tessel::test
