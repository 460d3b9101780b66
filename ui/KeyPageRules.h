// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/StoreRecords.h"

#include <optional>
#include <string>

// The key settings page's decisions, apart from its controls: profile display names, the key
// capture, what a save stores, and which profile stays current after a delete.
namespace ui {

/// A stored profile name as the profile list shows it: a name stored in the other language's
/// word for "Profile" shows this language's word, the rest kept ("Profile 1" is "配置方案 1" in
/// Chinese).
std::u16string ProfileDisplayName(const std::u16string& stored, int languageId);

/// Whether a stored key description names a combination ("Ctrl + A") rather than one key whose
/// name holds a plus ("Num +").
bool IsCombinationText(const std::u16string& description);

/// The capture boxes' modes.
enum class CaptureMode { None = 0, SingleKey = 5, Combination = 6 };

/// What the capture boxes record from our window's key events.
class KeyCapture {
public:
    /// A capture box gained the focus: the captured values are cleared and capture runs.
    void Start(CaptureMode mode);
    /// The box lost the focus: capture stops; the mode and the values stay for the save.
    void Stop() { m_active = false; }
    /// Another key was selected or the function type changed: nothing captured any more.
    void Reset();
    /// A key event of our window (a Windows virtual key). Returns true when the box's text changed.
    bool OnKey(int virtualKey, bool down);

    bool IsActive() const { return m_active; }
    CaptureMode GetMode() const { return m_mode; }
    int GetKey() const { return m_key; }
    int GetModifier() const { return m_modifier; }
    /// What the active box shows: the key's name, or the combination text.
    std::u16string GetText() const;
    /// Whether anything was captured since the last start or reset.
    bool HasCapture() const { return m_key != 0 || m_modifier != 0; }

private:
    CaptureMode m_mode = CaptureMode::None;
    bool m_active = false;
    int m_key = 0;
    std::u16string m_keyName;
    int m_modifier = 0;
    std::u16string m_modifierName;
};

/// What the function editor holds when Save is pressed.
struct EditorState {
    int type = 0;               ///< the type list's data
    int secondData = 0;         ///< the second list's data (0 when empty)
    std::u16string secondText;  ///< the second list's text
    std::u16string textBox;     ///< program, address or text
    std::u16string programPath; ///< the path chosen for this key (type 8)
};

/// The assignment a save stores for the editor's state, without the other-data row (the page adds
/// that for types 8 to 10 and puts its id into macro_value). Nothing (the row stays as it is) for
/// a keyboard function with nothing captured, and for types 8 to 10 with an empty text box.
std::optional<store::KeyAssignment> BuildAssignment(const EditorState& editor, const KeyCapture& capture,
                                                    const std::u16string& disabledText);

} // namespace ui
