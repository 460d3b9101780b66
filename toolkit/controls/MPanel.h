// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/controls/MScroll.h"
#include "toolkit/core/ControlFactory.h"
#include "toolkit/core/MControlFont.h"

#include <memory>
#include <string>

namespace tessel {

/// A container control with the panel factory, two built-in scroll bars (children 1 and 2, hidden
/// until a subclass shows them) and an optional virtual size. When the content is larger than the
/// panel, its children are drawn shifted by the scroll offsets and clipped to the panel, and mouse
/// points reach them shifted the same way (the scroll bars stay put). Children keep their
/// rectangles in window coordinates of the unscrolled content.
class TESSEL_EXPORT MPanel : public MControlFont {
public:
    /// The width of the vertical bar and the height of the horizontal one.
    static constexpr int kScrollThickness = 5;

    MPanel(MObject* parent, UINT id, const CRect& rect, BOOL visible);

    const char16_t* GetClassNameW() const override { return u"MPanel"; }
    /// Passes a child's notification to OnMessage.
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    /// A child asks for a repaint: its place (and what lies above it in the panel) is repainted,
    /// shifted by the scroll offsets and cut to the panel.
    LRESULT OnControlUpdate(const CRect& rect, BOOL redraw, MControl* control) override;
    /// Attaches the panel's children and areas that have no manager yet.
    void InitControl(PaintManager* manager) override;
    /// Draws nothing of its own.
    BOOL DrawControl(Graphics& g, const CRect& clip) override;
    BOOL DrawSubControls(Graphics& g, const CRect& clip) override;
    /// Shifts the point by the scroll offsets when the content overflows; 1 then.
    BOOL OnMousePointChange(CPoint& point) override;
    BOOL OnCheckMouseResponse(UINT flags, CPoint point) override;
    /// Offers the message to each child; 1 when one handles it.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    /// Repaints when one of the panel's own bars moved, then passes the notification on to the
    /// panel's parent unchanged.
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    /// Stores the rectangle, clears the virtual size and lays the scroll bars out again (hidden,
    /// at position 0).
    void SetControlRect(const CRect& rect) override;
    void SetControlVisible(BOOL on) override;
    /// Passes the state on to every child whose state differs.
    void SetControlEnabled(BOOL on) override;
    /// The wheel moves the vertical position by one step when the content is taller.
    BOOL OnControlScroll(UINT kind, UINT direction, CPoint point) override;

    // Virtual operations, in this order: the panel factory, and the key-up handler.
    /// The panel factory into the areas, with the panel as parent.
    virtual MControl* CreateArea(const std::u16string& className, UINT id, const CRect& rect,
                                 const char16_t* title = u"", BOOL visible = 1, BOOL enabled = 1);
    /// The panel factory by kind (0 areas, 1 children) with an explicit parent for notifications.
    /// Any other kind creates nothing; MakeControl hands a control to its caller.
    virtual MControl* CreateControl(int kind, MObject* parent, const std::u16string& className, UINT id,
                                    const CRect& rect, const char16_t* title, BOOL visible, BOOL enabled);
    /// The panel factory into the children, with the panel as parent.
    virtual MControl* CreateControl(const std::u16string& className, UINT id, const CRect& rect,
                                    const char16_t* title = u"", BOOL visible = 1, BOOL enabled = 1);
    virtual BOOL OnControlKeyUp(UINT vk, UINT repeat, UINT modifiers);

    /// A control made by the panel factory, attached when the panel is, appended nowhere: the
    /// caller owns it. Null for a name the panel factory does not make.
    std::unique_ptr<MControl> MakeControl(MObject* parent, const std::u16string& className, UINT id,
                                          const CRect& rect, const char16_t* title, BOOL visible,
                                          BOOL enabled);

    CScrollVertical* GetScrollVertical() const { return m_scrollV; }
    CScrollHorizontal* GetScrollHorizontal() const { return m_scrollH; }
    /// The content's size; 0 means it fits the panel.
    void SetVirtualHeight(int height) { m_virtualHeight = height; }
    void SetVirtualWidth(int width) { m_virtualWidth = width; }
    int GetVirtualHeight() const { return m_virtualHeight; }
    int GetVirtualWidth() const { return m_virtualWidth; }
    void SetEnableScroll(BOOL on) { m_scrollEnabled = on; }
    BOOL GetEnableScroll() const { return m_scrollEnabled; }
    /// Whether the panel has been attached to a window (InitControl).
    BOOL IsAttached() const { return m_attached; }
    /// Whether scrolling is on and the content is larger than the panel.
    bool IsContentOverflowing() const;
    /// How far the content is scrolled: (virtual size - panel size) x position / range along each
    /// axis; 0 where the content fits.
    int GetVerticalOffset() const;
    int GetHorizontalOffset() const;

protected:
    /// Whether `control` is one of the panel's own bars, which do not scroll with the content.
    bool IsOwnScrollBar(const MControl* control) const {
        return control == m_scrollV || control == m_scrollH;
    }
    /// Puts the bars along the right and bottom edges, hides them and sets them to position 0.
    void LayoutScrollBars();

    BOOL m_attached = 0;
    BOOL m_scrollEnabled = 1;
    CScrollVertical* m_scrollV = nullptr;   // child 1, owned through the child list
    CScrollHorizontal* m_scrollH = nullptr; // child 2, owned through the child list
    int m_virtualHeight = 0;
    int m_virtualWidth = 0;
};

/// A page container: a panel that takes the mouse only over its children, so clicks on empty
/// parts of a page reach what lies beneath. It draws nothing of its own.
class TESSEL_EXPORT MTabLayout : public MPanel {
public:
    MTabLayout(MObject* parent, UINT id, const CRect& rect, BOOL visible);
    const char16_t* GetClassNameW() const override { return u"MTabLayout"; }
    BOOL OnCheckMouseResponse(UINT flags, CPoint point) override;
};

} // namespace tessel
