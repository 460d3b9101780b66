// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/toolkit/CoreTestSupport.h"

#include "toolkit/core/PaintManager.h"

namespace tessel::test {

TestPicture::TestPicture(MObject* parent, UINT id, const CRect& rect, const char16_t* title, BOOL visible,
                         BOOL enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {}

// Counts every call, drawn or not. The colour follows a fixed precedence: disabled, then pressed,
// then hover, then normal. So an enabled control that is both pressed and hovered paints kPressed.
// The clip argument is ignored.
BOOL TestPicture::DrawControl(Graphics& g, const CRect&) {
    ++draws;
    const Argb color = !m_enabled ? kDisabled : pressed ? kPressed : hover ? kHover : kNormal;
    // The drawing is cached and rebuilt only when the cache is stale, as real controls do.
    if (!GetUpdate() || !GetMemDC()) {
        ++rebuilds;
        Surface* cache = UpdateMemDC(g, m_rect.Width(), m_rect.Height());
        // If no surface can be made, nothing is drawn and 0 is returned. Both draws and rebuilds
        // have still been counted by then.
        if (!cache) {
            return 0;
        }
        Graphics cacheGraphics(*cache);
        cacheGraphics.Clear(color);
    }
    // Rebuilt or not, the cached surface is blitted at the control's top-left corner. So a repaint
    // without a rebuild still shows the last colour.
    g.DrawImage(*GetMemDC(), m_rect.left, m_rect.top);
    return 1;
}

// Every move is logged, including moves outside the rectangle. A repaint is asked for only when
// hover flips, so further moves inside leave the cache valid. The result is takesMoves, so a test
// can make the control decline moves.
BOOL TestPicture::OnControlMouseMove(UINT, CPoint point) {
    events.push_back("move " + std::to_string(point.x) + "," + std::to_string(point.y));
    const bool inside = m_rect.Contains(point);
    if (inside != hover) {
        hover = inside;
        UpdateControl(1);
    }
    return takesMoves;
}

// The press is taken wherever it lands, with no rectangle test. The owner hears NM_PRESSED only
// after the state and repaint are set.
BOOL TestPicture::OnControlLButtonDown(UINT, CPoint point) {
    events.push_back("down " + std::to_string(point.x) + "," + std::to_string(point.y));
    pressed = true;
    UpdateControl(1);
    SendMessageW(NM_PRESSED, 0, 0);
    return 1;
}

BOOL TestPicture::OnControlLButtonUp(UINT, CPoint point) {
    events.push_back("up " + std::to_string(point.x) + "," + std::to_string(point.y));
    // A click needs both halves: the press must have reached this control, and the release must
    // land inside it. For example, a press at (5,5) with a release outside clears pressed and
    // sends nothing.
    const bool click = pressed && m_rect.Contains(point);
    pressed = false;
    UpdateControl(1);
    // The owner may delete this control while handling the click: nothing is touched after it.
    if (click) {
        // The owner's answer is dropped: the expression is always true, so the handler reports 1.
        return SendMessageW(NM_CLICKED, 0, 0) || true;
    }
    return 1;
}

BOOL TestPicture::OnControlRButtonDown(UINT, CPoint point) {
    events.push_back("rdown " + std::to_string(point.x) + "," + std::to_string(point.y));
    return 1;
}

BOOL TestPicture::OnControlScroll(UINT kind, UINT direction, CPoint) {
    events.push_back("scroll " + std::to_string(kind) + "," + std::to_string(direction));
    return 1;
}

BOOL TestPicture::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
    events.push_back("key " + std::to_string(vk) + "," + std::to_string(modifiers));
    // A key is taken only when acceptsKey is nonzero and matches. With the default 0, every key is
    // declined, vk 0 included.
    return acceptsKey != 0 && vk == acceptsKey;
}

BOOL TestPicture::OnControlTimer() {
    ++timerTicks;
    return 1;
}

// Counts before delegating, so a test sees every store, even one that changes nothing.
void TestPicture::SetControlVisible(BOOL on) {
    ++visibleStores;
    MControlFont::SetControlVisible(on);
}

LRESULT TestPicture::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    // With no parent the notification is dropped and 0 returned.
    return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

// Uses the headless backend with a 1920x1080 screen and work area. The pointer starts at
// (1900,1070), outside the dialog's (100,100)-(500,400), so no control starts hovered.
void CoreTest::SetUp() {
    ASSERT_TRUE(InitPlatform(BackendKind::Headless));
    Screen().SetScreen({0, 0, 1920, 1080}, {0, 0, 1920, 1080});
    Screen().MoveMouse(1900, 1070);
    // A name is registered once per process; a second registration would be refused.
    static const bool registered =
        ControlFactory::Register(u"TestPicture", [](MObject* parent, UINT id, const CRect& rect,
                                                    const char16_t* title, BOOL visible, BOOL enabled) {
            return std::make_unique<TestPicture>(parent, id, rect, title, visible, enabled);
        });
    // The static result is checked in every SetUp, so a failed first registration fails each later
    // test too.
    ASSERT_TRUE(registered);
    ASSERT_NE(m_dialog.Create(nullptr, u"core test", WS_POPUP | WS_VISIBLE, 0,
                              RECT{kLeft, kTop, kLeft + 400, kTop + 300}),
              nullptr);
    Pump();
}

// First the dialog is destroyed and any capture left by a test that ended mid-press is released.
// The queue is then emptied without dispatch, so stale messages never reach the next test's
// windows.
void CoreTest::TearDown() {
    m_dialog.DestroyWindow();
    ReleaseCapture();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Drains the queue without waiting. Only the fixture dialog's PreTranslateMessage is asked, even
// for messages bound for other windows. A true answer consumes the message.
void CoreTest::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (m_dialog.PreTranslateMessage(&msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

TestPicture* CoreTest::Add(UINT id, const CRect& rect) {
    // A null from the factory comes back as null. The cast relies on the registered factory making
    // a TestPicture.
    return static_cast<TestPicture*>(m_dialog.CreateControl(u"TestPicture", id, rect));
}

// Client coordinates become screen ones by adding kLeft and kTop: MoveTo(50,50) moves the pointer
// to (150,150).
void CoreTest::MoveTo(int x, int y) {
    Screen().MoveMouse(kLeft + x, kTop + y);
    Pump();
}

// The pointer move is pumped first, so the control sees the move before the button goes down.
void CoreTest::Press(int x, int y) {
    MoveTo(x, y);
    Screen().PressButton(HeadlessBackend::Button::Left);
    Pump();
}

void CoreTest::Release(int x, int y) {
    MoveTo(x, y);
    Screen().ReleaseButton(HeadlessBackend::Button::Left);
    Pump();
}

} // namespace tessel::test
