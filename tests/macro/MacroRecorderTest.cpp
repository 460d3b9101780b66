// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroRecorder.h"

#include "macro/MacroKeyNames.h"

#include <gtest/gtest.h>

using namespace macro;

namespace {

RecorderKey Press(int vk, int scan, bool extended = false, bool alt = false) {
    return RecorderKey{vk, scan, (extended ? kKeyFlagExtended : 0) | (alt ? kKeyFlagAltDown : 0), true};
}

RecorderKey Release(int vk, int scan, bool extended = false) {
    return RecorderKey{vk, scan, kKeyFlagUp | (extended ? kKeyFlagExtended : 0), false};
}

class RecorderTest : public ::testing::Test {
protected:
    base::ManualClock m_clock{5000};
    MacroRecorder m_recorder{m_clock};

    // Presses and releases a key 10 ms apart.
    void Tap(int vk, int scan, bool extended = false) {
        EXPECT_EQ(m_recorder.OnKey(Press(vk, scan, extended)), KeyOutcome::Recorded);
        m_clock.Advance(10);
        EXPECT_EQ(m_recorder.OnKey(Release(vk, scan, extended)), KeyOutcome::Recorded);
        m_clock.Advance(10);
    }
};

} // namespace

// What a key event is recorded as: code and name, for the press and the release alike.
TEST_F(RecorderTest, KeysAreNormalisedAndNamed) {
    const struct {
        const char* what;
        int vk;
        int scan;
        bool extended;
        int code;
        const char16_t* name;
    } cases[] = {
        {"keypad 7, Num Lock off", 36, 71, false, 103, u"Num 7"},
        {"keypad 7, Num Lock on", 103, 71, false, 103, u"Num 7"},
        {"keypad point, Num Lock off", 46, 83, false, 110, u"Num Del"},
        {"keypad 0, Num Lock off", 45, 82, false, 96, u"Num 0"},
        {"Home of the navigation block", 36, 71, true, 36, u"Home"},
        {"keypad Enter", 13, 28, true, 108, u"Num Enter"},
        {"Enter", 13, 28, false, 13, u"Enter"},
        {"left Shift", 160, 42, false, 160, u"Shift"},
        {"right Shift", 161, 54, false, 161, u"RShift"},
        {"Shift without a side", 16, 42, false, 160, u"Shift"},
        {"right Ctrl", 163, 29, true, 163, u"RCtrl"},
        {"left Windows", 91, 91, true, 91, u"Windows"},
        {"Play/Pause", 179, 34, true, 179, u"Play/Pause"},
        {"browser Back", 166, 0x6A, true, 166, u"Web-Backward"},
        {"Calculator", 183, 0x21, true, 183, u"Calculator"},
        {"F13", 124, 0x64, false, 124, u"F13"},
        {"A", 'A', 30, false, 'A', u"A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(m_recorder.Start(100));
        Tap(c.vk, c.scan, c.extended);
        const std::vector<RecordedStep> steps = m_recorder.Stop();
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_EQ(steps[0].type, kStepKeyDown);
        EXPECT_EQ(steps[1].type, kStepKeyUp);
        for (const RecordedStep& step : steps) {
            EXPECT_EQ(step.value, c.code);
            EXPECT_EQ(step.desc, c.name);
        }
    }
}

TEST(RecorderKeys, KeypadIsLeftAloneWithAltHeldAndCodeZeroIsNotRecorded) {
    // Alt + keypad digits type characters by number: the flags are not plain, so the code stays.
    EXPECT_EQ(NormaliseRecordedKey(Press(36, 71, false, true)), 36);
    base::ManualClock clock;
    MacroRecorder recorder(clock);
    ASSERT_TRUE(recorder.Start(10));
    EXPECT_EQ(recorder.OnKey(Press(0, 0)), KeyOutcome::Consumed);
    EXPECT_TRUE(recorder.GetSteps().empty());
}

TEST(RecorderKeys, NamesOfKeysOnlyMacrosMeet) {
    EXPECT_EQ(NameRecordedKey(173).name, u"Vol Mute");
    EXPECT_EQ(NameRecordedKey(180).name, u"EMail");
    EXPECT_EQ(NameRecordedKey(182).name, u"My Computer");
    EXPECT_EQ(NameRecordedKey(135).name, u"F24");
    EXPECT_EQ(NameRecordedKey(17).code, 162);
    EXPECT_EQ(NameRecordedKey(18).code, 164);
}

TEST_F(RecorderTest, AutoRepeatIsRecordedOnce) {
    ASSERT_TRUE(m_recorder.Start(100));
    EXPECT_EQ(m_recorder.OnKey(Press('A', 30)), KeyOutcome::Recorded);
    for (int i = 0; i < 20; ++i) {
        m_clock.Advance(33);
        EXPECT_EQ(m_recorder.OnKey(Press('A', 30)), KeyOutcome::Consumed);
    }
    EXPECT_EQ(m_recorder.OnKey(Release('A', 30)), KeyOutcome::Recorded);
    const std::vector<RecordedStep> steps = m_recorder.Stop();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].delay, 660); // from the press to the release
}

TEST_F(RecorderTest, DelaysAreTheTimeBetweenEventsHeldInBounds) {
    ASSERT_TRUE(m_recorder.Start(100));
    m_recorder.OnKey(Press('A', 30));
    m_clock.Advance(60000); // a minute
    m_recorder.OnKey(Release('A', 30));
    // Two events in the same millisecond still wait 1 ms.
    m_recorder.OnKey(Press('B', 48));
    m_clock.Advance(250);
    m_recorder.OnKey(Release('B', 48));
    const std::vector<RecordedStep> steps = m_recorder.Stop();
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].delay, 31000);
    EXPECT_EQ(steps[1].delay, 1);
    EXPECT_EQ(steps[2].delay, 250);
    EXPECT_EQ(steps[3].delay, 0); // the last step
}

TEST_F(RecorderTest, StartNeedsTenFreeSteps) {
    EXPECT_FALSE(m_recorder.Start(5));
    EXPECT_FALSE(m_recorder.IsRecording());
    EXPECT_EQ(m_recorder.OnKey(Press('A', 30)), KeyOutcome::NotRecording);
    EXPECT_TRUE(m_recorder.Start(10));
}

// With 10 free steps the recording reports the space used up when the tenth step is added, and
// never takes a press whose release would not fit.
TEST_F(RecorderTest, FullSpaceStopsWithinTheLimit) {
    ASSERT_TRUE(m_recorder.Start(10));
    for (int i = 0; i < 4; ++i) {
        Tap('A' + i, 30 + i);
    }
    // The ninth step with the release it needs fills the space: the stop adds that release.
    EXPECT_EQ(m_recorder.OnKey(Press('Q', 16)), KeyOutcome::SpaceUsedUp);
    std::vector<RecordedStep> full = m_recorder.Stop();
    ASSERT_EQ(full.size(), 10u);
    EXPECT_EQ(full[9].value, 'Q');
    EXPECT_EQ(full[9].type, kStepKeyUp);

    // Shift and X held at steps 7 and 8: their releases take the last two steps.
    ASSERT_TRUE(m_recorder.Start(10));
    for (int i = 0; i < 3; ++i) {
        Tap('A' + i, 30 + i);
    }
    EXPECT_EQ(m_recorder.OnKey(Press(160, 42)), KeyOutcome::Recorded);
    EXPECT_EQ(m_recorder.OnKey(Press('X', 45)), KeyOutcome::SpaceUsedUp);
    m_clock.Advance(40);
    const std::vector<RecordedStep> steps = m_recorder.Stop();
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps[8].type, kStepKeyUp);
    EXPECT_EQ(steps[8].value, 160);
    EXPECT_EQ(steps[7].delay, 40);
    EXPECT_EQ(steps[9].type, kStepKeyUp);
    EXPECT_EQ(steps[9].value, 'X');
    EXPECT_EQ(steps[9].delay, 0);
}

TEST_F(RecorderTest, APressWithoutRoomForItsReleaseIsNotRecorded) {
    ASSERT_TRUE(m_recorder.Start(10));
    for (int i = 0; i < 4; ++i) {
        Tap('A' + i, 30 + i);
    }
    EXPECT_EQ(m_recorder.OnKey(Press(160, 42)), KeyOutcome::SpaceUsedUp); // with its release: 10
    ASSERT_TRUE(m_recorder.Start(10));
    for (int i = 0; i < 4; ++i) {
        Tap('A' + i, 30 + i);
    }
    m_recorder.OnKey(Release(161, 54)); // a key held before the start: 9 steps
    EXPECT_EQ(m_recorder.OnKey(Press('Z', 44)), KeyOutcome::SpaceUsedUp); // 11 with its release
    EXPECT_EQ(m_recorder.Stop().size(), 9u);
}

TEST_F(RecorderTest, HeldKeysAreReleasedAtTheStopAndForgottenAtTheNextStart) {
    ASSERT_TRUE(m_recorder.Start(100));
    m_recorder.OnKey(Press(162, 29));
    m_recorder.OnKey(Press('C', 46));
    EXPECT_EQ(m_recorder.GetHeldKeys().size(), 2u);
    const std::vector<RecordedStep> steps = m_recorder.Stop();
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[2].value, 162);
    EXPECT_EQ(steps[2].type, kStepKeyUp);
    EXPECT_EQ(steps[3].value, 'C');
    EXPECT_EQ(steps[3].type, kStepKeyUp);

    // A new recording starts with nothing held: a press of C is a press, not an auto-repeat.
    ASSERT_TRUE(m_recorder.Start(100));
    EXPECT_TRUE(m_recorder.GetHeldKeys().empty());
    EXPECT_EQ(m_recorder.OnKey(Press('C', 46)), KeyOutcome::Recorded);
}
