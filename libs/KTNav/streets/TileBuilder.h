#pragma once

#include "KTNav/streets/StreetGraph.h"
#include "KTNav/streets/TileData.h"

#include <optional>

namespace KTCore {
class Stream;
}

namespace KTNav::RMD {

/// What a provider says about a street besides its key.
struct FeatureInfo {
    /// FeatureFlags.
    std::uint16_t flags = FEATURE_BOTH_WAYS;
};

/// Turns the polylines of an area into one street tile: clips them to the tile, finds their junctions and writes
/// the file. Call begin(), then beginFeature(), addPoint() for each vertex and endFeature() for each street, then
/// end(). Streets are joined where they share a vertex exactly.
class TileBuilder {
public:
    void begin(int column, int row);

    void beginFeature(const char* key, const FeatureInfo& info);
    /// In units of 0.00001 degree.
    void addPoint(int latitude, int longitude);
    void endFeature();

    /// The finished tile; nothing when it holds more than a tile file can.
    std::optional<TileData> finish();
    /// Writes the finished tile. Returns 0, or ERROR_FAILED when it is too large or the write fails.
    int end(KTCore::Stream* stream);

private:
    void addSegment(LocalPoint from, LocalPoint to);

    TileBounds m_bounds;
    StreetGraph m_graph;

    StreetGraph::Index m_key = 0;
    std::uint16_t m_flags = 0;
    std::optional<LocalPoint> m_previousPoint;
    /// Of the previous point, written beside the one before it: a street goes on across the 180th meridian.
    double m_previousLongitude = 0;
    /// The feature that ends at the previous point and may grow from there.
    std::optional<StreetGraph::Index> m_openFeature;
};

} // namespace KTNav::RMD
