// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/BasicPage.h"
#include "ui/KeyPageController.h"
#include "ui/KeyPageView.h"

#include <string>

namespace tessel {
class KeyboardCtrl;
class MComboBox;
class MEdit;
} // namespace tessel

namespace ui {

/// The KEY sub-page of the DEVICE page over the toolkit's controls: creates the profile bar, the
/// two layer buttons, the keyboard drawing and the function editor with its capture boxes, lays
/// them out for the language's texts and opens the page's dialogs; what they do is the key page's
/// controller's. The controls belong to the toolkit; the page only observes them. UI thread.
class KeyPage : private KeyPageView {
public:
    explicit KeyPage(host::MainWindowHost& host) : m_host(host), m_controller(*this, host) {}

    /// Creates the controls in the sub-page.
    void Create(tessel::MTabLayout& page, TextBinder& texts);
    /// Places the controls whose widths depend on the language.
    void Place() override;
    /// The language changed: display names of the profiles and the function lists again.
    void ApplyTexts() { m_controller.ApplyTexts(); }

    /// A notification routed to the page (any of its controls).
    tessel::LRESULT OnControlMessage(tessel::UINT id, tessel::UINT code, tessel::WPARAM, tessel::LPARAM) {
        return m_controller.OnControlMessage(int(id), int(code));
    }
    /// A key event of our window while a capture box has the focus (see KeyPageController).
    bool OnCaptureKey(int virtualKey, bool down) { return m_controller.OnCaptureKey(virtualKey, down); }
    bool IsCapturing() const { return m_controller.IsCapturing(); }

    /// Fills the profile list from the store (the current profile was decided by the caller).
    void FillProfileList() { m_controller.FillProfileList(); }
    /// Shows the current profile's functions of the current layer on the drawing.
    void RefreshKeyPage() { m_controller.RefreshKeyPage(); }
    void SelectKey(int keyCode) { m_controller.SelectKey(keyCode); }

    int GetCurrentKey() const { return m_controller.GetCurrentKey(); }
    const KeyCapture& GetCapture() const { return m_controller.GetCapture(); }
    tessel::KeyboardCtrl* GetKeyboard() const { return m_keyboard; }
    tessel::MComboBox* GetProfileList() const { return m_profiles; }
    tessel::MComboBox* GetTypeList() const { return m_types; }
    tessel::MEdit* GetSingleBox() const { return m_single; }
    tessel::MEdit* GetCombinationBox() const { return m_combination; }
    tessel::MEdit* GetTextBox() const { return m_text; }
    tessel::MControl* GetLayerButton(int layer) const { return layer ? m_layerFn : m_layerStandard; }

private:
    // KeyPageView, over the controls.
    void ClearItems(int list) override;
    int AddItem(int list, const std::u16string& text, int data) override;
    void DeleteItem(int list, int index) override;
    int GetItemCount(int list) const override;
    int GetItemData(int list, int index) const override;
    std::u16string GetItemText(int list, int index) const override;
    void SetItemText(int list, int index, const std::u16string& text) override;
    int GetSelection(int list) const override;
    void Select(int list, int index) override;
    bool SelectData(int list, int data) override;
    void SetShown(int id, bool shown) override;
    void SetChecked(int id, bool checked) override;
    std::u16string GetFieldText(int id) const override;
    void SetFieldText(int id, const std::u16string& text) override;
    void SetFieldTyping(int id, bool typing) override;
    void StopInputMethod(int id) override;
    int GetDrawingKey() const override;
    void ClearKeyTips() override;
    void SetKeyTip(int keyCode, const std::u16string& label, const std::u16string& tip) override;
    void SetKeyChecked(int keyCode, bool checked) override;
    void RedrawKeyboard() override;
    bool AskName(const std::u16string& title, std::u16string& name) override;
    bool ChooseProgram(std::u16string& path) override;
    bool ChooseExportFolder(std::u16string& folder) override;
    bool ChooseImportFile(std::u16string& file) override;

    tessel::MComboBox* List(int list) const;
    tessel::MEdit* Field(int id) const;
    tessel::MControl* Control(int id) const;
    std::u16string DocumentsFolder() const;

    host::MainWindowHost& m_host;
    tessel::MControl* m_layerStandard = nullptr;
    tessel::MControl* m_tools[5] = {}; // the profile tools, add to export
    tessel::MControl* m_layerFn = nullptr;
    tessel::KeyboardCtrl* m_keyboard = nullptr; // the key drawing on this page only
    tessel::MControl* m_profileLabel = nullptr;
    tessel::MComboBox* m_profiles = nullptr;
    tessel::MControl* m_editorLabel = nullptr;
    tessel::MComboBox* m_types = nullptr;
    tessel::MComboBox* m_second = nullptr;
    tessel::MEdit* m_text = nullptr;
    tessel::MControl* m_singleLabel = nullptr;
    tessel::MEdit* m_single = nullptr;
    tessel::MControl* m_comboLabel = nullptr;
    tessel::MEdit* m_combination = nullptr;
    tessel::MControl* m_browse = nullptr;
    KeyPageController m_controller;
};

} // namespace ui
