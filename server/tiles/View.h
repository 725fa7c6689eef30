#pragma once

#include "server/base/Geo.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Services {

/// Two Mercator projections, whose rows of tiles lie about 20 km apart at middle latitudes.
enum class Projection { Spherical, Ellipsoidal };

/// A position in pixels, x to the east and y to the south.
struct Pixel {
    double x = 0;
    double y = 0;
};

/// A rectangle of pixels.
struct PixelBox {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    bool contains(Pixel pixel) const {
        return pixel.x >= left && pixel.x <= right && pixel.y >= top && pixel.y <= bottom;
    }
};

/// A piece of a line that lies in a rectangle, and how far along the whole line it starts.
struct ClippedPiece {
    std::vector<Pixel> pixels;
    double startPixels = 0;
};

/// The pieces of the line that lie in the box. What a line costs then depends on the box, not on how far the line
/// runs beyond it.
std::vector<ClippedPiece> clipLine(std::span<const Pixel> line, const PixelBox& box);

/// A picture of the whole world, 256 pixels wide at zoom 0 and twice as wide at each further zoom.
struct Scale {
    static constexpr int kTilePixels = 256;
    static constexpr int kLowestZoom = 1;
    static constexpr int kHighestZoom = 19;

    Projection projection = Projection::Spherical;
    int zoom = kLowestZoom;

    double worldPixels() const;
    Pixel pixelOf(LatLon point) const;
    LatLon pointAt(Pixel pixel) const;
};

/// A rectangle of that picture.
struct View {
    /// Nothing for a text that is no quadkey of a zoom that is drawn.
    static std::optional<View> ofQuadkey(std::string_view quadkey);
    /// A tile of the ellipsoidal grid that is counted east and north from latitude and longitude zero.
    static View ofGridTile(int zoom, double east, double north);
    static View around(LatLon centre, Scale scale, int width = Scale::kTilePixels, int height = Scale::kTilePixels);

    /// Measured from the view's own corner, on the copy of the world nearest the view's middle.
    Pixel pixelOf(LatLon point) const;
    Box box(double marginPixels) const;

    Scale scale;
    Pixel corner;
    int width = Scale::kTilePixels;
    int height = Scale::kTilePixels;
};

} // namespace Services
