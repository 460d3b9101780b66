// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/ControlInspector.h"

#include "base/Log.h"
#include "base/Utf.h"
#include "toolkit/core/MControl.h"
#include "toolkit/core/MWindow.h"
#include "toolkit/core/PaintManager.h"
#include "toolkit/platform/Window.h"
#include "toolkit/platform/draw/TextDrawObserver.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>
#include <unistd.h>
#include <unordered_map>

namespace tessel {

namespace {

std::string JsonString(std::u16string_view text) {
    const std::string utf8 = base::ToUtf8(std::u16string(text));
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The cast keeps bytes of 0x80 and above out of this branch; they would be negative
            // where char is signed.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// Edges are in the order left, top, right, bottom. The drawn boxes below are written as x, y,
// width, height instead.
std::string JsonRect(const RECT& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + "]";
}

// The texts each control drew while the inspector is on. Windows of several threads may draw, so
// the table has a lock; which control draws is per thread.
struct DrawnText {
    std::u16string text;
    // Two records with the same box and format count as one text.
    IntRect box;
    uint32_t format = 0;
    IntSize natural;
    IntRect ink;
};
// More boxes than this in one control (a long list) add nothing a check would miss.
constexpr size_t kMaxDrawnTexts = 256;

// Guards g_drawn, which recorders on any drawing thread write and each window's inspector reads.
std::mutex g_drawnLock;
// Keyed by address, so a control's entry has to be erased when the control goes away
// (ForgetControl). Otherwise a later control at the same address would show its texts.
std::unordered_map<const MControl*, std::vector<DrawnText>> g_drawn;

// A DrawScope points this at the control being drawn and installs it as the text observer for the
// scope's lifetime.
class DrawnTextRecorder final : public TextDrawObserver {
public:
    const MControl* control = nullptr;
    // No text of the control's current drawing recorded yet: the first one replaces the texts
    // of its last drawing (a list scrolled, a label moved), so stale boxes never linger.
    bool fresh = false;

    void OnTextDrawn(const std::u16string& text, const IntRect& box, uint32_t format, IntSize natural,
                     IntRect ink) override {
        // Texts drawn outside any DrawScope belong to no control and are dropped.
        if (!control) {
            return;
        }
        std::lock_guard guard(g_drawnLock);
        auto& list = g_drawn[control];
        if (fresh) {
            list.clear();
            fresh = false;
        }
        // A text redrawn in the same box and format overwrites the earlier record, so repeated
        // paints of one label keep one entry.
        for (DrawnText& drawn : list) {
            if (drawn.box == box && drawn.format == format) {
                drawn.text = text;
                drawn.natural = natural;
                drawn.ink = ink;
                return;
            }
        }
        // Past the cap, new boxes are dropped without notice, while boxes already held still
        // update above.
        if (list.size() < kMaxDrawnTexts) {
            list.push_back({text, box, format, natural, ink});
        }
    }
};

// thread_local, so controls drawn at the same time on different threads each record into their own
// control's list.
thread_local DrawnTextRecorder t_recorder;

// Copies the records into property objects under the lock and sets them after releasing it. A
// control that never recorded a text gets no "drawn" key at all.
void AppendDrawnTexts(ControlProperties& properties, const MControl& control) {
    std::vector<ControlProperties> entries;
    {
        std::lock_guard guard(g_drawnLock);
        const auto found = g_drawn.find(&control);
        if (found == g_drawn.end()) {
            return;
        }
        for (const DrawnText& drawn : found->second) {
            ControlProperties entry;
            entry.SetText("text", drawn.text);
            entry.SetInts("box", {drawn.box.x, drawn.box.y, drawn.box.width, drawn.box.height});
            entry.SetInt("format", drawn.format);
            entry.SetInts("natural", {drawn.natural.width, drawn.natural.height});
            entry.SetInts("ink", {drawn.ink.x, drawn.ink.y, drawn.ink.width, drawn.ink.height});
            entries.push_back(std::move(entry));
        }
    }
    properties.SetObjects("drawn", entries);
}

// Moves a rectangle into view coordinates: with `by` at (0, 50), a top of 300 becomes 250.
RECT Shifted(const RECT& r, POINT by) {
    return {r.left - by.x, r.top - by.y, r.right - by.x, r.bottom - by.y};
}

// `offset` is how far the content the control sits in is scrolled: the control is shown at its
// rectangle minus the offset, which is also where clicks reach it.
void AppendControl(std::string& out, MControl& control, POINT offset, bool parentVisible, bool area) {
    ControlProperties properties;
    control.InspectControl(properties);
    // Visibility is the AND over all ancestors, so a visible child of a hidden parent is reported
    // hidden.
    const bool visible = parentVisible && control.IsVisible();
    // InspectControl runs first, so these keys override any of the same name the control set. They
    // keep that key's earlier position.
    properties.SetRect("rect", Shifted(control.GetRect(), offset));
    properties.SetBool("visible", visible);
    properties.SetBool("area", area);
    AppendDrawnTexts(properties, control);
    out += "{";
    properties.AppendJson(out);
    out += ", \"children\": [";

    // A scrolling control moves its children by what it adds to a point; its scroll bars (ids 1
    // and 2) and its areas, drawn beneath it, stay where they are.
    CPoint probe{0, 0};
    // The control's own handler adjusts a point that starts at the origin, so what comes back is
    // exactly the shift it applies to its content. When the point stays at (0, 0), children get
    // the same offset as the control.
    control.OnMousePointChange(probe);
    const POINT contentOffset{offset.x + probe.x, offset.y + probe.y};
    bool first = true;
    auto appendList = [&](const std::vector<MControl*>& list, bool areas) {
        for (MControl* child : list) {
            if (!first) {
                out += ", ";
            }
            first = false;
            // Each child inherits this control's visibility, and the recursion walks the whole
            // subtree.
            const bool fixed = areas || child->GetControlID() == 1 || child->GetControlID() == 2;
            AppendControl(out, *child, fixed ? offset : contentOffset, visible, areas);
        }
    };
    // Areas are listed before controls, the same order WindowJson uses at the top level.
    appendList(control.GetAreas(), true);
    appendList(control.GetControls(), false);
    out += "]}";
}

} // namespace

// Linear search over the handful of keys one control has.
void ControlProperties::SetRaw(std::string_view key, std::string json) {
    for (auto& [name, value] : m_entries) {
        if (name == key) {
            value = std::move(json);
            return;
        }
    }
    m_entries.emplace_back(std::string(key), std::move(json));
}

void ControlProperties::SetInt(std::string_view key, int64_t value) {
    SetRaw(key, std::to_string(value));
}

void ControlProperties::SetBool(std::string_view key, bool value) {
    SetRaw(key, value ? "true" : "false");
}

void ControlProperties::SetText(std::string_view key, std::u16string_view value) {
    SetRaw(key, JsonString(value));
}

void ControlProperties::SetRect(std::string_view key, const RECT& rect) {
    SetRaw(key, JsonRect(rect));
}

void ControlProperties::SetTexts(std::string_view key, const std::vector<std::u16string>& values) {
    std::string json = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        // The separator goes before every element but the first, and an empty vector gives "[]".
        json += (i ? ", " : "") + JsonString(values[i]);
    }
    SetRaw(key, json + "]");
}

void ControlProperties::SetInts(std::string_view key, const std::vector<int64_t>& values) {
    std::string json = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        json += (i ? ", " : "") + std::to_string(values[i]);
    }
    SetRaw(key, json + "]");
}

void ControlProperties::SetObjects(std::string_view key, const std::vector<ControlProperties>& values) {
    std::string json = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        // Each object's pairs are wrapped in braces here, because AppendJson writes only the
        // pairs.
        json += i ? ", {" : "{";
        values[i].AppendJson(json);
        json += "}";
    }
    SetRaw(key, json + "]");
}

// The pointer refers into m_entries. Setting a new key afterwards may reallocate the vector, after
// which the pointer must not be used.
const std::string* ControlProperties::Find(std::string_view key) const {
    for (const auto& [name, value] : m_entries) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

// Writes no braces, so each caller opens and closes the object itself, as AppendControl and
// WindowJson do.
void ControlProperties::AppendJson(std::string& out) const {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (i) {
            out += ", ";
        }
        out += "\"" + m_entries[i].first + "\": " + m_entries[i].second;
    }
}

// Does nothing when no folder is set. The previous control, flag and observer are saved so that a
// scope opened inside another (a child drawn during its parent's drawing) hands recording back to
// the outer control when it ends.
ControlInspector::DrawScope::DrawScope(const MControl& control) {
    const char* folder = std::getenv("TESSEL_INSPECT_DIR");
    if (!folder || !*folder) {
        return;
    }
    m_active = true;
    m_previousControl = t_recorder.control;
    m_previousFresh = t_recorder.fresh;
    t_recorder.control = &control;
    // Marks a new drawing, whose first text clears the list left by the last one.
    t_recorder.fresh = true;
    m_previousObserver = SetTextDrawObserver(&t_recorder);
}

ControlInspector::DrawScope::~DrawScope() {
    if (!m_active) {
        return;
    }
    // Undoes the constructor. Scopes must end in the reverse order of their creation, which block
    // scoping gives.
    t_recorder.control = m_previousControl;
    t_recorder.fresh = m_previousFresh;
    SetTextDrawObserver(m_previousObserver);
}

void ControlInspector::ForgetControl(const MControl* control) {
    std::lock_guard guard(g_drawnLock);
    if (!g_drawn.empty()) {
        g_drawn.erase(control);
    }
}

std::filesystem::path ControlInspector::Folder() {
    // Read on every call, so setting or clearing the variable while running takes effect at the
    // next paint.
    const char* folder = std::getenv("TESSEL_INSPECT_DIR");
    return folder && *folder ? std::filesystem::path(folder) : std::filesystem::path();
}

std::filesystem::path ControlInspector::FileFor(const std::filesystem::path& folder, HWND hwnd) {
    // Process id and window handle together keep apart the files of several processes and windows
    // sharing one folder.
    return folder /
           (std::to_string(getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(hwnd)) + ".json");
}

std::string ControlInspector::WindowJson(PaintManager& manager) {
    const HWND hwnd = manager.GetPaintWnd();
    RECT window{}, client{};
    // The window rect and the client origin are both in screen coordinates. A client of 800 by 600
    // at origin (100, 50) is reported as [100, 50, 900, 650].
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    client = {origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
    // A dialog that is not an MObject reports an empty class name.
    const auto* object = dynamic_cast<const MObject*>(manager.GetMDialog());
    const char16_t* className = object ? object->GetClassNameW() : nullptr;

    ControlProperties properties;
    properties.SetText("title", GetWindowTextW(hwnd));
    properties.SetText("class", className ? className : u"");
    properties.SetRect("rect", window);
    properties.SetRect("client", client);
    properties.SetBool("visible", IsWindowVisible(hwnd));
    properties.SetInt("scale", GetWindowScale(hwnd));
    const std::vector<int> iconSizes = GetWindowIconSizes(hwnd);
    properties.SetInts("icons", std::vector<int64_t>(iconSizes.begin(), iconSizes.end()));

    std::string out = "{\"window\": {";
    properties.AppendJson(out);
    out += "},\n\"controls\": [";
    bool first = true;
    // Top-level controls get no offset and inherit the window's visibility.
    const bool visible = IsWindowVisible(hwnd);
    for (const auto* list : {&manager.GetAreas(), &manager.GetControls()}) {
        for (MControl* control : *list) {
            out += first ? "\n" : ",\n";
            first = false;
            // Comparing list addresses tells which list the loop is in; entries of the first list
            // are marked as areas.
            AppendControl(out, *control, POINT{0, 0}, visible, list == &manager.GetAreas());
        }
    }
    return out + "]}\n";
}

void ControlInspector::AfterPaint(PaintManager& manager) {
    const auto folder = Folder();
    if (folder.empty()) {
        return;
    }
    // Unsigned subtraction keeps `since` correct across tick-count wraparound.
    const uint32_t now = GetTickCount();
    const uint32_t since = now - m_lastWrite;
    // The first paint writes at once. Example: with the last write at 1000 ms and a paint at 1120
    // ms, `since` is 120, so the timer is armed for the remaining 80 ms. Paints in between arm
    // nothing more.
    if (!m_written || since >= kMinIntervalMs) {
        Write(manager, folder);
        return;
    }
    // If SetTimer fails, the flag stays false and the next paint tries again.
    if (!m_timerArmed &&
        SetTimer(manager.GetPaintWnd(), PaintManager::kInspectorTimer, kMinIntervalMs - since, nullptr)) {
        m_timerArmed = true;
    }
}

void ControlInspector::OnTimer(PaintManager& manager) {
    // Killed at once, so each arming fires only one write.
    KillTimer(manager.GetPaintWnd(), PaintManager::kInspectorTimer);
    m_timerArmed = false;
    // The folder is looked up again, so a variable cleared meanwhile cancels the pending write.
    if (const auto folder = Folder(); !folder.empty()) {
        Write(manager, folder);
    }
}

void ControlInspector::Forget(PaintManager& manager) {
    if (m_timerArmed) {
        KillTimer(manager.GetPaintWnd(), PaintManager::kInspectorTimer);
    }
    m_timerArmed = false;
    // Only a successful write sets m_file. Clearing m_written makes the next paint write at once.
    if (!m_file.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_file, ignored);
        m_file.clear();
    }
    m_written = false;
}

void ControlInspector::Warn(const std::filesystem::path& file) {
    // Once per window: a folder that cannot be written would otherwise fill the log.
    if (!m_warned) {
        base::LogWarning("toolkit", "cannot write the control inspector file " + file.string());
    }
    m_warned = true;
}

void ControlInspector::Write(PaintManager& manager, const std::filesystem::path& folder) {
    // The time is recorded before writing, so failing writes are also held to one attempt per
    // interval.
    m_written = true;
    m_lastWrite = GetTickCount();
    const auto file = FileFor(folder, manager.GetPaintWnd());
    auto temporary = file;
    // The hidden temporary sits in the same folder as the target, and the rename replaces the
    // target. A reader therefore finds either the previous complete file or the new one.
    temporary.replace_filename("." + file.filename().string() + ".tmp");
    {
        // The inner block closes the stream before the rename below.
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream << WindowJson(manager);
        if (!stream) {
            Warn(temporary);
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        Warn(file);
        return;
    }
    m_file = file;
}

} // namespace tessel
