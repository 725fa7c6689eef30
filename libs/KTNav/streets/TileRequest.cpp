#include "KTNav/streets/TileRequest.h"

#include "KTCore/config/Config.h"
#include "KTCore/file/FileCache.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/KTNav.h"
#include "KTNav/geo/GeoBounds.h"
#include "KTNav/streets/TileBuilder.h"
#include "KTNav/streets/TileFormat.h"

#include <utility>

namespace KTNav::RMD {
namespace {

constexpr unsigned kFormatVersion = 15;
constexpr int kCacheVersionShift = 16;

GeoBounds areaToFetch(const KTCore::Vector2i& coordinates) {
    const TileBounds tile = TileBounds::ofTile(coordinates.x, coordinates.y);
    return {GeoPoint(convertYToLat(tile.northY - TileRequestOverlap), convertXToLon(tile.westX - TileRequestOverlap)),
            GeoPoint(convertYToLat(tile.southY + TileRequestOverlap), convertXToLon(tile.eastX + TileRequestOverlap))};
}

} // namespace

TileRequest::TileRequest(ClientContext* context, const KTCore::Vector2i& coordinates, KTCore::String cacheName)
    : m_context(context), m_coordinates(coordinates), m_cacheName(std::move(cacheName)) {}

unsigned TileRequest::getTileVersion() {
    const auto cacheVersion = static_cast<unsigned>(getConfig()->getInt32("RMD", "CacheVersion", 1));
    return (cacheVersion << kCacheVersionShift) + kFormatVersion;
}

int TileRequest::execute() {
    if (loadTile() == KTCore::ERROR_NONE) {
        return KTCore::ERROR_NONE;
    }
    if (const int error = buildTile()) {
        return error;
    }
    return loadTile() == KTCore::ERROR_NONE ? KTCore::ERROR_NONE : KTCore::ERROR_FAILED;
}

int TileRequest::loadTile() {
    KTCore::Stream* entry = nullptr;
    unsigned version = 0;
    if (const int error = getCache(CacheType::Persistent)->openFileRead(m_cacheName.c_str(), &entry, &version)) {
        return error;
    }
    const auto stream = KTCore::adoptRef(entry);
    if (version != getTileVersion()) {
        return kStaleTileError;
    }
    TileData data;
    if (const int error = readTile(*stream, data)) {
        return error;
    }

    std::vector<KTCore::ObjectRef<Street>> streets;
    for (const std::string& key : data.keys) {
        streets.push_back(KTCore::makeRef<Street>());
        m_context->buildStreet(key.c_str(), *streets.back());
    }
    m_tile = KTCore::makeRef<Tile>(m_coordinates, std::move(data), std::move(streets));
    return KTCore::ERROR_NONE;
}

int TileRequest::buildTile() {
    TileBuilder builder;
    builder.begin(m_coordinates.x, m_coordinates.y);
    if (const int error = m_context->buildTile(areaToFetch(m_coordinates), &builder)) {
        return error;
    }
    KTCore::MemoryStream file;
    if (const int error = builder.end(&file)) {
        return error;
    }
    // Added whole, so that no reader meets half an entry and the cache keeps to its limit.
    file.seekBegin(0);
    return getCache(CacheType::Persistent)->addFile(m_cacheName.c_str(), &file, getTileVersion());
}

} // namespace KTNav::RMD
