// SPDX-License-Identifier: GPL-3.0-or-later
// The LIGHT sub-page on the toolkit's real controls (headless): a frame dragged over three keys of
// the light keyboard, a preset clicked, and the simulated keyboard's colour table afterwards.
#include "lighting/LightPage.h"

#include "device/DeviceList.h"
#include "device/DeviceSync.h"
#include "device/KeyPositionTable.h"
#include "device/sim/SimKeyboard.h"
#include "host/LightPageIds.h"
#include "lighting/LightCatalogue.h"
#include "lighting/LightPanelRules.h"
#include "model/KeyLayout.h"
#include "model/Language.h"
#include "store/ProfileStore.h"
#include "tests/host/RecordingHost.h"
#include "tests/store/StoreTestSupport.h"
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/CCheckButton.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/keyboard/KeyboardCtrl.h"
#include "ui/BasicPage.h"

#include <algorithm>

namespace {

using host::DeviceTask;
using namespace tessel;
using namespace lighting;
using namespace host::light_page;

constexpr uint16_t kVid = 0x3F51;
constexpr uint16_t kPid = 0x5A09;

// A refresher that does nothing, as DeviceSync requires one.
class NoPages : public device::PageRefresher {
public:
    void FillProfileList() override {}
    void RefreshKeyPage() override {}
    void RefreshMacroList() override {}
    void RefreshLightModes() override {}
    void RefreshGameModeBoxes(bool, bool, bool) override {}
};

// Members are built in declaration order: the clock before the simulated keyboard, that before the
// list, and all of them before sync. The host's lambda, which captures this, is built after sync.
class LightPageTest : public test::ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        model::SetCurrentLanguage(model::kLanguageEnglish);
        ASSERT_TRUE(store.Open(folder.Folder(), u"kb_data"));
        list.AddFilter(kVid, kPid, "vid_3f51&pid_5a09&mi_02");
        ASSERT_TRUE(list.Rescan());
        store.SetDeviceIndex(0);

        // The page manager owns the tab layout and only a raw pointer is kept. It is parented to
        // the recorder, whose onMessage hook the clamp test uses.
        m_page = static_cast<MTabLayout*>(
            Pm().AddControl(std::make_unique<MTabLayout>(&m_recorder, 46, CRect{0, 0, 1200, 800}, 1)));
        m_page->SetParent(&m_recorder);
        m_controls.Create(*m_page, m_texts);
        // The cast checks that the created keyboard control is a KeyboardCtrl; ASSERT because
        // later steps use it without checks.
        m_board = dynamic_cast<KeyboardCtrl*>(m_controls.keyboard);
        ASSERT_NE(m_board, nullptr);
        // As the main window loads the layout into its drawings.
        m_board->SetKeyPosition(15, 16);
        // Each layout key is added with its name as both labels and its layout rectangle, relative
        // to the board.
        for (const model::KeyEntry& key : model::KeyLayout()) {
            m_board->AddKeyItem(std::u16string(key.name), std::u16string(key.name), key.code,
                                CRect{key.rect.left, key.rect.top, key.rect.right, key.rect.bottom});
        }
        // The page is built last, once its controls exist and the board holds every key.
        m_light = std::make_unique<LightPage>(*m_page, host);
    }
    void TearDown() override {
        // The page is destroyed before the base tear-down runs.
        m_light.reset();
        ControlsTest::TearDown();
    }

    // A linear search that returns nullptr for an unknown code. KeyRect uses the result without a
    // check, so it expects codes from the layout.
    const tessel::KEY_INFO* KeyOf(uint32_t code) const {
        for (const tessel::KEY_INFO* key : m_board->GetKeyItems()) {
            if (key->keyCode == code) {
                return key;
            }
        }
        return nullptr;
    }
    /// The key's rectangle in window coordinates.
    CRect KeyRect(uint32_t code) const {
        CRect r = KeyOf(code)->rect;
        const CRect board = m_board->GetRect();
        // Shifts by the board's top-left corner; a key at left 10 on a board at left 100 lands at
        // 110.
        return {r.left + board.left, r.top + board.top, r.right + board.left, r.bottom + board.top};
    }

    TempDataFolder folder;
    store::ProfileStore store;
    base::ManualClock clock{1000};
    device::sim::SimKeyboard keyboard{clock, kVid, kPid};
    device::DeviceList list{keyboard, clock};
    NoPages pages;
    device::DeviceSync sync{list, store, clock, pages};
    // The worker's part, at once.
    hosttest::RecordingHost host{store, [this](DeviceTask task) {
                                     if (task == DeviceTask::SettingsBlock) {
                                         sync.WriteSettingsBlock();
                                     } else if (task == DeviceTask::KeyColors) {
                                         sync.WriteKeyColors();
                                     }
                                 }};
    // A reference into the host's recorded tasks; tests clear it between phases.
    std::vector<DeviceTask>& tasks = host.tasks;

    ui::TextBinder m_texts;
    ui::LightPageControls m_controls;
    MTabLayout* m_page = nullptr;
    KeyboardCtrl* m_board = nullptr;
    std::unique_ptr<LightPage> m_light;
};

TEST_F(LightPageTest, RefreshShowsWaveOnTheControls) {
    // After the refresh, wave mode shows with colourful checked, so the wheel is disabled. Only
    // the horizontal directions are visible, right is checked and the board draws as a light
    // keyboard.
    m_light->RefreshLightModes();
    auto* modes = dynamic_cast<MComboBox*>(m_page->GetControl(kModeList));
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->GetItemCount(), 13);
    EXPECT_EQ(modes->GetCurData(), 6);
    EXPECT_TRUE(dynamic_cast<CCheckButton*>(m_page->GetControl(kColorfulBox))->GetCheck());
    EXPECT_FALSE(m_page->GetControl(kColorWheel)->IsEnabled());
    EXPECT_TRUE(m_page->GetControl(kDirectionLeft)->IsVisible());
    EXPECT_FALSE(m_page->GetControl(kDirectionUp)->IsVisible());
    EXPECT_TRUE(dynamic_cast<CCheckButton*>(m_page->GetControl(kDirectionRight))->GetCheck());
    EXPECT_EQ(m_board->GetKeyboardType(), KEYBOARD_TYPE_LIGHT);
}

TEST_F(LightPageTest, FramedKeysTakeThePresetOnScreenInTheStoreAndOnTheKeyboard) {
    m_light->RefreshLightModes();
    auto* modes = dynamic_cast<MComboBox*>(m_page->GetControl(kModeList));
    ASSERT_TRUE(modes->SelectData(kCustomMode));
    // Applying Custom writes the settings block and then the key colours, and turns on frame
    // selection on the board.
    m_light->OnControlMessage(kModeList, NM_CLICKED, 0, 0);
    EXPECT_EQ(tasks, (std::vector<DeviceTask>{DeviceTask::SettingsBlock, DeviceTask::KeyColors}));
    EXPECT_TRUE(m_board->IsFrameSelectEnabled());
    EXPECT_EQ(keyboard.GetFirmware().settings[2], kCustomMode);

    // A right-button frame from inside Q to inside E.
    const CRect q = KeyRect(20), e = KeyRect(8);
    // The points sit 8 units inside Q's top-left and E's bottom-right, so the frame covers Q, W
    // and E and nothing else.
    const CPoint from{q.left + 8, q.top + 8}, to{e.right - 8, e.bottom - 8};
    // A right-button press, move and release, as a user drags a frame.
    m_board->OnControlRButtonDown(MK_RBUTTON, from);
    m_board->OnControlMouseMove(MK_RBUTTON, to);
    m_board->OnControlRButtonUp(0, to);
    std::vector<uint32_t> checked;
    for (const KEY_INFO* key : m_board->GetKeyItems()) {
        if (key->checked) {
            checked.push_back(key->keyCode);
        }
    }
    // Checked keys come out in key-item order.
    ASSERT_EQ(checked, (std::vector<uint32_t>{20, 26, 8}));

    keyboard.ClearReceived();
    tasks.clear();
    m_light->OnControlMessage(101, NM_CLICKED, 0, 0); // the red preset
    EXPECT_EQ(tasks, (std::vector<DeviceTask>{DeviceTask::KeyColors}));
    // The red field shows 255 after the preset.
    EXPECT_EQ(dynamic_cast<MEdit*>(m_page->GetControl(kRedField))->GetEditText(), u"255");

    for (const KEY_INFO* key : m_board->GetKeyItems()) {
        const bool framed = key->keyCode == 20 || key->keyCode == 26 || key->keyCode == 8;
        // On screen, red sits in the low byte, so the preset reads 0x0000FF; the firmware table
        // stores it instead as the first of three bytes.
        EXPECT_EQ(key->color, framed ? 0x0000FFu : 0u) << key->keyCode;
    }
    std::vector<store::KeyColor> rows;
    // The store holds a colour row for every layout key in Custom mode, not only the three framed
    // ones.
    EXPECT_EQ(store.ListKeyColors(kCustomMode, rows), int(model::KeyLayout().size()));

    const auto colors = keyboard.GetFirmware().colors;
    std::vector<int> red;
    for (size_t p = 0; p * 3 + 2 < colors.size(); ++p) {
        // Every lit position must be red; the lit positions are collected for the comparison
        // below.
        if (colors[3 * p] | colors[3 * p + 1] | colors[3 * p + 2]) {
            EXPECT_EQ(colors[3 * p], 0xFF);
            red.push_back(int(p));
        }
    }
    std::vector<int> framed{device::KeyCodeToPosition(20), device::KeyCodeToPosition(26),
                            device::KeyCodeToPosition(8)};
    std::sort(framed.begin(), framed.end());
    EXPECT_EQ(red, framed);
}

TEST_F(LightPageTest, AClampedFieldShowsTheClampedValueInItsOpenEditor) {
    m_light->RefreshLightModes();
    auto* modes = dynamic_cast<MComboBox*>(m_page->GetControl(kModeList));
    ASSERT_TRUE(modes->SelectData(3)); // Static: the colour group is enabled once colourful is off
    m_light->OnControlMessage(kModeList, NM_CLICKED, 0, 0);
    auto* colorful = dynamic_cast<CCheckButton*>(m_page->GetControl(kColorfulBox));
    // Unchecking colourful and notifying the page enables the colour group.
    colorful->SetCheck(0);
    m_light->OnControlMessage(kColorfulBox, NM_CLICKED, 0, 0);

    auto* red = dynamic_cast<MEdit*>(m_page->GetControl(kRedField));
    // Opens the field's inline editor, the state in which the clamp has to show.
    red->ShowEdit();
    ASSERT_TRUE(red->IsEditing());
    tasks.clear();
    // A keystroke makes the editor's text "300": one change, one write, one task.
    int changes = 0;
    // The hook counts text changes from the red field and forwards each to the page. A second
    // notification caused by the page writing the clamped text back would make the count 2.
    m_recorder.onMessage = [&](const test::Notification& note) -> LRESULT {
        if (note.id == kRedField && note.code == NM_TEXTCHANGED) {
            ++changes;
            m_light->OnControlMessage(note.id, note.code, note.wParam, note.lParam);
        }
        return 0;
    };
    SetWindowTextW(red->GetEditHwnd(), u"300");
    // A keystroke is simulated by setting the editor's text and reporting the change; Pump
    // delivers the queued notification.
    red->OnEditChanged();
    Pump();
    EXPECT_EQ(changes, 1);
    // 300 is clamped to 255, and the open editor shows the clamped value.
    EXPECT_EQ(GetWindowTextW(red->GetEditHwnd()), u"255");
    EXPECT_EQ(tasks, (std::vector<DeviceTask>{DeviceTask::SettingsBlock}));
    store::LightSetting row;
    ASSERT_TRUE(store.GetLightSetting(3, row));
    // Red is the low byte of color_value and holds the clamped 255.
    EXPECT_EQ(row.color_value & 0xFF, 255);
    // The hook is cleared and the editor closed, so nothing later calls the lambda that captures
    // this test's locals.
    m_recorder.onMessage = nullptr;
    red->HideEdit();
}

} // namespace
