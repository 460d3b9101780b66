// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/PlatformTestSupport.h"
#include "toolkit/platform/VirtualKeys.h"

namespace tessel::test {
namespace {

using InputTest = PlatformTest;

// Top's client area starts at its position, so the child spans screen x 150 to 250 and y 140 to
// 190. The mouse at (160,150) is therefore (10,10) in the child.
TEST_F(InputTest, MouseMessagesGoToTheDeepestChildInItsClientCoordinates) {
    HWND top = MakeWindow(100, 100, 300, 200);
    HWND child = MakeWindow(50, 40, 100, 50, WS_CHILD | WS_VISIBLE, top);
    Pump();
    Forget();
    Screen().MoveMouse(160, 150);
    // (120,120) misses the child and lands on top at (20,20). The button flag is set in wParam for
    // the press and clear for the release.
    Screen().Click(20 + 100, 20 + 100);
    Pump();
    ASSERT_EQ(SeenOf(child, WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(SeenOf(child, WM_MOUSEMOVE)[0].lParam, MAKELPARAM(10, 10));
    ASSERT_EQ(SeenOf(top, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(SeenOf(top, WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(20, 20));
    EXPECT_EQ(SeenOf(top, WM_LBUTTONDOWN)[0].wParam, MK_LBUTTON);
    EXPECT_EQ(SeenOf(top, WM_LBUTTONUP)[0].wParam, 0u);
}

// With capture set, messages go to a even over b. a sits at the origin, so the move to (250,10)
// arrives as a's client (250,10).
TEST_F(InputTest, CaptureTakesEveryMouseMessageUntilReleased) {
    HWND a = MakeWindow(0, 0, 100, 100);
    HWND b = MakeWindow(200, 0, 100, 100);
    Pump();
    Screen().MoveMouse(50, 50);
    Screen().PressButton(HeadlessBackend::Button::Left);
    SetCapture(a);
    Screen().MoveMouse(250, 10);
    Screen().ReleaseButton(HeadlessBackend::Button::Left);
    Pump();
    ASSERT_FALSE(SeenOf(a, WM_LBUTTONUP).empty());
    EXPECT_EQ(SeenOf(a, WM_MOUSEMOVE).back().lParam, MAKELPARAM(250, 10));
    EXPECT_EQ(GET_X_LPARAM(SeenOf(a, WM_LBUTTONUP)[0].lParam), 250);
    EXPECT_TRUE(SeenOf(b, WM_MOUSEMOVE).empty());

    // Releasing capture sends WM_CAPTURECHANGED to a once, and later moves over b reach b again.
    ReleaseCapture();
    EXPECT_EQ(SeenOf(a, WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
    Screen().MoveMouse(260, 20);
    Pump();
    EXPECT_FALSE(SeenOf(b, WM_MOUSEMOVE).empty());
}

// front is created after back, so it lies over back where they overlap at (150,150).
TEST_F(InputTest, PressesGoToTheFrontWindowAndRaiseIt) {
    HWND back = MakeWindow(0, 0, 200, 200);
    HWND front = MakeWindow(100, 100, 200, 200);
    // topmost is created hidden and shown without activation, so activation stays where it was.
    HWND topmost = MakeWindow(250, 250, 100, 100, WS_POPUP, nullptr);
    SetWindowLongPtrW(topmost, GWL_EXSTYLE, WS_EX_TOPMOST);
    ShowWindow(topmost, SW_SHOWNA);
    Pump();
    Forget();
    Screen().Click(150, 150);
    Pump();
    EXPECT_EQ(SeenOf(front, WM_LBUTTONDOWN).size(), 1u);
    EXPECT_TRUE(SeenOf(back, WM_LBUTTONDOWN).empty());

    // A press on the window behind brings it to the front and activates it.
    Screen().Click(50, 50);
    // After the press at (50,50) raised back, this click at (150,150) also goes to back, which
    // makes its second press.
    Screen().Click(150, 150);
    Pump();
    EXPECT_EQ(SeenOf(back, WM_LBUTTONDOWN).size(), 2u);
    EXPECT_EQ(GetActiveWindow(), back);

    // A topmost window stays in front of a raised one.
    BringWindowToTop(front);
    // (260,260) lies inside both front and topmost; the press goes to topmost even though front
    // was just raised.
    Screen().Click(260, 260);
    Pump();
    EXPECT_EQ(SeenOf(topmost, WM_LBUTTONDOWN).size(), 1u);
}

// expected lists the down and double-click messages in the order they should arrive.
struct ClickCase {
    const char* name;
    const char16_t* windowClass;
    // Clock advance after each of the three clicks.
    uint64_t gapMs;
    // Horizontal offset applied to the second click only.
    int dx;
    std::vector<UINT> expected;
};

// The cases bracket the limits. A gap of 500 ms still pairs and 501 ms does not; an offset of 2 px
// pairs and 3 px does not. Only classes with CS_DBLCLKS get double clicks, and the click after a
// double click is a plain press again.
TEST_F(InputTest, DoubleClicksAreMadeForWindowsThatAskWithinTimeAndDistance) {
    const ClickCase cases[] = {
        {"quick, same place", u"RecorderDbl", 300, 0, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
        {"class without CS_DBLCLKS", u"Recorder", 300, 0, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"too slow", u"RecorderDbl", 501, 0, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {"just in time, slightly moved",
         u"RecorderDbl",
         500,
         2,
         {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
        {"too far", u"RecorderDbl", 100, 3, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = MakeWindow(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, nullptr, c.windowClass);
        Pump();
        Forget();
        // Moves the clock well past the previous case's clicks so they cannot pair with this
        // case's first click.
        Screen().AdvanceClock(5000);
        for (int i = 0; i < 3; ++i) {
            // i % 2 is 1 only for i = 1, so the clicks land at x 20, 20 + dx and 20.
            Screen().Click(20 + (i % 2) * c.dx, 20);
            Screen().AdvanceClock(c.gapMs);
        }
        Pump();
        EXPECT_EQ(MessagesOf(hwnd, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), c.expected);
        DestroyWindow(hwnd);
    }
}

// Hover time here is counted from TrackMouseEvent. Nothing arrives at 399 ms; the hover arrives at
// 400 ms, carrying the latest position.
TEST_F(InputTest, HoverComesOnceAfterTheMouseRestsAndLeaveWhenItGoes) {
    HWND hwnd = MakeWindow(0, 0, 100, 100);
    Pump();
    Screen().MoveMouse(30, 30);
    TRACKMOUSEEVENT track{TME_HOVER | TME_LEAVE, hwnd, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&track));
    Forget();
    Screen().AdvanceClock(300);
    Screen().MoveMouse(31, 31); // a small move does not restart the hover time
    Screen().AdvanceClock(99);
    Pump();
    EXPECT_TRUE(SeenOf(hwnd, WM_MOUSEHOVER).empty());
    Screen().AdvanceClock(1);
    Pump();
    // The small move at 300 ms left the 400 ms count unchanged.
    ASSERT_EQ(SeenOf(hwnd, WM_MOUSEHOVER).size(), 1u);
    EXPECT_EQ(SeenOf(hwnd, WM_MOUSEHOVER)[0].lParam, MAKELPARAM(31, 31));
    Screen().AdvanceClock(1000);
    Pump();
    EXPECT_EQ(SeenOf(hwnd, WM_MOUSEHOVER).size(), 1u);

    // Two moves outside give a single WM_MOUSELEAVE, because tracking ends once leave has been
    // reported.
    Screen().MoveMouse(500, 500);
    Screen().MoveMouse(510, 500);
    Pump();
    EXPECT_EQ(SeenOf(hwnd, WM_MOUSELEAVE).size(), 1u);

    // Asking for leave tracking while the mouse is already outside reports it at once.
    Forget();
    // The mouse is still at (510,500), outside the window, so tracking again reports leave at
    // once.
    TrackMouseEvent(&track);
    Pump();
    EXPECT_EQ(SeenOf(hwnd, WM_MOUSELEAVE).size(), 1u);
}

// The window spans 100 to 200 on each axis. The wheel's lParam stays (150,160) on screen rather
// than client (50,60), and the delta is one notch of -120.
TEST_F(InputTest, WheelUsesNotchesOf120AndScreenCoordinates) {
    HWND hwnd = MakeWindow(100, 100, 100, 100);
    Pump();
    Screen().MoveMouse(150, 160);
    Screen().Wheel(-WHEEL_DELTA);
    Pump();
    ASSERT_EQ(SeenOf(hwnd, WM_MOUSEWHEEL).size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(SeenOf(hwnd, WM_MOUSEWHEEL)[0].wParam), -120);
    EXPECT_EQ(SeenOf(hwnd, WM_MOUSEWHEEL)[0].lParam, MAKELPARAM(150, 160));
}

TEST_F(InputTest, ACaptionHitTestTurnsPressesIntoNonClientMessagesThatMoveTheWindow) {
    HWND hwnd = MakeWindow(0, 0, 100, 100);
    // The hook answers instead of the recorder: the top 20 px count as caption, and every other
    // message takes the normal path.
    Hooks()[hwnd] = [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message == WM_NCHITTEST && GET_Y_LPARAM(lParam) < 20) {
            result = HTCAPTION;
            return true;
        }
        return false;
    };
    Pump();
    // MoveDrags counts the window moves the backend has started, so a caption press should add
    // exactly one.
    int drags = Screen().MoveDrags();
    Screen().MoveMouse(50, 10);
    Screen().PressButton(HeadlessBackend::Button::Left);
    Pump();
    ASSERT_EQ(SeenOf(hwnd, WM_NCLBUTTONDOWN).size(), 1u);
    EXPECT_EQ(SeenOf(hwnd, WM_NCLBUTTONDOWN)[0].wParam, static_cast<WPARAM>(HTCAPTION));
    EXPECT_EQ(Screen().MoveDrags(), drags + 1);
    Screen().ReleaseButton(HeadlessBackend::Button::Left);
}

// lParam follows the Win32 layout: bits 0 to 15 hold the repeat count, 16 to 23 the scan code, 24
// the extended flag, 29 Alt held, 30 the previous state and 31 release. So the repeated Delete
// sets bit 30. Keys pressed while Alt is down become system messages, while Alt's own release is a
// WM_KEYUP with bit 29 clear.
TEST_F(InputTest, KeyMessagesCarryRepeatScanExtendedAndAltBits) {
    HWND hwnd = MakeWindow(0, 0, 100, 100);
    Pump();
    Forget();
    Screen().Key(111, true); // Delete, extended
    Screen().Key(111, true); // auto-repeat
    Screen().Key(111, false);
    Screen().Key(56, true); // left Alt
    Screen().Tap(33, U'f');
    Screen().Key(56, false);
    Pump();
    std::vector<Seen> keys;
    for (const Seen& seen : Log()) {
        // This range covers key, character, dead character and system variants of all of these for
        // the one window.
        if (seen.hwnd == hwnd && seen.message >= WM_KEYDOWN && seen.message <= WM_SYSCHAR) {
            keys.push_back(seen);
        }
    }
    struct Expected {
        UINT message;
        WPARAM vk;
        uint32_t lParam;
    };
    const Expected expected[] = {
        {WM_KEYDOWN, VK_DELETE, 0x01530001}, {WM_KEYDOWN, VK_DELETE, 0x41530001},
        {WM_KEYUP, VK_DELETE, 0xC1530001},   {WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {WM_SYSKEYDOWN, 'F', 0x20210001},    {WM_SYSCHAR, u'f', 0x20210001},
        {WM_SYSKEYUP, 'F', 0xE0210001},      {WM_KEYUP, VK_MENU, 0xC0380001},
    };
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i].message, expected[i].message);
        EXPECT_EQ(keys[i].wParam, expected[i].vk);
        EXPECT_EQ(static_cast<uint32_t>(keys[i].lParam), expected[i].lParam);
    }
}

// GetKeyState reports the state as of the messages taken so far. The hook sees Ctrl down at the C
// press, while both before and after pumping it reads up.
TEST_F(InputTest, TranslateMakesCharactersAndKeyStateFollowsTheMessages) {
    HWND hwnd = MakeWindow(0, 0, 100, 100);
    int16_t ctrlAtC = 0;
    Hooks()[hwnd] = [&ctrlAtC](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == WM_KEYDOWN && wParam == 'C') {
            ctrlAtC = GetKeyState(VK_CONTROL);
        }
        return false;
    };
    Pump();
    Forget();
    Screen().Tap(30, U'a');
    Screen().Key(29, true); // left Ctrl
    Screen().Tap(46, U'c');
    Screen().Key(29, false);
    Screen().Tap(30, U'😀');
    // While nothing was taken from the queue, the state as of the messages is still "up".
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
    Pump();
    std::vector<WPARAM> chars;
    for (const Seen& seen : SeenOf(hwnd, WM_CHAR)) {
        chars.push_back(seen.wParam);
    }
    // Ctrl+C gives control character 3, and a character beyond the BMP arrives as two WM_CHAR
    // messages holding its UTF-16 surrogates.
    EXPECT_EQ(chars, (std::vector<WPARAM>{u'a', 3, 0xD83D, 0xDE00}));
    EXPECT_NE(ctrlAtC & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
}

// Composed text arrives as WM_CHAR only when the focus window has the input method enabled. Each
// composed character is a separate WM_CHAR with no key messages around it.
TEST_F(InputTest, KeysGoToTheFocusWindowOrTheGrabAndComposedTextArrivesAsCharacters) {
    HWND top = MakeWindow(0, 0, 200, 200);
    HWND child = MakeWindow(10, 10, 50, 20, WS_CHILD | WS_VISIBLE, top);
    HWND other = MakeWindow(300, 0, 100, 100, WS_POPUP, nullptr);
    ShowWindow(other, SW_SHOWNA);
    SetFocus(child);
    Pump();
    Forget();
    Screen().Compose(u"x"); // input method off: nothing arrives
    EnableInputMethod(child, 1);
    Screen().Tap(30, U'a');
    Screen().Compose(u"你好");
    Pump();
    EXPECT_EQ(MessagesOf(child, {WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_CHAR, WM_CHAR}));
    ASSERT_EQ(SeenOf(child, WM_CHAR).size(), 3u);
    EXPECT_EQ(SeenOf(child, WM_CHAR)[1].wParam, u'你');

    // The grab sends keys to other, which has neither focus nor activation, until
    // GrabKeyboard(nullptr) ends it.
    ASSERT_TRUE(GrabKeyboard(other));
    Forget();
    Screen().Tap(30, U'a');
    Pump();
    EXPECT_TRUE(MessagesOf(child, {WM_KEYDOWN}).empty());
    EXPECT_EQ(MessagesOf(other, {WM_KEYDOWN}).size(), 1u);
    GrabKeyboard(nullptr);
    EXPECT_EQ(Screen().KeyboardGrab(), nullptr);

    // Focus moves with kill-focus first.
    Forget();
    SetFocus(top);
    // A null window matches every window here, so this checks the order across child and top. The
    // log's first entry then shows the kill-focus went to the child.
    EXPECT_EQ(MessagesOf(nullptr, {WM_KILLFOCUS, WM_SETFOCUS}),
              (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));
    EXPECT_EQ(Log().front().hwnd, child);
}

// The key state must not keep modifiers that were released elsewhere. Otherwise the tap of 'a'
// after returning would arrive as WM_SYSKEYDOWN or carry Ctrl.
TEST_F(InputTest, ModifiersHeldWhenTheFocusLeftAreUpWhenItComesBack) {
    HWND hwnd = MakeWindow(0, 0, 100, 100);
    Pump();
    Screen().Key(56, true); // left Alt, then Tab to another program: Alt is released over there
    Screen().Key(29, true); // and Ctrl
    Pump();
    ASSERT_NE(GetKeyState(VK_MENU) & 0x8000, 0);
    // Alt and Ctrl are never released here; only the focus change can clear them.
    Screen().FocusOtherProgram();
    Screen().ActivateWindow(hwnd);
    Pump();
    Forget();
    EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_MENU) & 0x8000, 0);
    Screen().Tap(30, U'a');
    Pump();
    EXPECT_EQ(MessagesOf(hwnd, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_SYSCHAR}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
}

TEST_F(InputTest, AltGrTypesCharactersAndUnmappedOrKeypadKeysMapAsTheLayoutSays) {
    HWND hwnd = MakeWindow(0, 0, 100, 100);
    Pump();
    Forget();
    // AltGr (right Alt) + Q types '@' on a German layout: plain keys, no Alt.
    int altAtQ = 0xFFFF;
    // Records Alt's state at the Q press to show that AltGr does not count as Alt held.
    Hooks()[hwnd] = [&altAtQ](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == WM_KEYDOWN && wParam == 'Q') {
            altAtQ = GetKeyState(VK_MENU);
        }
        return false;
    };
    Screen().Key(100, true);
    Screen().Tap(16, U'@');
    Screen().Key(100, false);
    Pump();
    // Two downs and two ups: one pair for AltGr itself and one for Q. There are no system messages
    // because Alt does not count as held.
    EXPECT_EQ(MessagesOf(hwnd, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_SYSCHAR, WM_KEYUP, WM_SYSKEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYUP}));
    ASSERT_EQ(SeenOf(hwnd, WM_CHAR).size(), 1u);
    EXPECT_EQ(SeenOf(hwnd, WM_CHAR)[0].wParam, u'@');
    EXPECT_EQ(altAtQ & 0x8000, 0);

    // Keys no virtual key stands for still type (the ABNT2 slash, the yen key).
    Forget();
    Screen().Tap(89, U'/');
    Screen().Tap(124, U'\u00A5');
    Pump();
    std::vector<WPARAM> chars;
    for (const Seen& seen : SeenOf(hwnd, WM_CHAR)) {
        chars.push_back(seen.wParam);
    }
    EXPECT_EQ(chars, (std::vector<WPARAM>{u'/', 0xA5}));

    // The keypad: digits with Num Lock on, navigation keys with it off.
    struct Case {
        bool numLock;
        uint32_t evdev;
        char32_t character;
        WPARAM vk;
    };
    // The same evdev code gives a numpad digit or a navigation key depending on Num Lock. The
    // character is 0 when no text is typed.
    const Case cases[] = {
        {true, 79, U'1', VK_NUMPAD0 + 1}, {false, 79, 0, VK_END},    {false, 71, 0, VK_HOME},
        {false, 76, 0, VK_CLEAR},         {false, 83, 0, VK_DELETE}, {false, 82, 0, VK_INSERT},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.evdev);
        Screen().SetNumLock(test.numLock);
        Forget();
        Screen().Tap(test.evdev, test.character);
        Pump();
        const auto downs = SeenOf(hwnd, WM_KEYDOWN);
        ASSERT_EQ(downs.size(), 1u);
        EXPECT_EQ(downs[0].wParam, test.vk);
        EXPECT_EQ(SeenOf(hwnd, WM_KEYUP)[0].wParam, test.vk);
    }
    // Leaves Num Lock on, as the cases above may have turned it off.
    Screen().SetNumLock(true);
}

// The class cursor is shown when the mouse enters the window, and SetCursor then replaces it.
TEST_F(InputTest, DefaultCursorComesFromTheClassOnSetCursor) {
    WNDCLASSW handClass;
    handClass.lpfnWndProc = RecorderProc;
    handClass.hCursor = IDC_HAND;
    handClass.lpszClassName = u"HandRecorder";
    RegisterClassW(handClass);
    MakeWindow(0, 0, 50, 50, WS_POPUP | WS_VISIBLE, nullptr, u"HandRecorder");
    Screen().MoveMouse(10, 10);
    EXPECT_EQ(Screen().CursorShape(), IDC_HAND);
    SetCursor(IDC_WAIT);
    EXPECT_EQ(Screen().CursorShape(), IDC_WAIT);
}

} // namespace
} // namespace tessel::test
