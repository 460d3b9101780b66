// SPDX-License-Identifier: GPL-3.0-or-later
// The music page's handlers and the music lighting, without a window and without sound.
#include "host/MusicPageIds.h"
#include "model/KeyLayout.h"
#include "model/Language.h"
#include "model/LanguageTables.h"
#include "music/MusicKeyGrid.h"
#include "music/MusicLayerRules.h"
#include "music/MusicLighting.h"
#include "music/MusicPageController.h"
#include "music/Visualizer.h"
#include "store/ProfileStore.h"
#include "tests/host/RecordingHost.h"
#include "tests/store/StoreTestSupport.h"
#include "toolkit/core/MObject.h"

#include <gtest/gtest.h>
#include <map>

namespace music {
namespace {

using namespace host::music_page;

// Stands in for the page. Each list keeps (text, mode) pairs by list id, selection is by mode
// value, and sliders and maxima are plain maps. Tests set control state directly and read back
// what the controller wrote.
class FakeMusicPage : public MusicPageView {
public:
    // Clearing a list also drops its selection, so a controller that refills a list must select
    // again to keep the choice.
    void ClearItems(int listId) override { lists[listId].clear(), selected.erase(listId); }
    void AddItem(int listId, const std::u16string& text, int mode) override {
        lists[listId].push_back({text, mode});
    }
    // Selecting a mode the list lacks keeps the previous selection and returns false.
    bool SelectData(int listId, int mode) override {
        for (size_t i = 0; i < lists[listId].size(); ++i) {
            if (lists[listId][i].second == mode) {
                selected[listId] = mode;
                return true;
            }
        }
        return false;
    }
    std::optional<int> GetSelectedData(int listId) const override {
        auto it = selected.find(listId);
        return it == selected.end() ? std::nullopt : std::optional<int>(it->second);
    }
    void SetSliderMaximum(int id, int maximum) override { maxima[id] = maximum; }
    void SetSliderValue(int id, int value) override { sliders[id] = value; }
    // A slider never set reads 0.
    int GetSliderValue(int id) const override { return sliders.count(id) ? sliders.at(id) : 0; }
    void ShowKeyColors(const std::vector<device::KeyColorValue>& c) override { colors = c; }

    std::vector<int> Modes(int listId) {
        std::vector<int> modes;
        for (const auto& item : lists[listId]) {
            modes.push_back(item.second);
        }
        return modes;
    }

    std::map<int, std::vector<std::pair<std::u16string, int>>> lists;
    std::map<int, int> selected, maxima, sliders;
    std::vector<device::KeyColorValue> colors;
};

class MusicPageTest : public testing::Test {
protected:
    // The language is process-wide and one test switches to French, so it is forced to English on
    // both construction and destruction.
    MusicPageTest() {
        model::SetCurrentLanguage(model::kLanguageEnglish);
        EXPECT_TRUE(store.Open(folder.Folder(), u"kb_data"));
    }
    ~MusicPageTest() override { model::SetCurrentLanguage(model::kLanguageEnglish); }

    // Runs SQL through the sqlite tool on the store's database file and returns its output. An
    // empty result is what the tests take as a successful statement.
    std::string Sql(const std::string& sql) { return RunSqliteTool(folder.DatabasePath(), sql + "\n"); }
    // The default layer, as the music-start task leaves it.
    void Start() {
        // A short-lived MusicLighting runs RestartMusic, which leaves one default layer in the
        // store and pushes its settings into the visualizer.
        MusicLighting lighting(visualizer, store, nullptr);
        lighting.RestartMusic();
    }
    // A failed read fails the test and returns a default-constructed layer.
    store::MusicLayer Layer() {
        store::MusicLayer layer;
        EXPECT_TRUE(store.GetMusicLayer(store.GetCurrentMusicLayerId(), layer));
        return layer;
    }

    TempDataFolder folder;
    store::ProfileStore store;
    hosttest::RecordingHost host{store};
    // Built with a null capture, so frames come only from explicit RunFrame calls, without sound.
    Visualizer visualizer{nullptr};
    FakeMusicPage view;
    int amplitudeMaximum = 100;
};

TEST_F(MusicPageTest, ListsHoldTheModesInTheirOrderAndFollowTheLanguage) {
    MusicPageController page(view, host, visualizer, 100);
    // The bar list lacks modes 0, 1 and 3, which the background list has. Order is the list order,
    // not numeric.
    EXPECT_EQ(view.Modes(kBarModeList), (std::vector<int>{13, 17, 19, 2, 4, 7, 5}));
    EXPECT_EQ(view.Modes(kBackgroundModeList), (std::vector<int>{0, 13, 17, 19, 1, 2, 3, 4, 7, 5}));
    EXPECT_EQ(view.lists[kBarModeList][0].first, u"Rainbow");
    EXPECT_EQ(view.lists[kBackgroundModeList][0].first, u"None");

    view.SelectData(kBarModeList, 7);
    view.SelectData(kBackgroundModeList, 3);
    // FillLists rebuilds both lists with French texts (id 305 labels the first bar item) and
    // restores the modes that were selected before.
    model::SetCurrentLanguage(model::kLanguageFrench);
    page.FillLists();
    EXPECT_EQ(view.lists[kBarModeList][0].first, model::GetText(305, model::kLanguageFrench));
    EXPECT_EQ(view.GetSelectedData(kBarModeList), 7);
    EXPECT_EQ(view.GetSelectedData(kBackgroundModeList), 3);
}

TEST_F(MusicPageTest, TheDefaultLayerLoadsAndReachesTheAnalyser) {
    Start();
    EXPECT_EQ(store.CountMusicLayers(1), 1);
    EXPECT_EQ(visualizer.GetBarMode(), 13);
    EXPECT_EQ(visualizer.GetBackgroundMode(), 0);
    EXPECT_EQ(visualizer.GetBackgroundBrightness(), 10);
    EXPECT_EQ(visualizer.GetAnalysisParameters().gain, 100.0f);
    EXPECT_FALSE(visualizer.IsEnabled());

    MusicPageController page(view, host, visualizer, 100);
    page.LoadLayer();
    EXPECT_EQ(view.GetSelectedData(kBarModeList), 13);
    EXPECT_EQ(view.GetSelectedData(kBackgroundModeList), 0);
    // The slider shows gain divided by 20: gain 100 shows as 5.
    EXPECT_EQ(view.sliders[kAmplitudeSlider], 5);
    EXPECT_EQ(view.sliders[kBackgroundBrightnessSlider], 10);
    EXPECT_EQ(view.maxima[kAmplitudeSlider], 100);
}

// Stored values the page cannot show load as the first item or the clamped value, on the page and
// in the analyser alike.
struct StoredCase {
    const char* name;
    // The SET clause applied to the stored layer row.
    const char* update;
    // Passed to both SetAmplitudeMaximum and the controller.
    int configuredMaximum;
    // Expected outcomes: selected modes, amplitude slider position, analyser gain, background
    // brightness and amplitude slider maximum.
    int bar, background, amplitudeControl, gain, brightness, maximum;
};

class StoredLayerTest : public MusicPageTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredLayerTest, LoadsFitForThePage) {
    const StoredCase& c = GetParam();
    Start();
    // The row is edited after Start creates it. A fresh lighting with the configured maximum then
    // reloads it, so page and analyser see the same fitted values.
    ASSERT_EQ(Sql(std::string("UPDATE t_musiclayer_data SET ") + c.update + ";"), "");
    MusicLighting lighting(visualizer, store, nullptr);
    lighting.SetAmplitudeMaximum(c.configuredMaximum);
    lighting.RestartMusic();
    MusicPageController page(view, host, visualizer, c.configuredMaximum);
    page.LoadLayer();
    EXPECT_EQ(view.GetSelectedData(kBarModeList), c.bar);
    EXPECT_EQ(view.GetSelectedData(kBackgroundModeList), c.background);
    EXPECT_EQ(view.sliders[kAmplitudeSlider], c.amplitudeControl);
    EXPECT_EQ(view.sliders[kBackgroundBrightnessSlider], c.brightness);
    EXPECT_EQ(view.maxima[kAmplitudeSlider], c.maximum);
    EXPECT_EQ(visualizer.GetBarMode(), c.bar);
    EXPECT_EQ(visualizer.GetBackgroundMode(), c.background);
    EXPECT_EQ(visualizer.GetAnalysisParameters().gain, float(c.gain));
    EXPECT_EQ(visualizer.GetBackgroundBrightness(), c.brightness);
}

// Unknown modes 15 and 6 fall back to the first items, 13 and 0. The amplitude clamps to maximum ×
// 20: 5000 gives control 100 and gain 2000. With maximum 30, 1500 gives control 30 and gain 600. A
// maximum of 0 falls back to 100, so 1500 gives 75. Negatives clamp to 0 and brightness clamps to
// 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredLayerTest,
    testing::Values(
        StoredCase{"InRange", "foremode = 7, backmode = 3, fore_amplitude = 400, backb_right = 60", 100, 7, 3,
                   20, 400, 60, 100},
        StoredCase{"UnknownModes", "foremode = 15, backmode = 6", 100, 13, 0, 5, 100, 10, 100},
        StoredCase{"AmplitudeAboveTheMaximum", "fore_amplitude = 5000", 100, 13, 0, 100, 2000, 10, 100},
        StoredCase{"NegativeValues", "fore_amplitude = -20, backb_right = -5", 100, 13, 0, 0, 0, 0, 100},
        StoredCase{"BrightnessAbove100", "backb_right = 250", 100, 13, 0, 5, 100, 100, 100},
        StoredCase{"NoConfiguredMaximum", "fore_amplitude = 1500", 0, 13, 0, 75, 1500, 10, 100},
        StoredCase{"SmallConfiguredMaximum", "fore_amplitude = 1500", 30, 13, 0, 30, 600, 10, 30}),
    [](const testing::TestParamInfo<StoredCase>& param) { return std::string(param.param.name); });

TEST_F(MusicPageTest, ControlChangesReachTheAnalyserAndTheStoreOnlyWhenChanged) {
    Start();
    // Counts the writes of the layer.
    ASSERT_EQ(Sql("CREATE TABLE writes(n); CREATE TRIGGER counted AFTER UPDATE ON t_musiclayer_data "
                  "BEGIN INSERT INTO writes VALUES (1); END;"),
              "");
    MusicPageController page(view, host, visualizer, 100);
    page.LoadLayer();
    auto Send = [&](int id, int code) { EXPECT_TRUE(page.OnControlMessage(id, code, 0, 0)); };

    view.sliders[kAmplitudeSlider] = 10;
    // Scrolling stores at once: position 10 becomes amplitude and gain 200.
    Send(kAmplitudeSlider, tessel::NM_SCROLLED); // a drag or wheel step
    EXPECT_EQ(Layer().fore_amplitude, 200);
    EXPECT_EQ(visualizer.GetAnalysisParameters().gain, 200.0f);
    // The release on an unchanged value adds no write, so the count stays 1.
    Send(kAmplitudeSlider, tessel::NM_CLICKED); // the release on the same value
    EXPECT_EQ(Sql("SELECT count(*) FROM writes;"), "1\n");

    view.SelectData(kBarModeList, 19);
    Send(kBarModeList, tessel::NM_CLICKED);
    view.SelectData(kBackgroundModeList, 1);
    Send(kBackgroundModeList, tessel::NM_CLICKED);
    view.sliders[kBackgroundBrightnessSlider] = 40;
    Send(kBackgroundBrightnessSlider, tessel::NM_CLICKED);
    // Reselecting the current item writes nothing. The 4 writes are amplitude, bar mode,
    // background mode and brightness.
    Send(kBackgroundModeList, tessel::NM_CLICKED); // the same item again
    EXPECT_EQ(Sql("SELECT count(*) FROM writes;"), "4\n");
    const store::MusicLayer layer = Layer();
    EXPECT_EQ(layer.foremode, 19);
    EXPECT_EQ(layer.backmode, 1);
    EXPECT_EQ(layer.backb_right, 40);
    EXPECT_EQ(layer.fore_amplitude, 200);
    EXPECT_EQ(visualizer.GetBarMode(), 19);
    EXPECT_EQ(visualizer.GetBackgroundMode(), 1);
    EXPECT_EQ(visualizer.GetBackgroundBrightness(), 40);

    // Other codes are not the page's.
    EXPECT_FALSE(page.OnControlMessage(kBarModeList, tessel::NM_SCROLLED, 0, 0));
}

TEST_F(MusicPageTest, FramesKeepOnlyTheKeysOfTheLayout) {
    // White background at full brightness: every sampled key is lit.
    visualizer.SetBackgroundMode(1);
    visualizer.SetBackgroundBrightness(100);
    // One frame is run before NextFrame samples it.
    visualizer.RunFrame();
    int announced = 0;
    // The callback counts how often new colours are announced.
    MusicLighting lighting(visualizer, store, [&] { ++announced; });
    const device::MusicFrame frame = lighting.NextFrame();
    EXPECT_TRUE(frame.anyColorAboveOne);
    size_t gridKeys = 0, layoutKeys = 0;
    for (int r = 0; r < MusicKeyGrid::Rows; ++r) {
        for (int k = 0; k < MusicKeyGrid::Columns; ++k) {
            // Empty marks grid cells that hold no key.
            if (const uint8_t code = MusicKeyGrid::KeyAt(r, k); code != MusicKeyGrid::Empty) {
                ++gridKeys;
                layoutKeys += model::FindKey(code) ? 1 : 0;
            }
        }
    }
    ASSERT_LT(layoutKeys, gridKeys); // the grid has cells the layout lacks
    // The frame drops every grid key that FindKey does not know.
    EXPECT_EQ(frame.colors.size(), layoutKeys);
    for (const device::KeyColorValue& key : frame.colors) {
        EXPECT_NE(model::FindKey(key.keyCode), nullptr);
        EXPECT_EQ(key.color, 0xFDFDFDu); // 255 x int(100 x 2.55) / 256 = 253
    }

    // One announcement until the UI thread takes the colours.
    lighting.NextFrame();
    // The second frame, before TakeLatestColors, is not announced again. After the colours are
    // taken, the next frame is announced.
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(lighting.TakeLatestColors().size(), layoutKeys);
    lighting.NextFrame();
    EXPECT_EQ(announced, 2);
}

} // namespace
} // namespace music
