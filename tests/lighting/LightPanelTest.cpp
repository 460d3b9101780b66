// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/LightPanel.h"

#include "host/LightPageIds.h"
#include "lighting/LightCatalogue.h"
#include "lighting/LightPanelRules.h"
#include "model/Language.h"
#include "model/LanguageTables.h"
#include "store/ProfileStore.h"
#include "tests/host/RecordingHost.h"
#include "tests/lighting/FakeLightPanel.h"
#include "tests/store/StoreTestSupport.h"
#include "toolkit/core/MObject.h"

#include <gtest/gtest.h>

namespace {

using host::DeviceTask;
using namespace lighting;
using namespace host::light_page;
using lighttest::FakePanel;

// Each test starts from a new temporary data folder whose profile store is opened in the
// constructor body. Members are built in declaration order, so `panel` comes last: it holds
// references to `view` and `host`, which must already exist.
class LightPanelTest : public testing::Test {
protected:
    LightPanelTest() {
        // Texts and catalogue names are compared with English literals. The destructor sets
        // English again so that a test that switches to French does not pass the language on to
        // the next test.
        model::SetCurrentLanguage(model::kLanguageEnglish);
        EXPECT_TRUE(store.Open(folder.Folder(), u"kb_data"));
    }
    ~LightPanelTest() override { model::SetCurrentLanguage(model::kLanguageEnglish); }

    // `wParam` is always 0 here. Only `NM_COLORPICKED` uses `lParam`, which carries the picked
    // colour.
    void Send(int id, int code, intptr_t lParam = 0) { panel.OnControlMessage(id, code, 0, lParam); }
    // The fake list selection is set before the click is sent, so the panel finds the new mode
    // already selected when it handles the click.
    void Choose(int mode) {
        view.Pick(mode);
        Send(kModeList, tessel::NM_CLICKED);
    }
    // If the store has no row for the mode, the `EXPECT` fails the test and a default-constructed
    // row is returned.
    store::LightSetting Row(int mode) {
        store::LightSetting row;
        EXPECT_TRUE(store.GetLightSetting(mode, row));
        return row;
    }
    // The result of `ListKeyColors` is ignored, so a failed read shows up as an empty vector
    // rather than an error.
    std::vector<store::KeyColor> StoredKeyColors() {
        std::vector<store::KeyColor> rows;
        store.ListKeyColors(kCustomMode, rows);
        return rows;
    }

    TempDataFolder folder;
    store::ProfileStore store;
    FakePanel view;
    hosttest::RecordingHost host{store};
    // This is an alias of the recording host's queue. It must be declared after `host`, and
    // clearing it clears what the host has recorded.
    std::vector<DeviceTask>& tasks = host.tasks;
    LightPanel panel{view, host};
};

// The first refresh of an empty database inserts one row per catalogue entry, in catalogue order,
// and shows them in the same order.
TEST_F(LightPanelTest, EmptyDatabaseSeedsTheCatalogueWithWaveCurrent) {
    panel.RefreshLightModes();

    std::vector<store::LightSetting> rows;
    ASSERT_EQ(store.ListLightSettings(rows), 13);
    ASSERT_EQ(view.modes.size(), 13u);
    const char16_t* names[] = {u"runners'light", u"Breathe",  u"Static", u"Wave",   u"Wave Upr",
                               u"Vortex",        u"Tide",     u"Ripple", u"Single", u"Cell",
                               u"Star",          u"Wave Bar", u"Custom"};
    for (size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(view.modes[i].first, names[i]);
        EXPECT_EQ(view.modes[i].second, LightCatalogue()[i].mode);
        EXPECT_EQ(rows[i].mode, LightCatalogue()[i].mode);
        EXPECT_EQ(rows[i].name, names[i]);
        EXPECT_EQ(rows[i].config_func, LightCatalogue()[i].features);
        // Every seeded row starts with the same colour value.
        EXPECT_EQ(rows[i].color_value, 0xEDE338);
        // Only mode 6 (Wave) is seeded with status 1, which is what makes it the current mode.
        EXPECT_EQ(rows[i].status, rows[i].mode == 6 ? 1 : 0);
    }
    EXPECT_EQ(view.GetSelectedMode(), 6);
    EXPECT_EQ(panel.GetCurrentMode(), 6);
    EXPECT_EQ(store.GetCurrentLightModeId(), 6); // what the settings task sends
    EXPECT_EQ(view.GetSliderValue(kBrightnessSlider), 100);
    EXPECT_EQ(view.GetSliderValue(kSpeedSlider), 3);
    // In a colourful mode the colour group is disabled, and the keyboard preview shows the fake's
    // colourful marker instead of the stored colour.
    EXPECT_TRUE(view.IsChecked(kColorfulBox));
    EXPECT_FALSE(view.IsEnabled(kColorWheel));
    EXPECT_EQ(view.keyboard.ColorOf(41), lighttest::kColorfulMarker);
    EXPECT_TRUE(tasks.empty()); // a refresh only shows

    // A second refresh inserts nothing.
    panel.RefreshLightModes();
    // The count stays at 13, so seeding happens only when the table is empty.
    EXPECT_EQ(store.CountLightSettings(), 13);
}

TEST_F(LightPanelTest, LanguageChangeRefillsTheListKeepingTheSelection) {
    panel.RefreshLightModes();
    Choose(3); // Static
    model::SetCurrentLanguage(model::kLanguageFrench);
    panel.RefreshLightModes();
    ASSERT_EQ(view.modes.size(), 13u);
    // Index 2 is Static. The shown name comes from text 74 of the current language, not from the
    // stored name.
    EXPECT_EQ(view.modes[2].first, model::GetText(74, model::kLanguageFrench));
    EXPECT_EQ(view.GetSelectedMode(), 3);
    EXPECT_EQ(Row(3).name, u"Static"); // the stored name keeps the language of creation
}

TEST_F(LightPanelTest, AllRowsAtStatusZeroSelectCustom) {
    panel.RefreshLightModes();
    // An empty tool output is taken as success. Every stored row is set to status 0 so that no row
    // is current.
    EXPECT_EQ(RunSqliteTool(folder.DatabasePath(), "UPDATE t_light_data SET status = 0;"), "");
    panel.RefreshLightModes();
    // With no current row the panel falls back to Custom, stores it as current, and turns on key
    // framing.
    EXPECT_EQ(view.GetSelectedMode(), kCustomMode);
    EXPECT_EQ(panel.GetCurrentMode(), kCustomMode);
    EXPECT_EQ(store.GetCurrentLightMode(), kCustomMode); // shown means current again
    EXPECT_TRUE(view.keyboard.frameSelect);
}

// Which controls each kind of mode offers.
struct ShownCase {
    const char* name;
    int mode;
    bool speed;
    bool leftRight;
    bool upDown;
    bool colorful;
    // Whether the colour wheel, the RGB fields and the presets are enabled.
    bool colorGroupEnabled;
    // Whether the keyboard preview lets keys be framed for painting.
    bool frameSelect;
};

// This reuses the fixture so that each parameter gets its own store and panel.
class LightModeShownTest : public LightPanelTest, public testing::WithParamInterface<ShownCase> {};

TEST_P(LightModeShownTest, ControlsFollowTheFeatureBits) {
    const ShownCase& c = GetParam();
    panel.RefreshLightModes();
    Choose(c.mode);
    EXPECT_TRUE(view.IsEnabled(kBrightnessSlider));
    EXPECT_EQ(view.GetSliderValue(kBrightnessSlider), 100);
    EXPECT_EQ(view.IsShown(kSpeedSlider), c.speed);
    EXPECT_EQ(view.IsShown(kSpeedLabel), c.speed);
    // A hidden speed slider reads 0. A shown one has the seeded speed of 3.
    EXPECT_EQ(view.GetSliderValue(kSpeedSlider), c.speed ? 3 : 0);
    // The direction label is shown when either direction pair is shown.
    EXPECT_EQ(view.IsShown(kDirectionLabel), c.leftRight || c.upDown);
    EXPECT_EQ(view.IsShown(kDirectionLeft), c.leftRight);
    EXPECT_EQ(view.IsShown(kDirectionRight), c.leftRight);
    EXPECT_EQ(view.IsShown(kDirectionUp), c.upDown);
    EXPECT_EQ(view.IsShown(kDirectionDown), c.upDown);
    EXPECT_EQ(view.IsShown(kColorfulBox), c.colorful);
    EXPECT_EQ(view.IsShown(kColorfulLabel), c.colorful);
    // The colour controls are always shown; only whether they are enabled depends on the mode.
    EXPECT_TRUE(view.IsShown(kColorWheel));
    EXPECT_TRUE(view.IsShown(kFirstPreset));
    EXPECT_EQ(view.IsEnabled(kColorWheel), c.colorGroupEnabled);
    EXPECT_EQ(view.IsEnabled(kGreenField), c.colorGroupEnabled);
    EXPECT_EQ(view.IsEnabled(kLastPreset), c.colorGroupEnabled);
    EXPECT_EQ(view.keyboard.frameSelect, c.frameSelect);
    EXPECT_EQ(store.GetCurrentLightMode(), c.mode);
    EXPECT_EQ(store.GetCurrentLightModeId(), c.mode);
}

// Of the four cases, only Custom (mode 0) enables the colour group and frame selection and hides
// the colourful box.
INSTANTIATE_TEST_SUITE_P(Modes, LightModeShownTest,
                         testing::Values(ShownCase{"Wave", 6, true, true, false, true, false, false},
                                         ShownCase{"Static", 3, false, false, false, true, false, false},
                                         ShownCase{"WaveUpr", 7, true, false, true, true, false, false},
                                         ShownCase{"Custom", 0, false, false, false, false, true, true}),
                         [](const testing::TestParamInfo<ShownCase>& param) {
                             // The case name becomes the test name suffix.
                             return std::string(param.param.name);
                         });

TEST_F(LightPanelTest, ChoosingAModeQueuesItsTasks) {
    panel.RefreshLightModes();
    Choose(3);
    EXPECT_EQ(tasks, (std::vector<DeviceTask>{DeviceTask::SettingsBlock}));
    // Clearing here makes the next expectation see only the tasks that choosing Custom queued.
    tasks.clear();
    // Custom: the settings (which carry the mode) first, then the colours.
    Choose(kCustomMode);
    EXPECT_EQ(tasks, (std::vector<DeviceTask>{DeviceTask::SettingsBlock, DeviceTask::KeyColors}));
}

// Clicking Left stores direction 1 for Wave. Wave Upr still has direction 0, which shows as Down
// in its up/down pair. Going back to Wave shows Left again.
TEST_F(LightPanelTest, DirectionButtonsShowTheStoredDirection) {
    panel.RefreshLightModes();
    Send(kDirectionLeft, tessel::NM_CLICKED);
    EXPECT_EQ(Row(6).direction, 1);
    Choose(7);
    EXPECT_TRUE(view.IsChecked(kDirectionDown)); // Wave Upr keeps direction 0
    EXPECT_FALSE(view.IsChecked(kDirectionUp));
    Choose(6);
    EXPECT_TRUE(view.IsChecked(kDirectionLeft));
    EXPECT_FALSE(view.IsChecked(kDirectionRight));
}

// A release or a scroll step whose value equals the stored one (brightness 100, speed 3) writes
// nothing. Each scroll step that changes the value writes the row and queues one `SettingsBlock`.
// The release at 80 adds nothing, so 90 and then 80 give two tasks in total.
TEST_F(LightPanelTest, SlidersWriteAndQueueOnlyWhenTheValueChanged) {
    panel.RefreshLightModes();
    // A release without a move, and a wheel step that lands on the stored value.
    Send(kBrightnessSlider, tessel::NM_CLICKED);
    // 3 is the seeded speed, so this wheel step changes nothing.
    view.sliders[kSpeedSlider] = 3;
    Send(kSpeedSlider, tessel::NM_SCROLLED);
    EXPECT_TRUE(tasks.empty());

    // Two drag steps (or wheel steps), then the release on the last value.
    view.sliders[kBrightnessSlider] = 90;
    Send(kBrightnessSlider, tessel::NM_SCROLLED);
    view.sliders[kBrightnessSlider] = 80;
    Send(kBrightnessSlider, tessel::NM_SCROLLED);
    Send(kBrightnessSlider, tessel::NM_CLICKED);
    EXPECT_EQ(Row(6).brightness, 80);
    EXPECT_EQ(tasks, (std::vector<DeviceTask>(2, DeviceTask::SettingsBlock)));

    tasks.clear();
    // Speed 0 is accepted and stored like any other change.
    view.sliders[kSpeedSlider] = 0;
    Send(kSpeedSlider, tessel::NM_SCROLLED);
    EXPECT_EQ(Row(6).speed, 0);
    EXPECT_EQ(tasks, (std::vector<DeviceTask>{DeviceTask::SettingsBlock}));
}

// In Custom mode brightness is part of the settings block, so only `SettingsBlock` is queued, not
// `KeyColors`.
TEST_F(LightPanelTest, BrightnessInCustomQueuesTheSettingsTask) {
    panel.RefreshLightModes();
    Choose(kCustomMode);
    tasks.clear();
    view.sliders[kBrightnessSlider] = 40;
    Send(kBrightnessSlider, tessel::NM_CLICKED);
    EXPECT_EQ(Row(kCustomMode).brightness, 40);
    EXPECT_EQ(tasks, (std::vector<DeviceTask>{DeviceTask::SettingsBlock}));
}

TEST_F(LightPanelTest, ColourfulBoxEnablesTheColourGroupWhenCleared) {
    panel.RefreshLightModes();
    // The panel reads the box's state from the view, so the fake checkbox is cleared before the
    // click is sent.
    view.checks[kColorfulBox] = false;
    Send(kColorfulBox, tessel::NM_CLICKED);
    // Clearing the box stores colourful 0, enables the colour group, and makes the preview show
    // the row's stored colour on key 41.
    EXPECT_EQ(Row(6).colorful, 0);
    EXPECT_TRUE(view.IsEnabled(kColorWheel));
    EXPECT_EQ(view.keyboard.ColorOf(41), 0xEDE338u);
    EXPECT_EQ(tasks, (std::vector<DeviceTask>{DeviceTask::SettingsBlock}));
}

// Typing into a colour field: the field shows the clamped value, the colour is stored once.
struct FieldCase {
    const char* name;
    // The text placed in the blue field before the change notification.
    std::u16string typed;
    // The blue component the panel is expected to store after clamping.
    int value;
    // The field text after handling. It is rewritten only when the value had to be clamped.
    std::u16string shown;
};

class ColorFieldTest : public LightPanelTest, public testing::WithParamInterface<FieldCase> {};

// Red and green are fixed at 0 and 16, so only the typed blue part varies in the stored `ColorOf`
// value. Each change queues exactly one `SettingsBlock`.
TEST_P(ColorFieldTest, ClampsAndStoresOnce) {
    const FieldCase& c = GetParam();
    panel.RefreshLightModes();
    view.fields[kRedField] = u"0";
    view.fields[kGreenField] = u"16";
    view.fields[kBlueField] = c.typed;
    Send(kBlueField, tessel::NM_TEXTCHANGED);
    EXPECT_EQ(view.fields[kBlueField], c.shown);
    EXPECT_EQ(Row(6).color_value, int(ColorOf(0, 16, c.value)));
    EXPECT_EQ(tasks, (std::vector<DeviceTask>{DeviceTask::SettingsBlock}));
    EXPECT_EQ(Row(6).colorful, 1); // the colour does not change the colourful flag
}

// "300", the huge number and "-7" are clamped and rewritten. "0255" reads as 255 without a
// rewrite. An empty field reads as 0 and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Fields, ColorFieldTest,
    testing::Values(FieldCase{"InRange", u"200", 200, u"200"}, FieldCase{"AboveRange", u"300", 255, u"255"},
                    FieldCase{"Huge", u"99999999999999", 255, u"255"},
                    FieldCase{"EmptyIsZeroAndStaysEmpty", u"", 0, u""}, FieldCase{"Negative", u"-7", 0, u"0"},
                    FieldCase{"LeadingZeros", u"0255", 255, u"0255"}),
    [](const testing::TestParamInfo<FieldCase>& param) { return std::string(param.param.name); });

// Codes the panel does not handle for a control return false and queue nothing.
TEST_F(LightPanelTest, OtherCodesOfTheFieldsAreIgnored) {
    panel.RefreshLightModes();
    view.fields[kRedField] = u"5";
    EXPECT_FALSE(panel.OnControlMessage(kRedField, tessel::NM_EDITEND, 0, 0));
    EXPECT_FALSE(panel.OnControlMessage(kColorWheel, tessel::NM_CLICKED, 0, 0));
    EXPECT_TRUE(tasks.empty());
}

TEST_F(LightPanelTest, WheelAndPresetsWriteTheFieldsAndTheColour) {
    panel.RefreshLightModes();
    Choose(3);
    tasks.clear();
    Send(kColorWheel, tessel::NM_COLORPICKED, 0x00FF8040); // red 0x40, green 0x80, blue 0xFF
    EXPECT_EQ(view.fields[kRedField], u"64");
    EXPECT_EQ(view.fields[kGreenField], u"128");
    EXPECT_EQ(view.fields[kBlueField], u"255");
    // The stored value keeps blue in the high byte and red in the low byte, the reverse of the
    // wheel's `lParam`.
    EXPECT_EQ(Row(3).color_value, 0xFF8040);
    // In Static mode the preview shows the colour on key 4 too.
    EXPECT_EQ(view.keyboard.ColorOf(4), 0xFF8040u);

    // 0xFD8900 splits into red 0x00, green 0x89 = 137 and blue 0xFD, which is what the fields
    // show.
    Send(105, tessel::NM_CLICKED); // 00 89 FD
    EXPECT_EQ(Row(3).color_value, 0xFD8900);
    EXPECT_EQ(view.fields[kGreenField], u"137");
    // The wheel and the preset each queued one `SettingsBlock`.
    EXPECT_EQ(tasks, (std::vector<DeviceTask>(2, DeviceTask::SettingsBlock)));
}

// Once the current mode has no stored row, slider, direction and preset messages neither write nor
// queue anything.
TEST_F(LightPanelTest, AModeWithoutARowChangesNothing) {
    panel.RefreshLightModes();
    EXPECT_EQ(RunSqliteTool(folder.DatabasePath(), "DELETE FROM t_light_data WHERE mode = 6;"), "");
    view.sliders[kBrightnessSlider] = 10;
    Send(kBrightnessSlider, tessel::NM_CLICKED);
    Send(kDirectionLeft, tessel::NM_CLICKED);
    Send(101, tessel::NM_CLICKED);
    EXPECT_TRUE(tasks.empty());
}

TEST_F(LightPanelTest, CustomColoursGoToTheFramedKeysAndTheWholeSetIsStored) {
    panel.RefreshLightModes();
    Choose(kCustomMode);
    // Custom mode with no stored key colours paints every key 0.
    EXPECT_EQ(view.keyboard.ColorOf(41), 0u); // an empty set: every key black
    tasks.clear();

    view.keyboard.Frame({41, 58, 59}); // Esc, F1, F2
    Send(101, tessel::NM_CLICKED);     // red
    const std::vector<store::KeyColor> rows = StoredKeyColors();
    // The whole layout is stored, one row per key, not just the framed keys.
    ASSERT_EQ(rows.size(), model::KeyLayout().size());
    for (const store::KeyColor& row : rows) {
        const bool framed = row.key_code == 41 || row.key_code == 58 || row.key_code == 59;
        EXPECT_EQ(row.key_rgb, framed ? 0x0000FF : 0) << row.key_code;
        EXPECT_EQ(row.light_id, kCustomMode);
        EXPECT_EQ(row.profile, 1);
    }
    // Painting in Custom mode queues only `KeyColors`, not `SettingsBlock`.
    EXPECT_EQ(tasks, (std::vector<DeviceTask>{DeviceTask::KeyColors}));

    // Another mode and back: the painted colours return.
    Choose(6);
    // Leaving Custom mode turns frame selection off, and coming back restores the stored painted
    // colours.
    EXPECT_FALSE(view.keyboard.frameSelect);
    Choose(kCustomMode);
    EXPECT_EQ(view.keyboard.ColorOf(58), 0x0000FFu);
    EXPECT_EQ(view.keyboard.ColorOf(60), 0u);

    // Each accepted change of a field rewrites the set.
    view.keyboard.Frame({60});
    view.fields[kRedField] = u"0";
    view.fields[kBlueField] = u"0";
    view.fields[kGreenField] = u"255";
    tasks.clear();
    Send(kGreenField, tessel::NM_TEXTCHANGED);
    EXPECT_EQ(view.keyboard.ColorOf(60), 0x00FF00u);
    EXPECT_EQ(StoredKeyColors().size(), model::KeyLayout().size());
    EXPECT_EQ(tasks, (std::vector<DeviceTask>{DeviceTask::KeyColors}));
}

// With no key framed, a preset still rewrites the whole set (all 0 here) and queues `KeyColors`.
TEST_F(LightPanelTest, ApplyingAColourWithNothingSelectedStillStoresTheSet) {
    panel.RefreshLightModes();
    Choose(kCustomMode);
    tasks.clear();
    Send(113, tessel::NM_CLICKED); // white, but no key is selected
    const std::vector<store::KeyColor> rows = StoredKeyColors();
    ASSERT_EQ(rows.size(), model::KeyLayout().size());
    for (const store::KeyColor& row : rows) {
        EXPECT_EQ(row.key_rgb, 0);
    }
    EXPECT_EQ(tasks, (std::vector<DeviceTask>{DeviceTask::KeyColors}));
}

// Only the leading digits are read, and a string with none reads as 0. `rewrite` is set only when
// the value had to be clamped, as with 256.
TEST(ColorFieldRules, ReadsLeadingDigitsAndClamps) {
    EXPECT_EQ(ReadColorField(u"12ab").value, 12);
    EXPECT_FALSE(ReadColorField(u"12ab").rewrite);
    EXPECT_EQ(ReadColorField(u"abc").value, 0);
    EXPECT_FALSE(ReadColorField(u"abc").rewrite);
    EXPECT_TRUE(ReadColorField(u"256").rewrite);
}

} // namespace

namespace {

// A trigger aborts only the insert of mode 0, the last catalogue entry.
TEST_F(LightPanelTest, AFailedSeedingLeavesNoCatalogueAndTheNextRefreshSeedsIt) {
    // The last row (Custom) cannot be inserted.
    ASSERT_EQ(RunSqliteTool(folder.DatabasePath(),
                            "CREATE TRIGGER fail BEFORE INSERT ON t_light_data WHEN "
                            "NEW.mode = 0 BEGIN SELECT RAISE(ABORT, 'disk full'); END;"),
              "");
    panel.RefreshLightModes();
    // A count of 0 shows that the rows inserted before the failure were not kept, so seeding
    // leaves either the full catalogue or nothing.
    EXPECT_EQ(store.CountLightSettings(), 0);
    EXPECT_TRUE(view.modes.empty());

    ASSERT_EQ(RunSqliteTool(folder.DatabasePath(), "DROP TRIGGER fail;"), "");
    panel.RefreshLightModes();
    // Once the trigger is dropped, the table is empty again, so the next refresh seeds it and
    // selects Wave.
    EXPECT_EQ(store.CountLightSettings(), 13);
    EXPECT_EQ(view.GetSelectedMode(), 6);
}

} // namespace
