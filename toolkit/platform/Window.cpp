// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/platform/Window.h"

#include "base/Log.h"
#include "base/Utf.h"
#include "toolkit/platform/Backend.h"
#include "toolkit/platform/MessageQueue.h"
#include "toolkit/platform/WindowObject.h"

#include <algorithm>
#include <cairo.h>
#include <mutex>
#include <unordered_map>

namespace tessel {

// Releases the region through cairo_region_destroy, which drops one reference; it has the call
// shape a smart-pointer deleter needs.
void RegionDeleter::operator()(cairo_region_t* region) const {
    cairo_region_destroy(region);
}

// WS_CHILD decides what the parent field means. With it, parent is the containing window and rect
// is relative to that parent's client area. Without it, parent is the owner and rect is in screen
// coordinates.
bool WindowObject::IsChild() const {
    return (style & WS_CHILD) != 0;
}

namespace {

// The registry of windows and classes. Lookups come from any thread (PostMessage), so it is
// guarded; objects themselves change only on their own thread.
struct Registry {
    // Guards only the maps and vectors below. Callers get raw WindowObject pointers back and use
    // them after the lock is released.
    std::mutex mutex;
    // Keyed by the numeric handle value; the registry owns every live window object until
    // DestroyTree moves it out.
    std::unordered_map<uintptr_t, std::unique_ptr<WindowObject>> windows;
    /// Top-level windows, front first.
    std::vector<HWND> zOrder;
    // Every window, child or top-level, in the order CreateWindowExW registered it; WindowsOfQueue
    // walks this order.
    std::vector<HWND> creationOrder;
    // Adds the atom to the stored class; GetClassInfoW copies out only the WNDCLASSW part.
    struct Class : WNDCLASSW {
        Class(const WNDCLASSW& c) : WNDCLASSW(c) {}
        ATOM atom = 0;
    };
    // A std::map keeps its nodes in place, so the c_str() of a key can serve as the class's
    // lpszClassName for as long as the class exists.
    std::map<std::u16string, Class> classes;
    // Only grows, by 4 per window, so a handle value is never given out twice and a destroyed
    // handle simply stops being found.
    uintptr_t nextHandle = 0x10000;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry; // lives until the process ends, past static destructors
    return *registry;
}

// Per-thread state of WindowCallScope: depth counts the scopes open on this thread, and objects
// holds what must not be freed before the outermost scope closes.
struct Deferred {
    int depth = 0;
    std::vector<std::shared_ptr<void>> objects;
};

Deferred& ThreadDeferred() {
    thread_local Deferred deferred;
    return deferred;
}

// Reports the window's current rect as the new position, e.g. rect {10,20,110,70} gives x 10, y
// 20, cx 100, cy 50, together with the caller's SWP_ flags.
void SendPosChanged(WindowObject* window, UINT flags) {
    WINDOWPOS pos{window->hwnd,          nullptr, window->rect.left, window->rect.top, window->rect.Width(),
                  window->rect.Height(), flags};
    SendMessageW(window->hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// Only acts when this window is the queue's active window, so a second call for the same window
// does nothing.
void Deactivate(WindowObject* window, HWND next) {
    WindowCallScope scope;
    MessageQueue& queue = *window->queue;
    HWND hwnd = window->hwnd;
    if (queue.active != hwnd) {
        return;
    }
    // Cleared before the messages go out, so a handler that asks for the active window, or calls
    // this again, sees no active window.
    queue.active = nullptr;
    SendMessageW(hwnd, WM_NCACTIVATE, 0, 0);
    SendMessageW(hwnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
    // The window may be gone now (a popup closes itself when deactivated); its focus went with it.
    if (IsWindow(hwnd) && queue.focus && TopLevelOf(FindWindowObject(queue.focus)) == window) {
        HWND old = queue.focus;
        queue.focus = nullptr;
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    }
}

/// Gives activation to the owner (or the front-most other window) when an active window hides.
void ActivateSuccessor(WindowObject* window) {
    // Only the active window hands activation on; hiding an inactive window leaves activation
    // where it is.
    if (window->queue->active != window->hwnd) {
        return;
    }
    // For a top-level window, parent is the owner, so the owner is tried first if it is shown and
    // enabled.
    WindowObject* next = FindWindowObject(window->parent);
    if (!next || !next->visible || !next->enabled) {
        next = nullptr;
        // The fallback takes the front-most visible top-level window of this thread that can take
        // activation. The window itself is skipped because a window being minimised is still
        // visible here.
        for (HWND hwnd : TopLevelWindowsFrontFirst()) {
            WindowObject* candidate = OwnWindow(hwnd);
            if (candidate && candidate != window && candidate->enabled &&
                !(candidate->exStyle & WS_EX_NOACTIVATE)) {
                next = candidate;
                break;
            }
        }
    }
    // Deactivation runs even when no successor is found, so the queue is left with no active
    // window.
    Deactivate(window, next ? next->hwnd : nullptr);
    if (next) {
        ActivateWindow(next);
    }
}

} // namespace

// Erasing first and then inserting at the front keeps each handle in the list once; a handle that
// was not listed is simply added at the front.
void RaiseInZOrder(HWND hwnd) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase(registry.zOrder, hwnd);
    registry.zOrder.insert(registry.zOrder.begin(), hwnd);
}

// Scopes nest. Only the outermost one, when it ends, frees the objects handed to
// KeepUntilWindowCallsEnd.
WindowCallScope::WindowCallScope() {
    ++ThreadDeferred().depth;
}

WindowCallScope::~WindowCallScope() {
    Deferred& deferred = ThreadDeferred();
    if (--deferred.depth > 0) {
        return;
    }
    // Releasing may hand over more (an object whose destructor destroys a window).
    while (!deferred.objects.empty()) {
        std::vector<std::shared_ptr<void>> doomed;
        doomed.swap(deferred.objects);
        ++deferred.depth;
        doomed.clear();
        --deferred.depth;
    }
}

// With no scope open on this thread, nothing is kept: the last reference goes away when the
// parameter is destroyed at return, freeing the object at once.
void KeepUntilWindowCallsEnd(std::shared_ptr<void> object) {
    Deferred& deferred = ThreadDeferred();
    if (deferred.depth > 0) {
        deferred.objects.push_back(std::move(object));
    }
}

// A null handle never reaches the lock. A handle that is unknown or already destroyed yields
// nullptr.
WindowObject* FindWindowObject(HWND hwnd) {
    if (!hwnd) {
        return nullptr;
    }
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == registry.windows.end() ? nullptr : it->second.get();
}

// Readers in this file use FindWindowObject for a window on any thread. Calls that change a window
// go through here, so they only touch windows whose queue is the calling thread's queue.
WindowObject* OwnWindow(HWND hwnd) {
    WindowObject* window = FindWindowObject(hwnd);
    if (!window || window->queue != MessageQueue::Current()) {
        return nullptr;
    }
    return window;
}

// Hands out a shared_ptr copy, so the queue stays alive while the caller holds it, even if the
// window is destroyed meanwhile.
std::shared_ptr<MessageQueue> QueueOf(HWND hwnd) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == registry.windows.end() ? nullptr : it->second->queue;
}

// Any window can be passed; activation always goes to the top-level window that contains it.
void ActivateWindow(WindowObject* window) {
    WindowCallScope scope;
    window = TopLevelOf(window);
    if (!window || !window->visible || window->destroying || window->queue->active == window->hwnd) {
        return;
    }
    MessageQueue& queue = *window->queue;
    HWND previous = queue.active;
    // The old window is told first, with the new window's handle, before this one is marked
    // active.
    if (WindowObject* old = FindWindowObject(previous)) {
        Deactivate(old, window->hwnd);
    }
    // Deactivating the other window may have destroyed this one (an owned popup going with it).
    if (!IsWindow(window->hwnd) || window->destroying) {
        return;
    }
    // The WM_ACTIVATE lParam carries the previously active handle, which may be null or already
    // destroyed.
    queue.active = window->hwnd;
    SendMessageW(window->hwnd, WM_NCACTIVATE, 1, 0);
    SendMessageW(window->hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
}

// Returns nullptr when a child's parent can no longer be found, so callers must handle a broken
// chain.
WindowObject* TopLevelOf(WindowObject* window) {
    while (window && window->IsChild()) {
        window = FindWindowObject(window->parent);
    }
    return window;
}

// Adds up the rect offsets along the parent chain. For example, a child at (10,20) inside a
// top-level at (100,50) has its origin at (110,70) on screen.
POINT ClientOriginOnScreen(const WindowObject& window) {
    POINT origin{window.rect.left, window.rect.top};
    if (window.IsChild()) {
        if (WindowObject* parent = FindWindowObject(window.parent)) {
            POINT parentOrigin = ClientOriginOnScreen(*parent);
            origin.x += parentOrigin.x;
            origin.y += parentOrigin.y;
        }
    }
    return origin;
}

// point comes in as client coordinates of topLevel and is rewritten into the coordinates of the
// window returned.
WindowObject* ChildAtPoint(WindowObject& topLevel, POINT& point) {
    WindowObject* current = &topLevel;
    for (bool descended = true; descended;) {
        descended = false;
        // The children are searched from the back, so the most recently added child wins where
        // siblings overlap; hidden and disabled children are passed over. For example, point
        // (30,30) over a child at (20,20) becomes (10,10) and the search repeats inside that
        // child.
        for (auto it = current->children.rbegin(); it != current->children.rend(); ++it) {
            WindowObject* child = FindWindowObject(*it);
            if (child && child->visible && child->enabled && child->rect.Contains(point)) {
                point.x -= child->rect.left;
                point.y -= child->rect.top;
                current = child;
                descended = true;
                break;
            }
        }
    }
    return current;
}

// Returns a snapshot, so callers may destroy windows while iterating it; the pointers must be
// checked again by handle before use.
std::vector<WindowObject*> WindowsOfQueue(const MessageQueue* queue) {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<WindowObject*> result;
    for (HWND hwnd : registry.creationOrder) {
        WindowObject* window = registry.windows[reinterpret_cast<uintptr_t>(hwnd)].get();
        if (window->queue.get() == queue) {
            result.push_back(window);
        }
    }
    return result;
}

// Only visible windows are listed.
std::vector<HWND> TopLevelWindowsFrontFirst() {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<HWND> result;
    for (HWND hwnd : registry.zOrder) {
        if (registry.windows[reinterpret_cast<uintptr_t>(hwnd)]->visible) {
            result.push_back(hwnd);
        }
    }
    // Topmost windows stay in front of the others.
    std::stable_partition(result.begin(), result.end(), [&](HWND hwnd) {
        return (registry.windows[reinterpret_cast<uintptr_t>(hwnd)]->exStyle & WS_EX_TOPMOST) != 0;
    });
    return result;
}

// Returns 0 for a missing or empty name, so 0 means failure; registered atoms start at 1.
ATOM RegisterClassW(const WNDCLASSW& windowClass) {
    if (!windowClass.lpszClassName || !*windowClass.lpszClassName) {
        return 0;
    }
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Registering an existing name returns its atom and keeps the first registration's procedure
    // and styles, since try_emplace does not replace.
    auto [it, added] = registry.classes.try_emplace(windowClass.lpszClassName, windowClass);
    if (added) {
        // The stored class names itself by its key, which stays put for the life of the map.
        it->second.lpszClassName = it->first.c_str();
        // The atom is the number of classes once this one is added; for example, the third class
        // registered gets atom 3.
        it->second.atom = static_cast<ATOM>(registry.classes.size());
    }
    return it->second.atom;
}

// The copied class's lpszClassName points at the registry's own key string, not at the caller's
// className.
BOOL GetClassInfoW(const char16_t* className, WNDCLASSW* windowClass) {
    if (!className || !windowClass) {
        return 0;
    }
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.classes.find(className);
    if (it == registry.classes.end()) {
        return 0;
    }
    *windowClass = it->second;
    return 1;
}

HWND CreateWindowExW(DWORD exStyle, const char16_t* className, const char16_t* title, DWORD style, int x,
                     int y, int width, int height, HWND parent, uintptr_t menu, void* param) {
    WindowCallScope scope;
    CurrentBackend(); // starts the layer, and with it the edit and tooltip classes, on first use
    WNDCLASSW windowClass;
    // The class is copied out under the lock, so the procedure, styles and cursor are fixed for
    // this window even if the class table changes later.
    if (!GetClassInfoW(className, &windowClass)) {
        base::LogWarning("window", "CreateWindowExW: unknown window class \"" +
                                       base::ToUtf8(className ? className : u"") + "\"");
        return nullptr;
    }
    // A child window needs a parent on the calling thread. An owner for a top-level window only
    // has to exist, on any thread.
    if ((style & WS_CHILD) && !OwnWindow(parent)) {
        return nullptr;
    }
    if (parent && !FindWindowObject(parent)) {
        return nullptr;
    }
    auto object = std::make_unique<WindowObject>();
    WindowObject* window = object.get();
    window->queue = MessageQueue::Current();
    window->proc = windowClass.lpfnWndProc;
    window->classStyle = windowClass.style;
    window->classCursor = windowClass.hCursor;
    window->className = className;
    window->text = title ? title : u"";
    // Visibility, minimised and maximised are kept as separate state, so they are removed from the
    // style bits and applied through ShowWindow at the end.
    window->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    window->exStyle = exStyle;
    window->parent = parent;
    // Only a child window takes the menu argument as its control id.
    window->id = (style & WS_CHILD) ? menu : 0;
    window->enabled = !(style & WS_DISABLED);
    // A negative width or height becomes zero, e.g. x 10 with width -5 gives left 10 and right 10.
    window->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    window->restoreRect = window->rect;
    {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        // The handle is assigned under the same lock that makes it findable, so no other thread
        // can see a handle without its object.
        window->hwnd = reinterpret_cast<HWND>(registry.nextHandle);
        registry.nextHandle += 4;
        registry.windows.emplace(reinterpret_cast<uintptr_t>(window->hwnd), std::move(object));
        registry.creationOrder.push_back(window->hwnd);
        // A new top-level window starts at the front of the z-order.
        if (!(style & WS_CHILD)) {
            registry.zOrder.insert(registry.zOrder.begin(), window->hwnd);
        }
    }
    HWND hwnd = window->hwnd;
    if (WindowObject* parentObject = FindWindowObject(parent); parentObject && window->IsChild()) {
        parentObject->children.push_back(hwnd);
    }

    // The message data keeps the caller's raw size and full style, including WS_VISIBLE, rather
    // than the clamped and stripped values stored on the window.
    CREATESTRUCTW create;
    create.lpCreateParams = param;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.x = x;
    create.y = y;
    create.cx = width;
    create.cy = height;
    create.style = style;
    create.lpszName = window->text.c_str();
    create.lpszClass = window->className.c_str();
    create.dwExStyle = exStyle;

    // Top-level windows are offered the work area of the screen as their maximised size and
    // position before any other message.
    if (!window->IsChild()) {
        MINMAXINFO minMax{};
        RECT work = GetWorkArea(nullptr);
        minMax.ptMaxSize = POINT{work.Width(), work.Height()};
        minMax.ptMaxPosition = POINT{work.left, work.top};
        minMax.ptMaxTrackSize = minMax.ptMaxSize;
        SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&minMax));
    }
    // A handler may destroy the window during any message, so IsWindow is checked after each one.
    // A WM_NCCREATE result of zero cancels creation.
    if (!IsWindow(hwnd) || !SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        !IsWindow(hwnd)) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    RECT calc = window->rect;
    SendMessageW(hwnd, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&calc));
    if (!IsWindow(hwnd)) {
        return nullptr;
    }
    // The native window is made only for top-level windows and only after WM_NCCREATE has
    // succeeded, so it exists by the time WM_CREATE runs.
    if (!window->IsChild() && !CurrentBackend().CreateNative(*window)) {
        base::LogWarning("window", "CreateWindowExW: the native window could not be made");
        DestroyWindow(hwnd);
        return nullptr;
    }
    // WM_CREATE returning -1 cancels creation and the window is destroyed again.
    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd)) {
        return nullptr;
    }
    // A new window always gets one WM_SIZE and one WM_MOVE with its initial geometry, even when it
    // stays hidden.
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(window->rect.Width(), window->rect.Height()));
    if (IsWindow(hwnd)) {
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(window->rect.left, window->rect.top));
    }
    if (IsWindow(hwnd) && (style & WS_VISIBLE)) {
        // WS_MAXIMIZE wins over WS_MINIMIZE when both are given.
        ShowWindow(hwnd, (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                         : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                 : SW_SHOW);
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

namespace {

// The handles are copied because handlers may add or remove children while the messages run.
void SendDestroyMessages(WindowObject* window) {
    // WM_DESTROY goes to a parent before its children, WM_NCDESTROY to children before their parent.
    SendMessageW(window->hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children = window->children;
    for (HWND child : children) {
        if (WindowObject* object = FindWindowObject(child)) {
            // Each child is marked before its own messages go out, so a DestroyWindow call on it
            // from a handler returns at once.
            object->destroying = true;
            SendDestroyMessages(object);
        }
    }
    SendMessageW(window->hwnd, WM_NCDESTROY, 0, 0);
}

// Tears down bottom-up: children leave the registry before their parent.
void DestroyTree(WindowObject* window) {
    std::vector<HWND> children = window->children;
    for (HWND child : children) {
        if (WindowObject* object = FindWindowObject(child)) {
            DestroyTree(object);
        }
    }
    MessageQueue& queue = *window->queue;
    if (queue.capture == window->hwnd) {
        queue.capture = nullptr;
        CurrentBackend().CapturePointer(nullptr);
    }
    // Drops whatever the queue still holds for this window before the handle stops resolving.
    queue.ForgetWindow(window->hwnd);
    if (window->native) {
        CurrentBackend().DestroyNative(*window);
    }
    if (WindowObject* parent = FindWindowObject(window->parent); parent && window->IsChild()) {
        std::erase(parent->children, window->hwnd);
    }
    Registry& registry = TheRegistry();
    std::unique_ptr<WindowObject> doomed;
    {
        std::lock_guard lock(registry.mutex);
        auto it = registry.windows.find(reinterpret_cast<uintptr_t>(window->hwnd));
        doomed = std::move(it->second);
        registry.windows.erase(it);
        std::erase(registry.zOrder, window->hwnd);
        std::erase(registry.creationOrder, window->hwnd);
    }
    // Callers further up the stack may still hold the object; its handle is dead from here on.
    KeepUntilWindowCallsEnd(std::shared_ptr<WindowObject>(std::move(doomed)));
}

} // namespace

// Returns 0 for a foreign or unknown handle and 1 otherwise. A second call during teardown returns
// 1 without doing anything, because destroying is set before any message goes out.
BOOL DestroyWindow(HWND hwnd) {
    WindowCallScope scope;
    WindowObject* window = OwnWindow(hwnd);
    if (!window) {
        return 0;
    }
    if (window->destroying) {
        return 1;
    }
    window->destroying = true;

    // Owned windows go first, completely. Destroying one can destroy others (its own owned windows,
    // or whatever a WM_DESTROY handler chooses), so they are held by handle and looked up each time.
    std::vector<HWND> owned;
    // Owned windows are top-level windows whose parent field is this handle; only windows of the
    // same queue are considered.
    for (WindowObject* other : WindowsOfQueue(window->queue.get())) {
        if (!other->IsChild() && other->parent == hwnd) {
            owned.push_back(other->hwnd);
        }
    }
    for (HWND ownedHwnd : owned) {
        if (WindowObject* other = OwnWindow(ownedHwnd); other && !other->destroying) {
            DestroyWindow(ownedHwnd);
        }
    }
    // Hiding first lets ShowWindow pass activation to a successor while this window still exists.
    if (window->visible) {
        ShowWindow(hwnd, SW_HIDE);
    }
    MessageQueue& queue = *window->queue;
    if (queue.capture) {
        WindowObject* captured = FindWindowObject(queue.capture);
        // The walk goes up the child chain from the captured window, so capture held by this
        // window or any of its descendants is released.
        for (WindowObject* w = captured; w; w = w->IsChild() ? FindWindowObject(w->parent) : nullptr) {
            if (w == window) {
                ReleaseCapture();
                break;
            }
        }
    }
    // Focus in this tree is taken away without a replacement window, so WM_KILLFOCUS carries 0 in
    // wParam.
    if (queue.focus) {
        for (WindowObject* w = FindWindowObject(queue.focus); w;
             w = w->IsChild() ? FindWindowObject(w->parent) : nullptr) {
            if (w == window) {
                HWND old = queue.focus;
                queue.focus = nullptr;
                SendMessageW(old, WM_KILLFOCUS, 0, 0);
                break;
            }
        }
    }
    SendDestroyMessages(window);
    // A destroy handler may already have removed the window, so it is looked up again before the
    // tree is torn down.
    if (WindowObject* stillThere = FindWindowObject(hwnd)) {
        WindowObject* parent = stillThere->IsChild() ? FindWindowObject(stillThere->parent) : nullptr;
        // A child's rect is in its parent's client coordinates, so the saved area is exactly the
        // part of the parent to repaint.
        RECT area = stillThere->rect;
        DestroyTree(stillThere);
        if (parent) {
            InvalidateRect(parent->hwnd, &area, 0);
        }
    }
    return 1;
}

BOOL IsWindow(HWND hwnd) {
    return FindWindowObject(hwnd) != nullptr;
}

// Both of these read the same parent field: GetParent answers only for child windows and
// GetWindowOwner only for top-level windows.
HWND GetParent(HWND hwnd) {
    WindowObject* window = FindWindowObject(hwnd);
    return window && window->IsChild() ? window->parent : nullptr;
}

HWND GetWindowOwner(HWND hwnd) {
    WindowObject* window = FindWindowObject(hwnd);
    return window && !window->IsChild() ? window->parent : nullptr;
}

// Returns whether the window was visible before the call, not whether the command succeeded.
BOOL ShowWindow(HWND hwnd, int command) {
    WindowCallScope scope;
    WindowObject* window = OwnWindow(hwnd);
    if (!window) {
        return 0;
    }
    BOOL wasVisible = window->visible;
    // Child windows and WS_EX_NOACTIVATE windows are shown without ever being activated.
    bool activate = !window->IsChild() && !(window->exStyle & WS_EX_NOACTIVATE);
    // Showing or hiding sends WM_SHOWWINDOW, then WM_WINDOWPOSCHANGING, then flips the flag and
    // syncs the native window, then sends WM_WINDOWPOSCHANGED. It stops as soon as a handler
    // destroys the window.
    auto setVisible = [&](bool visible) {
        if (window->visible == visible || !IsWindow(hwnd)) {
            return;
        }
        SendMessageW(hwnd, WM_SHOWWINDOW, visible, 0);
        if (!IsWindow(hwnd)) {
            return;
        }
        WINDOWPOS pos{
            hwnd,
            nullptr,
            window->rect.left,
            window->rect.top,
            window->rect.Width(),
            window->rect.Height(),
            static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE | (visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW))};
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (!IsWindow(hwnd)) {
            return;
        }
        window->visible = visible;
        if (!window->IsChild()) {
            CurrentBackend().SyncState(*window);
        }
        SendPosChanged(window, pos.flags);
        if (!IsWindow(hwnd)) {
            return;
        }
        // A shown window repaints itself; a hidden child makes its parent repaint the area it
        // covered.
        if (visible) {
            InvalidateRect(hwnd, nullptr, 1);
        } else if (WindowObject* parent = window->IsChild() ? FindWindowObject(window->parent) : nullptr) {
            InvalidateRect(parent->hwnd, &window->rect, 1);
        }
    };
    // Minimised sizes are reported as 0 in lParam; other kinds carry the new width and height.
    auto resize = [&](const RECT& rect, WPARAM kind) {
        if (!IsWindow(hwnd)) {
            return;
        }
        window->rect = rect;
        if (!window->IsChild()) {
            CurrentBackend().SyncGeometry(*window);
            CurrentBackend().SyncState(*window);
        }
        SendMessageW(hwnd, WM_SIZE, kind,
                     kind == SIZE_MINIMIZED ? 0 : MAKELPARAM(window->rect.Width(), window->rect.Height()));
        InvalidateRect(hwnd, nullptr, 1);
    };
    switch (command) {
    case SW_HIDE:
        if (window->visible) {
            setVisible(false);
            ActivateSuccessor(window);
        }
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // A window that is already minimised is only made visible, with no second WM_SIZE.
        if (window->minimized) {
            setVisible(true);
        } else {
            // Marked before it is shown, so that a hidden window shown minimised is never shown at
            // full size first (the native window is mapped minimised).
            window->minimized = true;
            setVisible(true);
            ActivateSuccessor(window);
            resize(window->rect, SIZE_MINIMIZED);
        }
        break;
    case SW_MAXIMIZE:
        setVisible(true);
        if (!window->maximized || window->minimized) {
            // The normal rect is saved only when leaving the normal state, so minimise and then
            // maximise from maximised keeps the older normal rect.
            if (!window->maximized) {
                window->restoreRect = window->rect;
            }
            window->minimized = false;
            window->maximized = true;
            // A maximised child keeps its rect; a top-level window takes the work area near it.
            resize(window->IsChild() ? window->rect : GetWorkArea(hwnd), SIZE_MAXIMIZED);
        }
        if (activate) {
            ActivateWindow(window);
        }
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        setVisible(true);
        if (window->minimized) {
            // A minimised window comes back in the state it had, maximised or not.
            window->minimized = false;
            // The rect is left unchanged here because minimising never changed it.
            resize(window->rect, window->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
        } else if (window->maximized) {
            window->maximized = false;
            resize(window->restoreRect, SIZE_RESTORED);
        }
        if (activate) {
            ActivateWindow(window);
        }
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        setVisible(true);
        break;
    case SW_SHOW:
    default:
        setVisible(true);
        // A minimised window is shown without taking activation.
        if (activate && !window->minimized) {
            ActivateWindow(window);
        }
        break;
    }
    // After any command, a visible active window with nothing focused in its queue gets the focus
    // itself.
    if (IsWindow(hwnd) && activate && window->visible && window->queue->active == hwnd &&
        !window->queue->focus) {
        SetFocus(hwnd);
    }
    return wasVisible;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowCallScope scope;
    WindowObject* window = OwnWindow(hwnd);
    if (!window) {
        return 0;
    }
    // SWP_NOMOVE and SWP_NOSIZE are filled in from the current rect, so WM_WINDOWPOSCHANGING
    // always sees complete values, and the values the handler leaves in pos are the ones applied.
    WINDOWPOS pos{hwnd, insertAfter, x, y, width, height, flags};
    if (flags & SWP_NOMOVE) {
        pos.x = window->rect.left;
        pos.y = window->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = window->rect.Width();
        pos.cy = window->rect.Height();
    }
    SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!IsWindow(hwnd)) {
        return 0;
    }
    RECT old = window->rect;
    // The size is clamped the same way as at creation; moved and sized compare against the rect
    // from before the call.
    window->rect = RECT{pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)};
    bool moved = old.left != window->rect.left || old.top != window->rect.top;
    bool sized = old.Width() != window->rect.Width() || old.Height() != window->rect.Height();
    // For a top-level window, HWND_TOPMOST and HWND_NOTOPMOST set or clear the topmost style. The
    // window is then placed at the front of the z-order whatever insertAfter holds.
    if (!(flags & SWP_NOZORDER) && !window->IsChild()) {
        if (insertAfter == HWND_TOPMOST) {
            window->exStyle |= WS_EX_TOPMOST;
        } else if (insertAfter == HWND_NOTOPMOST) {
            window->exStyle &= ~WS_EX_TOPMOST;
        }
        RaiseInZOrder(hwnd);
        CurrentBackend().BringToFront(*window);
    }
    if (!window->IsChild() && (moved || sized)) {
        CurrentBackend().SyncGeometry(*window);
    }
    // WM_WINDOWPOSCHANGED is sent even when nothing changed; WM_MOVE and WM_SIZE follow only for a
    // real change.
    SendPosChanged(window, pos.flags);
    if (moved && IsWindow(hwnd)) {
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(window->rect.left, window->rect.top));
    }
    if (sized && IsWindow(hwnd)) {
        SendMessageW(hwnd, WM_SIZE, window->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                     MAKELPARAM(window->rect.Width(), window->rect.Height()));
    }
    // The window was destroyed by one of the handlers, but the move itself took place, so this
    // still returns 1.
    if (!IsWindow(hwnd)) {
        return 1;
    }
    if (window->IsChild() && (moved || sized)) {
        // The old area of a child, in parent coordinates, is repainted in the parent.
        InvalidateRect(window->parent, &old, 1);
    }
    if (sized && !(flags & SWP_NOREDRAW)) {
        InvalidateRect(hwnd, nullptr, 1);
    }
    if (flags & SWP_SHOWWINDOW) {
        ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    } else if (flags & SWP_HIDEWINDOW) {
        ShowWindow(hwnd, SW_HIDE);
    }
    return 1;
}

// repaint 0 maps to SWP_NOREDRAW. The z-order is never touched.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowObject* window = FindWindowObject(hwnd);
    if (!window || !rect) {
        return 0;
    }
    *rect = window->ClientRect();
    return 1;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowObject* window = FindWindowObject(hwnd);
    if (!window || !rect) {
        return 0;
    }
    // The size comes from rect and the position from the on-screen origin, so a child gets screen
    // coordinates as well.
    POINT origin = ClientOriginOnScreen(*window);
    *rect = RECT{origin.x, origin.y, origin.x + window->rect.Width(), origin.y + window->rect.Height()};
    return 1;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    WindowObject* window = FindWindowObject(hwnd);
    if (!window || !point) {
        return 0;
    }
    // Both conversions use the top-left of rect, summed up the parent chain, as the client origin.
    POINT origin = ClientOriginOnScreen(*window);
    point->x += origin.x;
    point->y += origin.y;
    return 1;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    WindowObject* window = FindWindowObject(hwnd);
    if (!window || !point) {
        return 0;
    }
    POINT origin = ClientOriginOnScreen(*window);
    point->x -= origin.x;
    point->y -= origin.y;
    return 1;
}

// Returns nonzero if the window was disabled before the call. When the state does not change, no
// WM_ENABLE is sent.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window) {
        return 0;
    }
    BOOL wasDisabled = !window->enabled;
    if (window->enabled == (enable != 0)) {
        return wasDisabled;
    }
    window->enabled = enable != 0;
    if (!enable) {
        // Disabling releases capture and focus only when this exact window holds them, not when a
        // descendant does.
        MessageQueue& queue = *window->queue;
        if (queue.capture == hwnd) {
            ReleaseCapture();
        }
        if (queue.focus == hwnd) {
            SetFocus(nullptr);
        }
    }
    SendMessageW(hwnd, WM_ENABLE, enable != 0, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowObject* window = FindWindowObject(hwnd);
    return window && window->enabled;
}

// Visible only when the window and every parent up to its top-level window are visible; a broken
// parent chain counts as not visible.
BOOL IsWindowVisible(HWND hwnd) {
    WindowObject* window = FindWindowObject(hwnd);
    while (window) {
        if (!window->visible) {
            return 0;
        }
        if (!window->IsChild()) {
            return 1;
        }
        window = FindWindowObject(window->parent);
    }
    return 0;
}

BOOL IsIconic(HWND hwnd) {
    WindowObject* window = FindWindowObject(hwnd);
    return window && window->minimized;
}

BOOL IsZoomed(HWND hwnd) {
    WindowObject* window = FindWindowObject(hwnd);
    return window && window->maximized;
}

BOOL BringWindowToTop(HWND hwnd) {
    // The handle must belong to this thread; the raise and activation then apply to the top-level
    // window that contains it.
    WindowObject* window = TopLevelOf(OwnWindow(hwnd));
    if (!window) {
        return 0;
    }
    RaiseInZOrder(window->hwnd);
    CurrentBackend().BringToFront(*window);
    ActivateWindow(window);
    return 1;
}

BOOL SetForegroundWindow(HWND hwnd) {
    return BringWindowToTop(hwnd);
}

BOOL IsCompositionEnabled() {
    return CurrentBackend().ShowsTransparency() ? 1 : 0;
}

// For a null or unknown handle, GetWindowRect fails and the backend is given an all-empty rect.
RECT GetWorkArea(HWND nearWindow) {
    RECT near{};
    GetWindowRect(nearWindow, &near);
    return CurrentBackend().WorkArea(near);
}

BOOL SetWindowTextW(HWND hwnd, const std::u16string& text) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window) {
        return 0;
    }
    // Windows with their own text handling (the edit window) take it through WM_SETTEXT.
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) != 0;
}

std::u16string GetWindowTextW(HWND hwnd) {
    if (!FindWindowObject(hwnd)) {
        return {};
    }
    // The buffer has one element more than the reported length for the terminator. The copied
    // count is clamped back, e.g. length 5 gives a 6-element buffer, and a result of 5 keeps 5
    // characters.
    int length = static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::u16string text(static_cast<size_t>(std::max(0, length)) + 1, u'\0');
    LRESULT copied = SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return text;
}

// Returns -1 for an unknown handle, so it can be told apart from empty text.
int GetWindowTextLengthW(HWND hwnd) {
    if (!FindWindowObject(hwnd)) {
        return -1;
    }
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Returns the previous value. It also returns 0 for an unknown index or a window of another
// thread, so 0 cannot tell failure from an old value of zero.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window) {
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_USERDATA:
        old = window->userData;
        window->userData = value;
        break;
    case GWLP_ID:
        old = static_cast<LONG_PTR>(window->id);
        window->id = static_cast<uintptr_t>(value);
        break;
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(window->proc);
        window->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_STYLE: {
        // The old style reported here includes WS_VISIBLE from the visibility flag.
        old = static_cast<LONG_PTR>(window->style | (window->visible ? WS_VISIBLE : 0));
        DWORD style = static_cast<DWORD>(value);
        // WS_CHILD cannot be changed and WS_VISIBLE is ignored. WS_DISABLED sets the enabled flag
        // directly, with no WM_ENABLE and no capture or focus release.
        window->style = (style & ~(WS_VISIBLE | WS_CHILD)) | (window->style & WS_CHILD);
        window->enabled = !(style & WS_DISABLED);
        break;
    }
    case GWL_EXSTYLE:
        old = static_cast<LONG_PTR>(window->exStyle);
        window->exStyle = static_cast<DWORD>(value);
        // Only top-level windows have a native window whose opacity follows the extended style.
        if (!window->IsChild()) {
            CurrentBackend().SyncOpacity(*window);
        }
        break;
    default:
        return 0;
    }
    return old;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    WindowObject* window = FindWindowObject(hwnd);
    if (!window) {
        return 0;
    }
    switch (index) {
    case GWLP_USERDATA:
        return window->userData;
    case GWLP_ID:
        return static_cast<LONG_PTR>(window->id);
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    // The state kept outside the style bits is folded back in, e.g. a visible maximised window
    // reports WS_VISIBLE and WS_MAXIMIZE along with its stored style.
    case GWL_STYLE:
        return static_cast<LONG_PTR>(
            window->style | (window->visible ? WS_VISIBLE : 0) | (window->enabled ? 0 : WS_DISABLED) |
            (window->minimized ? WS_MINIMIZE : 0) | (window->maximized ? WS_MAXIMIZE : 0));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(window->exStyle);
    default:
        return 0;
    }
}

// An empty name is refused; an existing name is overwritten.
BOOL SetPropW(HWND hwnd, const std::u16string& name, void* data) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window || name.empty()) {
        return 0;
    }
    window->properties[name] = data;
    return 1;
}

// A stored null and a missing name both read as nullptr.
void* GetPropW(HWND hwnd, const std::u16string& name) {
    WindowObject* window = FindWindowObject(hwnd);
    if (!window) {
        return nullptr;
    }
    auto it = window->properties.find(name);
    return it == window->properties.end() ? nullptr : it->second;
}

// Returns the data that was stored, or nullptr if none was, and forgets the name.
void* RemovePropW(HWND hwnd, const std::u16string& name) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window) {
        return nullptr;
    }
    auto it = window->properties.find(name);
    if (it == window->properties.end()) {
        return nullptr;
    }
    void* data = it->second;
    window->properties.erase(it);
    return data;
}

// Refused unless the window already has WS_EX_LAYERED. Only the LWA_ALPHA and LWA_COLORKEY bits of
// flags are kept.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF colorKey, uint8_t alpha, DWORD flags) {
    WindowObject* window = OwnWindow(hwnd);
    if (!window || !(window->exStyle & WS_EX_LAYERED)) {
        return 0;
    }
    window->colorKey = colorKey;
    window->alpha = alpha;
    window->layeredFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
    if (!window->IsChild()) {
        CurrentBackend().SyncOpacity(*window);
        // The whole client area is presented again so the new opacity shows at once.
        CurrentBackend().Present(*window, window->ClientRect());
    }
    return 1;
}

} // namespace tessel
