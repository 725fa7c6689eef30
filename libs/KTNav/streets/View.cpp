#include "KTNav/streets/View.h"

#include "KTCore/Errors.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/streets/Client.h"
#include "KTNav/streets/NearestStreetSearch.h"
#include "KTNav/tiles/TileRules.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace KTNav::RMD {

using KTCore::Vector2i;

namespace {

constexpr int kCenterTilePriority = 97;

/// Where the Mercator square ends.
const double kLargestLatitude = convertYToLat(0);

bool isUsable(const GeoPoint& point) {
    return point.isValid() && std::isfinite(point.getLatitude()) && std::isfinite(point.getLongitude());
}

/// The column may lie past either end of the grid.
Vector2i unwrappedTileAt(double latitude, double longitude) {
    return {convertXToTileX(convertLonToX(longitude)),
            convertYToTileY(convertLatToY(std::clamp(latitude, -kLargestLatitude, kLargestLatitude)))};
}

Vector2i tileAt(double latitude, double longitude) {
    const Vector2i tile = unwrappedTileAt(latitude, longitude);
    return {wrapTileX(tile.x), tile.y};
}

/// The columns from the west edge of the box eastwards, the first of them in the grid; a box whose least longitude lies
/// east of its greatest crosses the 180th meridian, and the columns beyond the grid's east end stand for its first.
KTCore::Bounds2i rangeOf(const GeoPoint& southWest, const GeoPoint& northEast) {
    const double west = southWest.getLongitude();
    const double east = northEast.getLongitude();
    const Vector2i northWestTile = unwrappedTileAt(northEast.getLatitude(), west);
    const Vector2i southEastTile =
        unwrappedTileAt(southWest.getLatitude(), east < west ? east + GeoMath::kFullCircleDegrees : east);
    const int shift = wrapTileX(northWestTile.x) - northWestTile.x;
    return {{northWestTile.x + shift, northWestTile.y},
            {std::min(southEastTile.x + shift, northWestTile.x + shift + TileZoomPow2 - 1), southEastTile.y}};
}

} // namespace

void View::TileIterator::first() {
    m_coordinates = m_view->m_range ? std::optional(m_view->m_range->min) : std::nullopt;
}

void View::TileIterator::next() {
    if (isDone()) {
        return;
    }
    const KTCore::Bounds2i& range = *m_view->m_range;
    if (++m_coordinates->x > range.max.x) {
        m_coordinates = Vector2i(range.min.x, m_coordinates->y + 1);
    }
    if (m_coordinates->y > range.max.y) {
        m_coordinates.reset();
    }
}

View::TileIterator::operator Tile*() const {
    return isDone() ? nullptr : m_view->m_client->findTile({wrapTileX(m_coordinates->x), m_coordinates->y});
}

View* View::alloc(Context::Type type, bool lowPriority) {
    const auto client = KTCore::adoptRef(Client::shared(type));
    return client ? new View(client, lowPriority) : nullptr;
}

View::View(KTCore::ObjectRef<Client> client, bool lowPriority)
    : m_client(std::move(client)), m_lowPriority(lowPriority) {
    m_client->linkView(this);
}

View::~View() {
    m_client->unlinkView(this);
}

void View::setBounds(const GeoPoint& center, double radiusMetres) {
    setBounds(GeoBounds(center, radiusMetres));
}

void View::setBounds(const GeoBounds& bounds) {
    if (!updateRange(bounds)) {
        return;
    }
    m_client->onRangeChanged();
    if (getState() == State::Complete) {
        contentChangedDelegate();
    }
}

bool View::updateRange(const GeoBounds& bounds) {
    const auto guard = m_client->guard();
    m_bounds = bounds;
    const GeoPoint& southWest = bounds.getMin();
    const GeoPoint& northEast = bounds.getMax();
    if (!isUsable(southWest) || !isUsable(northEast)) {
        return false;
    }
    const KTCore::Bounds2i range = rangeOf(southWest, northEast);
    return std::exchange(m_range, range) != range;
}

bool View::covers(const Vector2i& coordinates) const {
    return m_range && m_range->contains(inRange(coordinates));
}

Vector2i View::inRange(const Vector2i& coordinates) const {
    const int column = wrapTileX(coordinates.x);
    return {column < m_range->min.x ? column + TileZoomPow2 : column, coordinates.y};
}

GeoBounds View::getBounds() const {
    const auto guard = m_client->guard();
    return m_bounds;
}

View::State View::getState() const {
    const auto guard = m_client->guard();
    if (!m_range) {
        return State::NoRange;
    }
    return missingTiles().empty() ? State::Complete : State::Loading;
}

Context::Type View::getContextType() const {
    return m_client->getContextType();
}

std::vector<Vector2i> View::missingTiles() const {
    std::vector<Vector2i> missing;
    if (!m_range) {
        return missing;
    }
    for (int column = m_range->min.x; column <= m_range->max.x; ++column) {
        for (int row = m_range->min.y; row <= m_range->max.y; ++row) {
            if (!m_client->findTile(wrapTileX(column), row)) {
                missing.emplace_back(wrapTileX(column), row);
            }
        }
    }
    return missing;
}

int View::priorityOf(const Vector2i& coordinates) const {
    return m_lowPriority ? kBackgroundTilePriority
                         : kCenterTilePriority - distancePenalty(inRange(coordinates), m_range->center());
}

void View::lock() {
    m_client->beginSequence();
}

void View::unlock() {
    m_client->endSequence();
}

void View::onTileLoaded() {
    contentChangedDelegate();
}

void View::onTileCancelled() {
    contentChangedDelegate();
}

int View::snapToNearest(const GeoPoint& point, float headingDegrees, SnapResult* result) {
    const std::lock_guard sequence(*this);
    *result = SnapResult();
    if (!std::isfinite(point.getLatitude()) || !std::isfinite(point.getLongitude())) {
        return KTCore::ERROR_FAILED;
    }
    NearestStreetSearch search(headingDegrees);
    weighPreviousMatch(search, point);
    Tile* tile = m_client->findTile(tileAt(point.getLatitude(), point.getLongitude()));
    if (!tile || !search.searchTile(tile, tile->worldToLocal(point))) {
        return KTCore::ERROR_TILE_NOT_READY;
    }

    *result = search.result();
    if (!result->feature) {
        m_previousMatch.reset();
        return KTCore::ERROR_FAILED;
    }
    m_previousMatch = Match{result->tileCoordinates, result->tile->getFeatureId(result->feature),
                            static_cast<int>(result->segment - result->tile->getSegment(result->feature, 0))};
    return KTCore::ERROR_NONE;
}

void View::weighPreviousMatch(NearestStreetSearch& search, const GeoPoint& point) {
    Tile* tile = m_previousMatch && covers(m_previousMatch->tile) ? m_client->findTile(m_previousMatch->tile) : nullptr;
    const Feature* feature = tile ? tile->getFeature(m_previousMatch->feature) : nullptr;
    if (feature && m_previousMatch->segment + 1 < feature->segmentCount) {
        search.snapToSegment(tile->worldToLocal(point), *tile, *feature,
                             *tile->getSegment(feature, m_previousMatch->segment));
    } else {
        m_previousMatch.reset();
    }
}

} // namespace KTNav::RMD
