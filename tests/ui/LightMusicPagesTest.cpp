// SPDX-License-Identifier: GPL-3.0-or-later
// The LIGHT sub-page and the MUSIC page in the main window (headless, simulated keyboard, manual
// worker): what the user does there reaches the store, the queue and the keyboard.
#include "host/LightPageIds.h"
#include "host/MusicPageIds.h"
#include "lighting/LightCatalogue.h"
#include "lighting/LightPanelRules.h"
#include "model/Language.h"
#include "music/MusicLayerRules.h"
#include "music/MusicOperations.h"
#include "tests/app/MainWindowTestSupport.h"
#include "toolkit/controls/MComboBox.h"
#include "toolkit/keyboard/KeyboardCtrl.h"
#include "toolkit/platform/headless/HeadlessBackend.h"
#include "ui/MainFrame.h"
#include "ui/MainUi.h"
#include "ui/PageRules.h"

#include <algorithm>

namespace {

using namespace mainwindowtest;
using namespace tessel;
using host::DeviceTask;

class LightMusicPagesTest : public MainWindowFixture {
protected:
    // English is set before each test, so the page texts and the expected messages are the English
    // ones.
    void SetUp() override { model::SetCurrentLanguage(model::kLanguageEnglish); }

    // Build creates the window, RunQueued runs the worker's queued synchronisation on this thread,
    // and the pumps deliver the resulting refreshes before the DEVICE page is shown.
    void BuildSynchronised() {
        Build();
        RunQueued();
        PumpMessages();
        window->SwitchPage(host::kPageDevice);
        PumpMessages();
    }
    // Looks up a control by id on the LIGHT sub-page of the DEVICE page.
    MControl* LightControl(int id) {
        return window->GetUi()->GetFrame().GetPage(host::frame::kLightSubPage)->GetControl(id);
    }
    // Looks up a control by id on the MUSIC page.
    MControl* MusicControl(int id) {
        return window->GetUi()->GetFrame().GetPage(host::kPageMusic)->GetControl(id);
    }
    // Sends the select button's click notification straight to the window rather than clicking its
    // position on the screen.
    void ShowLight() {
        window->OnMessage(host::frame::kLightSelectButton, NM_CLICKED, 0, 0);
        PumpMessages();
    }
    // Converts the control's centre from client to screen coordinates, because the headless
    // backend clicks at screen positions; the pump then lets the click reach the control.
    void Click(MControl* control) {
        ASSERT_NE(control, nullptr);
        const CRect rect = control->GetRect();
        POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(window->GetSafeHwnd(), &point);
        HeadlessBackend::Active()->Click(point.x, point.y);
        PumpMessages();
    }
    // Counts how often a task waits in the queue, so a duplicate shows up as 2.
    size_t Queued(DeviceTask task) {
        const std::vector<DeviceTask> waiting = window->GetWorker().GetQueue().GetWaiting();
        return size_t(std::count(waiting.begin(), waiting.end(), task));
    }
};

// The synchronised catalogue fills the mode list with 13 entries, and the keyboard's mode (6) is
// the one selected. Running a settings task writes that mode back into byte 2 of the firmware
// settings.
TEST_F(LightMusicPagesTest, TheSynchronisationShowsTheCatalogueAndTheSettingsTaskSendsWave) {
    BuildSynchronised();
    auto* modes = dynamic_cast<MComboBox*>(LightControl(host::light_page::kModeList));
    ASSERT_NE(modes, nullptr);
    EXPECT_EQ(modes->GetItemCount(), 13);
    EXPECT_EQ(modes->GetCurData(), 6);
    window->QueueDeviceTask(DeviceTask::SettingsBlock);
    RunQueued();
    EXPECT_EQ(keyboard.GetFirmware().settings[2], 6);
}

TEST_F(LightMusicPagesTest, CustomFrameAndRedPresetReachTheKeyboard) {
    BuildSynchronised();
    ShowLight();
    auto* modes = dynamic_cast<MComboBox*>(LightControl(host::light_page::kModeList));
    ASSERT_TRUE(modes->SelectData(lighting::kCustomMode));
    window->OnMessage(host::light_page::kModeList, NM_CLICKED, 0, 0);
    // Selecting the custom mode queues the settings block before the key colours, in that order.
    EXPECT_EQ(window->GetWorker().GetQueue().GetWaiting(),
              (std::vector<DeviceTask>{DeviceTask::SettingsBlock, DeviceTask::KeyColors}));
    RunQueued();

    auto* board = dynamic_cast<KeyboardCtrl*>(LightControl(host::light_page::kKeyboard));
    ASSERT_NE(board, nullptr);
    CRect q, e;
    // Finds the drawn rectangles of key codes 20 and 8, which are kept in q and e.
    for (const KEY_INFO* key : board->GetKeyItems()) {
        if (key->keyCode == 20) {
            q = key->rect;
        }
        if (key->keyCode == 8) {
            e = key->rect;
        }
    }
    // Key rectangles are relative to the board, so the board's origin is added. The points lie 8
    // pixels inside the far corners, so the right-button drag covers the block of keys from q to
    // e.
    const CRect at = board->GetRect();
    const CPoint from{at.left + q.left + 8, at.top + q.top + 8},
        to{at.left + e.right - 8, at.top + e.bottom - 8};
    board->OnControlRButtonDown(MK_RBUTTON, from);
    board->OnControlMouseMove(MK_RBUTTON, to);
    board->OnControlRButtonUp(0, to);

    // The earlier reports are cleared, so only the preset's write is checked below.
    keyboard.ClearReceived();
    Click(LightControl(host::light_page::kFirstPreset)); // the red preset, clicked on the screen
    EXPECT_EQ(window->GetWorker().GetQueue().GetWaiting(), (std::vector<DeviceTask>{DeviceTask::KeyColors}));
    RunQueued();
    std::vector<uint8_t> commands;
    // Collects the command byte of each report to compare against the framed colour-write
    // sequence.
    for (const device::HidReport& report : keyboard.GetReceivedReports()) {
        commands.push_back(report[device::HidReport::kCommand]);
    }
    EXPECT_EQ(commands, Framed(device::CmdWriteColors, 7));
    const auto colors = keyboard.GetFirmware().colors;
    int lit = 0;
    // Colours are stored as three bytes per key; the bound p * 3 + 2 < size skips an incomplete
    // trailing triple. A key counts as red only for exactly FF, 00, 00.
    for (size_t p = 0; p * 3 + 2 < colors.size(); ++p) {
        if (colors[3 * p] == 0xFF && colors[3 * p + 1] == 0 && colors[3 * p + 2] == 0) {
            ++lit;
        }
    }
    // Three keys are red, which matches the keys selected by the drag.
    EXPECT_EQ(lit, 3);
}

// Entering the MUSIC page only enables the visualiser and queues nothing. Leaving it queues
// exactly one settings task and disables the visualiser, and parking then happens asynchronously,
// which is why PumpUntil is used.
TEST_F(LightMusicPagesTest, LeavingTheMusicPageQueuesOneSettingsTaskAndParksTheAnalyser) {
    BuildSynchronised();
    window->SwitchPage(host::kPageMusic);
    PumpMessages();
    EXPECT_TRUE(window->GetVisualizer().IsEnabled());
    EXPECT_TRUE(window->GetWorker().GetQueue().IsEmpty()); // entering queues nothing
    window->SwitchPage(host::kPageDevice);
    EXPECT_EQ(window->GetWorker().GetQueue().GetWaiting(),
              (std::vector<DeviceTask>{DeviceTask::SettingsBlock}));
    EXPECT_FALSE(window->GetVisualizer().IsEnabled());
    EXPECT_TRUE(PumpUntil([&] { return window->GetVisualizer().IsParked(); }));
}

// Unplugging while on the MUSIC page falls back to HOME and disables the visualiser. The settings
// task queued on leaving the page stays in the queue exactly once.
TEST_F(LightMusicPagesTest, LosingTheKeyboardOnTheMusicPageTurnsTheMusicLightingOff) {
    BuildSynchronised();
    window->SwitchPage(host::kPageMusic);
    PumpMessages();
    ASSERT_TRUE(window->GetVisualizer().IsEnabled());
    keyboard.Unplug();
    PumpMessages();
    EXPECT_EQ(window->GetCurrentPage(), host::kPageHome);
    EXPECT_FALSE(window->GetVisualizer().IsEnabled());
    EXPECT_EQ(Queued(DeviceTask::SettingsBlock), 1u); // dropped by the worker without a keyboard
}

// A change from outside the window updates the visualiser at once, but the page's list follows
// only after the refresh message is pumped.
TEST_F(LightMusicPagesTest, AMusicLayerChangedFromOutsideShowsOnTheMusicPage) {
    BuildSynchronised();
    window->SwitchPage(host::kPageMusic);
    PumpMessages();
    store::ProfileStore& store = window->GetStore();
    store::MusicLayer before;
    ASSERT_TRUE(store.GetMusicLayer(store.GetCurrentMusicLayerId(), before));
    store::MusicLayer after = before;
    after.backmode = 3;
    ASSERT_TRUE(music::MusicOperations(*window, window->GetVisualizer(), host::ChangeOrigin::Outside)
                    .ChangeLayer(before, after));
    EXPECT_EQ(window->GetVisualizer().GetBackgroundMode(), 3);
    PumpMessages();
    auto* background = dynamic_cast<MComboBox*>(MusicControl(host::music_page::kBackgroundModeList));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetCurData(), 3);
}

// The background mode reaches both the visualiser and the stored layer. Frames are then streamed
// only through worker cycles, which PumpUntil repeats until the firmware has counted one.
TEST_F(LightMusicPagesTest, MusicFramesColourThePagesKeyboardAndReachTheKeyboard) {
    BuildSynchronised();
    window->SwitchPage(host::kPageMusic);
    PumpMessages();
    // Silence under the default layer (no background): nothing is sent.
    window->GetWorker().Cycle();
    EXPECT_EQ(keyboard.GetFirmware().streamedFrames, 0);

    // A white background lights every key, without any pause on this thread.
    auto* background = dynamic_cast<MComboBox*>(MusicControl(host::music_page::kBackgroundModeList));
    ASSERT_NE(background, nullptr);
    ASSERT_TRUE(background->SelectData(1));
    window->OnMessage(host::music_page::kBackgroundModeList, NM_CLICKED, 0, 0);
    EXPECT_EQ(window->GetVisualizer().GetBackgroundMode(), 1);
    store::MusicLayer layer;
    ASSERT_TRUE(window->GetStore().GetMusicLayer(window->GetStore().GetCurrentMusicLayerId(), layer));
    EXPECT_EQ(layer.backmode, 1);
    EXPECT_TRUE(PumpUntil([&] {
        window->GetWorker().Cycle();
        return keyboard.GetFirmware().streamedFrames > 0;
    }));
    auto* drawing = dynamic_cast<KeyboardCtrl*>(MusicControl(host::music_page::kKeyboard));
    ASSERT_NE(drawing, nullptr);
    // The page's keyboard drawing is coloured asynchronously too, so the test pumps until key code
    // 41 has a non-zero colour.
    EXPECT_TRUE(PumpUntil([&] {
        for (const KEY_INFO* key : drawing->GetKeyItems()) {
            if (key->keyCode == 41) {
                return key->color != 0;
            }
        }
        return false;
    }));
}

} // namespace
