// SPDX-License-Identifier: GPL-3.0-or-later
// Light settings (t_light_data), per-key colours (t_key_light_data) and music layers
// (t_musiclayer_data). Lighting is not per profile: every row lives under profile 1.
#include "store/ProfileStore.h"
#include "store/StoreQuery.h"

namespace store {

namespace {

// Reads columns by position, so it depends on SELECT * returning the t_light_data columns in
// exactly this order, with light_id first; adding or moving a table column shifts every index
// below.
LightSetting ReadLightSetting(const SQLiteStatement& row) {
    LightSetting setting;
    setting.light_id = row.ColumnInt(0);
    setting.profile = row.ColumnInt(1);
    setting.name = row.ColumnText16(2);
    setting.mode = row.ColumnInt(3);
    setting.brightness = row.ColumnInt(4);
    setting.speed = row.ColumnInt(5);
    setting.direction = row.ColumnInt(6);
    setting.colorful = row.ColumnInt(7);
    setting.colorindex = row.ColumnInt(8);
    setting.color_value = row.ColumnInt(9);
    setting.config_func = row.ColumnInt(10);
    setting.reserved = row.ColumnInt(11);
    setting.status = row.ColumnInt(12);
    return setting;
}

// Brace initialisation fills KeyColor's members in declaration order from columns 0 to 4, so the
// struct and the table's column order must stay in step.
KeyColor ReadKeyColor(const SQLiteStatement& row) {
    return {row.ColumnInt(0), row.ColumnInt(1), row.ColumnInt(2), row.ColumnInt(3), row.ColumnInt(4)};
}

// Reads columns 0 to 7 by position; the sel column that AddMusicLayer writes is not copied into
// any field here.
MusicLayer ReadMusicLayer(const SQLiteStatement& row) {
    MusicLayer layer;
    layer.layer_id = row.ColumnInt(0);
    layer.profile = row.ColumnInt(1);
    layer.name = row.ColumnText16(2);
    layer.deviceindex = row.ColumnInt(3);
    layer.foremode = row.ColumnInt(4);
    layer.fore_amplitude = row.ColumnInt(5);
    layer.backmode = row.ColumnInt(6);
    layer.backb_right = row.ColumnInt(7);
    return layer;
}

} // namespace

// ---- Light settings -------------------------------------------------------------------------------

int ProfileStore::CountLightSettings() {
    std::lock_guard lock(m_readMutex);
    // Counts only rows under profile 1, the profile every lighting read in this file filters on.
    return query::Count(m_reader, "select count(*) FROM t_light_data WHERE profile = ?", 1);
}

int ProfileStore::AddLightSetting(const LightSetting& s) {
    // Stores s.profile as passed rather than forcing 1; the reads in this file filter on profile
    // 1, so they find only rows stored with profile 1.
    std::lock_guard lock(m_mutex);
    return query::Insert(
        m_db,
        "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, colorful, "
        "colorindex, color_value, config_func, reserved, status) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
        s.profile, s.name, s.mode, s.brightness, s.speed, s.direction, s.colorful, s.colorindex,
        s.color_value, s.config_func, s.reserved, s.status);
}

bool ProfileStore::AddLightSettings(const std::vector<LightSetting>& settings) {
    std::lock_guard lock(m_mutex);
    // All settings go into one transaction. The first insert that returns 0 rolls back every row
    // added before it. An empty vector simply commits and returns the commit's result.
    SQLiteAutoTransaction transaction(&m_db);
    if (!transaction.Began()) {
        return false;
    }
    for (const LightSetting& s : settings) {
        if (query::Insert(
                m_db,
                "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, colorful, "
                "colorindex, color_value, config_func, reserved, status) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                s.profile, s.name, s.mode, s.brightness, s.speed, s.direction, s.colorful, s.colorindex,
                s.color_value, s.config_func, s.reserved, s.status) == 0) {
            transaction.Rollback();
            return false;
        }
    }
    return transaction.Commit();
}

bool ProfileStore::UpdateLightSetting(int mode, const LightSetting& s) {
    std::lock_guard lock(m_mutex);
    // Only the level and colour fields are written. The name, profile, mode and status in s are
    // not written, and the row is picked by the mode argument under profile 1, so switching the
    // current mode goes through SetCurrentLightMode.
    return query::Exec(m_db,
                       "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, "
                       "colorindex = ?, color_value = ?, config_func = ?, reserved = ? "
                       "WHERE profile = ? AND mode = ?",
                       s.brightness, s.speed, s.direction, s.colorful, s.colorindex, s.color_value,
                       s.config_func, s.reserved, 1, mode);
}

bool ProfileStore::SetCurrentLightMode(int mode) {
    std::lock_guard lock(m_mutex);
    // Both updates commit together, so the table never rests with no current mode.
    SQLiteAutoTransaction transaction(&m_db);
    if (!transaction.Began()) {
        return false;
    }
    // The first update clears status on every row, whatever its profile. The second then marks the
    // one row for mode under profile 1 as current.
    if (!query::Exec(m_db, "UPDATE t_light_data SET status = ?", 0) ||
        !query::Exec(m_db, "UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?", 1, 1, mode)) {
        transaction.Rollback();
        return false;
    }
    // The atomic field is set only after a successful commit, so a failed commit leaves it holding
    // the previous mode.
    if (!transaction.Commit()) {
        return false;
    }
    // The settings task reads the run-time field; it follows the stored current mode.
    m_currentLightModeId.store(mode);
    return true;
}

int ProfileStore::GetCurrentLightMode() {
    std::lock_guard lock(m_readMutex);
    int mode = 0;
    // When no row has status 1, the lambda never runs and 0 is returned; when several rows do, the
    // one FirstRow sees wins.
    query::FirstRow(
        m_reader, [&](const SQLiteStatement& row) { mode = row.ColumnInt(0); },
        "SELECT mode FROM t_light_data WHERE profile = ? and status = ?", 1, 1);
    return mode;
}

bool ProfileStore::GetLightSetting(int mode, LightSetting& setting) {
    std::lock_guard lock(m_readMutex);
    // The lambda assigns setting only when a row is found, so on no match setting keeps its old
    // contents and FirstRow's result reports the miss.
    return query::FirstRow(
        m_reader, [&](const SQLiteStatement& row) { setting = ReadLightSetting(row); },
        "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?", 1, mode);
}

int ProfileStore::ListLightSettings(std::vector<LightSetting>& list) {
    std::lock_guard lock(m_readMutex);
    // Cleared first, so the list holds only rows from this query, never entries from an earlier
    // call.
    list.clear();
    return query::ForEachRow(
        m_reader, [&](const SQLiteStatement& row) { list.push_back(ReadLightSetting(row)); },
        "SELECT * FROM t_light_data WHERE profile = ?", 1);
}

// ---- Per-key colours ------------------------------------------------------------------------------

int ProfileStore::AddKeyColors(const std::vector<KeyColor>& colors) {
    std::lock_guard lock(m_mutex);
    // A colour set is complete or absent: one transaction, undone on the first failure.
    SQLiteAutoTransaction transaction(&m_db);
    if (!transaction.Began()) {
        return 0;
    }
    // One prepared insert is reused for every colour; Reset before each bind returns it to a state
    // ready to run again.
    SQLiteStatement statement;
    m_db.Prepare(statement,
                 "INSERT INTO t_key_light_data(profile, light_id, key_code, key_rgb) VALUES (?, ?, ?, ?);");
    for (const KeyColor& color : colors) {
        statement.Reset();
        query::BindAll(statement, 1, color.profile, color.light_id, color.key_code, color.key_rgb);
        if (statement.Step() != kSqliteDone) {
            transaction.Rollback();
            return 0;
        }
    }
    // On success the count equals colors.size(). An empty set commits yet returns 0, the same
    // value a failure returns.
    return transaction.Commit() ? static_cast<int>(colors.size()) : 0;
}

bool ProfileStore::ReplaceKeyColors(int lightId, const std::vector<KeyColor>& colors) {
    std::lock_guard lock(m_mutex);
    // The old set goes only together with the new one arriving whole, so a failure keeps the old
    // colours and a reader never sees a half-written set.
    SQLiteAutoTransaction transaction(&m_db);
    if (!transaction.Began()) {
        return false;
    }
    // Deletes every colour under lightId, whatever its profile, before the new set goes in.
    if (!query::Exec(m_db, "DELETE FROM t_key_light_data WHERE light_id = ?", lightId)) {
        transaction.Rollback();
        return false;
    }
    SQLiteStatement statement;
    m_db.Prepare(statement,
                 "INSERT INTO t_key_light_data(profile, light_id, key_code, key_rgb) VALUES (?, ?, ?, ?);");
    for (const KeyColor& color : colors) {
        statement.Reset();
        // The lightId argument replaces each color.light_id, so every new row belongs to the set
        // just deleted.
        query::BindAll(statement, 1, color.profile, lightId, color.key_code, color.key_rgb);
        if (statement.Step() != kSqliteDone) {
            transaction.Rollback();
            return false;
        }
    }
    return transaction.Commit();
}

bool ProfileStore::DeleteKeyColors(int lightId) {
    std::lock_guard lock(m_mutex);
    // Runs without an explicit transaction: a single DELETE statement is already applied whole or
    // not at all in SQLite.
    return query::Exec(m_db, "DELETE FROM t_key_light_data WHERE light_id = ?", lightId);
}

int ProfileStore::ListKeyColors(int lightId, std::vector<KeyColor>& list) {
    std::lock_guard lock(m_readMutex);
    list.clear();
    return query::ForEachRow(
        m_reader, [&](const SQLiteStatement& row) { list.push_back(ReadKeyColor(row)); },
        "SELECT * FROM t_key_light_data WHERE light_id = ?", lightId);
}

// ---- Music layers ---------------------------------------------------------------------------------

int ProfileStore::CountMusicLayers(int profile) {
    std::lock_guard lock(m_readMutex);
    // Filters on the caller's profile, unlike AddMusicLayer, which always stores 1. Layers added
    // through it are therefore counted only when profile is 1.
    return query::Count(m_reader, "select count(*) FROM t_musiclayer_data WHERE profile = ?", profile);
}

int ProfileStore::AddMusicLayer(int /*profile*/, const std::u16string& name) {
    std::lock_guard lock(m_mutex);
    // Music layers live under profile 1 like all lighting, whatever the caller passes.
    return query::Insert(
        m_db,
        "INSERT INTO t_musiclayer_data(profile, name, deviceindex, foremode, fore_amplitude, "
        "backmode, backb_right, sel) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
        1, name, 0, 13, 100, 0, 10, 0);
}

bool ProfileStore::GetMusicLayer(int layerId, MusicLayer& layer) {
    std::lock_guard lock(m_readMutex);
    // Returns false when no layer has that id; layer is then left as it was.
    return query::FirstRow(
        m_reader, [&](const SQLiteStatement& row) { layer = ReadMusicLayer(row); },
        "SELECT * FROM t_musiclayer_data WHERE layer_id = ?", layerId);
}

bool ProfileStore::UpdateMusicLayer(int layerId, const MusicLayer& layer) {
    std::lock_guard lock(m_mutex);
    // Only the five device and mode fields change; name, profile and sel keep their stored values,
    // and layer.layer_id is ignored in favour of the layerId argument.
    return query::Exec(m_db,
                       "UPDATE t_musiclayer_data SET deviceindex= ?, foremode= ?, fore_amplitude = ?, "
                       "backmode= ?, backb_right= ? WHERE layer_id = ?",
                       layer.deviceindex, layer.foremode, layer.fore_amplitude, layer.backmode,
                       layer.backb_right, layerId);
}

} // namespace store
