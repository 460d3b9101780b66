// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/MainWindowHost.h"
#include "ui/KeyOperations.h"
#include "ui/KeyPageRules.h"
#include "ui/KeyPageView.h"
#include "ui/ProfileBar.h"

#include <string>

namespace ui {

/// The KEY sub-page's logic: the layer buttons, the key drawing with the keys' functions as tips,
/// the function editor with its capture boxes, and the profile bar. A key's function is stored
/// and sent through the key operations. It sees the controls only through KeyPageView. UI thread.
class KeyPageController {
public:
    /// The view and the host must outlive the controller; the view's controls need not exist yet.
    KeyPageController(KeyPageView& view, host::MainWindowHost& host);

    /// The controls exist now: the lists in the current language and the editor of "Default".
    void Start();
    /// The language changed: the function lists and the profiles' display names again.
    void ApplyTexts();

    /// A notification of one of the page's controls; 0 when it does nothing with it.
    long OnControlMessage(int id, int code);
    /// A key event of our window while a capture box has the focus: true when it was taken (it
    /// then goes nowhere else, so Tab, Alt, Escape and the Super key move nothing).
    bool OnCaptureKey(int virtualKey, bool down);
    bool IsCapturing() const { return m_capture.IsActive(); }

    /// Fills the profile list from the store (the current profile was decided by the caller) and
    /// shows the standard layer.
    void FillProfileList();
    /// Shows the current profile's functions of the current layer on the drawing.
    void RefreshKeyPage();

    void SelectKey(int keyCode);
    void SelectLayer(int layer);
    void ShowFunctionEditor(int type);
    void SaveKeyFunction();
    void BrowseProgram();

    int GetCurrentKey() const { return m_currentKey; }
    const KeyCapture& GetCapture() const { return m_capture; }

private:
    void ShowKeyFunction();
    void FillSecondList(int type);
    void SetEditorVisible(bool second, bool text, bool capture, bool browse);
    void SetCaptureBoxes(const std::u16string& single, const std::u16string& combination);
    int SelectedData(int list) const;

    KeyPageView& m_view;
    host::MainWindowHost& m_host;
    ProfileBar m_profiles;
    KeyOperations m_keys;
    int m_currentKey = 0;
    KeyCapture m_capture;
    bool m_secondShown = false; // the second list is created hidden
    /// The program chosen for this key with the browse button; cleared whenever type 8 is shown.
    std::u16string m_programPath;
};

} // namespace ui
