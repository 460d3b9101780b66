// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/MControl.h"

#include "toolkit/core/ControlInspector.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/Messages.h"
#include "toolkit/platform/Window.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tessel {

MControl::MControl(MObject* parent, UINT id, const CRect& rect, BOOL visible, BOOL enabled, BOOL responsive)
    : m_parent(parent), m_id(id), m_rect(rect), m_visible(visible), m_enabled(enabled),
      m_responsive(responsive) {}

// Areas and children are deleted at once here rather than through Dispose. The manager and the
// inspector are then told to forget this control, so neither keeps a pointer to it.
MControl::~MControl() {
    // The control is going now, and its children with it.
    for (MControl* child : TakeAllControls()) {
        delete child; // owned by this control
    }
    if (m_manager) {
        m_manager->ForgetControl(this);
    }
    ControlInspector::ForgetControl(this);
}

// The request climbs one ancestor at a time until a control without a parent hands it to its
// manager. It answers 0 when there is neither.
LRESULT MControl::OnControlUpdate(const CRect& rect, BOOL redraw, MControl* control) {
    if (m_parent) {
        return m_parent->OnControlUpdate(rect, redraw, control);
    }
    return m_manager ? m_manager->OnControlUpdate(rect, redraw, control) : 0;
}

void MControl::InitControl(PaintManager*) {}

BOOL MControl::PtInRect(CPoint point) const {
    return m_visible && m_rect.Contains(point);
}

// Children paint in list order, so later ones cover earlier ones. Each child's Draw checks its own
// visibility and its overlap with `clip`.
BOOL MControl::DrawSubControls(Graphics& g, const CRect& clip) {
    std::lock_guard guard(m_lockB);
    for (size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->Draw(g, clip);
    }
    return 1;
}

BOOL MControl::IsDraw(CPoint) {
    return 0;
}

// Only clearing the flag spreads. It reaches areas first, then children, and only those whose
// rectangles meet this control's, each recursing under its own lock. The background colour is
// passed down unchanged.
void MControl::SetUpdate(BOOL valid, COLORREF background) {
    m_cacheValid = valid;
    if (valid) {
        return;
    }
    // Children cache pictures that hold this control's pixels beneath them.
    {
        std::lock_guard guard(m_lockA);
        for (MControl* area : m_areas) {
            if (!IntersectRects(area->m_rect, m_rect).IsEmpty()) {
                area->SetUpdate(0, background);
            }
        }
    }
    std::lock_guard guard(m_lockB);
    for (MControl* child : m_children) {
        if (!IntersectRects(child->m_rect, m_rect).IsEmpty()) {
            child->SetUpdate(0, background);
        }
    }
}

// Taking focus touches only this control. Dropping it descends only into children that hold focus,
// so the recursion follows the focused chain.
void MControl::SetControlFocus(BOOL on) {
    m_focused = on;
    if (on) {
        return;
    }
    std::lock_guard guard(m_lockB);
    for (MControl* child : m_children) {
        if (child->m_focused) {
            child->SetControlFocus(0);
        }
    }
}

void MControl::InitUI(const CRect&) {}

BOOL MControl::OnMousePointChange(CPoint&) {
    return 0;
}

BOOL MControl::OnCheckMouseResponse(UINT, CPoint) {
    return 1;
}

LRESULT MControl::OnWindowMessage(UINT, WPARAM, LPARAM) {
    return 0;
}

LRESULT MControl::OnMessage(UINT, UINT, WPARAM, LPARAM) {
    return 0;
}

void MControl::SetControlRect(const CRect& rect) {
    m_rect = rect;
}

void MControl::SetControlVisible(BOOL on) {
    m_visible = on;
}

void MControl::SetControlWndVisible(BOOL) {}

void MControl::SetControlEnabled(BOOL on) {
    m_enabled = on;
}

BOOL MControl::OnControlTimer() {
    return 0;
}

std::unique_ptr<Surface> MControl::GetControlDropBitmap() {
    return nullptr;
}

BOOL MControl::OnControlMouseMove(UINT, CPoint) {
    return 0;
}

// A cursor of 0 leaves the cursor alone. The answer is 1 either way.
BOOL MControl::OnControlSetCursor(UINT, CPoint point) {
    if (m_cursor && m_rect.Contains(point)) {
        ::tessel::SetCursor(m_cursor);
    }
    return 1;
}

BOOL MControl::OnControlLButtonDown(UINT, CPoint) {
    return 0;
}
BOOL MControl::OnControlLButtonUp(UINT, CPoint) {
    return 0;
}
BOOL MControl::OnControlLButtonDblClk(UINT, CPoint) {
    return 0;
}
BOOL MControl::OnControlScroll(UINT, UINT, CPoint) {
    return 0;
}
BOOL MControl::OnControlRButtonDown(UINT, CPoint) {
    return 0;
}
BOOL MControl::OnControlRButtonUp(UINT, CPoint) {
    return 0;
}
BOOL MControl::OnControlRButtonDblClk(UINT, CPoint) {
    return 0;
}

// Modifiers must match exactly: a hot key set with 17 is not answered when 33 (17 + 16) arrives. A
// stored vk of 0 never matches.
BOOL MControl::OnControlKeyDown(UINT vk, UINT, UINT modifiers) {
    return m_hotKey != 0 && m_hotKey == vk && m_hotKeyModifiers == modifiers;
}

void MControl::OnPositionChange() {}

// The rectangle argument is not used. The control's whole rectangle is invalidated, or the whole
// window when it is layered.
void MControl::InvalidateRect(const RECT*, BOOL erase) {
    if (!m_manager || !IsWindow(m_manager->GetPaintWnd())) {
        return;
    }
    if (m_manager->IsLayered()) {
        m_manager->Invalidate();
    } else {
        m_manager->InvalidateRect(m_rect, erase);
    }
}

// A null class name is shown as empty text.
void MControl::InspectControl(ControlProperties& properties) const {
    properties.SetInt("id", m_id);
    const char16_t* name = GetClassNameW();
    properties.SetText("class", name ? name : u"");
    properties.SetRect("rect", m_rect);
    properties.SetBool("visible", m_visible);
    properties.SetBool("enabled", m_enabled);
    properties.SetText("text", u"");
}

// SetControlRect is virtual, so the union uses whatever the override stored. Moving from
// (0,0,10,10) to (20,0,30,10) repaints (0,0,30,10), which clears the old place too.
void MControl::SetRect(const CRect& rect) {
    const CRect old = m_rect;
    SetControlRect(rect);
    if (m_visible) {
        UpdateControl(UnionRects(old, m_rect), 1, 0);
    }
}

// Width and height become right and bottom: (5, 5, 10, 20) gives (5, 5, 15, 25).
void MControl::SetRect(int x, int y, int width, int height) {
    SetRect(CRect{x, y, x + width, y + height});
}

void MControl::SetManager(PaintManager* manager) {
    m_manager = manager;
    InitControl(manager);
}

// The parent is set before the child joins the list. A child that already has a manager keeps it;
// otherwise it gets this control's manager, and with it an InitControl call, outside the lock.
MControl* MControl::AddControl(std::unique_ptr<MControl> child) {
    if (!child) {
        return nullptr;
    }
    MControl* raw = child.release(); // owned by m_children from here, deleted by RemoveControl
    raw->SetParent(this);
    {
        std::lock_guard guard(m_lockB);
        m_children.push_back(raw);
    }
    if (m_manager && !raw->m_manager) {
        raw->SetManager(m_manager);
    }
    return raw;
}

// The same steps as AddControl, but into the area list under lock A.
MControl* MControl::AddArea(std::unique_ptr<MControl> area) {
    if (!area) {
        return nullptr;
    }
    MControl* raw = area.release(); // owned by m_areas, deleted by RemoveAllControl
    raw->SetParent(this);
    {
        std::lock_guard guard(m_lockA);
        m_areas.push_back(raw);
    }
    if (m_manager && !raw->m_manager) {
        raw->SetManager(m_manager);
    }
    return raw;
}

void MControl::SetVisible(BOOL on) {
    SetVisible(on, 1);
}

// Negating both sides compares truthiness, so BOOL values 1 and 2 count as equal. Hiding frees the
// caches before the forced repaint. The force makes a hidden control still ask to clear the place
// it left.
void MControl::SetVisible(BOOL on, BOOL repaint) {
    if (!m_visible == !on) {
        return;
    }
    SetControlVisible(on);
    if (!on) {
        ReleaseDrawingCaches();
    }
    if (repaint) {
        UpdateControl(1, 1);
    }
}

// The control's own visibility is not checked, only its ancestors'. A dialog or a non-control
// owner ends the walk with 1; the first hidden ancestor control ends it with 0.
BOOL MControl::IsParentVisible() const {
    if (!m_parent) {
        return 0;
    }
    for (const MObject* object = m_parent; object;) {
        if (object->IsClass(u"MDialog")) {
            return 1;
        }
        const auto* control = dynamic_cast<const MControl*>(object);
        if (!control) {
            return 1; // another kind of window owns the chain
        }
        if (!control->m_visible) {
            return 0;
        }
        object = control->m_parent;
    }
    return 1;
}

// The same truthiness comparison as SetVisible. A hidden control changes state without asking for
// a repaint.
void MControl::SetEnabled(BOOL on) {
    if (!m_enabled == !on) {
        return;
    }
    SetControlEnabled(on);
    if (m_visible) {
        UpdateControl(1, 0);
    }
}

BOOL MControl::IsFocusControl() const {
    return m_manager && m_manager->GetFocusControl() == this;
}

// The window's tooltip shows the text at once and records this control's id as its owner.
void MControl::SetTooltip(const std::u16string& text, const CRect& rect) {
    if (!m_manager) {
        return;
    }
    m_manager->SetTooltip(text, rect);
    m_manager->SetTooltipCtrlID(m_id);
}

void MControl::ClearTooltip() {
    if (m_manager) {
        m_manager->ClearTooltip();
    }
}

// The table is searched by exact name. A null or unknown name leaves m_cursor unchanged, and the
// result is always 0.
int MControl::SetCursorEx(const char16_t* name) {
    static constexpr std::pair<std::u16string_view, int> kCursors[] = {
        {u"arrow", IDC_ARROW},   {u"wait", IDC_WAIT}, {u"cross", IDC_CROSS}, {u"sizewe", IDC_SIZEWE},
        {u"sizens", IDC_SIZENS}, {u"hand", IDC_HAND}, {u"help", IDC_HELP}};
    if (!name) {
        return 0;
    }
    for (const auto& [cursorName, id] : kCursors) {
        if (cursorName == name) {
            m_cursor = id;
        }
    }
    return 0;
}

void MControl::UpdateControl(BOOL redraw, BOOL force) {
    UpdateControl(m_rect, redraw, force);
}

// With `force`, a hidden control can still ask for a repaint. The parent takes precedence over the
// manager.
void MControl::UpdateControl(const CRect& rect, BOOL redraw, BOOL force) {
    if (!m_visible && !force) {
        return;
    }
    if (m_parent) {
        m_parent->OnControlUpdate(rect, redraw, this);
    } else if (m_manager) {
        m_manager->OnControlUpdate(rect, redraw, this);
    }
}

// A nonzero `stopAnimating` clears the animating flag. The repaint is requested with redraw 0.
void MControl::UpdateAControl(BOOL stopAnimating, BOOL force) {
    if (!m_visible && !force) {
        return;
    }
    m_animating = !stopAnimating;
    UpdateControl(m_rect, 0, force);
}

// The parent receives the notification tagged with this control's id.
LRESULT MControl::SendMessageW(UINT code, WPARAM wParam, LPARAM lParam) {
    return m_parent ? m_parent->OnBaseMessage(m_id, code, wParam, lParam) : 0;
}

// The search is depth first: each child with its whole subtree, in order. Areas are searched only
// after every child subtree.
MControl* MControl::GetControl(UINT id) const {
    // Unguarded on purpose: a lookup by id may come from inside any traversal.
    for (MControl* child : m_children) {
        if (child->m_id == id) {
            return child;
        }
        if (MControl* found = child->GetControl(id)) {
            return found;
        }
    }
    for (MControl* area : m_areas) {
        if (area->m_id == id) {
            return area;
        }
        if (MControl* found = area->GetControl(id)) {
            return found;
        }
    }
    return nullptr;
}

// This drops the hot-child pointer when that child leaves, so it never observes a deleted control.
void MControl::ForgetChild(MControl* child) {
    if (m_hotChild == child) {
        m_hotChild = nullptr;
    }
}

// Returns 0 and changes nothing when `child` is not in the list. Focus is cleared before removal
// so the manager is never left holding the child.
BOOL MControl::RemoveControl(MControl* child) {
    std::lock_guard guard(m_lockB);
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) {
        return 0;
    }
    if (m_manager && m_manager->GetFocusControl() == child) {
        m_manager->SetFocusControl(nullptr);
    }
    m_children.erase(it);
    ForgetChild(child);
    Dispose(child); // owned by this control until now
    return 1;
}

// Each list is swapped out under its own lock, so both are empty before any control is deleted.
// The result lists areas before children, and the caller owns every control in it.
std::vector<MControl*> MControl::TakeAllControls() {
    std::vector<MControl*> areas, children;
    {
        std::lock_guard guard(m_lockA);
        areas.swap(m_areas);
    }
    {
        std::lock_guard guard(m_lockB);
        children.swap(m_children);
    }
    m_hotChild = nullptr;
    areas.insert(areas.end(), children.begin(), children.end());
    return areas;
}

void MControl::RemoveAllControl() {
    for (MControl* control : TakeAllControls()) {
        Dispose(control); // owned by this control until now
    }
}

void MControl::Dispose(MControl* control) {
    // The manager defers the deletion while a message is being handled: the control's own
    // handlers may be what removed it.
    if (m_manager) {
        // Without a manager, the control is deleted at once.
        m_manager->DisposeControl(control);
    } else {
        delete control;
    }
}

void MControl::AddMTimer() {
    if (m_manager) {
        m_manager->AddMTimer(this);
    }
}

// The control ticks before its children. Only visible children with the run flag tick,
// recursively. If any child answers 1 the result is 1; otherwise it is the control's own answer
// (own 0 and a child's 1 give 1).
BOOL MControl::OnTimer() {
    BOOL result = OnControlTimer();
    BOOL childResult = 0;
    std::lock_guard guard(m_lockB);
    for (size_t i = 0; i < m_children.size(); ++i) {
        MControl* child = m_children[i];
        if (child->m_runTimer && child->m_visible && child->OnTimer()) {
            childResult = 1;
        }
    }
    return childResult ? 1 : result;
}

// Areas draw beneath the control, each against the full `clip`. The clip to `area` then covers
// DrawControl and the children, and the saver restores it when Draw returns.
void MControl::Draw(Graphics& g, const CRect& clip) {
    if (!m_visible) {
        return;
    }
    const CRect area = IntersectRects(m_rect, clip);
    if (area.IsEmpty()) {
        return;
    }
    Graphics::StateSaver saver(g);
    {
        std::lock_guard guard(m_lockA);
        for (size_t i = 0; i < m_areas.size(); ++i) {
            if (!IntersectRects(m_areas[i]->m_rect, m_rect).IsEmpty()) {
                m_areas[i]->Draw(g, clip);
            }
        }
    }
    // Only what meets both the control and the dirty rectangle is painted.
    g.ClipRect(ToIntRect(area));
    {
        const ControlInspector::DrawScope texts(*this);
        DrawControl(g, area);
    }
    DrawSubControls(g, area);
}

namespace {

// A cache holds as many pixels per unit as the picture it is copied to, so what a control draws
// into it (text, skin images and their twins) stays as sharp on a scaled window as drawn directly.
int CacheScale(const Graphics& g) {
    // A scale of 1.5 rounds to 2, 6 is clamped to 4, and 0.4 rounds to 0 and is raised to 1.
    return std::clamp(int(std::lround(g.PixelsPerUnit())), 1, 4);
}

} // namespace

// The flag is set even when the size is refused and null is returned. A surface of unchanged
// width, height and scale is reused with its previous pixels.
Surface* MControl::UpdateMemDC(Graphics& g, int width, int height) {
    m_cacheValid = 1;
    if (width < 1 || height < 1) {
        return nullptr;
    }
    const int scale = CacheScale(g);
    if (!m_cache || m_cache->Width() != width || m_cache->Height() != height || m_cache->Scale() != scale) {
        m_cache = Surface::Create(width, height, scale);
    }
    return m_cache.get();
}

// Both caches go, and the flag is cleared, so the next drawing rebuilds them. The release then
// recurses into areas and children.
void MControl::ReleaseDrawingCaches() {
    m_cache.reset();
    m_animateCache.reset();
    m_cacheValid = 0;
    {
        std::lock_guard guard(m_lockA);
        for (MControl* area : m_areas) {
            area->ReleaseDrawingCaches();
        }
    }
    std::lock_guard guard(m_lockB);
    for (MControl* child : m_children) {
        child->ReleaseDrawingCaches();
    }
}

// Each call replaces the previous animation surface, freeing it. The animating flag is set even
// when the result is null.
Surface* MControl::UpdateAnimateDC(Graphics& g, int width, int height) {
    m_animating = 1;
    m_animateCache = width < 1 || height < 1 ? nullptr : Surface::Create(width, height, CacheScale(g));
    return m_animateCache.get();
}

// For the span from 100 to 300: type 0 with value 10 gives 110, or 290 from the far side. Type 1
// with value 10 gives 210 or 190 around centre 200. Type 2 with value 50 gives 200, while 150 is
// capped at 300. Any other type gives 0.
int MControl::PositionItem2Value(const M_POSITION_ITEM& item, int low, int high) {
    switch (item.type) {
    case 0:
        return item.fromFarSide ? int(high - item.value) : int(low + item.value);
    case 1: {
        const double centre = low + (high - low) / 2;
        return int(item.fromFarSide ? centre - item.value : centre + item.value);
    }
    case 2:
        return std::min(high, int(low + (high - low) * item.value / 100));
    default:
        return 0;
    }
}

} // namespace tessel
