// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KeyEventActions.h"

#include "model/KeyFunctions.h"
#include "store/ProfileStore.h"

namespace app {

// Hands the id to model::RunOtherData with this object as its source, so the rows it needs come
// through GetOtherData and AssignedOtherDataIds below.
void KeyEventActions::Run(int reportedId) {
    model::RunOtherData(reportedId, *this, m_desktop, m_clock);
}

std::optional<model::OtherData> KeyEventActions::GetOtherData(int id) {
    model::OtherData row;
    row.id = id;
    m_store.GetOtherData(id, row.macro_desc, row.param, row.type);
    if (row.type == 0) {
        return std::nullopt; // no row: the outputs were left as they were
    }
    return row;
}

std::vector<int> KeyEventActions::AssignedOtherDataIds() {
    std::vector<store::KeyAssignment> keys;
    m_store.ListProfileKeyAssignments(m_store.GetCurrentProfileId(), keys);
    std::vector<int> ids;
    // Only program, website and text keys are collected; macro_value is the id of the row, and an
    // id shared by two keys is listed twice.
    for (const store::KeyAssignment& key : keys) {
        if (key.macro_type == model::kFunctionProgram || key.macro_type == model::kFunctionWebsite ||
            key.macro_type == model::kFunctionText) {
            ids.push_back(key.macro_value);
        }
    }
    return ids;
}

} // namespace app
