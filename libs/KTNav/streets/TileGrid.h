#pragma once

/// The grid of the street tiles: 32768 by 32768 squares of the spherical Mercator projection. Normalised X runs
/// from 0 to 1 eastwards, normalised Y from 0 to 2 southwards. It is neither of the two raster grids.
namespace KTNav::RMD {

inline constexpr int TileZoomPow2 = 1 << 15;
inline constexpr double TileZoomPow2d = TileZoomPow2;
inline constexpr double TileZoomInvPow2d = 1.0 / TileZoomPow2d;

/// The margin, in normalised units, around the area that is fetched to build a tile.
inline constexpr double TileRequestOverlap = 0.01 * TileZoomInvPow2d;

/// The length of a tile's side at the equator.
inline constexpr float TileSizeMeters = static_cast<float>(40076500.0 / TileZoomPow2d);

/// A side of a tile. The values are stored in tile files.
enum StitchEdge : int { EDGE_WEST = 0, EDGE_EAST = 1, EDGE_SOUTH = 2, EDGE_NORTH = 3 };

inline constexpr int kEdgeCount = 4;
inline constexpr StitchEdge kStitchEdges[kEdgeCount] = {EDGE_WEST, EDGE_EAST, EDGE_SOUTH, EDGE_NORTH};

/// For each edge, the edge of the neighbour that touches it.
inline constexpr StitchEdge OppositeStitchEdge[kEdgeCount] = {EDGE_EAST, EDGE_WEST, EDGE_NORTH, EDGE_SOUTH};

/// For each edge, the columns and rows from a tile to its neighbour there.
inline constexpr int kNeighbourColumnStep[kEdgeCount] = {-1, 1, 0, 0};
inline constexpr int kNeighbourRowStep[kEdgeCount] = {0, 0, 1, -1};

double convertLonToX(double longitude);
double convertLatToY(double latitude);
double convertXToLon(double x);
double convertYToLat(double y);

int convertXToTileX(double x);
int convertYToTileY(double y);

/// The column that a column counted on past either end of the grid, across the 180th meridian, stands for.
constexpr int wrapTileX(int column) {
    const int wrapped = column % TileZoomPow2;
    return wrapped < 0 ? wrapped + TileZoomPow2 : wrapped;
}

/// The west edge of a column.
double convertTileXToX(int column);
/// The north edge of a row.
double convertTileYToY(int row);

/// A place relative to a tile: inside it u runs from 0 to 1 eastwards and v from 0 to 1 southwards.
struct LocalPoint {
    float u = 0;
    float v = 0;

    bool operator==(const LocalPoint&) const = default;
};

/// A tile's square in normalised coordinates, and the conversions between degrees and places relative to it.
struct TileBounds {
    double westX = 0;
    double northY = 0;
    double eastX = 0;
    double southY = 0;

    static TileBounds ofTile(int column, int row);

    LocalPoint toLocal(double latitude, double longitude) const;
    double latitudeAt(float v) const;
    double longitudeAt(float u) const;
};

} // namespace KTNav::RMD
