#pragma once

#include "KTCore/config/Config.h"
#include "KTCore/task/Task.h"

namespace KTNav {

/// Downloads the compressed city database into the caches and inflates it beside the working one.
class CityDatabaseFetcher : public KTCore::Task {
public:
    static constexpr const char* kArchiveName = "cities.sqlite3.gz";
    static constexpr const char* kInflatedName = "cities.sql.tmp";

    explicit CityDatabaseFetcher(KTCore::Config* config) : m_config(config) {}

    /// Where the database is downloaded from; empty when that is not configured.
    static const char* getURL(const KTCore::Config& config);

    /// 0 when kInflatedName holds the whole download; an archive left by an earlier run is not fetched again.
    /// ERROR_ARCHIVE_OPEN without an address. After any other failure, ERROR_FAILED, neither file remains.
    int execute() override;
    /// The second half of execute().
    int decompress();

private:
    bool download(const char* url) const;
    bool inflateArchive() const;

    KTCore::ObjectRef<KTCore::Config> m_config;
};

/// Removes the fetcher's two files.
void cleanupTmpDBFiles();

} // namespace KTNav
