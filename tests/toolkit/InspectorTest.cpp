// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/CoreTestSupport.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/draw/TextFormat.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace tessel::test {
namespace {

// Each test gets an empty folder of its own, named by process id so that test processes running
// side by side never share one; the inspector is pointed at it through TESSEL_INSPECT_DIR.
class InspectorTest : public CoreTest {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() / ("tessel-inspect-" + std::to_string(getpid()));
        // Leftovers from an earlier run with the same process id are cleared first, so the
        // one-file count checked later holds.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        // The variable is set before the base setup runs and is removed only after the base
        // teardown, so the fixture's whole lifetime sees the same folder.
        setenv("TESSEL_INSPECT_DIR", m_folder.c_str(), 1);
        CoreTest::SetUp();
    }
    void TearDown() override {
        CoreTest::TearDown();
        unsetenv("TESSEL_INSPECT_DIR");
        std::filesystem::remove_all(m_folder);
    }
    // The file's path comes from the folder and the dialog's window handle, so each window has its
    // own file.
    std::filesystem::path File() { return ControlInspector::FileFor(m_folder, m_dialog.GetSafeHwnd()); }
    // Returns the whole file as text, or an empty string when the file cannot be opened.
    std::string Read() {
        std::ifstream stream(File());
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    std::filesystem::path m_folder;
};

TEST_F(InspectorTest, WritesTheWindowAndItsControlTree) {
    TestPicture* outer = Add(10, {20, 20, 220, 120});
    outer->SetTitle(u"Outer \"quoted\"");
    outer->AddControl(std::make_unique<TestPicture>(outer, 11, CRect{40, 40, 100, 100}, u"", 0));
    m_dialog.GetPaintManager().AddArea(std::make_unique<TestPicture>(&m_dialog, 9, CRect{0, 0, 400, 30}));
    // A full second clears the write interval, so the next pump writes at once.
    Screen().AdvanceClock(1000);
    Pump();

    const std::string json = Read();
    EXPECT_NE(
        json.find(R"("window": {"title": "core test", "class": "MDialog", "rect": [100, 100, 500, 400])"),
        std::string::npos)
        << json;
    // Areas come first, children nest, and a hidden child shows as not visible.
    const auto area = json.find(R"({"id": 9, "class": "TestPicture")");
    // The expected text fixes the order of keys and shows child 11 opening the "children" array of
    // control 10.
    const auto outerAt = json.find(
        R"({"id": 10, "class": "TestPicture", "rect": [20, 20, 220, 120], "visible": true, )"
        R"("enabled": true, "text": "Outer \"quoted\"", "hasPicture": false, "area": false, "children": [{"id": 11, )");
    // A failed find returns npos, so a missing area fails this check and a missing outer control
    // fails the next one.
    EXPECT_LT(area, outerAt) << json;
    EXPECT_NE(outerAt, std::string::npos) << json;
    EXPECT_NE(json.find(R"("id": 11, "class": "TestPicture", "rect": [40, 40, 100, 100], "visible": false)"),
              std::string::npos)
        << json;
}

// Five a second is one write per 200 ms, counted from the last write. With the title changed 50 ms
// after a write, the file still shows "first" at 50 + 149 = 199 ms, and shows "second" at 200 ms.
TEST_F(InspectorTest, WritesAtMostFiveTimesASecondButNeverLosesTheLastChange) {
    TestPicture* picture = Add(10, {20, 20, 120, 120});
    picture->SetTitle(u"first");
    Screen().AdvanceClock(1000);
    Pump();
    ASSERT_NE(Read().find("\"first\""), std::string::npos);

    // A change painted 50 ms later waits for the rest of the interval.
    Screen().AdvanceClock(50);
    picture->SetTitle(u"second");
    Pump();
    EXPECT_NE(Read().find("\"first\""), std::string::npos);
    Screen().AdvanceClock(149);
    Pump();
    EXPECT_NE(Read().find("\"first\""), std::string::npos);
    Screen().AdvanceClock(1);
    Pump();
    EXPECT_NE(Read().find("\"second\""), std::string::npos);

    // No temporary file is left behind, and the file goes with its window.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}), 1);
    m_dialog.DestroyWindow();
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// Draws its title in a 60 x 30 box at its top-left corner, as a label of fixed width does.
class FixedLabel : public TestPicture {
public:
    using TestPicture::TestPicture;
    // The box is left, top, width and height. DT_SINGLELINE (0x20) plus DT_VCENTER (0x4) gives the
    // format 36 that the test expects.
    BOOL DrawControl(Graphics& g, const CRect& clip) override {
        TestPicture::DrawControl(g, clip);
        g.DrawText(GetTitle(), {m_rect.left, m_rect.top, 60, 30}, GetGDIFont(), 0xFFFFFFFF,
                   DT_SINGLELINE | DT_VCENTER);
        return 1;
    }
};

TEST_F(InspectorTest, ListsEachDrawnTextWithItsBoxNaturalSizeAndInk) {
    auto label = std::make_unique<FixedLabel>(&m_dialog, 12, CRect{20, 20, 200, 60}, u"Hi");
    FixedLabel* shown = label.get();
    m_dialog.GetPaintManager().AddControl(std::move(label));
    // The capture groups are text (1), natural width and height (2, 3), and ink left, top, width
    // and height (4 to 7).
    const std::regex drawn(
        R"re("drawn": \[\{"text": "([^"]*)", "box": \[20, 20, 60, 30\], "format": 36, )re"
        R"re("natural": \[(\d+), (\d+)\], "ink": \[(-?\d+), (-?\d+), (\d+), (\d+)\]\}\])re");
    for (const char16_t* title : {u"Hi", u"A title far wider than sixty pixels"}) {
        shown->SetTitle(title);
        Screen().AdvanceClock(1000);
        Pump();
        const std::string json = Read();
        std::smatch match;
        // One entry: the later text in the same box replaced the earlier one.
        ASSERT_TRUE(std::regex_search(json, match, drawn)) << json;
        // "Hi" is two characters long, so a size above 2 picks out the wide title.
        const bool wide = std::u16string_view(title).size() > 2;
        EXPECT_EQ(match[1].str(), wide ? "A title far wider than sixty pixels" : "Hi");
        EXPECT_EQ(std::stoi(match[2].str()) > 60, wide) << json;
        // The ink lies inside the box's height, vertically centred.
        EXPECT_GE(std::stoi(match[5].str()), 0) << json;
        // The ink top (group 5) plus the ink height (group 7) must stay within the box's 30-pixel
        // height.
        EXPECT_LE(std::stoi(match[5].str()) + std::stoi(match[7].str()), 30) << json;
    }
}

TEST(ControlPropertiesTest, SettingAKeyAgainReplacesItInPlace) {
    ControlProperties properties;
    properties.SetInt("id", 4);
    properties.SetText("text", u"a\nb\x01\u00e9");
    properties.SetTexts("items", {u"x", u"y"});
    properties.SetInt("id", 5);
    std::string json;
    properties.AppendJson(json);
    EXPECT_EQ(json, "\"id\": 5, \"text\": \"a\\nb\\u0001\xc3\xa9\", \"items\": [\"x\", \"y\"]");
    EXPECT_EQ(properties.Find("missing"), nullptr);
}

} // namespace
} // namespace tessel::test
