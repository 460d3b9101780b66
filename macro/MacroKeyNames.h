// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The names the macro recorder and the macro page's key capture give keys. The program's own key
// names serve most keys; the modifiers, the locks and the keys of media, browser and mail buttons
// carry the names users know from the recorder.
namespace macro {

/// A key as a macro step stores it: the virtual-key code and its display name.
struct RecordedKeyName {
    int code = 0;
    std::u16string name;
};

/// Names a recorded virtual key. The generic modifiers Shift, Ctrl and Alt (16, 17, 18) become
/// their left-hand keys (160, 162, 164); every other code is kept. The name is empty for a code
/// that has none.
RecordedKeyName NameRecordedKey(int virtualKey);

} // namespace macro
