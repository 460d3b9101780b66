// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/EditWindow.h"

#include "tests/toolkit/PlatformTestSupport.h"
#include "toolkit/platform/Tooltip.h"
#include "toolkit/platform/VirtualKeys.h"
#include "toolkit/platform/draw/Surface.h"

namespace tessel::test {
namespace {

// evdev codes used below
constexpr uint32_t kA = 30, kB = 48, kC = 46, kV = 47, kX = 45, kZ = 44, kEnter = 28, kBackspace = 14;
// Evdev codes; these stay within this file's unnamed namespace.
constexpr uint32_t kLeft = 105, kRight = 106, kHome = 102, kEnd = 107, kShift = 42, kCtrl = 29;
// '1' to '9' map to 2 to 10 and '0' to 2 + 9 = 11.
constexpr uint32_t kDigit1 = 2;

// Each edit is a child with id 42 of a fresh parent, and the checks read the WM_COMMAND messages
// that parent has seen.
class EditWindowTest : public PlatformTest {
protected:
    // Every call makes a new parent at (100, 100) and places the edit at (10, 10) inside it; the
    // pump lets creation and focus run before the test acts.
    HWND MakeEdit(DWORD style, int width = 200, int height = 24) {
        m_parent = MakeWindow(100, 100, 400, 300);
        HWND edit = CreateWindowExW(0, kEditClassName, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, width,
                                    height, m_parent, 42, nullptr);
        SetFocus(edit);
        Pump();
        Forget();
        return edit;
    }
    // For example, "1a2" is sent as codes 2, 30 and 3, each with its character.
    void Type(const std::u16string& text) {
        for (char16_t c : text) {
            uint32_t code = c >= u'0' && c <= u'9' ? kDigit1 + (c == u'0' ? 9 : c - u'1') : kA;
            Screen().Tap(code, c);
        }
        Pump();
    }
    // The character is optional; the Ctrl+V in the digits test sends none.
    void Chord(uint32_t modifier, uint32_t key, char32_t character = 0) {
        Screen().Key(modifier, true);
        Screen().Tap(key, character);
        Screen().Key(modifier, false);
        Pump();
    }
    // Keeps only commands from control 42 (low word) and returns their notification codes (high
    // word); a code of 0 keeps all of them.
    std::vector<UINT> Notifications(UINT code = 0) const {
        std::vector<UINT> codes;
        for (const Seen& seen : SeenOf(m_parent, WM_COMMAND)) {
            if (LOWORD(seen.wParam) == 42 && (code == 0 || HIWORD(seen.wParam) == code)) {
                codes.push_back(HIWORD(seen.wParam));
            }
        }
        return codes;
    }
    // EM_GETSEL writes the two ends through the pointers passed in wParam and lParam.
    std::pair<DWORD, DWORD> Selection(HWND edit) {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    // Replaced by each MakeEdit call.
    HWND m_parent = nullptr;
};

// Three EN_CHANGE: two letters and the backspace. The composed text then replaces the whole
// selection.
TEST_F(EditWindowTest, TypedTextArrivesWithChangeAndFocusNotificationsToTheParent) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    Type(u"ab");
    Screen().Tap(kBackspace, 8);
    Pump();
    EXPECT_EQ(GetWindowTextW(edit), u"a");
    EXPECT_EQ(Notifications(EN_CHANGE).size(), 3u);
    SetFocus(m_parent);
    EXPECT_EQ(Notifications(EN_KILLFOCUS).size(), 1u);
    // Composed text from the input method goes in like typing.
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    Screen().Compose(u"日本");
    Pump();
    EXPECT_EQ(GetWindowTextW(edit), u"日本");
}

// The click lands in the second edit; focus leaves the first, and the parent destroys the very
// window being clicked while handling EN_KILLFOCUS.
TEST_F(EditWindowTest, TheParentMayDestroyAnEditInReplyToItsNotifications) {
    // A click moves the focus from one edit to another, whose kill-focus reply destroys the other.
    HWND first = MakeEdit(ES_AUTOHSCROLL);
    HWND second = CreateWindowExW(0, kEditClassName, u"beta", WS_CHILD | WS_VISIBLE, 10, 50, 200, 24,
                                  m_parent, 43, nullptr);
    // Returning false lets the message go on to its usual handling.
    Hooks()[m_parent] = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
        if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS &&
            reinterpret_cast<HWND>(lParam) == first && IsWindow(second)) {
            DestroyWindow(second);
        }
        return false;
    };
    // Screen point = parent origin (100, 100) + second edit's place (10, 50) + (30, 10).
    Screen().Click(100 + 10 + 30, 100 + 50 + 10);
    Pump();
    EXPECT_FALSE(IsWindow(second));
    EXPECT_TRUE(IsWindow(first));

    // Undo notifies a change, in reply to which the parent destroys the edit itself.
    SetFocus(first);
    Type(u"x");
    // The edit is destroyed from inside its own EN_CHANGE, raised by EM_UNDO.
    Hooks()[m_parent] = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
        if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE && reinterpret_cast<HWND>(lParam) == first) {
            DestroyWindow(first);
        }
        return false;
    };
    SendMessageW(first, EM_UNDO, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindow(first));
    // The hook captures locals by reference, so it is removed before they go out of scope.
    Hooks().erase(m_parent);
}

// Length is 4 with the pair at 1 and 2: a caret at 2 moves to 1, a selection end at 2 grows
// outward (2..3 to 1..3, 0..2 to 0..3), and reversed pairs are compared by min and max.
TEST_F(EditWindowTest, SelectionNeverSplitsASurrogatePair) {
    HWND edit = MakeEdit(ES_AUTOHSCROLL);
    SetWindowTextW(edit, u"a\U0001F600b"); // a, a pair at 1-2, b
    struct Case {
        int start, end;
        std::pair<DWORD, DWORD> selection;
    };
    const Case cases[] = {{2, 2, {1, 1}}, {2, 3, {1, 3}}, {0, 2, {0, 3}}, {3, 2, {1, 3}}, {2, 0, {0, 3}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.start) + "," + std::to_string(test.end));
        SendMessageW(edit, EM_SETSEL, test.start, test.end);
        auto [start, end] = Selection(edit);
        EXPECT_EQ(std::pair(std::min(start, end), std::max(start, end)), test.selection);
    }
    // Typing at a caret asked for inside the pair goes before the character, which stays whole.
    SendMessageW(edit, EM_SETSEL, 2, 2);
    Type(u"x");
    EXPECT_EQ(GetWindowTextW(edit), u"ax\U0001F600b");
}

// Dark pixels are counted by the low byte of each pixel in the edit's area of the parent's
// picture.
TEST_F(EditWindowTest, CompositionInProgressIsShownButNotTypedUntilCommitted) {
    HWND edit = MakeEdit(0, 200, 24);
    auto inkInEdit = [this]() {
        Pump();
        std::unique_ptr<Surface> shown = CaptureWindow(m_parent);
        int dark = 0;
        for (int x = 14; x < 200; ++x) {
            for (int y = 10; y < 34; ++y) {
                dark += (shown->PixelAt(x, y) & 0xFF) < 0x80;
            }
        }
        return dark;
    };
    int before = inkInEdit();
    Screen().Preedit(u"nihao");
    EXPECT_GT(inkInEdit(), before + 20);
    EXPECT_EQ(GetWindowTextW(edit), u"");
    EXPECT_TRUE(Notifications(EN_CHANGE).empty());
    // The preedit is cleared before the committed text arrives, and only then does the text
    // change.
    Screen().Preedit(u"");
    Screen().Compose(u"你好");
    Pump();
    EXPECT_EQ(GetWindowTextW(edit), u"你好");
}

// "1a2" gives "12"; pasting "3x45" drops the letter and keeps only "34" of "345" under the limit
// of 4, raising EN_MAXTEXT once; typing at the limit is refused and raises it again.
TEST_F(EditWindowTest, DigitsOnlyAndTheLengthLimitHoldForTypingAndPasting) {
    HWND edit = MakeEdit(ES_NUMBER);
    SendMessageW(edit, EM_LIMITTEXT, 4, 0);
    Type(u"1a2");
    EXPECT_EQ(GetWindowTextW(edit), u"12");
    SetClipboardText(u"3x45");
    Chord(kCtrl, kV);
    EXPECT_EQ(GetWindowTextW(edit), u"1234");
    EXPECT_EQ(Notifications(EN_MAXTEXT).size(), 1u);
    Type(u"6");
    EXPECT_EQ(GetWindowTextW(edit), u"1234");
    EXPECT_EQ(Notifications(EN_MAXTEXT).size(), 2u);
}

// Ctrl+Right from Home moves past the trailing space, so the selection is 0..6 ("hello ").
TEST_F(EditWindowTest, KeyboardSelectionWithClipboardAndUndo) {
    HWND edit = MakeEdit(0);
    SetWindowTextW(edit, u"hello world");
    Screen().Tap(kHome);
    Screen().Key(kShift, true);
    Chord(kCtrl, kRight);
    Screen().Key(kShift, false);
    Pump();
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 6}));
    Chord(kCtrl, kC, U'c');
    EXPECT_EQ(GetClipboardText(), u"hello ");
    Chord(kCtrl, kX, U'x');
    EXPECT_EQ(GetWindowTextW(edit), u"world");
    Screen().Tap(kEnd);
    Chord(kCtrl, kV, U'v');
    EXPECT_EQ(GetWindowTextW(edit), u"worldhello ");
    Chord(kCtrl, kZ, U'z');
    EXPECT_EQ(GetWindowTextW(edit), u"world");
    Chord(kCtrl, kA, U'a');
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 5}));
    // Left with a whole selection collapses it to its start rather than moving one character.
    Screen().Tap(kLeft);
    Pump();
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 0}));
}

// The drag starts one pixel inside the edit and is released 50 pixels past its right end; capture
// keeps the drag going, so all 10 characters are selected and capture is then released.
TEST_F(EditWindowTest, MouseDragSelectsAndDoubleClickSelectsAWord) {
    HWND edit = MakeEdit(0, 300);
    SetWindowTextW(edit, u"alpha beta");
    RECT rect;
    GetWindowRect(edit, &rect);
    int y = rect.top + 12;
    Screen().MoveMouse(rect.left + 1, y);
    Screen().PressButton(HeadlessBackend::Button::Left);
    Pump();
    Screen().MoveMouse(rect.right + 50, y); // outside: capture keeps the drag going
    Pump();
    Screen().ReleaseButton(HeadlessBackend::Button::Left);
    Pump();
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 10}));
    EXPECT_EQ(GetCapture(), nullptr);

    // The clock moves on between the drag and the two clicks, which follow with no advance between
    // them and count as a double click selecting "alpha".
    Screen().AdvanceClock(1000);
    Screen().Click(rect.left + 3, y);
    Screen().Click(rect.left + 3, y);
    Pump();
    EXPECT_EQ(Selection(edit), (std::pair<DWORD, DWORD>{0, 5}));
}

// A single-line edit ignores Enter and keeps only "c" of the pasted "c\r\nd", giving "abc"; a
// multi-line edit keeps both breaks.
TEST_F(EditWindowTest, LineBreaksOnlyInMultiLineEdits) {
    for (DWORD style : {DWORD(0), ES_MULTILINE}) {
        SCOPED_TRACE(style);
        HWND edit = MakeEdit(style, 200, 80);
        Type(u"a");
        Screen().Tap(kEnter, U'\r');
        Type(u"b");
        SetClipboardText(u"c\r\nd");
        Chord(kCtrl, kV, U'v');
        EXPECT_EQ(GetWindowTextW(edit), style ? u"a\r\nbc\r\nd" : u"abc");
        // Each round made its own parent, and destroying it takes the edit with it.
        DestroyWindow(m_parent);
    }
}

// The parent answers WM_CTLCOLOREDIT by filling the EditColors passed in wParam and returns true
// to mark it handled.
TEST_F(EditWindowTest, PaintsTheParentsColoursAndText) {
    HWND edit = MakeEdit(0, 120, 24);
    Hooks()[m_parent] = [](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != WM_CTLCOLOREDIT) {
            return false;
        }
        auto* colors = reinterpret_cast<EditColors*>(wParam);
        colors->background = 0xFF222527;
        colors->text = 0xFFFFFFFF;
        result = 1;
        return true;
    };
    // The font goes by pointer in wParam; lParam 1 asks for a redraw.
    EditFont font;
    font.pixelSize = 18;
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(&font), 1);
    SetWindowTextW(edit, u"MMMMMM");
    Pump();
    std::unique_ptr<Surface> shown = CaptureWindow(m_parent);
    ASSERT_NE(shown, nullptr);
    // (128, 11) is near the edit's right end, past the six letters, so it shows the plain
    // background.
    EXPECT_EQ(shown->PixelAt(10 + 118, 10 + 1), 0xFF222527u);
    int bright = 0;
    for (int x = 10; x < 130; ++x) {
        for (int y = 10; y < 34; ++y) {
            bright += (shown->PixelAt(x, y) & 0xFF) > 0xC0;
        }
    }
    EXPECT_GT(bright, 20);
}

// The toolkit's own faces (here the "HarmonyOS Sans SC" alias its font folder sets up) exist only in
// its font map; an edit window must find them there, whatever was drawn before it.
TEST_F(EditWindowTest, TextUsesTheToolkitsFaces) {
    HWND edit = MakeEdit(0, 160, 30);
    SetWindowTextW(edit, u"Wag 42");
    // Each call sets a face, redraws and flattens the edit's picture row by row; identical vectors
    // mean identical drawing.
    auto shownIn = [&](const char16_t* face) {
        EditFont font;
        font.face = face;
        font.pixelSize = 20;
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(&font), 1);
        Pump();
        std::unique_ptr<Surface> shown = CaptureWindow(edit);
        std::vector<uint32_t> pixels;
        for (int y = 0; shown && y < shown->Height(); ++y) {
            pixels.insert(pixels.end(), shown->Row(y), shown->Row(y) + shown->Width());
        }
        return pixels;
    };
    const auto alias = shownIn(u"HarmonyOS Sans SC");
    ASSERT_FALSE(alias.empty());
    EXPECT_EQ(alias, shownIn(u"Noto Sans CJK SC"));
    EXPECT_NE(alias, shownIn(u"DejaVu Sans")); // the comparison does tell faces apart
}

using TooltipTest = PlatformTest;

// The work area ends at 1040, 40 pixels above the screen bottom.
TEST_F(TooltipTest, ShowsBelowTheRectangleInsideTheWorkAreaWithoutActivation) {
    Screen().SetScreen(RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040});
    HWND owner = MakeWindow(100, 100, 400, 300);
    HWND tip = CreateTooltipWindow(owner);
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(ShowTooltip(tip, u"Hint", RECT{200, 200, 260, 220}));
    RECT rect;
    GetWindowRect(tip, &rect);
    EXPECT_EQ(rect.left, 200);
    EXPECT_GE(rect.top, 220);
    EXPECT_GT(rect.Width(), 10);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(GetActiveWindow(), owner);

    // A rectangle in the corner leaves no room below within the work area, so the tip must stay
    // left of 1920 and end at or above the rectangle's top at 1030.
    ShowTooltip(tip, u"Hint", RECT{1900, 1030, 1920, 1040});
    GetWindowRect(tip, &rect);
    EXPECT_LE(rect.right, 1920);
    EXPECT_LE(rect.bottom, 1030);
    EXPECT_TRUE(HideTooltip(tip));
    EXPECT_FALSE(IsWindowVisible(tip));
    // The tip is destroyed along with its owner.
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(tip));
}

using FileDialogTest = PlatformTest;

// Without an answerer the dialog fails. The answerer records whether the owner was disabled during
// the call and answers "/tmp/" plus "*.xml" without its first character, which gives "/tmp/.xml".
TEST_F(FileDialogTest, TheTestAnswersWhileTheOwnerIsDisabled) {
    HWND owner = MakeWindow(0, 0, 100, 100);
    FileDialogRequest request;
    request.owner = owner;
    request.filters = {{u"Profiles", {u"*.xml"}}};
    std::u16string result;
    EXPECT_FALSE(ShowFileDialog(request, result));
    bool ownerDisabled = false;
    Screen().SetFileDialogAnswerer([&](const FileDialogRequest& asked, std::u16string& answer) {
        ownerDisabled = !IsWindowEnabled(asked.owner);
        answer = u"/tmp/" + asked.filters[0].patterns[0].substr(1);
        return true;
    });
    EXPECT_TRUE(ShowFileDialog(request, result));
    EXPECT_EQ(result, u"/tmp/.xml");
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // The answerer is removed so other tests see none.
    Screen().SetFileDialogAnswerer(nullptr);
}

// Typing sets the modify flag, SetWindowTextW clears it, and EM_SETMODIFY sets it by hand; a
// password character of 0 also drops ES_PASSWORD from the style.
TEST_F(EditWindowTest, PasswordCharacterModifyFlagMarginsAndLaterStyleChanges) {
    HWND edit = MakeEdit(ES_PASSWORD);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0x25CF); // a real bullet
    Type(u"ab");
    EXPECT_EQ(GetWindowTextW(edit), u"ab");
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), 1);
    SetWindowTextW(edit, u"xy");
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), 0);
    SendMessageW(edit, EM_SETMODIFY, 1, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), 1);
    SendMessageW(edit, EM_SETPASSWORDCHAR, u'*', 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), u'*');
    SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_FALSE(GetWindowLongPtrW(edit, GWL_STYLE) & ES_PASSWORD);

    // Digits only, switched on after the window was made.
    SetWindowLongPtrW(edit, GWL_STYLE, GetWindowLongPtrW(edit, GWL_STYLE) | ES_NUMBER);
    // The caret goes to the end of "xy"; the later ES_NUMBER style rejects 'a' and keeps '1'.
    SendMessageW(edit, EM_SETSEL, 2, 2);
    Type(u"a1");
    EXPECT_EQ(GetWindowTextW(edit), u"xy1");

    // The left margin moves the text right.
    auto firstInk = [this]() {
        Pump();
        std::unique_ptr<Surface> shown = CaptureWindow(m_parent);
        for (int x = 10; x < 210; ++x) {
            for (int y = 12; y < 32; ++y) {
                if ((shown->PixelAt(x, y) & 0xFF) < 0x80) {
                    return x;
                }
            }
        }
        return -1;
    };
    // Focus leaves the edit so a caret is not counted as ink.
    SetFocus(m_parent); // no caret in the picture
    const int before = firstInk();
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(30, 0));
    EXPECT_EQ(LOWORD(SendMessageW(edit, EM_GETMARGINS, 0, 0)), 30);
    // The margin goes from 2 to 30, so the first ink moves 28 pixels.
    EXPECT_EQ(firstInk(), before + 28); // from the default 2 to 30
}

} // namespace
} // namespace tessel::test
