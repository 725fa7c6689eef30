#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTNetwork/HTTPRequest.h"

/// What the providers of raster tiles share.
namespace KTNav {

/// The width and height of every provider's tiles.
inline constexpr int kTilePixels = 256;

/// What every provider answers when asked for its capabilities.
inline constexpr int kTiledMapCaps = 1;

/// An unsent GET whose reply is kept in memory.
KTCore::ObjectRef<KTNetwork::HTTPRequest> newTileRequest(const char* url);

/// Whether the reply is a PNG or JPEG picture whose sides are no longer than a tile's at the highest density. A few
/// kilobytes can promise a picture of a hundred megabytes, and every tile on the screen would take that much.
bool isTileImage(KTCore::Stream& reply);

/// Sends the request and hands out the reply, with one reference for the caller. Returns the network's error, or
/// ERROR_HTTP_FAILURE for an empty reply, a status other than 200 or a reply that is no tile's picture.
int downloadTile(KTNetwork::HTTPRequest* request, KTCore::Stream** image);

/// Moved by whole turns into [-180, 180).
double wrapLongitude(double degrees);
/// Moved by half turns into [-90, 90).
double wrapLatitude(double degrees);

} // namespace KTNav
