// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/LanguageTables.h"

#include "model/Language.h"
#include "model/texts/TextTable.h"

#include <algorithm>

namespace model {

namespace {

// Any identifier other than these four, English (1033) included, reads the English table.
const texts::LanguageTexts& TextsFor(int languageId) {
    switch (languageId) {
    case kLanguageChinese:
        return texts::ChineseTexts();
    case kLanguageFrench:
        return texts::FrenchTexts();
    case kLanguageRussian:
        return texts::RussianTexts();
    case kLanguageThai:
        return texts::ThaiTexts();
    default:
        return texts::EnglishTexts();
    }
}

// The entry of the id in its range's table, or null.
const texts::TextEntry* FindEntry(const texts::LanguageTexts& language, int id) {
    // RangeOf picks which of the language's range tables could hold the id; a negative result
    // means the id falls in no range.
    int range = texts::RangeOf(id);
    if (range < 0) {
        return nullptr;
    }
    auto table = language.ranges[range];
    // Binary search, so each range table must be sorted by ascending id; lower_bound gives the
    // first entry not below the id, and a miss shows as end or as a different id.
    auto it = std::lower_bound(table.begin(), table.end(), id,
                               [](const texts::TextEntry& entry, int value) { return entry.id < value; });
    if (it == table.end() || it->id != id) {
        return nullptr;
    }
    return &*it;
}

} // namespace

std::u16string GetText(int id) {
    return GetText(id, GetCurrentLanguage());
}

std::u16string GetText(int id, int languageId) {
    const texts::LanguageTexts& language = TextsFor(languageId);
    const texts::TextEntry* entry = FindEntry(language, id);
    // A missing id yields the language's fallback text rather than an empty string; an id present
    // with empty text still returns empty.
    return entry ? entry->text : language.fallback;
}

bool HasText(int id, int languageId) {
    return FindEntry(TextsFor(languageId), id) != nullptr;
}

} // namespace model
