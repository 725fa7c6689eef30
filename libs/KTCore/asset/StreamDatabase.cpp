#include "KTCore/asset/StreamDatabase.h"

#include <climits>
#include <cstring>
#include <mutex>
#include <utility>

#include <sqlite3.h>

namespace KTCore {
namespace {

constexpr const char* kFileSystemName = "stream";
constexpr const char* kDatabaseName = "database";
constexpr int kMaxPathLength = 256;
constexpr int kSectorSize = 512;

/// SQLite opens the main file inside sqlite3_open_v2, on the caller's thread, so the stream is handed over here and no
/// address has to travel in a file name.
thread_local Stream* streamBeingOpened = nullptr;

struct StreamFile {
    sqlite3_file base;
    Stream* stream;
};

Stream*& streamOf(sqlite3_file* file) {
    return reinterpret_cast<StreamFile*>(file)->stream;
}

/// A method that does nothing but give this result.
template <int Result, class... Arguments>
int answer(Arguments...) {
    return Result;
}

int closeFile(sqlite3_file* file) {
    Object::release(std::exchange(streamOf(file), nullptr));
    return SQLITE_OK;
}

int readFile(sqlite3_file* file, void* buffer, int count, sqlite3_int64 offset) {
    Stream* stream = streamOf(file);
    if (!stream) {
        return SQLITE_IOERR;
    }
    std::memset(buffer, 0, count);
    if (offset > INT_MAX) {
        return SQLITE_IOERR_SHORT_READ;
    }
    stream->seekBegin(static_cast<int>(offset));
    return stream->read(buffer, count) == count ? SQLITE_OK : SQLITE_IOERR_SHORT_READ;
}

int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    *size = streamOf(file) ? streamOf(file)->getSize() : 0;
    return SQLITE_OK;
}

int lockFile(sqlite3_file*, int level) {
    return level <= SQLITE_LOCK_SHARED ? SQLITE_OK : SQLITE_IOERR_RDLOCK;
}

int checkReservedLock(sqlite3_file*, int* isReserved) {
    *isReserved = 0;
    return SQLITE_OK;
}

sqlite3_io_methods makeFileMethods() {
    sqlite3_io_methods methods{};
    methods.iVersion = 1;
    methods.xClose = closeFile;
    methods.xRead = readFile;
    methods.xWrite = answer<SQLITE_IOERR_WRITE>;
    methods.xTruncate = answer<SQLITE_OK>;
    methods.xSync = answer<SQLITE_OK>;
    methods.xFileSize = fileSize;
    methods.xLock = lockFile;
    methods.xUnlock = answer<SQLITE_OK>;
    methods.xCheckReservedLock = checkReservedLock;
    methods.xFileControl = answer<SQLITE_NOTFOUND>;
    methods.xSectorSize = answer<kSectorSize>;
    methods.xDeviceCharacteristics = answer<SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL>;
    return methods;
}

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* openedFlags) {
    static const sqlite3_io_methods kMethods = makeFileMethods();
    constexpr int kJournals =
        SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_SUBJOURNAL | SQLITE_OPEN_MASTER_JOURNAL;

    file->pMethods = &kMethods;
    streamOf(file) = flags & SQLITE_OPEN_MAIN_DB ? ObjectRef(streamBeingOpened).detach() : nullptr;
    if (!name && !(flags & kJournals)) {
        return SQLITE_IOERR;
    }
    if (openedFlags) {
        *openedFlags = SQLITE_OPEN_READONLY;
    }
    return SQLITE_OK;
}

/// Only the database itself exists, so SQLite never finds a journal.
int accessFile(sqlite3_vfs*, const char* name, int, int* exists) {
    *exists = std::strcmp(name, kDatabaseName) == 0;
    return SQLITE_OK;
}

int fullPathname(sqlite3_vfs*, const char* name, int size, char* output) {
    String::cpy(output, size, name);
    return SQLITE_OK;
}

sqlite3_vfs makeFileSystem() {
    using Symbol = void (*)();
    sqlite3_vfs system{};
    system.iVersion = 1;
    system.szOsFile = sizeof(StreamFile);
    system.mxPathname = kMaxPathLength;
    system.zName = kFileSystemName;
    system.xOpen = openFile;
    system.xDelete = answer<SQLITE_IOERR_DELETE>;
    system.xAccess = accessFile;
    system.xFullPathname = fullPathname;
    system.xDlOpen = [](sqlite3_vfs*, const char*) -> void* { return nullptr; };
    system.xDlError = [](sqlite3_vfs*, int size, char* output) {
        String::cpy(output, size, "DlOpen and DlSym API isn't supported for this (PhysicsFS \"stream\") VFS.");
    };
    system.xDlSym = [](sqlite3_vfs*, void*, const char*) -> Symbol { return nullptr; };
    system.xDlClose = [](sqlite3_vfs*, void*) {};
    system.xRandomness = answer<SQLITE_IOERR>;
    system.xSleep = answer<SQLITE_IOERR>;
    system.xCurrentTime = answer<SQLITE_IOERR>;
    system.xGetLastError = answer<SQLITE_IOERR>;
    return system;
}

void registerFileSystem() {
    static sqlite3_vfs fileSystem = makeFileSystem();
    static std::once_flag registered;
    std::call_once(registered, [] { sqlite3_vfs_register(&fileSystem, false); });
}

} // namespace

int sqlite3_stream_open(Stream* stream, sqlite3** database, int flags) {
    registerFileSystem();
    streamBeingOpened = stream;
    const int result = sqlite3_open_v2(kDatabaseName, database, flags | SQLITE_OPEN_PRIVATECACHE, kFileSystemName);
    streamBeingOpened = nullptr;
    return result;
}

bool sqlite3_table_exists(sqlite3* database, const char* tableName) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT name FROM sqlite_master WHERE name=?", -1, &query, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_bind_text(query, 1, tableName, -1, SQLITE_STATIC);
    const bool exists = sqlite3_step(query) == SQLITE_ROW;
    sqlite3_finalize(query);
    return exists;
}

} // namespace KTCore
