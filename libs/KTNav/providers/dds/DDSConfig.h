#pragma once

/// The names under which the DDS providers find their settings. See DDSUtils::getConfigGroup().
namespace KTNav {

inline constexpr const char* DDSConfigGroup = "dds";

inline constexpr const char* DDSConfigURL = "url";
inline constexpr const char* DDSConfigTimeout = "timeout";
inline constexpr const char* DDSConfigKeepAlive = "KeepAlive";
inline constexpr const char* DDSConfigClientName = "clientname";
inline constexpr const char* DDSConfigClientPassword = "clientpassword";
inline constexpr const char* DDSConfigClientConfig = "clientconfig";
inline constexpr const char* DDSConfigClientConfig3D = "clientconfig3d";
inline constexpr const char* DDSConfigClientConfigTraffic = "ClientConfigTraffic";
inline constexpr const char* DDSConfigMapCacheVersion = "mapcacheversion";
inline constexpr const char* DDSConfigRMAN = "rman";
inline constexpr const char* DDSConfigUseTURN = "UseTURN";
inline constexpr const char* DDSConfigSnapDistance = "SnapDistance";
inline constexpr const char* DDSConfigStructuredGeocode = "structuredgeocode";
inline constexpr const char* DDSConfigGeocodedAddressThreshold = "geocodedaddressthreshold";
inline constexpr const char* DDSConfigDeprecatedRouteCalculator = "DeprecatedRouteCalculator";
inline constexpr const char* DDSConfigXLSNamespace = "xlsnamespace";
inline constexpr const char* DDSConfigGMLNamespace = "gmlnamespace";

// Sub-groups.
inline constexpr const char* DDSConfigRouteType = "RouteType";
inline constexpr const char* DDSConfigRoutePreference = "RoutePreference";
inline constexpr const char* DDSConfigRouteStyle = "RS";
inline constexpr const char* DDSConfigManeuverRules = "ManeuverRules";

/// The console category of the DDS providers.
inline constexpr const char* DDSLogCategory = "KTNav::DDS";

} // namespace KTNav
