// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/ControlsTestSupport.h"
#include "toolkit/controls/CSpinButton.h"
#include "toolkit/controls/MEdit.h"
#include "toolkit/controls/MPanel.h"
#include "toolkit/controls/MRichEdit.h"
#include "toolkit/controls/MText.h"
#include "toolkit/core/ControlInspector.h"
#include "toolkit/platform/EditWindow.h"
#include "toolkit/platform/VirtualKeys.h"

namespace tessel::test {
namespace {

// evdev codes
constexpr uint32_t kA = 30, kV = 47, kCtrl = 29, kDelete = 111, kEnter = 28, kTab = 15;
// Type maps '1' to '9' onto the consecutive codes that start here, so '5' is sent as 2 + 4 = 6;
// every other character, letters included, goes as the A key carrying its own character.
constexpr uint32_t kDigit1 = 2;

// Tests drive the headless screen with clicks and keys, then read back what the controls reported
// through the notifications collected in m_recorder.
class EditTest : public ControlsTest {
protected:
    // The default rectangle contains (100, 40), the point most tests click to open the editor.
    MEdit* AddEdit(const CRect& rect = {20, 20, 220, 60}) {
        auto* edit = Make<MEdit>(u"MEdit", 7, rect);
        edit->SetFontWidth(15);
        return edit;
    }
    // One pump after the last key, so the notifications of every character have arrived before the
    // caller checks them.
    void Type(const std::u16string& text) {
        for (char16_t c : text) {
            Screen().Tap(c >= u'1' && c <= u'9' ? kDigit1 + (c - u'1') : kA, c);
        }
        Pump();
    }
    // Ctrl is held only around the V tap; the pasted text then passes through the same filters as
    // typed text, which the number-only test relies on.
    void Paste(const std::u16string& text) {
        SetClipboardText(text);
        Screen().Key(kCtrl, true);
        Screen().Tap(kV, u'v');
        Screen().Key(kCtrl, false);
        Pump();
    }
    // Notes pile up over a whole test, so tests clear them before a phase whose counts they check.
    long Count(UINT code) const {
        return std::count_if(m_recorder.notes.begin(), m_recorder.notes.end(),
                             [code](const Notification& n) { return n.code == code; });
    }
    // Codes keeps the order of arrival, so whole sequences can be compared, begin before press and
    // click included.
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const Notification& n : m_recorder.notes) {
            codes.push_back(n.code);
        }
        return codes;
    }
};

// The expected sequence has one NM_TEXTCHANGED per typed character and a single NM_EDITEND when
// the press on control 50 commits the text.
TEST_F(EditTest, ClickTypeAndClickElsewhereCommitsWithOneEditEnd) {
    MEdit* edit = AddEdit();
    Add(50, {20, 100, 120, 140});
    Click(100, 40);
    EXPECT_TRUE(edit->IsEditing());
    ASSERT_NE(edit->GetEditHwnd(), nullptr);
    EXPECT_TRUE(edit->IsEditFocused());
    Type(u"abc");
    Click(60, 120);
    EXPECT_FALSE(edit->IsEditing());
    EXPECT_EQ(edit->GetEditHwnd(), nullptr);
    EXPECT_EQ(edit->GetTitle(), u"abc");
    EXPECT_EQ(Codes(), (std::vector<UINT>{NM_EDITBEGIN, NM_PRESSED, NM_CLICKED, NM_TEXTCHANGED,
                                          NM_TEXTCHANGED, NM_TEXTCHANGED, NM_EDITEND}));

    // The next opening starts from the committed text and ends once again, here by focus loss.
    m_recorder.notes.clear();
    // Here the edit ends through focus moving to the dialog, and typing continues from the
    // committed "abc".
    Click(100, 40);
    Type(u"d");
    SetFocus(m_dialog.GetSafeHwnd());
    Pump();
    EXPECT_EQ(edit->GetTitle(), u"abcd");
    EXPECT_EQ(Codes(), (std::vector<UINT>{NM_EDITBEGIN, NM_PRESSED, NM_CLICKED, NM_TEXTCHANGED, NM_EDITEND}));
    // A press on the frame of an open edit goes on with the same edit.
    m_recorder.notes.clear();
    // (25, 22) lies inside the control near its top-left corner, so the second press lands on the
    // frame of the already open edit; only one NM_EDITBEGIN may follow.
    Click(100, 40);
    Click(25, 22);
    Type(u"e");
    EXPECT_EQ(Count(NM_EDITBEGIN), 1);
    EXPECT_EQ(edit->GetEditText(), u"abcde");
    Click(60, 120);
    EXPECT_EQ(Count(NM_EDITEND), 1);
}

// While the editor is open, GetTitle reads its live text, and doing so must not close it.
TEST_F(EditTest, TheTitleWhileOpenIsLiveAndSettingItUpdatesTheEditor) {
    MEdit* edit = AddEdit();
    Click(100, 40);
    Type(u"ab");
    EXPECT_EQ(edit->GetTitle(), u"ab");
    EXPECT_TRUE(edit->IsEditing()); // reading did not end the edit
    m_recorder.notes.clear();
    // A title set by the program is pushed into the open editor window without any notification.
    edit->SetTitle(u"xyz");
    Pump();
    EXPECT_EQ(GetWindowTextW(edit->GetEditHwnd()), u"xyz");
    EXPECT_EQ(edit->GetEditText(), u"xyz");
    EXPECT_TRUE(m_recorder.notes.empty()); // a text set by the program is no change of the user

    // The inspector quotes the text value and reports the open editor as a flag.
    ControlProperties properties;
    edit->InspectControl(properties);
    EXPECT_EQ(*properties.Find("text"), R"("xyz")");
    EXPECT_EQ(*properties.Find("editing"), "true");
}

// With character messages off, typed, deleted and pasted input leaves the text alone, yet every
// key still comes out as NM_EDITKEY with its virtual key in wParam.
TEST_F(EditTest, AKeyCaptureBoxIgnoresCharactersButReportsKeys) {
    MEdit* edit = AddEdit();
    edit->EnableCharMessage(0);
    edit->SetTitle(u"old");
    Click(100, 40);
    Type(u"ab");
    Screen().Tap(kDelete);
    Paste(u"pasted");
    Pump();
    EXPECT_EQ(edit->GetEditText(), u"old");
    std::vector<WPARAM> keys;
    for (const Notification& n : m_recorder.notes) {
        EXPECT_NE(n.code, NM_TEXTCHANGED);
        if (n.code == NM_EDITKEY) {
            keys.push_back(n.wParam);
        }
    }
    // Both letters appear as 'A' because Type sends every letter with the A key code; Ctrl and V
    // come from Paste.
    EXPECT_EQ(keys, (std::vector<WPARAM>{'A', 'A', WPARAM(VK_DELETE), WPARAM(VK_CONTROL), 'V'}));
    // The page writes the key's name itself.
    edit->SetTitle(u"Ctrl + V");
    EXPECT_EQ(GetWindowTextW(edit->GetEditHwnd()), u"Ctrl + V");
    EXPECT_EQ(Count(NM_TEXTCHANGED), 0);
}

// From "12a34" the letter is rejected and '4' falls past the limit of 3, leaving "123" with one
// change note for each accepted digit.
TEST_F(EditTest, NumberOnlyWithALimitKeepsThreeDigitsTypedOrPasted) {
    MEdit* edit = AddEdit();
    edit->SetNumberOnly(1);
    edit->SetLimitText(3);
    Click(100, 40);
    Type(u"12a34");
    EXPECT_EQ(edit->GetEditText(), u"123");
    EXPECT_EQ(Count(NM_TEXTCHANGED), 3);

    // Emptying the title first lets the paste run through the same filter and limit as typing.
    edit->SetTitle(u"");
    Paste(u"12a34");
    EXPECT_EQ(edit->GetEditText(), u"123");
}

// Number-only turned on over a live editor applies at once: the earlier 'a' stays, 'b' is dropped,
// and after switching it off 'c' goes in.
TEST_F(EditTest, NumberOnlySwitchedOnAfterTheEditorExistsApplies) {
    MEdit* edit = AddEdit();
    Click(100, 40);
    Type(u"a");
    edit->SetNumberOnly(1);
    Type(u"b5");
    EXPECT_EQ(edit->GetEditText(), u"a5");
    edit->SetNumberOnly(0);
    Type(u"c");
    EXPECT_EQ(edit->GetEditText(), u"a5c");
}

// The 64 x 16 image holds four 16-pixel frames. In the table, a 40-high control with a font of
// size 15 gets an 18-high band centred at (40 - 18) / 2 = 11; width 61 keeps a 20-pixel inset but
// width 60 only 10; multi-line uses 6 and 5; an icon pulls the right edge in from 180 to 158.
TEST_F(EditTest, TextRectangleFollowsFontSizeWidthLinesAndIcon) {
    WriteImage("edit_icon.png", 64, 16, 0xFF00FF00); // 4 frames of 16
    struct Case {
        CRect rect;
        int fontSize;
        BOOL multiLine;
        bool icon;
        CRect expected;
    } cases[] = {
        {{0, 0, 200, 40}, 15, 0, false, {20, 11, 180, 29}},
        {{10, 10, 210, 50}, 10, 0, false, {30, 23, 190, 37}},
        {{10, 10, 210, 50}, 12, 0, false, {30, 21, 190, 39}},
        {{0, 0, 60, 30}, 15, 0, false, {10, 6, 50, 24}},
        {{0, 0, 61, 30}, 15, 0, false, {20, 6, 41, 24}},
        {{0, 0, 200, 100}, 15, 1, false, {6, 5, 194, 95}},
        {{0, 0, 200, 40}, 15, 0, true, {20, 11, 158, 29}},
    };
    // Ids start at 11, so each edit made in the loop gets its own id.
    UINT id = 10;
    for (const Case& c : cases) {
        auto* edit = Make<MEdit>(u"MEdit", ++id, c.rect);
        edit->SetFontWidth(c.fontSize);
        edit->EnableMultLine(c.multiLine);
        if (c.icon) {
            ASSERT_EQ(edit->SetIconImage(u"edit_icon.png", 4), 1);
        }
        EXPECT_EQ(edit->GetTextRect(), c.expected)
            << c.rect.left << "," << c.rect.Width() << " size " << c.fontSize;
        if (c.icon) {
            EXPECT_EQ(edit->GetIconRect(), (CRect{175, 12, 191, 28}));
        }
    }
    // A missing image gives 0, and a text rectangle set by hand is kept as given.
    auto* edit = Make<MEdit>(u"MEdit", 30, {0, 0, 200, 40});
    EXPECT_EQ(edit->SetIconImage(u"missing.png", 4), 0);
    edit->SetTextRect({5, 5, 50, 30});
    EXPECT_EQ(edit->GetTextRect(), (CRect{5, 5, 50, 30}));
}

TEST_F(EditTest, PasswordTextIsDrawnAsBulletsAndTheEditorUsesThem) {
    // The same field twice: a password "abcde" and a plain text of five bullets draw alike.
    auto* password = Make<MEdit>(u"MEdit", 8, {10, 10, 210, 50});
    // The second field sits 50 pixels lower with the same size, so equal offsets in both fields
    // can be compared pixel by pixel.
    auto* bullets = Make<MEdit>(u"MEdit", 9, {10, 60, 210, 100});
    password->EnablePassWord(1);
    password->SetTitle(u"abcde");
    bullets->SetTitle(u"\u25CF\u25CF\u25CF\u25CF\u25CF");
    Pump();
    auto picture = CaptureWindow(m_dialog.GetSafeHwnd());
    // differing counts pixels where the two fields disagree; inked counts password-field pixels
    // unlike (205, 30), a point near the field's right edge taken as its background, so two empty
    // fields cannot pass.
    int differing = 0, inked = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            differing += picture->PixelAt(10 + x, 10 + y) != picture->PixelAt(10 + x, 60 + y);
            inked += picture->PixelAt(10 + x, 10 + y) != picture->PixelAt(205, 30);
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(inked, 40);

    // Opened for editing, the field uses U+25CF as its password character but holds the real text.
    Click(100, 30);
    ASSERT_NE(password->GetEditHwnd(), nullptr);
    EXPECT_EQ(SendMessageW(password->GetEditHwnd(), EM_GETPASSWORDCHAR, 0, 0), 0x25CF);
    EXPECT_EQ(password->GetEditText(), u"abcde");
}

TEST_F(EditTest, ReadOnlyAndDisabledEditsNeverOpen) {
    MEdit* edit = AddEdit();
    edit->SetReadOnly(1);
    Click(100, 40);
    EXPECT_FALSE(edit->IsEditing());
    edit->SetReadOnly(0);
    edit->SetEnabled(0);
    Click(100, 40);
    EXPECT_FALSE(edit->IsEditing());
    EXPECT_EQ(edit->GetState(), 3);
    for (const Notification& n : m_recorder.notes) {
        EXPECT_NE(n.code, NM_EDITBEGIN);
    }
}

// Only pixels that changed once the tip was set are checked; each must be nearly grey, with the
// channel differences summing to at most 12.
TEST_F(EditTest, AnEmptyEditShowsItsTipInGrey) {
    auto* edit = Make<MEdit>(u"MEdit", 8, {10, 10, 210, 50});
    edit->SetFontWidth(20);
    Pump();
    auto before = CaptureWindow(m_dialog.GetSafeHwnd());
    edit->SetTipInfo(u"WWWW");
    Pump();
    auto after = CaptureWindow(m_dialog.GetSafeHwnd());
    int greyish = 0;
    for (int y = 10; y < 50; ++y) {
        for (int x = 10; x < 210; ++x) {
            const Argb p = Unpremultiply(after->PixelAt(x, y));
            if (p != Unpremultiply(before->PixelAt(x, y))) {
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                // Text blended over the dark field: grey, never coloured.
                EXPECT_LE(std::abs(r - g) + std::abs(g - b), 12) << x << "," << y;
                // Counting only changes with red above 0x60 keeps a few faint changes from passing
                // as drawn text.
                greyish += r > 0x60;
            }
        }
    }
    EXPECT_GT(greyish, 10);
}

// An empty title still lets the back fill cover the rectangle from (10, 10) to its last pixel (59,
// 29).
TEST_F(EditTest, ALabelWithBackFillCoversItselfWithoutATitle) {
    auto* text =
        static_cast<MText*>(Pm().CreateControl(u"MText", &m_recorder, 5, {10, 10, 60, 30}, u"", 1, 1));
    text->EnableTextBack(1, 0xFF2060A0);
    EXPECT_EQ(PixelAt(10, 10), 0xFF2060A0u);
    EXPECT_EQ(PixelAt(59, 29), 0xFF2060A0u);
    // A label takes no clicks: they reach what lies beneath.
    TestPicture* below = Add(6, {0, 0, 100, 100});
    Pm().RemoveControl(text);
    text =
        static_cast<MText*>(Pm().CreateControl(u"MText", &m_recorder, 5, {10, 10, 60, 30}, u"Label", 1, 1));
    Click(20, 20);
    EXPECT_FALSE(below->events.empty());
    EXPECT_TRUE(m_recorder.notes.empty());
}

// The edit and the picture are children of a panel, so the press that closes the edit arrives
// through the panel rather than the dialog.
TEST_F(EditTest, AnEditInAPanelClosesWhenAnotherControlOfThePanelIsPressed) {
    auto* page = static_cast<MPanel*>(
        Pm().AddControl(std::make_unique<MPanel>(&m_recorder, 40, CRect{0, 0, 400, 300}, 1)));
    auto* edit = static_cast<MEdit*>(page->CreateControl(u"MEdit", 7, {20, 20, 220, 60}, u"", 1, 1));
    auto* other =
        static_cast<TestPicture*>(page->CreateControl(u"TestPicture", 8, {20, 100, 120, 140}, u"", 1, 1));
    Click(100, 40);
    ASSERT_TRUE(edit->IsEditing());
    Type(u"ab");
    Click(60, 120);
    EXPECT_FALSE(edit->IsEditing());
    EXPECT_EQ(edit->GetTitle(), u"ab");
    EXPECT_EQ(Count(NM_EDITEND), 1);
    EXPECT_FALSE(other->events.empty());
    // Closing the edit must leave the focus on some window.
    EXPECT_NE(GetFocus(), nullptr);
}

// The caret goes in after the initial "x"; Enter inserts "\r\n", so the three changes are 'a', the
// break and 'b'.
TEST_F(EditTest, ARichEditTakesSeveralLinesAndItsClipboardCommands) {
    auto* rich = static_cast<MRichEdit*>(
        Pm().CreateControl(u"MRichEdit", &m_recorder, 9, {20, 20, 220, 120}, u"x", 1, 1));
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->GetTitle(), u"x");
    Click(100, 60);
    ASSERT_TRUE(rich->GetField()->IsEditing());
    Type(u"a");
    Screen().Tap(kEnter, U'\r');
    Type(u"b");
    EXPECT_EQ(rich->GetText(), u"xa\r\nb");
    EXPECT_EQ(rich->GetLineCount(), 2);
    EXPECT_EQ(Count(NM_TEXTCHANGED), 3);
    for (const Notification& n : m_recorder.notes) {
        // Reports from the inner field are passed on under the rich edit's id 9.
        EXPECT_EQ(n.id, 9u); // the field's reports carry the control's id
    }
    // Select-all then cut moves the whole text to the clipboard, and paste puts it back; redo has
    // nothing to redo here and returns false.
    EXPECT_TRUE(rich->DoCommand(MRichEdit::CmdSelectAll));
    EXPECT_TRUE(rich->DoCommand(MRichEdit::CmdCut));
    EXPECT_EQ(GetClipboardText(), u"xa\r\nb");
    EXPECT_EQ(rich->GetText(), u"");
    EXPECT_TRUE(rich->DoCommand(MRichEdit::CmdPaste));
    EXPECT_EQ(rich->GetText(), u"xa\r\nb");
    EXPECT_FALSE(rich->DoCommand(MRichEdit::CmdRedo));
    // Rich text is not what this editor holds.
    EXPECT_FALSE(rich->LoadRTF(u"file.rtf"));
    EXPECT_FALSE(rich->SetCharFormat(0, 0));
    std::string stream;
    EXPECT_FALSE(rich->StreamOut(stream));

    // The logon edit wraps the same kind of field but in single-line mode.
    auto* logon = static_cast<CLogonEdit*>(Pm().AddControl(
        std::make_unique<CLogonEdit>(&m_recorder, 10, CRect{20, 150, 220, 180}, u"user", 1, 1)));
    EXPECT_FALSE(logon->GetField()->IsMultLineMode());
    EXPECT_EQ(logon->GetText(), u"user");
}

// Range 1 to 20, starting at 1: up gives 2, two downs go 1 then wrap to 20, and the wheel over the
// arrows steps down to 19, four NM_SPINCHANGED in all.
TEST_F(EditTest, ASpinBoxStepsWrapsAndTakesTypedValues) {
    auto* spin = static_cast<CSpinButton*>(
        Pm().CreateControl(u"CSpinButton", &m_recorder, 11, {20, 20, 120, 50}, u"", 1, 1));
    ASSERT_NE(spin, nullptr);
    spin->SetRange(1, 20);
    const CRect arrows = spin->ArrowRect();
    Click(arrows.left + 5, arrows.top + 3); // up
    EXPECT_EQ(spin->GetCurValue(), 2);
    Click(arrows.left + 5, arrows.bottom - 3); // down, down: wraps to the top
    Click(arrows.left + 5, arrows.bottom - 3);
    EXPECT_EQ(spin->GetCurValue(), 20);
    EXPECT_EQ(spin->GetText(), u"20");
    Wheel(arrows.left + 5, arrows.top + 8, -120); // over the arrows
    EXPECT_EQ(spin->GetCurValue(), 19);
    EXPECT_EQ(Count(NM_SPINCHANGED), 4);

    // Typed values are read as they come: "7" sets 7, "75" is past 20 and wraps to 1, and the
    // field text is rewritten to "1"; two more change notes.
    Click(50, 35); // the field
    ASSERT_TRUE(spin->GetField()->IsEditing());
    spin->GetField()->SetTitle(u"");
    Type(u"7");
    EXPECT_EQ(spin->GetCurValue(), 7);
    Type(u"5"); // 75 is past 20: wraps to the minimum
    EXPECT_EQ(spin->GetCurValue(), 1);
    EXPECT_EQ(spin->GetField()->GetEditText(), u"1");
    EXPECT_EQ(Count(NM_SPINCHANGED), 6);
}

// In a layered window the editor is a top-level window owned by the dialog, so its position is
// given in screen terms: the dialog's left plus the text rectangle's left.
TEST_F(EditTest, InALayeredWindowTheEditorIsAnOwnedPopupThatStillReportsChanges) {
    Pm().SetLayeredWindow(1);
    MEdit* edit = AddEdit();
    Click(100, 40);
    const HWND editor = edit->GetEditHwnd();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(GetParent(editor), nullptr);
    EXPECT_EQ(GetWindowOwner(editor), m_dialog.GetSafeHwnd());
    RECT rect{};
    GetWindowRect(editor, &rect);
    EXPECT_EQ(rect.left, kLeft + edit->GetTextRect().left); // placed in screen terms
    Type(u"ab");
    // Being a popup does not stop the changes from being reported.
    EXPECT_EQ(Count(NM_TEXTCHANGED), 2);
    EXPECT_EQ(edit->GetTitleEx(), u"ab");
}

// Tab commits the first edit and opens the next; Enter commits the second, giving two NM_EDITEND.
TEST_F(EditTest, EnterEndsAOneLineEditAndTabMovesToTheNextField) {
    MEdit* first = AddEdit();
    auto* second = Make<MEdit>(u"MEdit", 8, {20, 80, 220, 120});
    Click(100, 40);
    Type(u"a");
    Screen().Tap(kTab, U'\t');
    Pump();
    EXPECT_FALSE(first->IsEditing());
    EXPECT_EQ(first->GetTitle(), u"a");
    EXPECT_TRUE(second->IsEditing());
    Type(u"b");
    Screen().Tap(kEnter, U'\r');
    Pump();
    EXPECT_FALSE(second->IsEditing());
    EXPECT_EQ(second->GetTitle(), u"b");
    EXPECT_EQ(Count(NM_EDITEND), 2);
    // The default colours are readable: light text on the dark field.
    const Argb text = first->GetTextColor();
    const COLORREF back = first->GetEditBKColor();
    const int textLight = ((text >> 16) & 0xFF) + ((text >> 8) & 0xFF) + (text & 0xFF);
    const int backLight = int(back & 0xFF) + int((back >> 8) & 0xFF) + int((back >> 16) & 0xFF);
    EXPECT_GT(textLight - backLight, 3 * 128);
}

} // namespace
} // namespace tessel::test
