#include "KTNav/address/iPhoneDatabaseContext.h"

#include "KTCore/file/File.h"
#include "KTCore/system/Console.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "KTNav/address/CityDatabaseFetcher.h"

#include <nettle/md5.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace KTNav {

namespace {

using KTCore::File;
using KTCore::Path;
using KTCore::String;

constexpr const char* kDatabaseName = "cities.sql";

std::optional<Path> findDatabaseFile() {
    for (const File::Root root : {File::Root::Caches, File::Root::Bundle}) {
        if (File::doesExist(root, kDatabaseName)) {
            return Path(root, kDatabaseName);
        }
    }
    return std::nullopt;
}

/// In hexadecimal; empty when the file does not open.
String md5OfFile(const Path& path) {
    constexpr unsigned kBlockBytes = 65536;
    File file;
    if (file.openRead(path) != KTCore::ERROR_NONE) {
        return {};
    }
    md5_ctx state;
    md5_init(&state);
    std::vector<uint8_t> block(kBlockBytes);
    for (int count = 0; (count = file.read(block.data(), kBlockBytes)) > 0;) {
        md5_update(&state, count, block.data());
    }
    std::array<uint8_t, MD5_DIGEST_SIZE> digest;
    md5_digest(&state, digest.size(), digest.data());

    String text;
    for (const uint8_t byte : digest) {
        text += String::formatted("%02x", byte);
    }
    return text;
}

bool hasConfiguredDigest(const Path& path, const KTCore::Config& config) {
    const String expected = config.getString("navigation", "citydbmd5hash");
    return expected.isEmpty() || expected.icmp(md5OfFile(path)) == 0;
}

bool isSoundDownload(const Path& path, const KTCore::Config& config) {
    if (!hasConfiguredDigest(path, config)) {
        return false;
    }
    const std::unique_ptr<CityDatabase> database = CityDatabase::open(path);
    return database && database->isUsable();
}

} // namespace

iPhoneDatabaseContext::~iPhoneDatabaseContext() {
    if (m_updateTask) {
        getTaskQueue()->cancel(m_updateTask.get(), true);
    }
}

int iPhoneDatabaseContext::initialize(KTCore::Config* config) {
    const std::optional<Path> file = findDatabaseFile();
    std::unique_ptr<CityDatabase> database = file ? CityDatabase::open(*file) : nullptr;
    const unsigned version = database ? database->readVersion() : 0;
    {
        const std::lock_guard lock(m_mutex);
        m_database = std::move(database);
    }

    const auto wantedVersion = static_cast<unsigned>(config->getInt32("navigation", "citydbversion", 1));
    const bool mayUpdate = !m_updateTask && *CityDatabaseFetcher::getURL(*config) != '\0';
    if (mayUpdate && (version < wantedVersion || (file && !hasConfiguredDigest(*file, *config)))) {
        startUpdate(config);
    }
    return KTCore::ERROR_NONE;
}

void iPhoneDatabaseContext::shutdown() {
    const std::lock_guard lock(m_mutex);
    m_database.reset();
}

int iPhoneDatabaseContext::queryCities(const char* prefix, const char*, const char* state, int maxCount,
                                       AddressResults* results) {
    const std::lock_guard lock(m_mutex);
    return m_database ? m_database->findCities(prefix, state, maxCount, *results) : KTCore::ERROR_NONE;
}

int iPhoneDatabaseContext::queryStates(const char* prefix, const char*, int maxCount, AddressResults* results) {
    const std::lock_guard lock(m_mutex);
    return m_database ? m_database->findStates(prefix, maxCount, *results) : KTCore::ERROR_NONE;
}

int iPhoneDatabaseContext::queryPostalCodes(const char* prefix, const char*, int, AddressResults* results) {
    const std::lock_guard lock(m_mutex);
    return m_database ? m_database->findPostalCodes(prefix, *results) : KTCore::ERROR_NONE;
}

void iPhoneDatabaseContext::startUpdate(KTCore::Config* config) {
    m_updateTask = KTCore::makeRef<CityDatabaseFetcher>(config);
    m_updateTask->setDelegate({this, &iPhoneDatabaseContext::onUpdateTaskComplete});
    getTaskQueue()->enqueueLast(m_updateTask);
}

void iPhoneDatabaseContext::onUpdateTaskComplete(KTCore::TaskQueue* queue, KTCore::Task* task) {
    constexpr int kRetryDelayMs = 5000;
    if (task->getError() == KTCore::ERROR_NONE) {
        adoptDownload();
    } else if (!task->isCancelled()) {
        task->setDelay(kRetryDelayMs);
        queue->enqueueLast(task);
    }
}

/// The old file stays readable through its open connection after the rename, so queries are answered throughout.
void iPhoneDatabaseContext::adoptDownload() {
    const Path download(File::Root::Caches, CityDatabaseFetcher::kInflatedName);
    if (isSoundDownload(download, *getConfig())) {
        File::rename(download.getRoot(), download.getName(), File::Root::Caches, kDatabaseName);
        initialize(getConfig());
    } else {
        KTCore::Console::printError(CityDatabase::kLogCategory, "the downloaded city database is damaged");
    }
    cleanupTmpDBFiles();
}

DatabaseContext* iPhoneDatabaseContext_alloc() {
    return new iPhoneDatabaseContext;
}

} // namespace KTNav
