#include "KTNav/streets/TileBuilder.h"

#include "KTNav/geo/GeoMath.h"
#include "KTNav/streets/SegmentClip.h"
#include "KTNav/streets/TileFormat.h"
#include "KTNav/streets/TileLayout.h"

namespace KTNav::RMD {

void TileBuilder::begin(int column, int row) {
    *this = TileBuilder();
    m_bounds = TileBounds::ofTile(column, row);
}

void TileBuilder::beginFeature(const char* key, const FeatureInfo& info) {
    endFeature();
    m_key = m_graph.addString(key);
    m_flags = info.flags;
}

void TileBuilder::addPoint(int latitude, int longitude) {
    // Across the 180th meridian a street goes on beside its last point, not most of the way round the earth.
    const double reference =
        m_previousPoint ? m_previousLongitude : convertXToLon((m_bounds.westX + m_bounds.eastX) / 2);
    m_previousLongitude = GeoMath::longitudeBeside(GeoMath::int2deg(longitude), reference);
    const LocalPoint point = m_bounds.toLocal(GeoMath::int2deg(latitude), m_previousLongitude);
    if (m_previousPoint && point != *m_previousPoint) {
        addSegment(*m_previousPoint, point);
    }
    m_previousPoint = point;
}

void TileBuilder::endFeature() {
    m_previousPoint.reset();
    m_openFeature.reset();
}

void TileBuilder::addSegment(LocalPoint from, LocalPoint to) {
    const std::optional<ClippedEnd> start = clipSegment(from, to);
    const std::optional<ClippedEnd> end = start ? clipSegment(to, start->point) : std::nullopt;
    if (!end || start->point == end->point) {
        // The street has left the tile, perhaps from a vertex on the very edge, and must not be joined to its return.
        m_openFeature.reset();
        return;
    }

    if (!m_openFeature) {
        m_openFeature = m_graph.addFeature(m_key, m_flags);
        m_graph.addVertex(*m_openFeature, start->point);
    }
    const StreetGraph::Index feature = *m_openFeature;
    const StreetGraph::Index startPoint = m_graph.features()[feature].vertices.back();
    const StreetGraph::Index endPoint = m_graph.addVertex(feature, end->point);

    if (start->edge) {
        m_graph.addStitch(feature, startPoint, *start->edge);
    }
    if (end->edge) {
        m_graph.addStitch(feature, endPoint, *end->edge);
    }
    // A full feature just ends: the next starts on the same point, which makes a junction of it.
    if (m_graph.isJunction(endPoint) || m_graph.features()[feature].vertices.size() == StreetGraph::kMostVertices) {
        m_openFeature.reset();
    }
}

std::optional<TileData> TileBuilder::finish() {
    endFeature();
    m_graph.optimizeConnectors();
    return layOutTile(m_graph);
}

int TileBuilder::end(KTCore::Stream* stream) {
    const std::optional<TileData> tile = finish();
    return tile ? writeTile(*tile, *stream) : KTCore::ERROR_FAILED;
}

} // namespace KTNav::RMD
