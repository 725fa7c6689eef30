#pragma once

#include "KTCore/task/Task.h"
#include "KTNav/address/CityDatabase.h"
#include "KTNav/address/DatabaseContext.h"

#include <memory>
#include <mutex>

namespace KTNav {

/// The device's own city database: the downloaded copy, or else the one shipped in the bundle. Without either, the
/// queries succeed and find nothing. It holds one country, and does not limit the number of postal codes.
///
/// When the settings ask for a newer version or another digest it downloads a new copy, once in its life, trying until
/// the download succeeds. A download with the wrong digest, or that is no city database, is thrown away.
class iPhoneDatabaseContext : public DatabaseContext {
public:
    /// Cancels the download, and so belongs on the main thread.
    ~iPhoneDatabaseContext() override;

    /// Always succeeds.
    int initialize(KTCore::Config* config) override;
    void shutdown() override;

    int queryCities(const char* prefix, const char* country, const char* state, int maxCount,
                    AddressResults* results) override;
    int queryStates(const char* prefix, const char* country, int maxCount, AddressResults* results) override;
    int queryPostalCodes(const char* prefix, const char* country, int maxCount, AddressResults* results) override;

private:
    void startUpdate(KTCore::Config* config);
    void onUpdateTaskComplete(KTCore::TaskQueue* queue, KTCore::Task* task);
    void adoptDownload();

    /// Guards the database; everything else belongs to the main thread.
    std::mutex m_mutex;
    std::unique_ptr<CityDatabase> m_database;
    KTCore::ObjectRef<KTCore::Task> m_updateTask;
};

/// A new context with one reference for the caller.
DatabaseContext* iPhoneDatabaseContext_alloc();

} // namespace KTNav
