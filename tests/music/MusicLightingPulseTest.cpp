// SPDX-License-Identifier: GPL-3.0-or-later
// The music lighting from a private PulseAudio server to the simulated keyboard: a tone played
// into the default sink lights keys in the bar colour on the keyboard; silence sends nothing.
#include "base/Clock.h"
#include "device/DeviceList.h"
#include "device/DeviceSync.h"
#include "device/sim/SimKeyboard.h"
#include "music/MusicLayerRules.h"
#include "music/MusicLighting.h"
#include "music/PulseAudioCapture.h"
#include "music/Visualizer.h"
#include "store/ProfileStore.h"
#include "tests/music/PulseTestServer.h"
#include "tests/store/StoreTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace music {
namespace {

using test::PulseTestServer;
using test::TonePlayer;
using test::WaitUntil;

constexpr uint16_t kVid = 0x3F51;
constexpr uint16_t kPid = 0x5A09;
constexpr double kBinHz = 93.75; // see PulseCaptureTest
constexpr int kRed = 2;
constexpr int kNoBackground = 0;

class NoPages : public device::PageRefresher {
public:
    void FillProfileList() override {}
    void RefreshKeyPage() override {}
    void RefreshMacroList() override {}
    void RefreshLightModes() override {}
    void RefreshGameModeBoxes(bool, bool, bool) override {}
};

TEST(MusicLightingPulseTest, AToneLightsKeysInTheBarColourAndSilenceSendsNothing) {
    PulseTestServer server;
    ASSERT_TRUE(server.Start({"quillon_a"}));
    TempDataFolder folder;
    store::ProfileStore store;
    ASSERT_TRUE(store.Open(folder.Folder(), u"kb_data"));
    store.SetDeviceIndex(0);
    base::Clock& clock = base::Clock::System();
    device::sim::SimKeyboard keyboard(clock, kVid, kPid);
    device::DeviceList list(keyboard, clock);
    list.AddFilter(kVid, kPid, "vid_3f51&pid_5a09&mi_02");
    ASSERT_TRUE(list.Rescan());
    NoPages pages;
    device::DeviceSync sync(list, store, clock, pages);

    Visualizer visualizer(PulseAudioCapture::Create());
    MusicLighting lighting(visualizer, store, nullptr);
    lighting.RestartMusic(); // the default layer
    visualizer.SetBarMode(kRed);
    visualizer.SetBackgroundMode(kNoBackground);
    visualizer.SetEnabled(true);

    {
        TonePlayer tone("quillon_a", 30 * kBinHz, 0.1f);
        ASSERT_TRUE(WaitUntil([&] { return sync.SendMusicFrame(lighting); }, 8000));
        const auto colors = keyboard.GetFirmware().streamedColors;
        int lit = 0;
        for (size_t p = 0; p * 3 + 2 < colors.size(); ++p) {
            if ((colors[3 * p] | colors[3 * p + 1] | colors[3 * p + 2]) == 0) {
                continue;
            }
            ++lit;
            // Solid red at the bars' brightness: 255 x int(100 x 2.55) / 256.
            EXPECT_EQ(colors[3 * p], 253) << "position " << p;
            EXPECT_EQ(colors[3 * p + 1], 0);
            EXPECT_EQ(colors[3 * p + 2], 0);
        }
        EXPECT_GT(lit, 0);
    }
    // Once the spectrum has decayed in silence, the frames are black and none is sent.
    ASSERT_TRUE(WaitUntil([&] { return !lighting.NextFrame().anyColorAboveOne; }, 5000));
    const int sent = keyboard.GetFirmware().streamedFrames;
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(sync.SendMusicFrame(lighting));
    }
    EXPECT_EQ(keyboard.GetFirmware().streamedFrames, sent);
    if (::testing::Test::HasFailure()) {
        std::system(("tail -n 30 " + server.GetLogPath()).c_str());
    }
}

} // namespace
} // namespace music
