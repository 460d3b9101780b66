// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/KeyOperations.h"

#include "model/KeyFunctions.h"
#include "store/ProfileStore.h"

namespace ui {

// A program, website or text needs an other-data row first, with the path only for a program. An
// id below 1 stops everything. Otherwise profile, key code and layer are overwritten from the
// store's current state, and the key table is queued and the pages refreshed whatever the save
// returned.
std::optional<int> KeyOperations::SetKeyFunction(int keyCode, store::KeyAssignment row,
                                                 const std::u16string& programPath) {
    store::ProfileStore& store = m_sink.GetStore();
    if (row.macro_type == model::kFunctionProgram || row.macro_type == model::kFunctionWebsite ||
        row.macro_type == model::kFunctionText) {
        const std::u16string param =
            row.macro_type == model::kFunctionProgram ? programPath : std::u16string();
        row.macro_value = store.AddOtherData(row.macro_desc, param, row.macro_type);
        if (row.macro_value < 1) {
            return std::nullopt;
        }
    }
    row.profile = store.GetCurrentProfileId();
    row.key_code = keyCode;
    row.fn_layer = store.GetCurrentLayer();
    const int saved = store.SaveKeyAssignment(row);
    m_sink.QueueDeviceTask(host::DeviceTask::KeyMap);
    host::TellPages(m_sink, m_origin, host::PageRefresh::KeyPage);
    return saved;
}

} // namespace ui
