// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/ChangeSink.h"
#include "macro/MacroFiles.h"
#include "macro/MacroSteps.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace macro {

/// The macro page's changes, without controls: each writes the store first and then queues the
/// macro task (and the key table, where keys point into the macros) when the keyboard must learn
/// of it. The macro page calls them, and so does whatever changes macros from outside the window
/// (its pages then get the refresh). UI thread.
class MacroOperations {
public:
    /// The sink must outlive this object.
    MacroOperations(host::ChangeSink& sink, host::ChangeOrigin origin) : m_sink(sink), m_origin(origin) {}

    /// Adds an empty macro; its id, or 0 when the store refused. An empty macro is nothing the
    /// keyboard must hold yet.
    int Add(const std::u16string& name);
    /// Renames a macro; false for an empty name or a refusal. The keyboard holds no names.
    bool Rename(int macroId, const std::u16string& name);
    /// Deletes a macro and sends the macros, then the key table: keys name macros by their
    /// position among the stored ones, which moved. False when nothing was deleted.
    bool Delete(int macroId);
    /// Stores the steps of a macro in one transaction; the macros are sent when they were stored.
    SaveOutcome SaveSteps(int macroId, const std::vector<RecordedStep>& steps);
    /// Imports a macro file as a new macro; sent at once, as keys can be given it at once.
    ImportResult Import(const std::filesystem::path& file);
    /// Writes the macro into `folder` as "<name>-<tick>.xml"; the path written, or an empty one.
    std::filesystem::path Export(int macroId, const std::u16string& name, const std::filesystem::path& folder,
                                 uint64_t tick);

private:
    host::ChangeSink& m_sink;
    const host::ChangeOrigin m_origin;
};

} // namespace macro
