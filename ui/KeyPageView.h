// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace ui {

/// What the KEY sub-page's logic needs of its controls and dialogs, by control id (host/KeyPageIds.h).
/// The toolkit's controls implement it in the program (KeyPage); tests give a plain object.
class KeyPageView {
public:
    virtual ~KeyPageView() = default;

    // The profile list, the type list and the second list; each item carries a number.
    virtual void ClearItems(int list) = 0;
    /// Appends an item; its index.
    virtual int AddItem(int list, const std::u16string& text, int data) = 0;
    virtual void DeleteItem(int list, int index) = 0;
    virtual int GetItemCount(int list) const = 0;
    /// The item's number, 0 for an index the list does not have.
    virtual int GetItemData(int list, int index) const = 0;
    virtual std::u16string GetItemText(int list, int index) const = 0;
    virtual void SetItemText(int list, int index, const std::u16string& text) = 0;
    /// The selected index, -1 for none.
    virtual int GetSelection(int list) const = 0;
    virtual void Select(int list, int index) = 0;
    /// Selects the first item carrying `data`; false (the selection kept) when none does.
    virtual bool SelectData(int list, int data) = 0;

    virtual void SetShown(int id, bool shown) = 0;
    /// The two layer buttons.
    virtual void SetChecked(int id, bool checked) = 0;

    // The text box and the two capture boxes.
    virtual std::u16string GetFieldText(int id) const = 0;
    /// Sets the text, in an open editor too.
    virtual void SetFieldText(int id, const std::u16string& text) = 0;
    /// Whether the field takes typing.
    virtual void SetFieldTyping(int id, bool typing) = 0;
    /// Switches the input method off for the field's open editor, so every key reaches it as a
    /// key and never as text composed by an input method.
    virtual void StopInputMethod(int id) = 0;

    // The key drawing.
    /// The key last pressed on the drawing (its code), 0 for none.
    virtual int GetDrawingKey() const = 0;
    virtual void ClearKeyTips() = 0;
    /// The tip of a key: a short label drawn on it and the text of its tooltip.
    virtual void SetKeyTip(int keyCode, const std::u16string& label, const std::u16string& tip) = 0;
    virtual void SetKeyChecked(int keyCode, bool checked) = 0;
    virtual void RedrawKeyboard() = 0;

    /// Places the controls whose widths follow their texts (KeyPageLayout).
    virtual void Place() = 0;

    // Dialogs; each false when cancelled.
    /// The name dialog, showing `name` first.
    virtual bool AskName(const std::u16string& title, std::u16string& name) = 0;
    /// A program file to run.
    virtual bool ChooseProgram(std::u16string& path) = 0;
    /// The folder an exported profile goes to.
    virtual bool ChooseExportFolder(std::u16string& folder) = 0;
    /// A profile file to import.
    virtual bool ChooseImportFile(std::u16string& file) = 0;
};

} // namespace ui
