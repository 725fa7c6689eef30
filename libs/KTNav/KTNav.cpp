#include "KTNav/KTNav.h"

#include <atomic>
#include <limits>
#include <vector>

#include "KTCore/Errors.h"
#include "KTCore/config/Config.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/file/FileCache.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/NavEvents.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/location/LocationManager.h"
#include "KTNav/providers/dds/DDSUtils.h"

namespace KTNav {

using KTCore::EventManager;
using KTCore::FileCache;

namespace {

struct CacheSettings {
    const char* group;
    const char* defaultFolder;
    int defaultSizeBytes;
};

constexpr CacheSettings kSessionCache{SessionCacheConfigGroup, "session", 5 * 1024 * 1024};
constexpr CacheSettings kPersistentCache{PersistentCacheConfigGroup, "persistent", std::numeric_limits<int>::max()};
constexpr int kDefaultConcurrentTasks = 2;

struct Library {
    std::atomic<KTCore::Config*> config = nullptr;
    /// The current one and those it replaced, which a running task may still be reading.
    std::vector<KTCore::ObjectRef<KTCore::Config>> keptConfigs;
    KTCore::TaskQueue taskQueue;
    FileCache sessionCache;
    FileCache persistentCache;
};

/// Never destroyed: its members would reach for the run loop while the process is tearing that down.
Library& library() {
    static Library* const instance = new Library();
    return *instance;
}

GeoMath::UnitSystem g_unitSystem = GeoMath::UnitSystem::Imperial;

void openCache(FileCache& cache, const CacheSettings& settings) {
    cache.open(KTCore::File::Root::Caches,
               getConfig()->getString(settings.group, CacheConfigPath, settings.defaultFolder),
               getConfig()->getInt32(settings.group, "size", settings.defaultSizeBytes));
}

void persistentCacheCleared(FileCache*) {
    EventManager::broadcastEvent(EVENT_PERSISTENT_CACHE_CLEARED);
}

void persistentCacheSizeChanged(FileCache* cache) {
    EventManager::broadcastEvent(EVENT_CACHE_SIZE_CHANGED, cache->getSize(), cache->getMaxSize());
}

void openCaches() {
    openCache(library().sessionCache, kSessionCache);
    if (getConfig()->getBool(kSessionCache.group, "clear", false)) {
        library().sessionCache.clear();
    }
    FileCache& persistent = library().persistentCache;
    openCache(persistent, kPersistentCache);
    persistent.setClearedDelegate(persistentCacheCleared);
    persistent.setSizeChangedDelegate(persistentCacheSizeChanged);
    persistentCacheSizeChanged(&persistent);
}

} // namespace

int initialize(KTCore::Config* config) {
    setConfig(config);
    if (const int error = LocationManager::initialize(config)) {
        return error;
    }
    openCaches();
    DDS_initialize();
    return KTCore::ERROR_NONE;
}

void shutdown() {
    library().taskQueue.cancel(true);
    DDS_shutdown();
    LocationManager::shutdown();
    library().sessionCache.close();
    library().persistentCache.close();
    library().config = nullptr;
    library().keptConfigs.clear();
}

void setConfig(KTCore::Config* config) {
    library().keptConfigs.emplace_back(config);
    library().config = config;
    library().taskQueue.setMaxThreads(config->getInt32("navigation", "concurrenttasks", kDefaultConcurrentTasks));
    if (GuidanceManager::isInitialized()) {
        GuidanceManager::setConfig(config);
    }
}

KTCore::Config* getConfig() {
    return library().config;
}

KTCore::TaskQueue* getTaskQueue() {
    return &library().taskQueue;
}

FileCache* getCache(CacheType type) {
    if (type == CacheType::None) {
        return nullptr;
    }
    return type == CacheType::Session ? &library().sessionCache : &library().persistentCache;
}

void setCacheSize(unsigned int bytes) {
    library().persistentCache.setMaxSize(bytes);
}

void clearCache() {
    EventManager::broadcastEvent(EVENT_CACHES_CLEARED);
    library().sessionCache.clear();
    library().persistentCache.clear();
}

void setUnitSystem(GeoMath::UnitSystem system) {
    if (system != g_unitSystem) {
        g_unitSystem = system;
        EventManager::broadcastEvent(EVENT_UNIT_SYSTEM_CHANGED, static_cast<long>(system));
    }
}

GeoMath::UnitSystem getUnitSystem() {
    return g_unitSystem;
}

} // namespace KTNav
