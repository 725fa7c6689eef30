#pragma once

#include "app/core/UsageEvents.h"

#include <memory>
#include <string>

namespace KTCore {
class Stream;
}
struct sqlite3;

/// The local usage log, "UsageLog.db" among the documents: an identifier of the installation and a table of entries.
/// A database that cannot be opened acts as an empty log without an identifier. Main thread only.
class UsageTracker {
public:
    UsageTracker();

    /// "Unknown" for a number that is no UsageEvent.
    static const char* stringForEvent(int event);
    /// Recording is switched off: nothing is stored.
    void logEvent(int /*event*/) {}

    /// The log as the account service takes it, oldest entry first.
    void writeXML(KTCore::Stream* stream) const;
    /// Deletes the entries and keeps the identifier.
    void clearLog();
    void debugPrintLog() const;

private:
    void setupTables();
    std::string loadUUID() const;

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> m_database;
    std::string m_uuid;
};
