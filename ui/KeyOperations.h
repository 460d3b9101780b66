// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/ChangeSink.h"
#include "store/StoreRecords.h"

#include <optional>
#include <string>

namespace ui {

/// The key editor's change, without controls: a key's function on the current profile and layer
/// is stored and the key table sent. The key page calls it, and so does whatever changes keys
/// from outside the window (its pages then get the refresh). UI thread.
class KeyOperations {
public:
    /// The sink must outlive this object.
    KeyOperations(host::ChangeSink& sink, host::ChangeOrigin origin) : m_sink(sink), m_origin(origin) {}

    /// Stores `row` (its type, value, second value and text) as the function of `keyCode` on the
    /// current profile and layer, then queues the key table. A program, address or text is first
    /// stored as a new other-data row (the text, and for a program `programPath`) whose id becomes
    /// the value; when that fails nothing is stored and nothing queued (nothing returned).
    /// Otherwise what the store's save returned: below 1 when the key has no row now (type 0, or
    /// a refused save), so it does what it does by default.
    std::optional<int> SetKeyFunction(int keyCode, store::KeyAssignment row,
                                      const std::u16string& programPath);

private:
    host::ChangeSink& m_sink;
    const host::ChangeOrigin m_origin;
};

} // namespace ui
