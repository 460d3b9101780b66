// SPDX-License-Identifier: GPL-3.0-or-later
// The per-key colours from the light panel to the simulated keyboard's colour table.
#include "base/Clock.h"
#include "device/DeviceList.h"
#include "device/DeviceSync.h"
#include "device/KeyPositionTable.h"
#include "device/sim/SimKeyboard.h"
#include "host/LightPageIds.h"
#include "lighting/LightCatalogue.h"
#include "lighting/LightPanel.h"
#include "lighting/LightPanelRules.h"
#include "model/Language.h"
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

constexpr uint16_t kVid = 0x3F51;
constexpr uint16_t kPid = 0x5A09;

// A page refresher whose refreshes do nothing: DeviceSync needs one, but this test looks only at
// device traffic.
class NoPages : public device::PageRefresher {
public:
    void FillProfileList() override {}
    void RefreshKeyPage() override {}
    void RefreshMacroList() override {}
    void RefreshLightModes() override {}
    void RefreshGameModeBoxes(bool, bool, bool) override {}
};

TEST(KeyColorsOnKeyboard, FramedKeysTakeThePresetOnTheKeyboard) {
    model::SetCurrentLanguage(model::kLanguageEnglish);
    TempDataFolder folder;
    store::ProfileStore store;
    ASSERT_TRUE(store.Open(folder.Folder(), u"kb_data"));
    base::ManualClock clock(1000);
    device::sim::SimKeyboard keyboard(clock, kVid, kPid);
    device::DeviceList list(keyboard, clock);
    list.AddFilter(kVid, kPid, "vid_3f51&pid_5a09&mi_02");
    // The rescan must find the simulated keyboard; SetDeviceIndex(0) then points the store at it.
    ASSERT_TRUE(list.Rescan());
    store.SetDeviceIndex(0);
    NoPages pages;
    device::DeviceSync sync(list, store, clock, pages);

    // The worker's part: each queued task runs its procedure in order.
    lighttest::FakePanel view;
    // Each queued task runs synchronously, so the device writes are done when OnControlMessage
    // returns. Tasks other than these two are ignored.
    hosttest::RecordingHost host(store, [&](DeviceTask task) {
        if (task == DeviceTask::SettingsBlock) {
            sync.WriteSettingsBlock();
        } else if (task == DeviceTask::KeyColors) {
            sync.WriteKeyColors();
        }
    });
    std::vector<DeviceTask>& tasks = host.tasks;
    LightPanel panel(view, host);
    panel.RefreshLightModes();
    view.Pick(kCustomMode);
    // Pick only changes the selection in the fake view; the click notification makes the panel
    // read it and apply the mode.
    panel.OnControlMessage(kModeList, tessel::NM_CLICKED, 0, 0);
    EXPECT_EQ(keyboard.GetFirmware().settings[2], kCustomMode); // the keyboard is in Custom

    // Cleared so that only the reports caused by the preset click are counted.
    keyboard.ClearReceived();
    view.keyboard.Frame({20, 26, 8});                               // Q, W, E
    panel.OnControlMessage(kFirstPreset, tessel::NM_CLICKED, 0, 0); // red
    EXPECT_EQ(tasks.back(), DeviceTask::KeyColors);

    std::vector<uint8_t> commands;
    for (const device::HidReport& report : keyboard.GetReceivedReports()) {
        commands.push_back(report[device::HidReport::kCommand]);
    }
    // One begin, seven colour writes and one end: the whole table goes out even though only three
    // keys changed.
    std::vector<uint8_t> expected{device::CmdBegin};
    expected.insert(expected.end(), 7, device::CmdWriteColors);
    expected.push_back(device::CmdEnd);
    EXPECT_EQ(commands, expected);

    const auto colors = keyboard.GetFirmware().colors;
    std::vector<int> red;
    // The table holds three bytes per position, red first; position 2, for example, is bytes 6, 7
    // and 8. The bound skips an incomplete trailing triple.
    for (size_t p = 0; p * 3 + 2 < colors.size(); ++p) {
        if (colors[3 * p] == 0xFF && colors[3 * p + 1] == 0 && colors[3 * p + 2] == 0) {
            red.push_back(int(p));
        } else {
            // Every position that is not red must be fully black.
            EXPECT_EQ(colors[3 * p] | colors[3 * p + 1] | colors[3 * p + 2], 0) << "position " << p;
        }
    }
    std::vector<int> framed{device::KeyCodeToPosition(20), device::KeyCodeToPosition(26),
                            device::KeyCodeToPosition(8)};
    // red is collected in ascending position order, while the key codes map to positions in any
    // order, so this list is sorted before the comparison.
    std::sort(framed.begin(), framed.end());
    EXPECT_EQ(red, framed);
}

} // namespace
