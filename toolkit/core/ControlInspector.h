// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/platform/Win32Types.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessel {

class MControl;
class PaintManager;
class TextDrawObserver;

/// What the inspector shows of one control: named JSON values in the order their keys were first
/// set. Setting a key again replaces its value in place.
class TESSEL_EXPORT ControlProperties {
public:
    void SetInt(std::string_view key, int64_t value);
    void SetBool(std::string_view key, bool value);
    void SetText(std::string_view key, std::u16string_view value);
    void SetRect(std::string_view key, const RECT& rect);
    void SetTexts(std::string_view key, const std::vector<std::u16string>& values);
    void SetInts(std::string_view key, const std::vector<int64_t>& values);
    /// An array of objects, each with the pairs of one ControlProperties.
    void SetObjects(std::string_view key, const std::vector<ControlProperties>& values);

    /// The JSON text of a key's value; null when the key is not set.
    const std::string* Find(std::string_view key) const;
    /// Appends the pairs as `"key": value` separated by ", ".
    void AppendJson(std::string& out) const;

private:
    void SetRaw(std::string_view key, std::string json);

    std::vector<std::pair<std::string, std::string>> m_entries;
};

/// Writes a window's control tree as JSON for tests and diagnostics, when TESSEL_INSPECT_DIR
/// names a folder. One per paint manager; everything runs on the window's thread.
class TESSEL_EXPORT ControlInspector {
public:
    /// Writes are at least this far apart; a later change is written when the time is up.
    static constexpr uint32_t kMinIntervalMs = 200;

    /// The folder from TESSEL_INSPECT_DIR; empty when it is unset or empty.
    static std::filesystem::path Folder();
    /// The window and its control tree as one JSON object.
    static std::string WindowJson(PaintManager& manager);
    /// The file the window writes in `folder`: "<pid>-<window id>.json".
    static std::filesystem::path FileFor(const std::filesystem::path& folder, HWND hwnd);

    /// A paint has happened: writes now, or arms the manager's inspector timer for the rest of
    /// the interval. Nothing when no folder is set.
    void AfterPaint(PaintManager& manager);
    /// The inspector timer fired: writes the pending change.
    void OnTimer(PaintManager& manager);
    /// The window goes away: stops the timer and removes its file.
    void Forget(PaintManager& manager);

    /// While the inspector is on (a folder is set), records every text `control` draws in the
    /// scope's lifetime, with its box, format and natural size; the control's entry "drawn" lists
    /// them: the texts of the control's last drawing that drew any, a later text in the same box
    /// and format replacing the earlier one.
    class TESSEL_EXPORT DrawScope {
    public:
        explicit DrawScope(const MControl& control);
        ~DrawScope();
        DrawScope(const DrawScope&) = delete;
        DrawScope& operator=(const DrawScope&) = delete;

    private:
        bool m_active = false;
        const MControl* m_previousControl = nullptr;
        bool m_previousFresh = false;
        TextDrawObserver* m_previousObserver = nullptr;
    };
    /// The control goes away: its recorded texts with it.
    static void ForgetControl(const MControl* control);

private:
    void Write(PaintManager& manager, const std::filesystem::path& folder);
    void Warn(const std::filesystem::path& file);

    bool m_written = false;
    uint32_t m_lastWrite = 0;
    bool m_timerArmed = false;
    bool m_warned = false;
    std::filesystem::path m_file;
};

} // namespace tessel
