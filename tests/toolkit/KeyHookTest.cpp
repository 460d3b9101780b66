// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/KeyHook.h"

#include "tests/toolkit/PlatformTestSupport.h"
#include "toolkit/platform/VirtualKeys.h"

namespace tessel::test {
namespace {

class KeyHookTest : public PlatformTest {
protected:
    // The hook, the grab-ended handler and the refusal flag are set through free functions rather
    // than on a window, so the teardown resets them for the next test.
    void TearDown() override {
        SetKeyHook({});
        SetKeyboardGrabEndedHandler({});
        Screen().SetKeyboardGrabRefused(false);
        PlatformTest::TearDown();
    }
    std::vector<UINT> KeyMessages(HWND hwnd) const {
        return MessagesOf(hwnd, {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR,
                                 WM_SYSCOMMAND, WM_CLOSE});
    }
};

// While a hook takes the keys, Tab, Alt+F4, Escape and Enter reach it alone: no key message, no
// closing, no focus change. Without the hook the same keys are messages again.
TEST_F(KeyHookTest, TakenKeysNeverBecomeMessages) {
    HWND top = MakeWindow(0, 0, 200, 200);
    HWND child = MakeWindow(10, 10, 50, 50, WS_CHILD | WS_VISIBLE, top);
    Pump();
    SetFocus(child);
    ASSERT_TRUE(GrabKeyboard(top));
    std::vector<KeyHookEvent> seen;
    SetKeyHook([&seen](const KeyHookEvent& event) {
        seen.push_back(event);
        return true;
    });
    Forget();
    Screen().Tap(15, U'\t'); // Tab
    Screen().Key(56, true);  // left Alt
    Screen().Tap(62);        // F4
    Screen().Key(56, false);
    Screen().Tap(1);         // Escape
    Screen().Tap(28, U'\r'); // Enter
    Screen().Tap(96, U'\r'); // keypad Enter
    Screen().Tap(54);        // right Shift
    Pump();
    EXPECT_TRUE(KeyMessages(0).empty());
    EXPECT_TRUE(IsWindow(top));
    EXPECT_EQ(GetFocus(), child);

    // The seven taps give a down and an up each, and Alt adds two more, for 14 in all. Index 2 is
    // Alt down, 3 is F4 down, 8 is Enter down, 10 is keypad Enter down and 12 is right Shift down.
    ASSERT_EQ(seen.size(), 14u);
    EXPECT_EQ(seen[0].vk, VK_TAB);
    EXPECT_TRUE(seen[0].down);
    EXPECT_FALSE(seen[1].down);
    EXPECT_EQ(seen[2].sidedVk, VK_LMENU);
    EXPECT_EQ(seen[3].vk, VK_F4);
    EXPECT_TRUE(seen[3].altDown);
    EXPECT_EQ(seen[8].vk, VK_RETURN);
    EXPECT_FALSE(seen[8].extended);
    EXPECT_EQ(seen[10].vk, VK_RETURN);
    EXPECT_TRUE(seen[10].extended);
    // Keypad Enter has Enter's scan code 0x1C and differs only in the extended flag.
    EXPECT_EQ(seen[10].scanCode, 0x1Cu);
    EXPECT_EQ(seen[12].sidedVk, VK_RSHIFT);
    EXPECT_EQ(seen[12].scanCode, 0x36u);

    SetKeyHook({});
    GrabKeyboard(nullptr);
    Screen().Tap(15, U'\t');
    Pump();
    EXPECT_FALSE(KeyMessages(child).empty());
}

// A hook that leaves a key lets it through as usual.
TEST_F(KeyHookTest, KeysTheHookLeavesAreMessagesAsUsual) {
    HWND top = MakeWindow(0, 0, 200, 200);
    Pump();
    SetFocus(top);
    int calls = 0;
    // The hook returns `++calls < 0`, which is always false, so it leaves every key. The one tap
    // calls it twice, for the down and for the up.
    SetKeyHook([&calls](const KeyHookEvent&) { return ++calls < 0; });
    Forget();
    Screen().Tap(30, U'a');
    Pump();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(SeenOf(top, WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(SeenOf(top, WM_KEYUP).size(), 1u);
}

TEST_F(KeyHookTest, ARefusedGrabFailsAndABrokenGrabIsReportedOnce) {
    HWND top = MakeWindow(0, 0, 200, 200);
    Pump();
    int ended = 0;
    SetKeyboardGrabEndedHandler([&ended] { ++ended; });
    Screen().SetKeyboardGrabRefused(true);
    EXPECT_FALSE(GrabKeyboard(top));
    Screen().SetKeyboardGrabRefused(false);
    ASSERT_TRUE(GrabKeyboard(top));
    Screen().BreakKeyboardGrab();
    // The second break finds no grab held, so the handler is not called again.
    Screen().BreakKeyboardGrab();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Screen().KeyboardGrab(), nullptr);
}

} // namespace
} // namespace tessel::test
