// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/ExchangeFile.h"

#include "base/Utf.h"

#include <algorithm>

namespace io {

std::filesystem::path ExportFilePath(const std::filesystem::path& folder, std::u16string_view name,
                                     uint64_t tick) {
    // The name is copied so it can be changed in place; only '/' and null characters are replaced,
    // and every other character passes through to the UTF-8 file name.
    std::u16string safe(name);
    for (char16_t& c : safe) {
        if (c == u'/' || c == u'\0') {
            c = u'_';
        }
    }
    // Example: folder "out", name u"Work/Games" and tick 42 give "out/Work_Games-42.xml".
    return folder / (base::ToUtf8(safe) + "-" + std::to_string(tick) + ".xml");
}

std::u16string FormatNumber(int value) {
    return base::ToUtf16(std::to_string(value));
}

std::u16string CutText(std::u16string text, size_t maxLength) {
    if (text.size() <= maxLength) {
        return text;
    }
    size_t length = maxLength;
    // Example: with maxLength 3 and a high surrogate at index 2, only two units are kept, so the
    // result can be one unit shorter than maxLength.
    if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) {
        --length; // the first half of a pair whose second half would be cut off
    }
    text.resize(length);
    return text;
}

bool LoadDocument(const std::filesystem::path& path, XmlDocument& document) {
    std::u16string text;
    // SetText parses only when LoadFile has read the text.
    return document.LoadFile(path, text) && document.SetText(text);
}

} // namespace io
