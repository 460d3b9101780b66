// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The controls of the KEY sub-page (the key settings page inside DEVICE), by id.
namespace host::key_page {

enum KeyPageControl : int {
    kStandardLayer = 62,
    kFnLayer = 63,
    /// The key drawing. The MUSIC page's drawing has the same id.
    kKeyboard = 64,
    kConfigArea = 65,
    kAddProfile = 66,
    kRenameProfile = 67,
    kDeleteProfile = 68,
    kImportProfile = 69,
    kExportProfile = 70,
    kOnScreenKeyboard = 71,
    kProfileLabel = 72,
    kProfileList = 73,
    kEditorLabel = 74,
    kTypeList = 75,
    /// Sub-functions and macros.
    kSecondList = 76,
    /// Program, address or text.
    kTextBox = 77,
    kSingleLabel = 78,
    kSingleBox = 79,
    kCombinationLabel = 80,
    kCombinationBox = 83,
    /// Routed with the combination box, though no control has them.
    kCombinationSpareA = 84,
    kCombinationSpareB = 85,
    kBrowse = 86,
    kSave = 87,
};

} // namespace host::key_page
