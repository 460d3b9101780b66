// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/KeyPageRules.h"

#include "model/KeyFunctions.h"
#include "model/Language.h"
#include "ui/ProfileOperations.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;

// Windows virtual keys.
constexpr int kShift = 16;
// A captured Shift press is reported as this left-Shift key rather than as the generic kShift.
constexpr int kLeftShift = 160;
constexpr int kCtrl = 17;
constexpr int kA = 'A';
constexpr int kB = 'B';
constexpr int kTab = 9;
constexpr int kAddKey = 107; // keypad plus

// Only the default name pattern changes: an English "Profile N" and a Chinese "配置方案 N" swap to the
// shown language's word and keep N. French shows the English form, and other names ("Games", and
// "Profil" without a number) stay exactly as typed.
TEST(ProfileNameTest, TheOtherLanguagesWordIsShownInThisOne) {
    EXPECT_EQ(ProfileDisplayName(u"Profile 1", model::kLanguageChinese), u"配置方案 1");
    EXPECT_EQ(ProfileDisplayName(u"配置方案 2", model::kLanguageEnglish), u"Profile 2");
    EXPECT_EQ(ProfileDisplayName(u"Profile 1", model::kLanguageEnglish), u"Profile 1");
    EXPECT_EQ(ProfileDisplayName(u"Profile 1", model::kLanguageFrench), u"Profile 1");
    EXPECT_EQ(ProfileDisplayName(u"Games", model::kLanguageChinese), u"Games");
    EXPECT_EQ(ProfileDisplayName(u"Profil", model::kLanguageChinese), u"Profil");
}

// A combination needs a name on both sides of " + ". "Ctrl + Num +" still counts even though its
// second name ends in a plus, while "Num +" and a bare "+" are single names.
TEST(CombinationTextTest, OnlyTwoNamesJoinedByAPlusAreACombination) {
    EXPECT_TRUE(IsCombinationText(u"Ctrl + A"));
    EXPECT_TRUE(IsCombinationText(u"Ctrl + Num +"));
    EXPECT_FALSE(IsCombinationText(u"Num +"));
    EXPECT_FALSE(IsCombinationText(u"+"));
    EXPECT_FALSE(IsCombinationText(u"A"));
    EXPECT_FALSE(IsCombinationText(u""));
}

// In single-key mode the key released last wins: Shift is pressed first and released last, so the
// result is Shift, stored as left Shift (160) and not 16.
TEST(KeyCaptureTest, SingleKeyEndsWithTheLastKeyReleased) {
    KeyCapture capture;
    capture.Start(CaptureMode::SingleKey);
    capture.OnKey(kShift, true);
    capture.OnKey(kA, true);
    capture.OnKey(kA, false);
    capture.OnKey(kShift, false);
    EXPECT_EQ(capture.GetKey(), kLeftShift);
}

// In combination mode only presses count. Ctrl is replaced by the later Shift as the modifier, and
// A by the later B as the key, so the text is built from the names of Shift and B.
TEST(KeyCaptureTest, CombinationKeepsTheLastModifierAndTheLastKey) {
    KeyCapture capture;
    capture.Start(CaptureMode::Combination);
    for (int key : {kCtrl, kA, kShift, kB}) {
        capture.OnKey(key, true);
    }
    capture.OnKey(kB, false); // releases change nothing
    EXPECT_EQ(capture.GetModifier(), kLeftShift);
    EXPECT_EQ(capture.GetKey(), kB);
    EXPECT_EQ(capture.GetText(), model::CombinationText(model::KeyNameFromVirtualKey(kShift).name,
                                                        model::KeyNameFromVirtualKey(kB).name));
}

// OnKey returns true when the capture takes the key, including Tab (9), which would otherwise move
// the focus.
TEST(KeyCaptureTest, KeysTheToolkitTakesAreCapturedToo) {
    KeyCapture capture;
    capture.Start(CaptureMode::SingleKey);
    EXPECT_TRUE(capture.OnKey(kTab, true));
    EXPECT_EQ(capture.GetKey(), kTab);
}

// After Stop, OnKey refuses keys and leaves the stored key and mode untouched; only Reset clears
// them, and HasCapture then reports false.
TEST(KeyCaptureTest, NothingIsTakenWhenStoppedAndAResetForgetsTheCapture) {
    KeyCapture capture;
    capture.Start(CaptureMode::Combination);
    capture.OnKey(kA, true);
    capture.Stop();
    EXPECT_FALSE(capture.OnKey(kB, true));
    EXPECT_EQ(capture.GetKey(), kA); // kept for the save after the box lost the focus
    EXPECT_EQ(capture.GetMode(), CaptureMode::Combination);
    capture.Reset();
    EXPECT_FALSE(capture.HasCapture());
}

// What a save stores for each kind of editor state.
TEST(BuildAssignmentTest, ListTypesTakeTheSecondListsItem) {
    // The EditorState fields are, in order: the function type, the chosen list value, the list
    // item's text, the typed text and the chosen path. The third BuildAssignment argument is the
    // text stored for a disabled key.
    KeyCapture capture;
    EditorState editor{model::kFunctionMultimedia, 7, u"Mute", {}, {}};
    const auto row = BuildAssignment(editor, capture, u"Disable");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->macro_type, model::kFunctionMultimedia);
    EXPECT_EQ(row->macro_value, 7);
    EXPECT_EQ(row->macro_desc, u"Mute");
}

// An empty macro list still produces a row whose value is 0, rather than no row at all.
TEST(BuildAssignmentTest, AMacroTypeWithoutMacrosSavesValueZero) {
    KeyCapture capture;
    const auto row = BuildAssignment({model::kFunctionMacro, 0, {}, {}, {}}, capture, u"Disable");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->macro_value, 0);
}

// Disabled stores value 1 and takes its description from the third argument; Default is saved with
// type 0.
TEST(BuildAssignmentTest, DisabledAndDefault) {
    KeyCapture capture;
    const auto disabled = BuildAssignment({model::kFunctionDisabled, 0, {}, {}, {}}, capture, u"Disable");
    ASSERT_TRUE(disabled);
    EXPECT_EQ(disabled->macro_value, 1);
    EXPECT_EQ(disabled->macro_desc, u"Disable");
    const auto fallback = BuildAssignment({model::kFunctionDefault, 0, {}, {}, {}}, capture, u"Disable");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->macro_type, 0);
}

// With no capture there is no row. After Shift+A in combination mode, the virtual keys are stored
// converted: 'A' (65) as 4, and left Shift (160) as 225 in the second value field.
TEST(BuildAssignmentTest, AKeyboardFunctionNeedsAFreshCapture) {
    KeyCapture capture;
    const EditorState editor{model::kFunctionKeyboard, 0, {}, {}, {}};
    EXPECT_FALSE(BuildAssignment(editor, capture, u""));
    capture.Start(CaptureMode::Combination);
    capture.OnKey(kShift, true);
    capture.OnKey(kA, true);
    capture.Stop();
    const auto row = BuildAssignment(editor, capture, u"");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->macro_value, 4);    // A
    EXPECT_EQ(row->macro_value2, 225); // left Shift
    EXPECT_TRUE(IsCombinationText(row->macro_desc));
    // Reset stands in for selecting another key, so the earlier capture cannot be saved onto the
    // new key.
    capture.Reset(); // another key selected: the capture is gone
    EXPECT_FALSE(BuildAssignment(editor, capture, u""));
}

// A website needs non-empty typed text, and a program needs the chosen path; its typed name alone
// gives no row.
TEST(BuildAssignmentTest, TextTypesNeedText_AndAProgramNeedsItsChosenPath) {
    KeyCapture capture;
    EXPECT_FALSE(BuildAssignment({model::kFunctionWebsite, 0, {}, u"", {}}, capture, u""));
    const auto site =
        BuildAssignment({model::kFunctionWebsite, 0, {}, u"https://example.org", {}}, capture, u"");
    ASSERT_TRUE(site);
    EXPECT_EQ(site->macro_desc, u"https://example.org");
    EXPECT_FALSE(BuildAssignment({model::kFunctionProgram, 0, {}, u"tool", u""}, capture, u""));
    EXPECT_TRUE(BuildAssignment({model::kFunctionProgram, 0, {}, u"tool", u"/usr/bin/tool"}, capture, u""));
}

// The result is the index before the removed one, or 0 when the first was removed, capped at the
// last remaining index; when none remain it is -1.
TEST(IndexAfterDeleteTest, ACurrentProfileRemains) {
    EXPECT_EQ(IndexAfterDelete(0, 2), 0); // the first removed: the new first one
    EXPECT_EQ(IndexAfterDelete(2, 2), 1);
    EXPECT_EQ(IndexAfterDelete(1, 2), 0);
    EXPECT_EQ(IndexAfterDelete(0, 0), -1);
}

// The file name is the profile name, a dash, the number and ".xml". '/', a newline and DEL each
// become '_', and ".." gets a '_' in front so it is not a directory name.
TEST(ExportFileNameTest, NamesAFileSystemCannotTakeStillGiveAFile) {
    EXPECT_EQ(ExportFileName(u"Profile 1", 42), "Profile 1-42.xml");
    EXPECT_EQ(ExportFileName(u"a/b\nc\x7f", 1), "a_b_c_-1.xml");
    EXPECT_EQ(ExportFileName(u"..", 1), "_..-1.xml");
    // 200 three-byte characters: cut at a character boundary to fit 255 bytes.
    const std::string name = ExportFileName(std::u16string(200, u'配'), 1234);
    // The 200 characters take 600 UTF-8 bytes and the suffix "-1234.xml" takes 9, so at most 246
    // bytes (82 whole characters) of the name can remain.
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.substr(name.size() - 9), "-1234.xml");
    EXPECT_EQ((name.size() - 9) % 3, 0u);
}

} // namespace
