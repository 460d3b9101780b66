// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Language.h"

#include <atomic>

namespace model {

namespace {
// Relaxed ordering: only this one int is exchanged between threads, and no other data is published
// along with it.
std::atomic<int> g_currentLanguage{kLanguageEnglish};
}

int GetCurrentLanguage() {
    return g_currentLanguage.load(std::memory_order_relaxed);
}

void SetCurrentLanguage(int languageId) {
    g_currentLanguage.store(languageId, std::memory_order_relaxed);
}

} // namespace model
