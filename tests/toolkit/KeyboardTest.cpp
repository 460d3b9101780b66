// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/keyboard/CKeyboardTips.h"
#include "toolkit/keyboard/KeyboardCtrl.h"
#include "toolkit/platform/Messages.h"

#include <map>
#include <span>

namespace tessel::test {
namespace {

// The keyboard sits at (20, 10) in the dialog; key rectangles are given in its coordinates.
constexpr CRect kBoard{20, 10, 380, 290};
constexpr int kLeft0 = kBoard.left, kTop0 = kBoard.top;

struct Key {
    const char16_t* name;
    UINT code;
    CRect rect;
};

// A piece of the program's layout (its fifth row, moved up), with its 5-pixel wide key between
// Shift and Z, and a second key with the code of A at the end.
constexpr Key kKeys[] = {
    {u"Shift", 225, {0, 42, 83, 85}},      {u"<>", 100, {85, 42, 90, 85}},
    {u"Z", 29, {92, 42, 135, 85}},         {u"X", 27, {137, 42, 180, 85}},
    {u"A", 4, {0, 100, 43, 143}},          {u"S", 22, {45, 100, 88, 143}},
    {u"D", 7, {90, 100, 133, 143}},        {u"Space", 44, {0, 160, 300, 200}},
    {u"A again", 4, {200, 100, 243, 143}},
};

class KeyboardTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_board = static_cast<KeyboardCtrl*>(
            Pm().AddControl(std::make_unique<KeyboardCtrl>(&m_recorder, 64, kBoard, 1)));
        m_board->SetParent(&m_recorder);
        for (const Key& key : kKeys) {
            m_board->AddKeyItem(key.name, key.name, key.code, key.rect);
        }
    }
    /// A point of the key at `position` in window coordinates (its middle).
    static CPoint Middle(int position) {
        const CRect& r = kKeys[position].rect;
        return {kLeft0 + (r.left + r.right) / 2, kTop0 + (r.top + r.bottom) / 2};
    }
    std::vector<Notification> TakeNotes() {
        auto notes = std::move(m_recorder.notes);
        m_recorder.notes.clear();
        return notes;
    }
    BOOL Checked(int position) { return m_board->GetKeyItems()[position]->checked; }
    std::vector<int> CheckedPositions() {
        std::vector<int> out;
        const auto keys = m_board->GetKeyItems();
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i]->checked) {
                out.push_back(int(i));
            }
        }
        return out;
    }

    KeyboardCtrl* m_board = nullptr;
};

struct ClickCase {
    const char* name;
    CPoint at; // keyboard coordinates
    int index;
    UINT code;
};

class KeyboardClicks : public KeyboardTest, public ::testing::WithParamInterface<ClickCase> {};

// A click through the window sends NM_PRESSED and NM_CLICKED with the key's index and code (-1
// and 0 where no key is), and leaves the key selected and its code current.
TEST_P(KeyboardClicks, ReportTheKeyUnderThePointer) {
    const ClickCase& c = GetParam();
    m_board->SetRGBMode(1);
    Click(kLeft0 + c.at.x, kTop0 + c.at.y);
    const WPARAM index = WPARAM(c.index);
    EXPECT_EQ(TakeNotes(), (std::vector<Notification>{{64, NM_PRESSED, index, LPARAM(c.code)},
                                                      {64, NM_CLICKED, index, LPARAM(c.code)}}));
    EXPECT_EQ(m_board->GetSelectedIndex(), c.index);
    EXPECT_EQ(m_board->GetCurrentKeyValue(), c.code);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardClicks,
                         ::testing::Values(ClickCase{"OnAKey", {110, 60}, 2, 29},
                                           ClickCase{"OnTheFivePixelKey", {87, 60}, 1, 100},
                                           ClickCase{"OnTheFivePixelKeysLastColumn", {89, 60}, 1, 100},
                                           ClickCase{"BetweenShiftAndTheNarrowKey", {84, 60}, -1, 0},
                                           ClickCase{"BetweenRows", {50, 90}, -1, 0},
                                           ClickCase{"OutsideEveryKey", {350, 20}, -1, 0},
                                           ClickCase{"OnTheSecondKeyWithACode", {220, 120}, 8, 4}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(KeyboardTest, KeyOffsetAppliesToKeysAddedAfterIt) {
    m_board->ClearItem();
    m_board->SetKeyPosition(15, 16);
    EXPECT_EQ(m_board->AddKeyItem(u"Esc", u"Esc", 41, {0, 0, 43, 43}), 0);
    EXPECT_EQ(m_board->GetKeyItems()[0]->rect, (CRect{15, 16, 58, 59}));
    Click(kLeft0 + 16, kTop0 + 17);
    EXPECT_EQ(m_board->GetCurrentKeyValue(), 41u);
}

TEST_F(KeyboardTest, CodeOperationsTouchOnlyTheFirstKeyWithTheCode) {
    m_board->SetKeyColor(4, 0x0000FF);
    m_board->SetKeyCheck(4, 1);
    m_board->SetTipKey(4, u"", u"Volume up");
    const auto keys = m_board->GetKeyItems();
    EXPECT_EQ(keys[4]->color, 0x0000FFu);
    EXPECT_EQ(keys[4]->savedColor, 0x0000FFu);
    EXPECT_TRUE(keys[4]->checked);
    EXPECT_EQ(keys[4]->description, u"A"); // an empty description keeps the name
    EXPECT_EQ(keys[4]->tipText, u"Volume up");
    EXPECT_EQ(keys[8]->color, 0u);
    EXPECT_FALSE(keys[8]->checked);
    EXPECT_EQ(keys[8]->tipText, u"");
    // An unknown code changes nothing.
    m_board->SetKeyColor(999, 0x00FF00);
    m_board->SetKeyCheck(999, 1);
    EXPECT_EQ(m_board->GetCheckItemCount(), 1);
    m_board->ResetTipKey();
    EXPECT_EQ(keys[4]->tipText, u"");
    EXPECT_EQ(keys[4]->description, u"A");
    EXPECT_FALSE(keys[4]->checked);
}

// Without RGB lights a press toggles the key's light between off and its saved colour.
TEST_F(KeyboardTest, PressWithoutRgbTogglesTheLight) {
    m_board->SetKeyColor(29, 0x0000FF);
    Click(Middle(2).x, Middle(2).y);
    EXPECT_EQ(m_board->GetKeyItems()[2]->color, 0u);
    Click(Middle(2).x, Middle(2).y);
    EXPECT_EQ(m_board->GetKeyItems()[2]->color, 0x0000FFu);
}

struct FrameCase {
    const char* name;
    CPoint press, drag; // keyboard coordinates
    bool dragging;
    std::vector<int> checked;
};

class KeyboardFrames : public KeyboardTest, public ::testing::WithParamInterface<FrameCase> {};

// A right-button drag in RGB mode checks the keys its frame meets; the release reports it.
TEST_P(KeyboardFrames, CheckTheKeysTheFrameMeets) {
    const FrameCase& c = GetParam();
    m_board->SetRGBMode(1);
    m_board->EnableFrameSelect(1);
    const CPoint press{kLeft0 + c.press.x, kTop0 + c.press.y}, drag{kLeft0 + c.drag.x, kTop0 + c.drag.y};
    m_board->OnControlRButtonDown(MK_RBUTTON, press);
    m_board->OnControlMouseMove(MK_RBUTTON, drag);
    EXPECT_EQ(m_board->IsFrameDragging(), c.dragging);
    EXPECT_EQ(CheckedPositions(), c.checked);
    m_board->OnControlRButtonUp(0, drag);
    const std::vector<Notification> expected{c.dragging ? Notification{64, NM_FRAMESELECTED, 0, 0}
                                                        : Notification{64, NM_RCLICK, WPARAM(-1), 0}};
    EXPECT_EQ(TakeNotes(), expected);
    EXPECT_EQ(CheckedPositions(), c.checked);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardFrames,
                         ::testing::Values(
                             // Shift, the narrow key and Z down to A, S and D.
                             FrameCase{"DownRight", {40, 30}, {100, 120}, true, {0, 1, 2, 4, 5, 6}},
                             FrameCase{"UpLeft", {100, 120}, {40, 30}, true, {0, 1, 2, 4, 5, 6}},
                             FrameCase{"UpRight", {40, 120}, {100, 30}, true, {0, 1, 2, 4, 5, 6}},
                             FrameCase{"TwentyPixelsBothWaysIsNoDrag", {150, 20}, {170, 40}, false, {}},
                             FrameCase{"TwentyOnePixelsStartsOne", {150, 20}, {171, 20}, true, {}},
                             // 5 wide and 200 high: a frame, but too narrow to check anything.
                             FrameCase{"TooNarrowChecksNothing", {50, 0}, {55, 200}, true, {}},
                             FrameCase{"InsideOneKey", {10, 110}, {35, 135}, true, {4}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(KeyboardTest, FramesStartOnlyFromPressesInside) {
    m_board->SetRGBMode(1);
    m_board->EnableFrameSelect(1);
    m_board->OnControlRButtonDown(MK_RBUTTON, {5, 5}); // outside the control
    m_board->OnControlMouseMove(MK_RBUTTON, Middle(0));
    m_board->OnControlMouseMove(MK_RBUTTON, Middle(6));
    EXPECT_FALSE(m_board->IsFrameDragging());
    EXPECT_EQ(m_board->GetCheckItemCount(), 0);
}

TEST_F(KeyboardTest, FramesNeedRgbModeToCheck) {
    m_board->EnableFrameSelect(1);
    m_board->OnControlRButtonDown(MK_RBUTTON, Middle(0));
    m_board->OnControlMouseMove(MK_RBUTTON, Middle(6));
    EXPECT_TRUE(m_board->IsFrameDragging());
    EXPECT_EQ(m_board->GetCheckItemCount(), 0);
}

// A press without Ctrl starts the selection afresh; with Ctrl it keeps the checks and adds the key.
TEST_F(KeyboardTest, CtrlKeepsEarlierChecks) {
    m_board->SetRGBMode(1);
    m_board->EnableFrameSelect(1);
    m_board->SetKeyCheck(29, 1);
    m_board->OnControlLButtonDown(MK_LBUTTON | MK_CONTROL, Middle(3));
    m_board->OnControlLButtonUp(MK_CONTROL, Middle(3));
    EXPECT_EQ(CheckedPositions(), (std::vector<int>{2, 3}));
    // A frame dragged with Ctrl adds to them.
    m_board->OnControlLButtonDown(MK_LBUTTON | MK_CONTROL, {kLeft0 + 10, kTop0 + 110});
    m_board->OnControlMouseMove(MK_LBUTTON | MK_CONTROL, {kLeft0 + 35, kTop0 + 135});
    EXPECT_EQ(CheckedPositions(), (std::vector<int>{2, 3, 4}));
    m_board->OnControlLButtonUp(0, {kLeft0 + 35, kTop0 + 135});
    // Without Ctrl every check goes.
    m_board->OnControlLButtonDown(MK_LBUTTON, Middle(5));
    EXPECT_EQ(CheckedPositions(), (std::vector<int>{}));
    EXPECT_EQ(m_board->GetSelectedIndex(), 5);
}

TEST_F(KeyboardTest, SelectColorGoesToTheSelectedAndCheckedKeys) {
    m_board->SetRGBMode(1);
    m_board->SetKeyCheck(7, 1);
    Click(Middle(3).x, Middle(3).y);
    m_board->SetAllSelectColor(0x00FF00);
    const auto keys = m_board->GetKeyItems();
    for (size_t i = 0; i < keys.size(); ++i) {
        const bool coloured = i == 3 || i == 6;
        EXPECT_EQ(keys[i]->color, coloured ? 0x00FF00u : 0u) << i;
        EXPECT_EQ(keys[i]->savedColor, 0u) << i; // the saved colour is SetKeyColor's alone
    }
}

// After ClearItem nothing refers to the removed keys: moves, clicks and paints work on the empty
// list (run under asan), and numbering starts again.
TEST_F(KeyboardTest, ClearItemForgetsHoverSelectionAndDrag) {
    m_board->SetRGBMode(1);
    m_board->EnableFrameSelect(1);
    m_board->EnableKBTips(1);
    MoveTo(Middle(2).x, Middle(2).y);
    MoveTo(Middle(2).x + 1, Middle(2).y); // the balloon shows on the second move
    ASSERT_NE(m_board->GetTipsWindow(), nullptr);
    EXPECT_TRUE(m_board->GetTipsWindow()->IsWindowVisible());
    Press(Middle(6).x, Middle(6).y);
    m_board->OnControlMouseMove(MK_LBUTTON, {Middle(6).x + 40, Middle(6).y + 40});
    ASSERT_TRUE(m_board->IsFrameDragging());
    m_board->ClearItem();
    EXPECT_EQ(m_board->GetHoverIndex(), -1);
    EXPECT_EQ(m_board->GetSelectedIndex(), -1);
    EXPECT_FALSE(m_board->IsFrameDragging());
    EXPECT_FALSE(m_board->GetTipsWindow()->IsWindowVisible());
    Release(Middle(6).x, Middle(6).y);
    MoveTo(Middle(3).x, Middle(3).y);
    MoveTo(Middle(2).x, Middle(2).y);
    m_board->UpdateControl(1);
    Pump();
    EXPECT_EQ(m_board->AddKeyItem(u"Esc", u"Esc", 41, {0, 0, 10, 10}), 0);
}

struct ColorCase {
    UINT code;
    COLORREF color;
};

// One key of each row of the rainbow, and of the monochrome layout.
TEST_F(KeyboardTest, ColourLayouts) {
    m_board->ClearItem();
    const ColorCase rainbow[] = {{41, 0xFF0045},  {58, 0x4E00FF},  {72, 0x0000FF},  {75, 0x0045FF},
                                 {8, 0x00FFFF},   {40, 0x00FF00},  {135, 0x45FF00}, {13, 0xFFFF00},
                                 {101, 0x00FF4E}, {100, 0xFF00FF}, {38, 0xFF4E00},  {18, 0xFF0000}};
    const ColorCase mono[] = {{41, 0x0000FF}, {53, 0x008000}, {18, 0xFF0000},  {57, 0x00FFFF},
                              {100, 0},       {29, 0xFF00FF}, {255, 0xFFFFFF}, {135, 0}};
    std::map<UINT, int> position;
    for (const std::span<const ColorCase> table :
         {std::span<const ColorCase>(rainbow), std::span<const ColorCase>(mono)}) {
        for (const ColorCase& c : table) {
            if (!position.count(c.code)) {
                position[c.code] = m_board->AddKeyItem(u"k", u"k", c.code, {0, 0, 1, 1});
            }
        }
    }
    const UINT unlisted = 200;
    m_board->AddKeyItem(u"k", u"k", unlisted, {0, 0, 1, 1});
    m_board->SetKeyColor(unlisted, 0x123456);
    const auto keys = m_board->GetKeyItems();

    // RGB off: the monochrome layout, whatever the arguments.
    m_board->SetLightModeColor(0, 0xABCDEF);
    for (const ColorCase& c : mono) {
        if (c.color) {
            EXPECT_EQ(keys[position[c.code]]->color, c.color) << c.code;
        }
    }
    EXPECT_EQ(keys.back()->color, 0x123456u); // keys not listed keep theirs

    m_board->SetRGBMode(1);
    m_board->SetLightModeColor(1, 0);
    for (const ColorCase& c : rainbow) {
        EXPECT_EQ(keys[position[c.code]]->color, c.color) << c.code;
        EXPECT_EQ(keys[position[c.code]]->savedColor, c.color) << c.code;
    }
    // One colour for all keys leaves the saved colours, which a later press without RGB restores.
    m_board->SetLightModeColor(0, 0x00AA00);
    for (const KEY_INFO* key : keys) {
        EXPECT_EQ(key->color, 0x00AA00u);
    }
    EXPECT_EQ(keys[position[41]]->savedColor, 0xFF0045u);
    EXPECT_EQ(keys.back()->savedColor, 0x123456u);
}

TEST_F(KeyboardTest, PickingAPictureClearsChecksAndSelection) {
    WriteImage("kb.png", 36, 28, 0xFF303030);
    m_board->SetKeyCheck(29, 1);
    Click(Middle(0).x, Middle(0).y);
    EXPECT_TRUE(m_board->SetKeyboardImage(u"kb.png"));
    EXPECT_EQ(m_board->GetCheckItemCount(), 0);
    EXPECT_EQ(m_board->GetSelectedIndex(), -1);
    // The picture is stretched over the whole control; a missing one leaves only the outlines.
    ExpectNear(PixelAt(kBoard.right - 2, kBoard.bottom - 2), 0xFF303030);
    EXPECT_FALSE(m_board->SetKeyboardImage(u"missing.png"));
}

// A hover change repaints only the keys whose outline changed; the picture is not stretched again.
TEST_F(KeyboardTest, HoverRepaintsOnlyTheKeysThatChanged) {
    WriteImage("kb.png", 36, 28, 0xFF303030);
    m_board->SetKeyboardImage(u"kb.png");
    MoveTo(Middle(2).x, Middle(2).y);
    m_board->OnControlMouseMove(0, Middle(3));
    const RECT update = PendingUpdate();
    const CRect& z = kKeys[2].rect;
    const CRect& x = kKeys[3].rect;
    EXPECT_EQ(update,
              (RECT{kLeft0 + z.left - 2, kTop0 + z.top - 2, kLeft0 + x.right + 2, kTop0 + x.bottom + 2}));
    // The outline is drawn over the picture in the selection colour.
    ExpectNear(PixelAt(kLeft0 + x.left + 20, kTop0 + x.top), KeyboardCtrl::kSelectionColor, 40);
    ExpectNear(PixelAt(kLeft0 + z.left + 20, kTop0 + z.top), 0xFF303030);
}

TEST_F(KeyboardTest, BalloonShowsNameAndTipAboveTheKey) {
    m_board->EnableKBTips(1);
    m_board->SetTipKey(29, u"", u"Macro 1");
    MoveTo(Middle(2).x, Middle(2).y);
    EXPECT_EQ(m_board->GetTipsWindow(), nullptr); // shown with the next move over the same key
    MoveTo(Middle(2).x + 1, Middle(2).y);
    CKeyboardTips* tips = m_board->GetTipsWindow();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->GetTitle(), u"Z");
    EXPECT_EQ(tips->GetDetail(), u"Macro 1");
    RECT place{};
    GetWindowRect(tips->GetSafeHwnd(), &place);
    const CRect& z = kKeys[2].rect;
    const int anchorX = kLeft + kLeft0 + (z.left + z.right) / 2, anchorY = kTop + kTop0 + z.top;
    EXPECT_EQ(place, (RECT{anchorX - 75, anchorY - 80, anchorX + 75, anchorY}));
    // Leaving the key hides it.
    MoveTo(kLeft0 + 350, kTop0 + 20);
    EXPECT_FALSE(tips->IsWindowVisible());
}

TEST_F(KeyboardTest, InspectorListsTheKeys) {
    m_board->SetKeyColor(29, 0x0000FF);
    m_board->SetKeyCheck(27, 1);
    ControlProperties properties;
    m_board->InspectControl(properties);
    ASSERT_NE(properties.Find("keys"), nullptr);
    const std::string& keys = *properties.Find("keys");
    EXPECT_NE(keys.find(R"({"code": 29, "rect": [92, 42, 135, 85], "color": 255, "checked": false})"),
              std::string::npos)
        << keys;
    EXPECT_NE(keys.find(R"({"code": 27, "rect": [137, 42, 180, 85], "color": 0, "checked": true})"),
              std::string::npos);
}

} // namespace
} // namespace tessel::test
