// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/MPanel.h"

#include "toolkit/core/PaintManager.h"

#include <algorithm>

namespace tessel {

namespace {

// This converts between content coordinates and shown coordinates by moving a rectangle by (dx,
// dy).
RECT Shifted(const RECT& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// This file registers "MTabLayout" rather than MPanel. The factory drops the title and the enabled
// flag.
[[maybe_unused]] const bool kRegistered = ControlFactory::Register(
    u"MTabLayout", [](MObject* parent, UINT id, const CRect& rect, const char16_t*, BOOL visible, BOOL) {
        return std::make_unique<MTabLayout>(parent, id, rect, visible);
    });

} // namespace

MPanel::MPanel(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MControlFont(parent, id, rect, u"", visible, 1, 1) {
    m_dblClk = 1;
    // The bars get ids 1 and 2. OnMessage here and MListBox tell the vertical bar (1) from the
    // horizontal bar (2) by these ids. Each bar is kScrollThickness wide, along the right edge or
    // the bottom edge.
    m_scrollV = static_cast<CScrollVertical*>(AddControl(std::make_unique<CScrollVertical>(
        this, 1, CRect{rect.right - kScrollThickness, rect.top, rect.right, rect.bottom}, 0)));
    m_scrollH = static_cast<CScrollHorizontal*>(AddControl(std::make_unique<CScrollHorizontal>(
        this, 2, CRect{rect.left, rect.bottom - kScrollThickness, rect.right, rect.bottom}, 0)));
}

// Child notifications are routed through the virtual OnMessage, so subclasses such as MListBox see
// them first.
LRESULT MPanel::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    return OnMessage(id, code, wParam, lParam);
}

LRESULT MPanel::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    // A bar notifies while it is changing; the content moved, its pictures did not.
    if (code == NM_SCROLLED &&
        ((id == 1 && m_scrollV->IsChangeing()) || (id == 2 && m_scrollH->IsChangeing()))) {
        UpdateControl(0);
    }
    // Every notification, scrolling or not, then goes up to the parent unchanged.
    return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

bool MPanel::IsContentOverflowing() const {
    // Content overflows only while scrolling is enabled and the virtual size exceeds the rectangle
    // in either direction.
    return m_scrollEnabled && (m_virtualHeight > m_rect.Height() || m_virtualWidth > m_rect.Width());
}

int MPanel::GetVerticalOffset() const {
    const int range = m_scrollV->GetScrollMaxRange();
    // A range of 0 or less returns 0, which also keeps the division below from dividing by zero.
    if (!m_scrollEnabled || m_virtualHeight <= m_rect.Height() || range <= 0) {
        return 0;
    }
    // The offset is proportional to the bar position. Example: virtual height 1000, rectangle
    // height 400, range 300, position 150 gives 600 × 150 / 300 = 300. The product is computed in
    // 64 bits to avoid overflow.
    return int(int64_t(m_virtualHeight - m_rect.Height()) * m_scrollV->GetScrollCurrentPos() / range);
}

int MPanel::GetHorizontalOffset() const {
    const int range = m_scrollH->GetScrollMaxRange();
    if (!m_scrollEnabled || m_virtualWidth <= m_rect.Width() || range <= 0) {
        return 0;
    }
    return int(int64_t(m_virtualWidth - m_rect.Width()) * m_scrollH->GetScrollCurrentPos() / range);
}

LRESULT MPanel::OnControlUpdate(const CRect& rect, BOOL redraw, MControl* control) {
    if (redraw && control) {
        control->SetUpdate(0, m_manager ? m_manager->GetBackColor() : 0);
    }
    // Work in the panel's own coordinates: content children are shown shifted, the bars are not.
    const int dx = -GetHorizontalOffset(), dy = -GetVerticalOffset();
    auto shown = [&](const CRect& r, const MControl* c) {
        return IsOwnScrollBar(c) ? r : Shifted(r, dx, dy);
    };
    const CRect changed = shown(rect, control);
    CRect region = changed;
    if (m_attached) {
        // Cached children painted above the changed one hold its pixels and repaint too.
        std::lock_guard guard(m_lockB);
        // Later entries in m_children are painted above earlier ones. Only overlapping visible
        // children after the changed one get their cache reset and widen the region.
        bool above = false;
        for (MControl* child : m_children) {
            const CRect place = shown(child->GetRect(), child);
            if (above && child->IsVisible() && !IntersectRects(place, changed).IsEmpty()) {
                region = UnionRects(region, place);
                child->SetUpdate(0, m_manager ? m_manager->GetBackColor() : 0);
            }
            if (child == control) {
                above = true;
            }
        }
    }
    region = IntersectRects(region, m_rect);
    // An invisible panel, or a change that lies wholly outside it, reports 1 and forwards nothing.
    if (!m_visible || region.IsEmpty()) {
        return 1;
    }
    if (m_parent) {
        // The whole region is forwarded with redraw 0 and the panel as the control, so the parent
        // treats the panel itself as the changed control.
        return m_parent->OnControlUpdate(region, 0, this);
    }
    return m_manager ? m_manager->OnControlUpdate(region, 0, this) : 0;
}

void MPanel::InitControl(PaintManager* manager) {
    m_attached = 1;
    // Children made before the panel had a window get it now, with their own children.
    std::vector<MControl*> pending;
    {
        std::lock_guard guardA(m_lockA);
        std::lock_guard guardB(m_lockB);
        for (const auto* list : {&m_areas, &m_children}) {
            for (MControl* child : *list) {
                // Only children that do not already use this manager are collected. SetManager is
                // called after both locks are released.
                if (child->GetManager() != manager) {
                    pending.push_back(child);
                }
            }
        }
    }
    for (MControl* child : pending) {
        child->SetManager(manager);
    }
}

BOOL MPanel::DrawControl(Graphics&, const CRect&) {
    return 1;
}

BOOL MPanel::DrawSubControls(Graphics& g, const CRect& clip) {
    if (!IsContentOverflowing()) {
        return MControl::DrawSubControls(g, clip);
    }
    // Without overflow, the default drawing is used. Otherwise content is drawn translated by the
    // offsets, with the clip moved the opposite way into content coordinates. Example: vertical
    // offset 300 turns a clip top of 100 into 400.
    const int dx = GetHorizontalOffset(), dy = GetVerticalOffset();
    std::lock_guard guard(m_lockB);
    {
        // The clip already holds the drawing inside the panel.
        Graphics::StateSaver saver(g);
        g.Translate(-dx, -dy);
        const CRect contentClip = Shifted(clip, dx, dy);
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (!IsOwnScrollBar(m_children[i])) {
                m_children[i]->Draw(g, contentClip);
            }
        }
    }
    // The bars are drawn after the translation is undone, so they stay fixed and lie on top of the
    // content.
    m_scrollV->Draw(g, clip);
    m_scrollH->Draw(g, clip);
    return 1;
}

BOOL MPanel::OnMousePointChange(CPoint& point) {
    if (!IsContentOverflowing()) {
        return 0;
    }
    // Window points become content points by adding the offsets. The result of 1 reports that a
    // conversion was made.
    point.x += GetHorizontalOffset();
    point.y += GetVerticalOffset();
    return 1;
}

BOOL MPanel::OnCheckMouseResponse(UINT, CPoint) {
    // The panel answers for every point it is asked about.
    return 1;
}

LRESULT MPanel::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard guard(m_lockB);
    // Children are tried in list order, and the first one that takes the message ends the search.
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->OnWindowMessage(message, wParam, lParam)) {
            return 1;
        }
    }
    return 0;
}

void MPanel::LayoutScrollBars() {
    std::lock_guard guard(m_lockB);
    const CRect& r = m_rect;
    m_scrollV->SetRect(CRect{r.right - kScrollThickness, r.top, r.right, r.bottom});
    m_scrollH->SetRect(CRect{r.left, r.bottom - kScrollThickness, r.right, r.bottom});
    // Both bars are hidden and rewound to position 0. They show again only when something sets
    // them up for a new virtual size.
    for (MScroll* bar : {static_cast<MScroll*>(m_scrollV), static_cast<MScroll*>(m_scrollH)}) {
        bar->SetVisible(0);
        bar->SetScrollCurrentPos(0);
    }
}

void MPanel::SetControlRect(const CRect& rect) {
    MControlFont::SetControlRect(rect);
    // With the virtual size cleared, the panel does not overflow until its content is measured
    // again.
    m_virtualHeight = 0;
    m_virtualWidth = 0;
    LayoutScrollBars();
}

void MPanel::SetControlVisible(BOOL on) {
    MControlFont::SetControlVisible(on);
    SetControlWndVisible(on);
}

void MPanel::SetControlEnabled(BOOL on) {
    MControlFont::SetControlEnabled(on);
    std::lock_guard guard(m_lockB);
    for (size_t i = 0; i < m_children.size(); ++i) {
        // Both sides are negated so they compare as truth values; a BOOL of 2 counts the same as
        // 1. Only children whose state differs get SetEnabled.
        if (!m_children[i]->IsEnabled() != !on) {
            m_children[i]->SetEnabled(on);
        }
    }
}

BOOL MPanel::OnControlScroll(UINT, UINT direction, CPoint) {
    // Only vertical overflow scrolls. Direction 1 moves down by one step, and any other value
    // moves up.
    if (!m_scrollEnabled || m_virtualHeight <= m_rect.Height()) {
        return 0;
    }
    const int before = m_scrollV->GetScrollCurrentPos();
    const int step = m_scrollV->GetScrollStep();
    m_scrollV->SetScrollCurrentPos(direction == 1 ? before + step : before - step);
    if (m_scrollV->GetScrollCurrentPos() != before) {
        UpdateControl(0);
        m_scrollV->UpdateControl(1);
    }
    // The wheel is taken while the content overflows vertically, even when the position did not
    // change.
    return 1;
}

MControl* MPanel::CreateArea(const std::u16string& className, UINT id, const CRect& rect,
                             const char16_t* title, BOOL visible, BOOL enabled) {
    return CreateControl(0, this, className, id, rect, title, visible, enabled);
}

MControl* MPanel::CreateControl(const std::u16string& className, UINT id, const CRect& rect,
                                const char16_t* title, BOOL visible, BOOL enabled) {
    return CreateControl(1, this, className, id, rect, title, visible, enabled);
}

MControl* MPanel::CreateControl(int kind, MObject* parent, const std::u16string& className, UINT id,
                                const CRect& rect, const char16_t* title, BOOL visible, BOOL enabled) {
    // Kind 0 adds an area and kind 1 adds a control. Any other kind returns null without creating
    // anything.
    if (kind != 0 && kind != 1) {
        return nullptr;
    }
    auto control =
        ControlFactory::Create(FactoryLevel::Panel, className, parent, id, rect, title, visible, enabled);
    if (!control) {
        return nullptr;
    }
    // Appending makes the panel the parent; the caller may have named another owner.
    MControl* added = kind == 0 ? AddArea(std::move(control)) : AddControl(std::move(control));
    // Adding makes the panel the parent, so the requested owner is restored afterwards.
    added->SetParent(parent);
    if (added->IsVisible()) {
        // A visible new control is reported with redraw 1 so its area gets painted.
        OnControlUpdate(added->GetRect(), 1, added);
    }
    return added;
}

std::unique_ptr<MControl> MPanel::MakeControl(MObject* parent, const std::u16string& className, UINT id,
                                              const CRect& rect, const char16_t* title, BOOL visible,
                                              BOOL enabled) {
    // Unlike CreateControl, this returns the control without adding it to the panel. It receives
    // the panel's manager when the panel has one.
    auto control =
        ControlFactory::Create(FactoryLevel::Panel, className, parent, id, rect, title, visible, enabled);
    if (control && m_manager) {
        control->SetManager(m_manager);
    }
    return control;
}

BOOL MPanel::OnControlKeyUp(UINT, UINT, UINT) {
    return 0;
}

MTabLayout::MTabLayout(MObject* parent, UINT id, const CRect& rect, BOOL visible)
    : MPanel(parent, id, rect, visible) {
    m_frames = 1;
    m_runTimer = 1;
}

// A tab layout takes the mouse only over a child, so a press on empty space passes through it. The
// bars are tested with the window point and the content children with the scrolled point.
BOOL MTabLayout::OnCheckMouseResponse(UINT, CPoint point) {
    CPoint content = point;
    OnMousePointChange(content);
    std::lock_guard guard(m_lockB);
    for (MControl* child : m_children) {
        if (child->PtInRect(IsOwnScrollBar(child) ? point : content)) {
            return 1;
        }
    }
    return 0;
}

} // namespace tessel
