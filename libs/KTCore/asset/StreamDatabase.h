#pragma once

#include "KTCore/stream/Stream.h"

struct sqlite3;

namespace KTCore {

/// Opens a read-only SQLite database whose file is a stream, and returns SQLite's result code. The connection holds a
/// reference to the stream and moves it at will; as with sqlite3_open_v2, close it also after a failure.
int sqlite3_stream_open(Stream* stream, sqlite3** database, int flags);

bool sqlite3_table_exists(sqlite3* database, const char* tableName);

} // namespace KTCore
