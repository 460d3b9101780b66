// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controls/CCheckButton.h"
#include "toolkit/controls/MButton.h"
#include "ui/MainFrame.h"

namespace ui {

using namespace tessel;

// LayerButton is tried first, then CCheckButton; any other control, or null, is left as it is.
void SetButtonCheck(MControl* button, bool on) {
    if (auto* layer = dynamic_cast<LayerButton*>(button)) {
        layer->SetCheck(on ? 1 : 0);
    } else if (auto* check = dynamic_cast<CCheckButton*>(button)) {
        check->SetCheck(on ? 1 : 0);
    }
}

// Reports false for null or for any control that is neither kind of button.
bool GetButtonCheck(MControl* button) {
    if (auto* layer = dynamic_cast<LayerButton*>(button)) {
        return layer->GetCheck() != 0;
    }
    if (auto* check = dynamic_cast<CCheckButton*>(button)) {
        return check->GetCheck() != 0;
    }
    return false;
}

} // namespace ui
