// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Language.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/platform/Backend.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/headless/HeadlessBackend.h"
#include "ui/CUIMessageBox.h"
#include "ui/NameEditDlg.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace tessel;

// Drives two modal dialogs through the headless backend and checks the answer each way of ending
// them gives. The fixture starts the headless platform once per suite and resets the language and
// screen before each test. Run then creates the dialog, handles its first messages and runs the
// test's action; only after that does it enter ShowModal, so the modal loop sees the input the
// action queued. Two parameter tables pair each action with its expected result. Message box
// results go through MessageBoxAnswer; name dialog results are compared raw, and the name is
// checked only when the result is 1.
constexpr uint32_t kEvdevA = 30;
constexpr uint32_t kEvdevEscape = 1;
constexpr uint32_t kEvdevEnter = 28;

class DialogsTest : public testing::Test {
public:
    // Runs once for the whole suite. Screen() dereferences HeadlessBackend::Active() without a
    // check, so every test and helper depends on this call having succeeded.
    static void SetUpTestSuite() { ASSERT_TRUE(InitPlatform(BackendKind::Headless)); }
    void SetUp() override {
        // Language and screen are global state, so each test resets them. Both rectangles given to
        // SetScreen cover the full 1920x1080, which keeps a dialog placed at 200,200 inside them.
        model::SetCurrentLanguage(model::kLanguageEnglish);
        Screen().SetScreen({0, 0, 1920, 1080}, {0, 0, 1920, 1080});
    }
    static HeadlessBackend& Screen() { return *HeadlessBackend::Active(); }

    // Handles what the injected input queued, through the dialog's own key handling.
    static void Pump(MDialog& dialog) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // PreTranslateMessage gets the first look, so Enter and Escape reach the dialog's own
            // key handling; a message it consumes is not dispatched.
            if (dialog.PreTranslateMessage(&msg)) {
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // Clicks the middle of a control of the dialog; the click waits for the modal loop unless
    // pumped here (what ends a dialog must be left to its loop).
    static void ClickControl(MDialog& dialog, UINT id, bool pump = false) {
        MControl* control = dialog.GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        const CRect rect = control->GetRect();
        // Centre in client coordinates, e.g. a rect of 10,20 to 110,60 gives 60,40, which is then
        // converted to screen coordinates for the click.
        POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(dialog.GetSafeHwnd(), &point);
        Screen().Click(point.x, point.y);
        // Only TypeIntoField pumps here, so the field has focus before keys are tapped; button
        // clicks stay queued for ShowModal.
        if (pump) {
            Pump(dialog);
        }
    }

    template <class Dialog>
    static UINT Run(Dialog& dialog, int width, int height, const std::function<void()>& act) {
        // EXPECT rather than ASSERT, so ShowModal still runs and the test reports a result even if
        // creation fails.
        EXPECT_TRUE(dialog.Create(nullptr, u"test", WS_POPUP | WS_VISIBLE, 0,
                                  RECT{200, 200, 200 + width, 200 + height}));
        ShowWindow(dialog.GetSafeHwnd(), SW_SHOW);
        // Creation and show messages are handled first, so the action's input is not mixed in with
        // them.
        Pump(dialog);
        act();
        // The modal loop consumes the queued input and returns the code it ended with.
        return dialog.ShowModal();
    }
};

// How each way of ending a message box answers.
struct BoxCase {
    // Becomes the test name suffix through the name generator at the end of the table.
    const char* name;
    int kind;
    std::function<void(ui::CUIMessageBox&)> act;
    int answer;
};

class MessageBoxAnswers : public DialogsTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxAnswers, Answer) {
    // The text and caption only fill the box; the case's kind decides which buttons it has.
    ui::CUIMessageBox box(u"This operation will clear all saved data, do you want to continue?",
                          u"Restore Factory", GetParam().kind);
    const UINT result =
        Run(box, ui::CUIMessageBox::kWidth, ui::CUIMessageBox::kHeight, [&] { GetParam().act(box); });
    EXPECT_EQ(ui::MessageBoxAnswer(result), GetParam().answer);
}

// In the kind 4 cases, Close, Escape and No all give answer 2; in the kind 0 cases, the first
// button and Enter give 1.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxAnswers,
    testing::Values(
        BoxCase{"Ok", 0,
                [](ui::CUIMessageBox& b) { DialogsTest::ClickControl(b, ui::CUIMessageBox::kFirstButton); },
                1},
        BoxCase{"Yes", 4,
                [](ui::CUIMessageBox& b) { DialogsTest::ClickControl(b, ui::CUIMessageBox::kFirstButton); },
                1},
        BoxCase{"No", 4,
                [](ui::CUIMessageBox& b) { DialogsTest::ClickControl(b, ui::CUIMessageBox::kSecondButton); },
                2},
        BoxCase{"Close", 4, [](ui::CUIMessageBox& b) { DialogsTest::Screen().RequestClose(b.GetSafeHwnd()); },
                2},
        BoxCase{"Escape", 4, [](ui::CUIMessageBox&) { DialogsTest::Screen().Tap(kEvdevEscape); }, 2},
        BoxCase{"EnterIsNoYes", 4,
                [](ui::CUIMessageBox& b) {
                    DialogsTest::Screen().Tap(kEvdevEnter);
                    // DoCancel ends the dialog in case the queued Enter does not; the expected 2
                    // shows that Enter did not answer Yes.
                    b.DoCancel();
                },
                2},
        BoxCase{"EnterIsOk", 0, [](ui::CUIMessageBox&) { DialogsTest::Screen().Tap(kEvdevEnter); }, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DialogsTest, TheMessageHoldsThreeLines) {
    ui::CUIMessageBox box(u"one\ntwo\nthree", u"caption", 0);
    Run(box, ui::CUIMessageBox::kWidth, ui::CUIMessageBox::kHeight, [&] {
        // The control is checked for null before its rect is read, so a missing message control
        // fails the height check instead of crashing.
        const CRect text = box.GetControl(ui::CUIMessageBox::kMessage)
                               ? box.GetControl(ui::CUIMessageBox::kMessage)->GetRect()
                               : CRect{};
        // Three lines of the dialog's text at its size need about 60 pixels.
        EXPECT_GE(text.bottom - text.top, 60);
        // The message must end at or above the top of the first button, so it does not overlap it.
        EXPECT_LE(text.bottom, box.GetControl(ui::CUIMessageBox::kFirstButton)->GetRect().top);
        // Ends the dialog, so the ShowModal that Run enters afterwards returns; its result is not
        // checked.
        box.DoOK();
    });
}

// How each way of ending the name dialog answers, and the name it gives.
struct NameCase {
    const char* name;
    std::u16string initial;
    std::function<void(ui::NameEditDlg&)> act;
    UINT result;
    std::u16string expected;
};

// Clicks the field with pumping so it takes focus, empties it, taps A count times with the
// character 'a', and pumps so the text is in the field before a Save click is queued.
void TypeIntoField(ui::NameEditDlg& dialog, int count) {
    DialogsTest::ClickControl(dialog, ui::NameEditDlg::kNameField, true);
    auto* field = dynamic_cast<MEdit*>(dialog.GetControl(ui::NameEditDlg::kNameField));
    ASSERT_TRUE(field && field->GetEditHwnd());
    // Emptying the field first means the typed characters are its whole content.
    SetWindowTextW(field->GetEditHwnd(), u"");
    for (int i = 0; i < count; ++i) {
        DialogsTest::Screen().Tap(kEvdevA, U'a');
    }
    DialogsTest::Pump(dialog);
}

class NameDialogAnswers : public DialogsTest, public testing::WithParamInterface<NameCase> {};

TEST_P(NameDialogAnswers, Answer) {
    ui::NameEditDlg dialog;
    dialog.SetTitleText(u"Edit Profile");
    dialog.SetName(GetParam().initial);
    const UINT result =
        Run(dialog, ui::NameEditDlg::kWidth, ui::NameEditDlg::kHeight, [&] { GetParam().act(dialog); });
    EXPECT_EQ(result, GetParam().result);
    // Other results are cancellations, so the name is not read for them.
    if (result == 1) {
        EXPECT_EQ(dialog.GetName(), GetParam().expected);
    }
}

// Typing 31 characters must leave 30. Escape and the close button give 2, while a close request
// from outside gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, NameDialogAnswers,
    testing::Values(
        NameCase{"SaveEmpty", u"",
                 [](ui::NameEditDlg& d) { DialogsTest::ClickControl(d, ui::NameEditDlg::kSaveButton); }, 1,
                 u""},
        NameCase{"ThirtyOneTypedKeepThirty", u"",
                 [](ui::NameEditDlg& d) {
                     TypeIntoField(d, 31);
                     DialogsTest::ClickControl(d, ui::NameEditDlg::kSaveButton);
                 },
                 1, std::u16string(30, u'a')},
        NameCase{"EnterSaves", u"Games", [](ui::NameEditDlg&) { DialogsTest::Screen().Tap(kEvdevEnter); }, 1,
                 u"Games"},
        NameCase{"EscapeCancels", u"Games", [](ui::NameEditDlg&) { DialogsTest::Screen().Tap(kEvdevEscape); },
                 2, u""},
        NameCase{"CloseButtonCancels", u"Games",
                 [](ui::NameEditDlg& d) { DialogsTest::ClickControl(d, ui::NameEditDlg::kCloseButton); }, 2,
                 u""},
        NameCase{"WindowManagerCloses", u"Games",
                 [](ui::NameEditDlg& d) { DialogsTest::Screen().RequestClose(d.GetSafeHwnd()); }, 0, u""}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
