// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/toolkit/CoreTestSupport.h"
#include "toolkit/core/PaintManager.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>

namespace tessel::test {

/// Colour channels within `tolerance` steps of each other.
inline void ExpectNear(Argb actual, Argb expected, int tolerance = 1) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int(actual >> shift) & 0xFF, e = int(expected >> shift) & 0xFF;
        EXPECT_LE(std::abs(a - e), tolerance) << std::hex << actual << " vs " << expected;
    }
}

/// One notification as a control's owner receives it.
struct Notification {
    UINT id;
    UINT code;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Notification&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Notification& n) {
    return out << "{" << n.id << ", code " << n.code << ", " << n.wParam << ", " << n.lParam << "}";
}

/// An owner for controls that notes their notifications with both parameters and passes their
/// repaint requests on to the window.
class Recorder : public MObject {
public:
    explicit Recorder(PaintManager& manager) : m_manager(manager) {}
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override {
        notes.push_back({id, code, wParam, lParam});
        return onMessage ? onMessage(notes.back()) : 0;
    }
    LRESULT OnControlUpdate(const CRect& rect, BOOL redraw, MControl* control) override {
        return m_manager.OnControlUpdate(rect, redraw, control);
    }
    std::vector<Notification> notes;
    std::function<LRESULT(const Notification&)> onMessage;

private:
    PaintManager& m_manager;
};

/// A data folder of the test's own with an empty images folder, named by QUILLON_DATA_DIR while
/// it lives. Made before the dialog, whose image cache takes the folder when it is constructed.
struct TestDataFolder {
    TestDataFolder()
        : path(std::filesystem::temp_directory_path() / ("tessel-controls-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "images");
        setenv("QUILLON_DATA_DIR", path.c_str(), 1);
    }
    ~TestDataFolder() {
        unsetenv("QUILLON_DATA_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

/// A dialog on the headless screen (as CoreTest) with an images folder of its own, into which a
/// test writes the pictures it needs.
class ControlsTest : protected TestDataFolder, public CoreTest {
protected:
    /// Writes images/<name>, `width` x `height`, each pixel (straight ARGB) from `color`.
    void WriteImage(const std::string& name, int width, int height,
                    const std::function<Argb(int x, int y)>& color) {
        auto surface = Surface::Create(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                surface->Row(y)[x] = Premultiply(color(x, y));
            }
        }
        surface->MarkDirty();
        ASSERT_TRUE(surface->SavePng(path / "images" / name));
    }
    void WriteImage(const std::string& name, int width, int height, Argb color) {
        WriteImage(name, width, height, [color](int, int) { return color; });
    }

    /// The dialog's pixel at client (x, y), straight ARGB, after handling what is pending.
    Argb PixelAt(int x, int y) {
        Pump();
        return Unpremultiply(CaptureWindow(m_dialog.GetSafeHwnd())->PixelAt(x, y));
    }
    /// The bounds of what waits to be painted; empty when nothing does.
    RECT PendingUpdate() {
        RECT update{};
        if (!GetUpdateRect(m_dialog.GetSafeHwnd(), &update)) {
            return RECT{};
        }
        return update;
    }
    void Wheel(int x, int y, int delta) {
        MoveTo(x, y);
        Screen().Wheel(delta);
        Pump();
    }
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
        Screen().AdvanceClock(1000); // the next click is not a double click
    }

    /// A control of the window factory owned by the window, reporting to the recorder.
    template <typename T>
    T* Make(const std::u16string& className, UINT id, const CRect& rect, BOOL visible = 1, BOOL enabled = 1) {
        return static_cast<T*>(Pm().CreateControl(className, &m_recorder, id, rect, u"", visible, enabled));
    }

    Recorder m_recorder{m_dialog.GetPaintManager()};
};

} // namespace tessel::test
