// SPDX-License-Identifier: GPL-3.0-or-later
#include "macro/MacroOperations.h"

#include "store/ProfileStore.h"

namespace macro {

using host::DeviceTask;
using host::PageRefresh;

// Applies macro changes to the profile store and then handles what each change causes. The store
// call always comes first, and only when it succeeds are device tasks queued and the pages told
// through TellPages, marked with this object's origin. Add and Rename only refresh the macro list.
// Delete and Import also resend the macros, and SaveSteps resends them only when steps were saved.
// Export touches neither the keyboard nor the pages.
int MacroOperations::Add(const std::u16string& name) {
    const int id = m_sink.GetStore().AddEmptyMacro(name);
    if (id <= 0) {
        return 0;
    }
    host::TellPages(m_sink, m_origin, PageRefresh::MacroList);
    return id;
}

bool MacroOperations::Rename(int macroId, const std::u16string& name) {
    if (name.empty() || !m_sink.GetStore().RenameMacro(macroId, name)) {
        return false;
    }
    host::TellPages(m_sink, m_origin, PageRefresh::MacroList);
    return true;
}

bool MacroOperations::Delete(int macroId) {
    if (!m_sink.GetStore().DeleteMacro(macroId)) {
        return false;
    }
    m_sink.QueueDeviceTask(DeviceTask::Macros);
    // This is queued after the macros because keys address macros by position, and a deletion
    // shifts those positions.
    m_sink.QueueDeviceTask(DeviceTask::KeyMap);
    host::TellPages(m_sink, m_origin, PageRefresh::MacroList);
    return true;
}

SaveOutcome MacroOperations::SaveSteps(int macroId, const std::vector<RecordedStep>& steps) {
    const SaveOutcome outcome = SaveMacroSteps(m_sink.GetStore(), macroId, steps);
    if (outcome == SaveOutcome::Saved) {
        m_sink.QueueDeviceTask(DeviceTask::Macros);
    }
    // Emptied queues no macro task but still refreshes the list; Failed does neither.
    if (outcome == SaveOutcome::Saved || outcome == SaveOutcome::Emptied) {
        host::TellPages(m_sink, m_origin, PageRefresh::MacroList);
    }
    return outcome;
}

ImportResult MacroOperations::Import(const std::filesystem::path& file) {
    const ImportResult result = ImportMacroFile(m_sink.GetStore(), file);
    if (result.outcome == ImportOutcome::Imported) {
        m_sink.QueueDeviceTask(DeviceTask::Macros);
        host::TellPages(m_sink, m_origin, PageRefresh::MacroList);
    }
    return result;
}

std::filesystem::path MacroOperations::Export(int macroId, const std::u16string& name,
                                              const std::filesystem::path& folder, uint64_t tick) {
    return ExportMacroFile(m_sink.GetStore(), macroId, name, folder, tick);
}

} // namespace macro
