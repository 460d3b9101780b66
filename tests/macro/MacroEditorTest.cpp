// SPDX-License-Identifier: GPL-3.0-or-later
// The steps being edited and their selection, as plain values.
#include "macro/MacroEditor.h"

#include <gtest/gtest.h>

namespace {

using macro::kStepKeyDown;
using macro::kStepKeyUp;
using macro::kStepMouseDown;
using macro::MacroEditor;
using macro::RecordedStep;

// A step by its text and type; the value and delay follow from them so tables stay short.
RecordedStep Step(const char16_t* key, int type = kStepKeyDown, int delay = 10) {
    return RecordedStep{key, type, int(key[0]), delay};
}

std::u16string Keys(const MacroEditor& editor) {
    std::u16string keys;
    for (const RecordedStep& step : editor.GetSteps()) {
        keys += step.desc;
        keys += step.type == kStepKeyDown ? u"v" : step.type == kStepKeyUp ? u"^" : u"m";
    }
    return keys;
}

// A press and its release go after the selected step (at the end without one), the selection stays
// on its step, and nothing goes in without a key or past the space of all macros together.
TEST(MacroEditorTest, InsertingAKeyPair) {
    const struct {
        const char* what;
        int selected;
        macro::RecordedKeyName key;
        int storedInAll;
        MacroEditor::InsertOutcome outcome;
        std::u16string keys;
    } cases[] = {
        {"after the first", 0, {'C', u"C"}, 4, MacroEditor::InsertOutcome::Inserted, u"AvCvC^A^"},
        {"after the last", 1, {'C', u"C"}, 4, MacroEditor::InsertOutcome::Inserted, u"AvA^CvC^"},
        {"without a selection", -1, {'C', u"C"}, 4, MacroEditor::InsertOutcome::Inserted, u"AvA^CvC^"},
        {"no key captured", 0, {0, u""}, 4, MacroEditor::InsertOutcome::NoKey, u"AvA^"},
        {"a name without a code", 0, {0, u"C"}, 4, MacroEditor::InsertOutcome::NoKey, u"AvA^"},
        {"the pair fits exactly", 0, {'C', u"C"}, 998, MacroEditor::InsertOutcome::Inserted, u"AvCvC^A^"},
        {"one step too many", 0, {'C', u"C"}, 999, MacroEditor::InsertOutcome::NoSpace, u"AvA^"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MacroEditor editor;
        editor.Load({Step(u"A"), Step(u"A", kStepKeyUp)});
        ASSERT_TRUE(editor.Select(c.selected));
        EXPECT_EQ(editor.InsertKeyPair(c.key, 50, c.storedInAll), c.outcome);
        EXPECT_EQ(Keys(editor), c.keys);
        EXPECT_EQ(editor.GetSelection(), c.selected);
        if (c.outcome == MacroEditor::InsertOutcome::Inserted) {
            for (const RecordedStep& step : editor.GetSteps()) {
                if (step.desc == u"C") {
                    EXPECT_EQ(step.delay, 50);
                    EXPECT_EQ(step.value, 'C');
                }
            }
        }
    }
}

TEST(MacroEditorTest, DeletingSelectsTheStepBefore) {
    MacroEditor editor;
    editor.Load({Step(u"A"), Step(u"B"), Step(u"C")});
    EXPECT_FALSE(editor.DeleteSelected()); // nothing selected after a load
    ASSERT_TRUE(editor.Select(1));
    EXPECT_TRUE(editor.DeleteSelected());
    EXPECT_EQ(Keys(editor), u"AvCv");
    EXPECT_EQ(editor.GetSelection(), 0);
    EXPECT_TRUE(editor.DeleteSelected());
    EXPECT_EQ(editor.GetSelection(), -1); // the first went: nothing
    EXPECT_FALSE(editor.Select(1));       // past the end
    EXPECT_EQ(editor.GetSelection(), -1);
}

// A key step takes the dialog's key and keeps its direction; a mouse step keeps its button and takes
// the delay; delays stay within 1 to 31000 ms, 0 allowed on the last step only.
TEST(MacroEditorTest, EditingAStep) {
    const RecordedStep b{u"B", kStepKeyDown, 'B', 99999}; // the dialog makes every step a press
    const struct {
        const char* what;
        int index;
        RecordedStep edited;
        bool done;
        RecordedStep expected;
    } cases[] = {
        {"a press", 0, b, true, {u"B", kStepKeyDown, 'B', 31000}},
        {"a release stays a release", 1, b, true, {u"B", kStepKeyUp, 'B', 31000}},
        {"a mouse step takes the delay only",
         2,
         {u"B", kStepKeyDown, 'B', 0},
         true,
         {u"Left", kStepMouseDown, 1, 1}},
        {"the last may wait 0", 3, {u"B", kStepKeyDown, 'B', 0}, true, {u"B", kStepKeyUp, 'B', 0}},
        {"no key named", 0, {u"", kStepKeyDown, 0, 5}, false, {u"A", kStepKeyDown, 'A', 10}},
        {"past the end", 4, b, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MacroEditor editor;
        editor.Load(
            {Step(u"A"), Step(u"A", kStepKeyUp), {u"Left", kStepMouseDown, 1, 10}, Step(u"Z", kStepKeyUp)});
        EXPECT_EQ(editor.Edit(c.index, c.edited), c.done);
        if (c.index < 4) {
            const RecordedStep& step = editor.GetSteps()[size_t(c.index)];
            EXPECT_EQ(std::tie(step.desc, step.type, step.value, step.delay),
                      std::tie(c.expected.desc, c.expected.type, c.expected.value, c.expected.delay));
        }
    }
}

// While recording the editor follows the recorder: the last step learns its delay when the next key
// comes, the new steps are appended, and what was already shown is left alone.
TEST(MacroEditorTest, FollowingTheRecorder) {
    MacroEditor editor;
    std::vector<RecordedStep> recorded = {Step(u"A", kStepKeyDown, 0)};
    MacroEditor::FollowedSteps followed = editor.FollowRecorder(recorded);
    EXPECT_FALSE(followed.lastDelayChanged);
    EXPECT_EQ(followed.firstNew, 0u);
    recorded[0].delay = 20;
    recorded.push_back(Step(u"A", kStepKeyUp, 0));
    recorded.push_back(Step(u"B", kStepKeyDown, 0));
    followed = editor.FollowRecorder(recorded);
    EXPECT_TRUE(followed.lastDelayChanged);
    EXPECT_EQ(followed.firstNew, 1u);
    EXPECT_EQ(Keys(editor), u"AvA^Bv");
    EXPECT_EQ(editor.GetSteps()[0].delay, 20);
    // A recorder with fewer steps than shown (a new recording not yet followed) changes nothing.
    followed = editor.FollowRecorder({Step(u"Q")});
    EXPECT_FALSE(followed.lastDelayChanged);
    EXPECT_EQ(Keys(editor), u"AvA^Bv");
}

} // namespace
