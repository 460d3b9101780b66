// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/PaintManager.h"

#include "base/Log.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/MControlFont.h"
#include "toolkit/core/MRender.h"
#include "toolkit/core/Manager.h"
#include "toolkit/keyboard/MAirBladder.h"
#include "toolkit/platform/Messages.h"
#include "toolkit/platform/Tooltip.h"
#include "toolkit/platform/Window.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace tessel {

namespace {

// This is the period of kCaretTimer, which ShowCaret starts.
constexpr UINT kCaretBlinkMs = 530;

template <typename List>
bool Contains(const List& list, const MControl* control) {
    return std::find(list.begin(), list.end(), control) != list.end();
}

} // namespace

PaintManager::PaintManager() = default;

// DestroyData does nothing if Init never succeeded, and ClearAllControls still frees what was
// attached.
PaintManager::~PaintManager() {
    DestroyData();
    // Controls attached without ever being initialised still belong to the manager.
    ClearAllControls();
    // The depth is forced to 0 so that DeleteDisposed below frees any control parked by
    // DisposeControl, including those parked just now if the manager is destroyed inside a
    // dispatch.
    m_dispatchDepth = 0;
    DeleteDisposed();
    if (m_tooltip) {
        DestroyWindow(m_tooltip);
    }
}

// An invalid handle leaves the manager uninitialised, so DestroyData and OnControlUpdate keep
// taking their early paths.
void PaintManager::Init(HWND hwnd, MWindow* owner) {
    if (!hwnd || !IsWindow(hwnd)) {
        return;
    }
    m_hwnd = hwnd;
    m_owner = owner;
    m_initialised = 1;
    m_fonts.AddGDITempFont(106);
    m_fonts.AddGDITempFont(107);
    m_scrollV = 102;
    m_scrollH = 101;
    // Skin images loaded while the controls are built already get their twins on a scaled screen.
    m_images.SetScale(GetWindowScale(hwnd));
}

void PaintManager::OnDestroyMessage(HWND hwnd) {
    if (hwnd == m_hwnd) {
        DestroyData();
    }
}

// Timers are killed before the controls are cleared, so no tick can reach a deleted control. The
// m_initialised guard makes the second call a no-op; the WM_DESTROY path and the destructor both
// call this.
void PaintManager::DestroyData() {
    if (!m_initialised) {
        return;
    }
    m_backImage = nullptr;
    KillMTimer();
    ClearTimers();
    KillSystemTimer(kCaretTimer);
    KillSystemTimer(kMessageTimer);
    KillSystemTimer(kFadeTimer);
    KillSystemTimer(kProgressTimer);
    m_inspector.Forget(*this);
    ClearAllControls();
    m_shadow.reset();
    m_airBladder.reset();
    m_airBladderOwner = 0;
    m_images.ClearImgResInfo();
    m_fonts.ClearTempFont();
    m_initialised = 0;
}

// Paint draws areas first and controls after them, so list order is stacking order. Example: with
// areas [A, B] and controls [C], an update of A also repaints B and C wherever they overlap rect,
// and the invalidated region grows to cover their whole rectangles. Before Init, only rect is
// invalidated.
LRESULT PaintManager::OnControlUpdate(const CRect& rect, BOOL redraw, MControl* control) {
    if (!m_initialised) {
        InvalidateRect(rect, 0);
        return 1;
    }
    if (redraw && control) {
        control->SetUpdate(0, m_backColor);
    }
    // Cached controls hold the pixels beneath them, so every visible control painted above the
    // changed one within the rectangle repaints too.
    CRect region = rect;
    // If the control is null or has no top-level ancestor, top is null and nothing is marked, so
    // only rect is invalidated.
    MControl* top = TopLevelAncestor(control);
    bool above = false;
    auto markAbove = [&](const std::vector<MControl*>& list) {
        for (MControl* other : list) {
            if (above && other->IsVisible() && !IntersectRects(other->GetRect(), rect).IsEmpty()) {
                region = UnionRects(region, other->GetRect());
                other->SetUpdate(0, m_backColor);
            }
            // The flag is shared by both passes, so once top is found among the areas, every later
            // area and every control counts as above it.
            if (other == top) {
                above = true;
            }
        }
    };
    {
        std::lock_guard guard(m_areaLock);
        markAbove(m_areas);
    }
    {
        std::lock_guard guard(m_controlLock);
        markAbove(m_controls);
    }
    InvalidateRect(region, 0);
    return 1;
}

// The walk climbs through parents and stops with null at a parent that is not an MControl.
MControl* PaintManager::TopLevelAncestor(MControl* control) const {
    for (MControl* c = control; c;) {
        if (IsTopLevel(c)) {
            return c;
        }
        c = dynamic_cast<MControl*>(c->GetParantObject());
    }
    return nullptr;
}

bool PaintManager::IsTopLevel(const MControl* control) const {
    return Contains(m_controls, control) || Contains(m_areas, control);
}

// Every pointer the manager keeps to the control is dropped, so later input, focus, caret, timer
// or paint work cannot reach it. The pressed flags are cleared with the hover because they belong
// to the hovered control.
void PaintManager::ForgetControl(MControl* control) {
    if (!control) {
        return;
    }
    if (m_hover == control) {
        m_hover = nullptr;
        m_leftPressed = m_rightPressed = 0;
    }
    if (m_focus == control) {
        m_focus = nullptr;
    }
    if (m_caretOwner == control) {
        m_caretOwner = nullptr;
    }
    // Capture is let go only once nothing is hovered any more.
    if (m_captured && !m_hover) {
        ReleaseCapture();
    }
    KillTimer(control);
    DeleteMTimer(control);
    {
        std::lock_guard guard(m_controlLock);
        // The two list locks are taken one after the other, never nested.
        std::erase(m_controls, control);
    }
    std::lock_guard guard(m_areaLock);
    std::erase(m_areas, control);
}

void PaintManager::Invalidate() {
    if (IsWindow(m_hwnd)) {
        ::tessel::InvalidateRect(m_hwnd, nullptr, 0);
    }
}

// A layered window is always painted whole (see Paint), so its whole client area is invalidated
// with erase, whatever rect says.
void PaintManager::InvalidateRect(const CRect& rect, BOOL erase) {
    if (!IsWindow(m_hwnd)) {
        return;
    }
    if (m_layered) {
        ::tessel::InvalidateRect(m_hwnd, nullptr, 1);
    } else {
        ::tessel::InvalidateRect(m_hwnd, &rect, erase);
    }
}

BOOL PaintManager::GetClientRect(CRect& rect) const {
    return ::tessel::GetClientRect(m_hwnd, &rect);
}

BOOL PaintManager::GetWindowRect(CRect& rect) const {
    return ::tessel::GetWindowRect(m_hwnd, &rect);
}

// On failure the output sizes are left untouched.
BOOL PaintManager::GetClientSize(int& width, int& height) const {
    CRect rect;
    if (!GetClientRect(rect)) {
        return 0;
    }
    width = rect.Width();
    height = rect.Height();
    return 1;
}

void PaintManager::SetCapture() {
    if (IsWindow(m_hwnd)) {
        ::tessel::SetCapture(m_hwnd);
        m_captured = 1;
    }
}

void PaintManager::ReleaseCapture() {
    // Whoever took it (the manager or a control through the window), the window lets it go: a
    // capture left behind would take the clicks meant for other windows.
    if (m_hwnd && GetCapture() == m_hwnd) {
        ::tessel::ReleaseCapture();
    }
    // The flag is cleared even when this window held no capture.
    m_captured = 0;
}

LRESULT PaintManager::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
    return IsWindow(m_hwnd) ? ::tessel::SendMessageW(m_hwnd, message, wParam, lParam) : 0;
}

// On failure m_backImage becomes null, and PaintBackground falls back to the border and back
// colours; the window is repainted either way.
BOOL PaintManager::LoadBKImage(const std::u16string& fileName) {
    m_backImage = m_images.AddImgResInfo(fileName, 1);
    Invalidate();
    return m_backImage != nullptr;
}

BOOL PaintManager::LoadBKImage(int resourceId, const std::u16string& resourceType) {
    m_backImage = m_images.AddImgResInfo(resourceId, resourceType, 1, true);
    Invalidate();
    return m_backImage != nullptr;
}

// The flag is stored even without a window, and Paint later adds WS_EX_LAYERED when the style
// lacks it. The style is written only when it would change.
void PaintManager::SetLayeredWindow(BOOL on) {
    m_layered = on;
    if (!IsWindow(m_hwnd)) {
        return;
    }
    const LONG_PTR ex = GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE);
    const LONG_PTR wanted = on ? (ex | WS_EX_LAYERED) : (ex & ~LONG_PTR(WS_EX_LAYERED));
    if (wanted != ex) {
        SetWindowLongPtrW(m_hwnd, GWL_EXSTYLE, wanted);
    }
    Invalidate();
}

// Painting.

namespace {

// TESSEL_PAINT_LOG=1 logs how long each paint of a window took, for the repaint benchmark.
bool IsPaintLogOn() {
    // The value is read once, on the first call. Unset, "", "0" or "01" leave logging off, while
    // "1" or "yes" turn it on.
    static const bool on = [] {
        const char* value = std::getenv("TESSEL_PAINT_LOG");
        return value && *value && *value != '0';
    }();
    return on;
}

// The UI thread's own CPU time: on a busy machine the wall time of a paint also holds the time
// other processes had the processor.
int64_t ThreadCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Example: 2 s and 345678912 ns give 2000000 + 345678 = 2345678 us.
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

} // namespace

namespace {

/// The parts of a dirty area painted one after the other. Two small changes far apart (a key
/// selected on a keyboard drawing and the list that follows it) would otherwise repaint the whole
/// box between them; a region of many pieces, or pieces that nearly fill their box, is painted
/// as the box in one go.
std::vector<CRect> PaintPasses(const std::vector<RECT>& pieces, const CRect& box) {
    // Example: for a 100x100 box (area 10000), pieces of 10x10 and 20x20 cover 500, and since 1000
    // is not above 10000 they are painted as two passes. Pieces covering 6000 give 12000 > 10000,
    // so the box is painted once. A single piece, or more than 8 pieces, always gives the box.
    constexpr size_t kMostPieces = 8;
    if (pieces.size() < 2 || pieces.size() > kMostPieces) {
        return {box};
    }
    int64_t area = 0;
    std::vector<CRect> passes;
    for (const RECT& piece : pieces) {
        const CRect part = IntersectRects(CRect(piece), box);
        if (part.IsEmpty()) {
            continue;
        }
        area += int64_t(part.Width()) * part.Height();
        passes.push_back(part);
    }
    // An empty list means no piece lay inside the box; the box is still painted so the call is
    // never left without a pass.
    if (passes.empty() || area * 2 > int64_t(box.Width()) * box.Height()) {
        return {box};
    }
    return passes;
}

} // namespace

// The update rectangles are read before BeginPaint, which clears them.
void PaintManager::Paint() {
    const auto started = std::chrono::steady_clock::now();
    const int64_t cpuStarted = IsPaintLogOn() ? ThreadCpuUs() : 0;
    const std::vector<RECT> pieces = GetUpdateRects(m_hwnd); // BeginPaint empties the region
    PAINTSTRUCT ps;
    Surface* surface = BeginPaint(m_hwnd, &ps);
    if (!surface) {
        return;
    }
    CRect client;
    GetClientRect(client);
    // EndPaint is still called on these early exits, so each BeginPaint is matched.
    if (IsIconic(m_hwnd) || ps.rcPaint.IsEmpty()) {
        EndPaint(m_hwnd, &ps);
        return;
    }
    // The window may have moved to a screen of another scale since the images were loaded.
    m_images.SetScale(GetWindowScale(m_hwnd));
    // The window keeps one picture of its client size; only the dirty part is painted again.
    const CRect clip = m_layered ? client : IntersectRects(ps.rcPaint, client);
    Graphics g(*surface);
    g.ClipRect(ToIntRect(clip));
    if (m_layered) {
        if (!(GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)) {
            SetLayeredWindow(1);
        }
        // Clearing to 0 keeps the previous picture from showing through a layered window.
        g.ClearRect(ToIntRect(clip), 0);
    }
    // A layered window is cleared and painted whole: its pieces would leave transparent holes.
    const std::vector<CRect> passes = m_layered ? std::vector<CRect>{clip} : PaintPasses(pieces, clip);
    for (const CRect& pass : passes) {
        // The saver restores the graphics state at the end of each pass, so one pass's clip does
        // not carry into the next.
        Graphics::StateSaver saver(g);
        g.ClipRect(ToIntRect(pass));
        PaintBackground(g, client);
        {
            std::lock_guard guard(m_areaLock);
            // Areas are drawn before controls, which is the stacking order OnControlUpdate
            // assumes.
            for (size_t i = 0; i < m_areas.size(); ++i) {
                m_areas[i]->Draw(g, pass);
            }
        }
        {
            std::lock_guard guard(m_controlLock);
            for (size_t i = 0; i < m_controls.size(); ++i) {
                m_controls[i]->Draw(g, pass);
            }
        }
        DrawCaret(g, pass);
        // The overlay stops being drawn once its fade takes alpha to 10 or below; OnOverlayTimer
        // sets 0 at the end of the fade.
        if (m_overlayAlpha > 10 && !m_overlayText.empty()) {
            PaintOverlay(g);
        }
    }
    // The shape is cut last, so the corners stay transparent over everything drawn in the passes.
    if (m_owner) {
        m_owner->CutWindowShape(g, client.Width(), client.Height());
    }
    EndPaint(m_hwnd, &ps);
    if (IsPaintLogOn()) {
        const auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        base::LogInfo("paint",
                      "paint " + std::to_string(clip.Width()) + "x" + std::to_string(clip.Height()) + " in " +
                          std::to_string(us.count()) + " us (cpu " +
                          std::to_string(ThreadCpuUs() - cpuStarted) + " us)" +
                          (passes.size() > 1 ? " in " + std::to_string(passes.size()) + " parts" : ""));
    }
    m_inspector.AfterPaint(*this);
}

// With an image, the client is cleared (unless layered, where Paint already cleared it), then the
// image is drawn as a frame or at the origin. Without one, the border colour fills the client and
// the back colour fills it inset by 1 px; for 800x600 that is (1, 1) 798x598, which leaves a 1 px
// border.
void PaintManager::PaintBackground(Graphics& g, const CRect& client) {
    if (m_backImage) {
        const Surface& picture = m_backImage->Picture();
        if (!m_layered) {
            g.ClearRect(ToIntRect(client), 0);
        }
        if (m_backMode == BACK_MODE_FRAME) {
            MRender::DrawImageFrame(g, picture, ToIntRect(client), 0, 0, picture.Width(), picture.Height(),
                                    m_backBorder);
        } else {
            g.DrawImage(picture, 0, 0);
        }
        return;
    }
    g.ClearRect(ToIntRect(client), ColorRefToArgb(m_borderColor, 0xFE));
    g.ClearRect({client.left + 1, client.top + 1, client.Width() - 2, client.Height() - 2},
                ColorRefToArgb(m_backColor, 0xFE));
}

// Example with progress: for a 400 px wide box at 50 %, the bar is 50 * 380 / 100 = 190 px long,
// drawn 3 px tall over the 1 px track. Without progress, the text sits left-aligned in a fixed
// 190x50 box.
void PaintManager::PaintOverlay(Graphics& g) {
    const auto alpha = uint8_t(m_overlayAlpha);
    const CRect& r = m_overlayRect;
    g.FillRect(ToIntRect(r), ColorRefToArgb(0xE6E6E6, alpha));
    g.FillRect({r.left + 2, r.top + 2, r.Width() - 4, r.Height() - 4}, ColorRefToArgb(0xFEFEFE, alpha));
    const Font font(Manager::GetFontName(), 12);
    const Argb textColor = ColorRefToArgb(0x050505, alpha);
    if (m_progress <= 0) {
        g.DrawText(m_overlayText, {r.left + 5, r.top + 5, 190, 50}, font, textColor,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    g.DrawText(m_overlayText, {r.left + 5, r.top + 5, r.Width() - 10, 30}, font, textColor,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    g.FillRect({r.left + 10, r.bottom - 15, r.Width() - 30, 1}, MakeArgb(0xC8, 0xC8, 0xC8, 0xC8));
    g.FillRect({r.left + 10, r.bottom - 16, m_progress * (r.Width() - 20) / 100, 3}, 0xFEFFE100);
}

// Focus.

void PaintManager::SetFocusControl(MControl* control) {
    if (control == m_focus) {
        return;
    }
    MControl* old = m_focus;
    m_focus = control;
    // The old control is told first, and its SetControlFocus(0) may itself change m_focus.
    if (old) {
        old->SetControlFocus(0);
    }
    // Re-checking m_focus keeps a control from being told it has focus after the old control's
    // handler moved the focus elsewhere.
    if (control && m_focus == control) {
        control->SetControlFocus(1);
    }
}

// Only top-level controls are searched, and the search wraps. Example: with controls [A, B, C],
// focus on B and only A focusable, the first loop checks C and the second returns A. If the
// focused control is the only focusable one, it is returned itself.
MControl* PaintManager::GetNextFocusableControl() const {
    std::lock_guard guard(m_controlLock);
    auto focusable = [](const MControl* c) { return c->IsVisible() && c->IsEnabled() && c->IsTabStop(); };
    const auto current = std::find(m_controls.begin(), m_controls.end(), m_focus);
    if (m_focus && current == m_controls.end()) {
        return nullptr; // the focus is inside a panel: Tab does not move it
    }
    const auto start = m_focus ? current + 1 : m_controls.begin();
    for (auto it = start; it != m_controls.end(); ++it) {
        if (focusable(*it)) {
            return *it;
        }
    }
    for (auto it = m_controls.begin(); it != start; ++it) {
        if (focusable(*it)) {
            return *it;
        }
    }
    return nullptr;
}

// This mirrors GetNextFocusableControl through reverse iterators, so it walks backwards and wraps
// from the first control to the last.
MControl* PaintManager::GetPrevFocusableControl() const {
    std::lock_guard guard(m_controlLock);
    auto focusable = [](const MControl* c) { return c->IsVisible() && c->IsEnabled() && c->IsTabStop(); };
    const auto current = std::find(m_controls.rbegin(), m_controls.rend(), m_focus);
    if (m_focus && current == m_controls.rend()) {
        return nullptr;
    }
    const auto start = m_focus ? current + 1 : m_controls.rbegin();
    for (auto it = start; it != m_controls.rend(); ++it) {
        if (focusable(*it)) {
            return *it;
        }
    }
    for (auto it = m_controls.rbegin(); it != start; ++it) {
        if (focusable(*it)) {
            return *it;
        }
    }
    return nullptr;
}

// Control timers.

BOOL PaintManager::SetTimer(MControl* control, UINT userId, UINT ms) {
    if (!control || !IsWindow(m_hwnd)) {
        return 0;
    }
    std::lock_guard guard(m_timerLock);
    for (TimerEntry& entry : m_timers) {
        if (entry.control != control || entry.userId != userId) {
            continue;
        }
        if (!entry.killed) {
            return 0;
        }
        if (!::tessel::SetTimer(m_hwnd, entry.systemId, ms, nullptr)) {
            return 0;
        }
        entry.killed = false;
        return 1;
    }
    // Ids run in turn through 0..239; the manager's own ids and ids still held by an entry are
    // skipped, so a control timer never fires another timer's handler.
    for (UINT tries = 0; tries < kControlTimerIds; ++tries) {
        // The counter wraps round to 0, and 0 is then skipped, so the next try uses 1.
        m_timerCounter = (m_timerCounter + 1) % kControlTimerIds;
        const UINT id = m_timerCounter;
        // 0 cannot be told from a failed start.
        if (id == 0 || id == kMessageTimer || id == kFadeTimer || id == kProgressTimer) {
            continue;
        }
        if (std::any_of(m_timers.begin(), m_timers.end(),
                        [id](const TimerEntry& e) { return e.systemId == id; })) {
            continue;
        }
        // If the system refuses the first free id, the call fails without trying another.
        if (!::tessel::SetTimer(m_hwnd, id, ms, nullptr)) {
            return 0;
        }
        m_timers.push_back({control, userId, id, false});
        return 1;
    }
    // Every id is reserved or held by an entry.
    return 0;
}

// The entry stays in the list, marked killed, so SetTimer can restart it under the same system id.
BOOL PaintManager::KillTimer(MControl* control, UINT userId) {
    std::lock_guard guard(m_timerLock);
    for (TimerEntry& entry : m_timers) {
        if (entry.control == control && entry.userId == userId && !entry.killed) {
            ::tessel::KillTimer(m_hwnd, entry.systemId);
            entry.killed = true;
            return 1;
        }
    }
    return 0;
}

// Every entry of the control is removed, killed ones too. The result is 1 when it had any entry at
// all.
BOOL PaintManager::KillTimer(MControl* control) {
    std::lock_guard guard(m_timerLock);
    BOOL any = 0;
    std::erase_if(m_timers, [&](const TimerEntry& entry) {
        if (entry.control != control) {
            return false;
        }
        ::tessel::KillTimer(m_hwnd, entry.systemId);
        any = 1;
        return true;
    });
    return any;
}

void PaintManager::ClearTimers() {
    std::lock_guard guard(m_timerLock);
    for (const TimerEntry& entry : m_timers) {
        ::tessel::KillTimer(m_hwnd, entry.systemId);
    }
    m_timers.clear();
}

// Only a non-null handle is needed; the timer id is not checked against any list.
void PaintManager::KillSystemTimer(UINT id) {
    if (m_hwnd) {
        ::tessel::KillTimer(m_hwnd, id);
    }
}

// Animation timer: a window timer, so ticks run on the window's thread like all other drawing.

BOOL PaintManager::SetMTimer(UINT ms) {
    if (!IsWindow(m_hwnd) || ms == 0) {
        return 0;
    }
    if (!::tessel::SetTimer(m_hwnd, kAnimationTimer, ms, nullptr)) {
        return 0;
    }
    m_animationTimer = kAnimationTimer;
    return m_animationTimer;
}

// Only the running animation timer's id is accepted, and 0 never is.
BOOL PaintManager::KillMTimer(UINT id) {
    if (id != m_animationTimer || id == 0) {
        return 0;
    }
    return KillMTimer();
}

BOOL PaintManager::KillMTimer() {
    if (!m_animationTimer) {
        return 0;
    }
    KillSystemTimer(m_animationTimer);
    m_animationTimer = 0;
    return 1;
}

// Null pointers and controls already in the list are ignored.
void PaintManager::AddMTimer(MControl* control) {
    std::lock_guard guard(m_animationLock);
    if (control && !Contains(m_animations, control)) {
        m_animations.push_back(control);
    }
}

void PaintManager::DeleteMTimer(MControl* control) {
    std::lock_guard guard(m_animationLock);
    std::erase(m_animations, control);
}

// Tooltip.

void PaintManager::SetTooltip(const std::u16string& text, const CRect& rect) {
    if (!IsWindow(m_hwnd)) {
        return;
    }
    m_tooltipText = text;
    if (text.empty()) {
        if (m_tooltip) {
            HideTooltip(m_tooltip);
        }
        return;
    }
    if (!m_tooltip || !IsWindow(m_tooltip)) {
        m_tooltip = CreateTooltipWindow(m_hwnd);
    }
    if (!m_tooltip) {
        return;
    }
    POINT topLeft{rect.left, rect.top}, bottomRight{rect.right, rect.bottom};
    ClientToScreen(m_hwnd, &topLeft);
    ClientToScreen(m_hwnd, &bottomRight);
    ShowTooltip(m_tooltip, text, RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
}

void PaintManager::ClearTooltip() {
    m_tooltipText.clear();
    if (m_tooltip && IsWindow(m_tooltip)) {
        HideTooltip(m_tooltip);
    }
    m_tooltipOwner = 0;
}

// Caret.

BOOL PaintManager::CreateCaret(int width, int height) {
    if (!IsWindow(m_hwnd)) {
        return 0;
    }
    m_caretRect.right = m_caretRect.left + width;
    m_caretRect.bottom = m_caretRect.top + height;
    return 1;
}

// The size is kept. Both the old and the new rectangle are invalidated, so the caret left behind
// at the old position is painted over.
BOOL PaintManager::SetCaretPos(MControl* owner, int x, int y) {
    if (!IsWindow(m_hwnd)) {
        return 0;
    }
    const CRect old = m_caretRect;
    m_caretOwner = owner;
    m_caretRect = {x, y, x + old.Width(), y + old.Height()};
    InvalidateRect(old, 0);
    InvalidateRect(m_caretRect, 0);
    return 1;
}

// Showing starts in the drawn phase. Hiding repaints the caret only if it was drawn at the time.
BOOL PaintManager::ShowCaret(BOOL on) {
    if (!IsWindow(m_hwnd)) {
        return 0;
    }
    if (on) {
        m_caretEnabled = 1;
        m_caretPhase = 1;
        ::tessel::SetTimer(m_hwnd, kCaretTimer, kCaretBlinkMs, nullptr);
        InvalidateRect(m_caretRect, 0);
        return 1;
    }
    KillSystemTimer(kCaretTimer);
    m_caretEnabled = 0;
    if (m_caretPhase) {
        InvalidateRect(m_caretRect, 0);
    }
    m_caretPhase = 0;
    return 1;
}

// A caret whose owner lost focus, or whose window lost keyboard focus, switches itself off here
// during painting.
void PaintManager::DrawCaret(Graphics& g, const CRect& clip) {
    if (!m_caretEnabled) {
        return;
    }
    if (!m_caretOwner || !m_caretOwner->IsFocused() || GetFocus() != m_hwnd) {
        KillSystemTimer(kCaretTimer);
        m_caretEnabled = 0;
        m_caretPhase = 0;
        return;
    }
    if (!m_caretPhase) {
        return;
    }
    const CRect area = IntersectRects(m_caretRect, clip);
    Argb color = 0xFF000000;
    if (const auto* textOwner = dynamic_cast<const MControlFont*>(m_caretOwner)) {
        color = textOwner->GetTextColor();
    }
    // The owner's text colour is used, with alpha forced to 0xFE. Example: 0x80123456 becomes
    // 0xFE123456.
    g.FillRect(ToIntRect(area), (color & 0x00FFFFFF) | 0xFE000000);
}

// Overlay.

void PaintManager::SetMessage(const std::u16string& text, const CRect& rect, MsgLevel level) {
    if (!IsWindow(m_hwnd)) {
        return;
    }
    // Stopping both timers restarts a message that is still shown or fading, at full alpha for
    // another 3000 ms.
    KillSystemTimer(kMessageTimer);
    KillSystemTimer(kFadeTimer);
    m_overlayAlpha = 255;
    m_overlayText = text;
    m_overlayLevel = level;
    m_overlayRect = rect;
    // Zero progress selects the text-only layout in PaintOverlay.
    m_progress = 0;
    Invalidate();
    ::tessel::SetTimer(m_hwnd, kMessageTimer, 3000, nullptr);
}

void PaintManager::SetProgress(int percent, const std::u16string& text, const CRect& rect) {
    if (!IsWindow(m_hwnd) || percent == m_progressTarget) {
        return;
    }
    // A value below 5 is taken as a new run starting, so a running fade is stopped.
    if (percent < 5) {
        KillSystemTimer(kFadeTimer);
    }
    m_overlayAlpha = 255;
    m_overlayText = text;
    m_progressTarget = percent;
    if (rect.IsEmpty()) {
        CRect client;
        GetClientRect(client);
        // The default box is a strip 58 px tall, just above the bottom of the client area.
        m_overlayRect = {client.left, client.bottom - 60, client.right, client.bottom - 2};
    } else {
        m_overlayRect = rect;
    }
    // Small steps jump straight to the target; larger ones animate by 2 every 10 ms. Example: 97
    // to 100 jumps and starts the fade, while 10 to 50 takes 20 ticks.
    if (m_progressTarget - m_progress < 6) {
        m_progress = m_progressTarget;
        if (m_progress > 99) {
            StartFade();
        }
    } else {
        ::tessel::SetTimer(m_hwnd, kProgressTimer, 10, nullptr);
    }
    Invalidate();
}

void PaintManager::StartFade() {
    ::tessel::SetTimer(m_hwnd, kFadeTimer, 50, nullptr);
}

void PaintManager::OnOverlayTimer(UINT id) {
    if (id == kMessageTimer) {
        KillSystemTimer(kMessageTimer);
        StartFade();
    } else if (id == kFadeTimer) {
        // The fade goes 255, 245, and so on down to 25 in 23 steps of 10; on the next tick 15 < 20
        // gives 0. That is 24 ticks of 50 ms, about 1.2 s, and the progress state is reset at the
        // end.
        if (m_overlayAlpha - 10 < 20) {
            m_overlayAlpha = 0;
            m_progress = 0;
            m_progressTarget = 0;
            KillSystemTimer(kFadeTimer);
        } else {
            m_overlayAlpha -= 10;
        }
        Invalidate();
    } else if (id == kProgressTimer) {
        m_progress = std::min(m_progress + 2, m_progressTarget);
        if (m_progress >= m_progressTarget) {
            KillSystemTimer(kProgressTimer);
        }
        // The fade starts only when the animation reaches 100; a target below 100 stays shown.
        if (m_progress >= 100) {
            StartFade();
        }
        Invalidate();
    }
}

// Shadow.

MShadow* PaintManager::CreateShadow(BOOL show) {
    if (!IsWindow(m_hwnd)) {
        return nullptr;
    }
    if (!m_shadow) {
        auto shadow = std::make_unique<MShadow>();
        if (!shadow->Create(m_hwnd)) {
            return nullptr;
        }
        m_shadow = std::move(shadow);
    }
    if (show) {
        m_shadow->ShowShadow();
    } else {
        m_shadow->DisableShadow();
    }
    return m_shadow.get();
}

// Lists.

MControl* PaintManager::AddControl(std::unique_ptr<MControl> control) {
    if (!control) {
        return nullptr;
    }
    MControl* raw = control.release(); // owned by m_controls, deleted by RemoveControl / ClearControls
    {
        std::lock_guard guard(m_controlLock);
        m_controls.push_back(raw);
    }
    raw->SetManager(this);
    if (raw->IsVisible()) {
        InvalidateRect(raw->GetRect(), 0);
    }
    return raw;
}

MControl* PaintManager::AddArea(std::unique_ptr<MControl> area) {
    if (!area) {
        return nullptr;
    }
    MControl* raw = area.release(); // owned by m_areas, deleted by ClearAreaControls
    {
        std::lock_guard guard(m_areaLock);
        m_areas.push_back(raw);
    }
    raw->SetManager(this);
    if (raw->IsVisible()) {
        InvalidateRect(raw->GetRect(), 0);
    }
    return raw;
}

MControl* PaintManager::CreateControl(const std::u16string& className, MObject* parent, UINT id,
                                      const CRect& rect, const char16_t* title, BOOL visible, BOOL enabled) {
    return CreateControl(1, parent, className, id, rect, title, visible, enabled);
}

MControl* PaintManager::CreateArea(const std::u16string& className, MObject* parent, UINT id,
                                   const CRect& rect, const char16_t* title, BOOL visible, BOOL enabled) {
    return CreateControl(0, parent, className, id, rect, title, visible, enabled);
}

// Kind 0 adds an area and kind 1 a control; any other kind, or a class the factory cannot make,
// gives null.
MControl* PaintManager::CreateControl(int kind, MObject* parent, const std::u16string& className, UINT id,
                                      const CRect& rect, const char16_t* title, BOOL visible, BOOL enabled) {
    if (kind != 0 && kind != 1) {
        return nullptr;
    }
    auto control =
        ControlFactory::Create(FactoryLevel::Window, className, parent, id, rect, title, visible, enabled);
    return kind == 0 ? AddArea(std::move(control)) : AddControl(std::move(control));
}

// The caller owns the result. It knows its manager but is in none of the manager's lists.
std::unique_ptr<MControl> PaintManager::MakeControl(MObject* parent, const std::u16string& className, UINT id,
                                                    const CRect& rect, const char16_t* title, BOOL visible,
                                                    BOOL enabled) {
    auto control =
        ControlFactory::Create(FactoryLevel::Window, className, parent, id, rect, title, visible, enabled);
    if (control) {
        control->SetManager(this);
    }
    return control;
}

// Controls are searched before areas. Each top-level item is checked and then its own tree, so
// with duplicate ids the first one met wins.
MControl* PaintManager::GetControl(UINT id) const {
    for (const auto* list : {&m_controls, &m_areas}) {
        for (MControl* control : *list) {
            if (control->GetControlID() == id) {
                return control;
            }
            if (MControl* found = control->GetControl(id)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Only top-level controls are accepted; areas and nested controls return 0.
BOOL PaintManager::RemoveControl(MControl* control) {
    {
        std::lock_guard guard(m_controlLock);
        const auto it = std::find(m_controls.begin(), m_controls.end(), control);
        if (it == m_controls.end()) {
            return 0;
        }
        m_controls.erase(it);
    }
    DisposeControl(control); // owned by the manager until now
    return 1;
}

void PaintManager::ClearAreaControls() {
    std::vector<MControl*> areas;
    {
        std::lock_guard guard(m_areaLock);
        // The list is swapped out under the lock and the items are disposed of after the lock is
        // released. A destructor that calls ForgetControl takes m_areaLock again, which would
        // block on a std::mutex already held by the same thread.
        areas.swap(m_areas);
    }
    for (MControl* area : areas) {
        DisposeControl(area); // owned by the manager
    }
}

void PaintManager::ClearControls() {
    std::vector<MControl*> controls;
    {
        std::lock_guard guard(m_controlLock);
        controls.swap(m_controls);
    }
    for (MControl* control : controls) {
        DisposeControl(control); // owned by the manager
    }
}

// The control and every nested area and control are forgotten, depth first.
void PaintManager::ForgetTree(MControl* control) {
    ForgetControl(control);
    for (const auto* list : {&control->GetAreas(), &control->GetControls()}) {
        for (MControl* child : *list) {
            ForgetTree(child);
        }
    }
}

void PaintManager::DisposeControl(MControl* control) {
    if (!control) {
        return;
    }
    if (m_dispatchDepth == 0) {
        delete control; // its destructor takes it off every list
        return;
    }
    // Handlers of the control or of its children may be on the stack: it keeps its memory, but
    // nothing of the window points at it any more. Its destructor forgets it once more, for
    // whatever it took again in the meantime.
    ForgetTree(control);
    m_disposed.push_back(control);
}

// Controls parked by a destructor in one round are freed in the next round.
void PaintManager::DeleteDisposed() {
    // Deleting a control can dispose of others (a destructor that removes a sibling).
    while (!m_disposed.empty()) {
        std::vector<MControl*> doomed;
        doomed.swap(m_disposed);
        for (MControl* control : doomed) {
            delete control; // owned since it was disposed of
        }
    }
}

// Scopes nest, and only the end of the outermost one frees the parked controls.
PaintManager::DispatchScope::DispatchScope(PaintManager& manager) : m_manager(manager) {
    ++m_manager.m_dispatchDepth;
}

PaintManager::DispatchScope::~DispatchScope() {
    if (--m_manager.m_dispatchDepth == 0) {
        m_manager.DeleteDisposed();
    }
}

// Areas are cleared before controls.
void PaintManager::ClearAllControls() {
    ClearAreaControls();
    ClearControls();
}

int PaintManager::SetAirBladderMsg(const std::u16string& text, POINT anchor, int type, int mode) {
    if (!m_hwnd || !IsWindow(m_hwnd)) {
        return 0;
    }
    // The balloon is made once. A failed Create returns 0 and is tried again on the next call; the
    // results of the image loads are not checked.
    if (!m_airBladder) {
        auto balloon = std::make_unique<MAirBladder>();
        if (!balloon->Create(m_hwnd, u"AirBladder Window", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                             WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, RECT{})) {
            return 0;
        }
        balloon->LoadBKImage(u"img_tip_bk.png");
        balloon->LoadArrowLImage(u"img_tip_arrow_left.png");
        balloon->LoadArrowRImage(u"img_tip_arrow_right.png");
        balloon->LoadArrowTImage(u"img_tip_arrow_top.png");
        m_airBladder = std::move(balloon);
    }
    return m_airBladder->SetAirBladderMsg(text, anchor, type, mode);
}

// An ownerCode of 0 bypasses ownership. Example: after a show with 7, a hide with 5 returns 0,
// while a hide with 7 or with 0 hides the balloon.
int PaintManager::ShowAirBladder(BOOL show, UINT ownerCode) {
    if (!m_airBladder) {
        return 0;
    }
    if (ownerCode != 0) {
        if (show) {
            m_airBladderOwner = ownerCode;
        } else if (ownerCode != m_airBladderOwner) {
            return 0;
        }
    }
    m_airBladder->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    return 1;
}

} // namespace tessel
