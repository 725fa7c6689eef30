#pragma once

namespace KTCore {

/// The result codes that every library shares. Functions return them as `int`; 0 is success.
inline constexpr int ERROR_NONE = 0;
/// A failure without a more exact name.
inline constexpr int ERROR_FAILED = 1;
/// A reply or document cannot be read.
inline constexpr int ERROR_XML_PARSE = ERROR_FAILED;
/// This kind of object cannot do what was asked.
inline constexpr int ERROR_NOT_SUPPORTED = 2;
/// The platform refused to open, examine, list, touch or rename a file.
inline constexpr int ERROR_FILE_ACCESS = 4;
inline constexpr int ERROR_ARCHIVE_OPEN = 5;
inline constexpr int ERROR_ALREADY_RUNNING = 7;
inline constexpr int ERROR_TIMEOUT = 8;
inline constexpr int ERROR_NOT_RUNNING = 9;
inline constexpr int ERROR_CANCELLED = 11;
inline constexpr int ERROR_ALREADY_OPEN = 12;
inline constexpr int ERROR_NOT_OPEN = 13;
inline constexpr int ERROR_NOT_ACTIVE = 14;

inline constexpr int ERROR_NO_NETWORK = 1000;
inline constexpr int ERROR_INVALID_URL = 1001;
/// No complete HTTP answer arrived, or a service answered with an unexpected status.
inline constexpr int ERROR_HTTP_FAILURE = 1002;
inline constexpr int ERROR_HTTP_AUTH = 1003;

/// A search near a named place found no place of that name.
inline constexpr int ERROR_PLACE_NOT_FOUND = 2000;
inline constexpr int ERROR_NO_GPS_SIGNAL = 2001;
inline constexpr int ERROR_NO_ROUTE = 2002;
/// No provider is set for the request.
inline constexpr int ERROR_NO_CONTEXT = 2003;
inline constexpr int ERROR_TILE_NOT_READY = 2004;
inline constexpr int ERROR_INVALID_ORIGIN = 2005;
inline constexpr int ERROR_NO_WAYPOINTS = 2006;
inline constexpr int ERROR_REROUTE_DEFERRED = 2007;
/// No route, because the origin, a stop on the way or the destination lies too far from every road.
inline constexpr int ERROR_ORIGIN_OFF_ROAD = 2008;
inline constexpr int ERROR_STOP_OFF_ROAD = 2009;
inline constexpr int ERROR_DESTINATION_OFF_ROAD = 2010;

inline constexpr int ERROR_STALE_PLAY_CONTEXT = 6002;

} // namespace KTCore
