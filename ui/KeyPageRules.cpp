// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/KeyPageRules.h"

#include "model/KeyFunctions.h"
#include "model/Language.h"
#include "model/LanguageTables.h"
#include "model/VirtualKeys.h"

namespace ui {

namespace {

// Holds the KEY page's decisions that need no controls. Profile names are relabelled between the
// two languages' stored prefixes. KeyCapture turns the window's key events into a key and a
// modifier with their names. BuildAssignment turns the editor's state plus that capture into the
// row a save stores. OnKey records nothing until Start has run; Stop keeps what was captured so a
// later save can still read it, while Reset clears it.
constexpr int kTextProfile = 110;
constexpr std::u16string_view kEnglishProfile = u"Profile";
constexpr std::u16string_view kChineseProfile = u"配置方案";

// Only the codes 160 to 165 count as modifiers; any other code, 0 included, is taken as a
// combination's main key.
bool IsModifier(int virtualKey) {
    return virtualKey >= 160 && virtualKey <= 165;
}

} // namespace

// Only Chinese and English have an other-language prefix to swap; for any other language id
// `other` stays empty and the stored name comes back unchanged. Example in Chinese: "Profile 1"
// starts with the seven-character English word, so the result is the Chinese kTextProfile text
// followed by " 1".
std::u16string ProfileDisplayName(const std::u16string& stored, int languageId) {
    std::u16string_view other;
    if (languageId == model::kLanguageChinese) {
        other = kEnglishProfile;
    } else if (languageId == model::kLanguageEnglish) {
        other = kChineseProfile;
    }
    // A name shorter than the prefix compares as unequal, so short and empty names are returned as
    // stored.
    if (other.empty() || stored.compare(0, other.size(), other) != 0) {
        return stored;
    }
    return model::GetText(kTextProfile, languageId) + stored.substr(other.size());
}

bool IsCombinationText(const std::u16string& description) {
    // CombinationText joins its two names with " + "; a name holding a plus ("Num +", "+") has
    // no name after such a separator.
    const size_t at = description.find(u" + ");
    // at > 0 rejects a separator at the very start, and at + 3 < size needs at least one character
    // after it. "A + B" (at 1, size 5) passes; "Num +" has no " + " at all; "X + " fails because 1
    // + 3 is not below 4.
    return at != std::u16string::npos && at > 0 && at + 3 < description.size();
}

void KeyCapture::Start(CaptureMode mode) {
    // Clearing before the mode is set means a newly focused box never shows the previous capture.
    Reset();
    m_mode = mode;
    m_active = true;
}

void KeyCapture::Reset() {
    m_active = false;
    m_key = 0;
    m_keyName.clear();
    m_modifier = 0;
    m_modifierName.clear();
}

bool KeyCapture::OnKey(int virtualKey, bool down) {
    if (!m_active) {
        return false;
    }
    const model::KeyName name = model::KeyNameFromVirtualKey(virtualKey);
    switch (m_mode) {
    case CaptureMode::SingleKey:
        // Every event, releases too: the box ends with the last key released.
        m_key = name.virtualKey;
        m_keyName = name.name;
        return true;
    case CaptureMode::Combination:
        // Releases are ignored here, so the modifier and the key stay as pressed after they are
        // let go.
        if (!down) {
            return false;
        }
        // A modifier press replaces only the modifier and any other key replaces only the key.
        // Pressing the modifier, then A, keeps both; pressing B next replaces A.
        if (IsModifier(name.virtualKey)) {
            m_modifier = name.virtualKey;
            m_modifierName = name.name;
        } else {
            m_key = name.virtualKey;
            m_keyName = name.name;
        }
        return true;
    case CaptureMode::None:
        return false;
    }
    return false;
}

std::u16string KeyCapture::GetText() const {
    // In single-key mode, and with no mode, the text is the key name alone and m_modifierName is
    // not used.
    if (m_mode == CaptureMode::Combination) {
        return model::CombinationText(m_modifierName, m_keyName);
    }
    return m_keyName;
}

std::optional<store::KeyAssignment> BuildAssignment(const EditorState& editor, const KeyCapture& capture,
                                                    const std::u16string& disabledText) {
    // Only the fields each type uses are filled; a type not listed below keeps just macro_type.
    store::KeyAssignment row;
    row.macro_type = editor.type;
    switch (editor.type) {
    case model::kFunctionMacro:
    case model::kFunctionMouse:
    case model::kFunctionMultimedia:
    case model::kFunctionShortcut:
        row.macro_value = editor.secondData;
        row.macro_desc = editor.secondText;
        break;
    case model::kFunctionDisabled:
        row.macro_value = 1;
        row.macro_desc = disabledText;
        break;
    case model::kFunctionKeyboard:
        // Nothing captured since the box was entered: a save must not store a stale or empty key.
        if (!capture.HasCapture() || capture.GetMode() == CaptureMode::None) {
            return std::nullopt;
        }
        row.macro_desc = capture.GetText();
        // In single-key mode m_modifier stays 0 from Start, and that 0 is what gets converted into
        // macro_value2.
        row.macro_value = model::VirtualKeyToKeyCode(capture.GetKey());
        row.macro_value2 = model::VirtualKeyToKeyCode(capture.GetModifier());
        break;
    case model::kFunctionProgram:
    case model::kFunctionWebsite:
    case model::kFunctionText:
        // All three types need a non-empty text box; a program also needs a chosen path, yet only
        // the text box goes into macro_desc.
        if (editor.textBox.empty()) {
            return std::nullopt;
        }
        if (editor.type == model::kFunctionProgram && editor.programPath.empty()) {
            return std::nullopt;
        }
        row.macro_desc = editor.textBox;
        break;
    default:
        break;
    }
    return row;
}

} // namespace ui
