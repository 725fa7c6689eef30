#pragma once

#include "KTCore/asset/StringTable.h"

#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace KTCore {

/// A string table in an SQLite database, with ids in lower case. It holds the table strings(id, value), or the pair
/// string_ids(id, value_id) and string_values(value_id, value), or both. Texts come back as stored: no templates and
/// no base table.
class StringTableSQLite3 : public StringTable {
public:
    StringTableSQLite3() = default;
    ~StringTableSQLite3() override;

    bool load(Stream* stream, int parameter) override;

protected:
    String _getString(const char* id, int argc, const char* const* argv) override;

private:
    sqlite3_stmt* prepare(const char* query);

    std::mutex m_mutex;
    sqlite3* m_database = nullptr;
    sqlite3_stmt* m_singleTableQuery = nullptr;
    sqlite3_stmt* m_twoTableQuery = nullptr;
};

} // namespace KTCore
