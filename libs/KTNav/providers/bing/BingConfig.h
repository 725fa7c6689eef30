#pragma once

#include "KTCore/containers/Dictionary.h"
#include "KTNav/Context.h"

namespace KTNav {

inline constexpr const char* BingConfigGroup = "Bing";

inline constexpr const char* BingConfigAccountKey = "accountkey";
inline constexpr const char* BingConfigRouteServiceURL = "routeserviceurl";
inline constexpr const char* BingConfigGeocodeServiceURL = "geocodeserviceurl";
inline constexpr const char* BingConfigSearchServiceURL = "searchserviceurl";
inline constexpr const char* BingConfigAltSearchServiceURL = "altsearchserviceurl";
inline constexpr const char* BingConfigAltSearchServiceForceKeepalive = "alturlforcekeepalive";
inline constexpr const char* BingConfigSearchResultDisplayCount = "countResultsToDisplay";
inline constexpr const char* BingConfigCategoryServerURL = "categoryserverurl";
inline constexpr const char* BingConfigCategoryFilename = "categoryfilename";
inline constexpr const char* BingConfigCategoryFileVersion = "categoryfileversion";
inline constexpr const char* BingConfigRoadTileServerURL = "roadtileserverurl";
inline constexpr const char* BingConfigAerialTileServerURL = "aerialtileserverurl";
inline constexpr const char* BingConfigHybridTileServerURL = "hybridtileserverurl";
inline constexpr const char* BingConfigTrafficTileServerURL = "TrafficTileServerURL";
inline constexpr const char* BingConfigMapCacheVersion = "MapCacheVersion";
inline constexpr const char* BingConfigMapCachePersistent = "MapCachePersistent";
/// What the services' namespace URIs and SOAP actions begin with.
inline constexpr const char* BingConfigNamespaceRoot = "namespaceroot";

/// The page size of a search when BingConfigSearchResultDisplayCount is not set.
inline constexpr const char* BingDefaultSearchResultDisplayCount = "10";

/// The settings of the Bing providers. Safe on any thread.
const KTCore::Dictionary& getBingConfigGroup(Context::Type type);

} // namespace KTNav
