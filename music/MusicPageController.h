// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CommandPackets.h"
#include "music/MusicOperations.h"
#include "store/StoreRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace store {
class ProfileStore;
}

namespace music {

class Visualizer;

/// What the music page's handlers need of its controls. The toolkit's controls implement it in
/// the program; tests give a plain object.
class MusicPageView {
public:
    virtual ~MusicPageView() = default;
    /// The two colour mode lists (157, 161); each item carries its mode.
    virtual void ClearItems(int listId) = 0;
    virtual void AddItem(int listId, const std::u16string& text, int mode) = 0;
    virtual bool SelectData(int listId, int mode) = 0;
    virtual std::optional<int> GetSelectedData(int listId) const = 0;
    /// The two sliders (159, 163).
    virtual void SetSliderMaximum(int id, int maximum) = 0;
    virtual void SetSliderValue(int id, int value) = 0;
    virtual int GetSliderValue(int id) const = 0;
    /// Colours the page's keyboard drawing and repaints it.
    virtual void ShowKeyColors(const std::vector<device::KeyColorValue>& colors) = 0;
};

/// The music page: its lists in the current language, its sliders, and their handlers, which set
/// the analyser's values and store the music layer. The analyser takes its values under its own
/// lock once per frame, so a change needs no pause. UI thread only.
class MusicPageController {
public:
    /// Everything given must outlive the controller; `amplitudeMaximum` as configured (see
    /// AmplitudeMaximum).
    MusicPageController(MusicPageView& view, host::ChangeSink& sink, Visualizer& visualizer,
                        int amplitudeMaximum);

    /// Refills both lists in the current language, keeping their selections.
    void FillLists();
    /// Shows the current music layer (made fit for the page); the defaults without one.
    void LoadLayer();
    /// A notification routed to the page; true when it handled it.
    bool OnControlMessage(int id, int code, intptr_t wParam, intptr_t lParam);
    /// The latest music colours, for the page's keyboard.
    void ShowKeyColors(const std::vector<device::KeyColorValue>& colors) { m_view.ShowKeyColors(colors); }

    int GetAmplitudeMaximum() const { return m_amplitudeMaximum; }

private:
    /// Applies the changed layer to the analyser and stores it; nothing when nothing changed.
    void Change(const store::MusicLayer& changed);

    MusicPageView& m_view;
    store::ProfileStore& m_store;
    MusicOperations m_operations;
    const int m_amplitudeMaximum;
    store::MusicLayer m_shown; ///< the values the page and the analyser have
};

} // namespace music
