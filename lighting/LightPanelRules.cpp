// SPDX-License-Identifier: GPL-3.0-or-later
#include "lighting/LightPanelRules.h"

#include "lighting/LightCatalogue.h"
#include "store/StoreRecords.h"

#include <algorithm>

namespace lighting {

using namespace host::light_page;

LightPanelLayout LayoutFor(const store::LightSetting& setting) {
    // config_func is a bit mask, and each part of the layout is gated by its own bit. For example,
    // with only the brightness and colour-group bits set and colorful 1, the group is enabled,
    // since the colourful bit is absent, yet layout.colorful is still true for the drawing.
    const int features = setting.config_func;
    LightPanelLayout layout;
    layout.brightnessEnabled = features & kFeatureBrightness;
    layout.brightness = layout.brightnessEnabled ? setting.brightness : 0;
    layout.speedShown = features & kFeatureSpeed;
    layout.speed = layout.speedShown ? setting.speed : 0;
    // If both direction bits are set, left-right wins. A stored direction of 1 lights left or up;
    // any other value lights right or down.
    if (features & kFeatureDirectionLeftRight) {
        layout.directions = DirectionButtons::LeftRight;
        layout.checkedDirection = setting.direction == 1 ? kDirectionLeft : kDirectionRight;
    } else if (features & kFeatureDirectionUpDown) {
        layout.directions = DirectionButtons::UpDown;
        layout.checkedDirection = setting.direction == 1 ? kDirectionUp : kDirectionDown;
    }
    layout.colorfulShown = features & kFeatureColorful;
    layout.colorfulChecked = layout.colorfulShown && setting.colorful == 1;
    layout.colorGroupShown = features & kFeatureColorGroup;
    layout.colorGroupEnabled =
        layout.colorGroupShown && !((features & kFeatureColorful) && setting.colorful == 1);
    layout.perKey = features & kFeaturePerKey;
    layout.colorful = setting.colorful == 1;
    layout.color = uint32_t(setting.color_value) & 0xFFFFFF;
    return layout;
}

int DirectionOfButton(int controlId) {
    switch (controlId) {
    case kDirectionLeft:
    case kDirectionUp:
        return 1;
    case kDirectionRight:
    case kDirectionDown:
        return 0;
    default:
        return -1;
    }
}

ColorFieldValue ReadColorField(std::u16string_view text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at++] == u'-';
    }
    // Saturates early: anything above 255 is clamped anyway.
    long long parsed = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        // Capping the value at 1000000 keeps long digit runs from overflowing.
        parsed = std::min<long long>(parsed * 10 + (text[at] - u'0'), 1000000);
    }
    if (negative) {
        parsed = -parsed;
    }
    ColorFieldValue value;
    // For example, "-7" gives 0 with rewrite, "999" gives 255 with rewrite, and "42abc" gives 42
    // without rewrite, because only the leading digits count.
    value.value = int(parsed < 0 ? 0 : parsed > 255 ? 255 : parsed);
    value.rewrite = value.value != parsed;
    return value;
}

} // namespace lighting
