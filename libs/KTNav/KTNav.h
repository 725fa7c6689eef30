#pragma once

#include "KTNav/MapTypes.h"
#include "KTNav/geo/GeoMath.h"

namespace KTCore {
class Config;
class FileCache;
class TaskQueue;
} // namespace KTCore

/// The navigation library's start-up and what its managers and providers share. Call on the main thread; tasks may
/// use getConfig() and getCache() between initialize() and shutdown().
namespace KTNav {

/// The configuration's groups for the two tile caches.
inline constexpr const char* SessionCacheConfigGroup = "navigation/cache/session";
inline constexpr const char* PersistentCacheConfigGroup = "navigation/cache/persistent";
/// In either group, the cache's own folder below the caches' root.
inline constexpr const char* CacheConfigPath = "path";

/// Starts the location manager and opens the tile caches. Returns 0 or the location manager's error.
int initialize(KTCore::Config* config);
/// Cancels the navigation tasks, waiting for those that run. The unit system stays as it is.
void shutdown();

/// Keeps a reference, and passes the configuration on to the task queue and the guidance manager.
void setConfig(KTCore::Config* config);
/// Null before start-up and after shutdown.
KTCore::Config* getConfig();

/// Runs route calculation, tile fetching, pre-loading and traffic.
KTCore::TaskQueue* getTaskQueue();

/// Null for CacheType::None.
KTCore::FileCache* getCache(CacheType type);
/// Limits the persistent cache, which drops entries in the background when it holds more.
void setCacheSize(unsigned int bytes);
/// Announces EVENT_CACHES_CLEARED, then empties both caches in the background.
void clearCache();

/// Announces a change with EVENT_UNIT_SYSTEM_CHANGED.
void setUnitSystem(GeoMath::UnitSystem system);
GeoMath::UnitSystem getUnitSystem();

} // namespace KTNav
