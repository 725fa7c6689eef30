#include "KTNav/streets/NearestStreetSearch.h"

#include "KTCore/math/Math.h"
#include "KTNav/streets/Tile.h"

#include <cmath>

namespace KTNav::RMD {

using KTCore::Vector2f;
using KTCore::Math::Float::deg2rad;

namespace {

constexpr float kHeadingToleranceDegrees = 55;
const float kHeadingThreshold = std::cos(deg2rad(kHeadingToleranceDegrees));
constexpr float kWrongWayFactor = 1.25F;
constexpr std::uint8_t kSearched = 1;
constexpr StitchEdge kSearchOrder[] = {EDGE_WEST, EDGE_EAST, EDGE_NORTH, EDGE_SOUTH};

Vector2f placeOf(const Tile& tile, const Segment& segment) {
    const Point& point = *tile.getPoint(segment.pointId);
    return {point.u, point.v};
}

float distanceToEdge(const Vector2f& point, StitchEdge edge) {
    const float distances[kEdgeCount] = {point.x, 1 - point.x, 1 - point.y, point.y};
    return distances[edge];
}

} // namespace

NearestStreetSearch::NearestStreetSearch(float headingDegrees) {
    if (headingDegrees >= 0) {
        m_direction = Vector2f(std::sin(deg2rad(headingDegrees)), -std::cos(deg2rad(headingDegrees)));
    }
}

std::optional<float> NearestStreetSearch::headingFactor(const Feature& feature, const Vector2f& along,
                                                        float length) const {
    if (!m_direction) {
        return 1;
    }
    const float cosine = along * *m_direction / length;
    if (std::abs(cosine) < kHeadingThreshold) {
        return std::nullopt;
    }
    const bool isAllowed = cosine > 0 ? feature.allowsHeadToTail() : feature.allowsTailToHead();
    return isAllowed ? 1 : kWrongWayFactor;
}

void NearestStreetSearch::snapToSegment(const Vector2f& point, Tile& tile, const Feature& feature,
                                        const Segment& segment) {
    const Vector2f from = placeOf(tile, segment);
    const Vector2f to = placeOf(tile, *(&segment + 1));
    const Vector2f along = to - from;
    const float sideways = (point - from) * along.perpendicular() / segment.length;
    if (sideways * sideways > m_best.weightedDistanceSquared) {
        return;
    }
    const std::optional<float> factor = headingFactor(feature, along, segment.length);
    if (!factor) {
        return;
    }

    float t = (point - from) * along / segment.length / segment.length;
    float distanceSquared = sideways * sideways;
    if (t <= 0 || t >= 1) {
        t = t <= 0 ? 0 : 1;
        distanceSquared = (point - (t == 0 ? from : to)).lengthSquared();
    }
    if (distanceSquared * *factor < m_best.weightedDistanceSquared) {
        m_best = {.feature = &feature,
                  .segment = &segment,
                  .distanceSquared = distanceSquared,
                  .weightedDistanceSquared = distanceSquared * *factor,
                  .u = std::lerp(from.x, to.x, t),
                  .v = std::lerp(from.y, to.y, t),
                  .tileCoordinates = tile.getCoordinates(),
                  .tile = &tile,
                  .t = t};
    }
}

bool NearestStreetSearch::searchTile(Tile* tile, const Vector2f& point) {
    if (!tile) {
        return false;
    }
    if (tile->getState() == kSearched) {
        return true;
    }
    tile->setState(kSearched);
    for (const Feature& feature : tile->getData().features) {
        const Segment* segments = tile->getSegment(&feature, 0);
        for (int index = 0; index + 1 < feature.segmentCount; ++index) {
            snapToSegment(point, *tile, feature, segments[index]);
        }
    }

    for (const StitchEdge edge : kSearchOrder) {
        const float distance = distanceToEdge(point, edge);
        const Vector2f step(static_cast<float>(kNeighbourColumnStep[edge]),
                            static_cast<float>(kNeighbourRowStep[edge]));
        if (distance * distance < m_best.distanceSquared && !searchTile(tile->getNeighbour(edge), point - step)) {
            return false;
        }
    }
    return true;
}

SnapResult NearestStreetSearch::result() const {
    SnapResult result = m_best;
    if (result.feature) {
        float covered = result.segment->length * result.t;
        for (const Segment* before = result.tile->getSegment(result.feature, 0); before != result.segment; ++before) {
            covered += before->length;
        }
        result.featureFraction = covered / result.feature->length;
    }
    return result;
}

} // namespace KTNav::RMD
