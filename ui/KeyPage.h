// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/BasicPage.h"
#include "ui/KeyPageRules.h"

#include <string>

namespace tessel {
class KeyboardCtrl;
class MComboBox;
class MEdit;
} // namespace tessel

namespace ui {

/// The KEY sub-page of the DEVICE page: the profile bar, the two layer buttons, the keyboard
/// drawing with the keys' functions as tips, and the function editor with its capture boxes.
/// Every change is stored first and then handed to the worker as the key-table task.
class KeyPage {
public:
    explicit KeyPage(host::MainWindowHost& host) : m_host(host) {}

    /// Creates the controls in the sub-page.
    void Create(tessel::MTabLayout& page, TextBinder& texts);
    /// Places the controls whose widths depend on the language.
    void Place();
    /// The language changed: display names of the profiles and the function lists again.
    void ApplyTexts();

    /// A notification routed to the page (any of its controls).
    tessel::LRESULT OnControlMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM wParam,
                                     tessel::LPARAM lParam);
    /// A key event of our window while a capture box has the focus: true when it was taken (it
    /// then goes nowhere else, so Tab, Alt, Escape and the Super key move nothing).
    bool OnCaptureKey(int virtualKey, bool down);
    bool IsCapturing() const { return m_capture.IsActive(); }

    /// Fills the profile list from the store (the current profile was decided by the caller).
    void FillProfileList();
    /// Shows the current profile's functions of the current layer on the drawing.
    void RefreshKeyPage();

    tessel::KeyboardCtrl* GetKeyboard() const { return m_keyboard; }
    tessel::MComboBox* GetProfileList() const { return m_profiles; }
    int GetCurrentKey() const { return m_currentKey; }
    const KeyCapture& GetCapture() const { return m_capture; }
    tessel::MComboBox* GetTypeList() const { return m_types; }
    tessel::MEdit* GetSingleBox() const { return m_single; }
    tessel::MEdit* GetCombinationBox() const { return m_combination; }
    tessel::MEdit* GetTextBox() const { return m_text; }
    tessel::MControl* GetLayerButton(int layer) const { return layer ? m_layerFn : m_layerStandard; }

    // The operations behind the controls, public for the tests.
    void SelectKey(int keyCode);
    void SelectLayer(int layer);
    void SelectProfile();
    void AddProfileEntry();
    void RenameProfileEntry();
    void DeleteProfileEntry();
    void ExportProfile();
    void ImportProfile();
    void ShowFunctionEditor(int type);
    void SaveKeyFunction();
    void BrowseProgram();

private:
    void ShowKeyFunction();
    void FillSecondList(int type);
    void SetEditorVisible(bool second, bool text, bool capture, bool browse);
    void SetCaptureBoxes(const std::u16string& single, const std::u16string& combination);
    void ShowKeyTip(int keyCode, const store::KeyAssignment& row);
    void SetCurrentProfile(int id);
    std::u16string DisplayedProfileName() const;

    host::MainWindowHost& m_host;
    tessel::MControl* m_layerStandard = nullptr; // 62
    tessel::MControl* m_tools[5] = {};           // 66 to 70, the profile tools
    tessel::MControl* m_layerFn = nullptr;       // 63
    tessel::KeyboardCtrl* m_keyboard = nullptr;  // 64 on this page only
    tessel::MControl* m_profileLabel = nullptr;  // 72
    tessel::MComboBox* m_profiles = nullptr;     // 73
    tessel::MControl* m_editorLabel = nullptr;   // 74
    tessel::MComboBox* m_types = nullptr;        // 75
    tessel::MComboBox* m_second = nullptr;       // 76
    tessel::MEdit* m_text = nullptr;             // 77
    tessel::MControl* m_singleLabel = nullptr;   // 78
    tessel::MEdit* m_single = nullptr;           // 79
    tessel::MControl* m_comboLabel = nullptr;    // 80
    tessel::MEdit* m_combination = nullptr;      // 83
    tessel::MControl* m_browse = nullptr;        // 86

    int m_currentKey = 0;
    KeyCapture m_capture;
    /// The program chosen for this key with the browse button; cleared whenever type 8 is shown.
    std::u16string m_programPath;
};

} // namespace ui
