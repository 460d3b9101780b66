// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/DeviceModel.h"

#include "base/Utf.h"

namespace device {

uint32_t ParseHex(std::u16string_view text) {
    // Only spaces and tabs are skipped, not other whitespace.
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) {
        text.remove_prefix(1);
    }
    if (text.size() >= 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        text.remove_prefix(2);
    }
    uint64_t value = 0;
    // Parsing stops at the first character that is not a hex digit. For example, " 0x1A2g" gives
    // 0x1A2, which is 418.
    for (char16_t c : text) {
        int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                    : c >= u'a' && c <= u'f' ? c - u'a' + 10
                    : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                             : -1;
        if (digit < 0) {
            break;
        }
        value = value * 16 + static_cast<uint64_t>(digit);
        // Clamping after each digit keeps the value at most UINT32_MAX, and UINT32_MAX * 16 + 15
        // still fits in 64 bits. So "123456789" gives 0xFFFFFFFF.
        if (value > UINT32_MAX) {
            value = UINT32_MAX;
        }
    }
    return static_cast<uint32_t>(value);
}

DeviceModel DeviceModel::FromConfig(std::u16string_view vendorText, std::u16string_view productText) {
    DeviceModel model;
    model.vendorId = ParseHex(vendorText);
    model.productId = ParseHex(productText);
    // The pattern is built from the raw texts, not the parsed ids, so any prefix or spaces in the
    // configuration appear in it unchanged.
    model.arrivalPattern = "VID_" + base::ToUtf8(vendorText) + "&PID_" + base::ToUtf8(productText) + "&MI_02";
    return model;
}

} // namespace device
