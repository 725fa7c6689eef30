#include "server/tiles/View.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Services {
namespace {

constexpr double kWgs84Eccentricity = 0.08181919084262157;
constexpr double kFarthestLatitude = 89;
/// Each round gains more than two digits.
constexpr int kInverseRounds = 5;

double eccentricityOf(Projection projection) {
    return projection == Projection::Ellipsoidal ? kWgs84Eccentricity : 0;
}

} // namespace

double Scale::worldPixels() const {
    return std::ldexp(kTilePixels, zoom);
}

Pixel Scale::pixelOf(LatLon point) const {
    const double eccentricity = eccentricityOf(projection);
    const double sine = std::sin(radians(std::clamp(point.lat, -kFarthestLatitude, kFarthestLatitude)));
    const double isometric = std::atanh(sine) - eccentricity * std::atanh(eccentricity * sine);
    const double pixelsPerDegree = worldPixels() / kFullCircle;
    return {(kHalfCircle + point.lon) * pixelsPerDegree, (kHalfCircle - degrees(isometric)) * pixelsPerDegree};
}

LatLon Scale::pointAt(Pixel pixel) const {
    const double eccentricity = eccentricityOf(projection);
    const double degreesPerPixel = kFullCircle / worldPixels();
    const double isometric = radians(kHalfCircle - pixel.y * degreesPerPixel);
    double sine = 0;
    for (int round = 0; round < kInverseRounds; ++round) {
        sine = std::tanh(isometric + eccentricity * std::atanh(eccentricity * sine));
    }
    return {degrees(std::asin(sine)), pixel.x * degreesPerPixel - kHalfCircle};
}

std::vector<ClippedPiece> clipLine(std::span<const Pixel> line, const PixelBox& box) {
    std::vector<ClippedPiece> pieces;
    double along = 0;
    bool isOpen = false;
    for (size_t i = 1; i < line.size(); ++i) {
        const Pixel from = line[i - 1];
        const Pixel step{line[i].x - from.x, line[i].y - from.y};
        // Liang and Barsky: the shares of the segment at which it enters and leaves the box.
        double enter = 0;
        double leave = 1;
        const auto limit = [&](double towards, double room) {
            if (towards == 0) {
                return room >= 0;
            }
            const double share = room / towards;
            if (towards < 0) {
                enter = std::max(enter, share);
            } else {
                leave = std::min(leave, share);
            }
            return enter <= leave;
        };
        const bool isInside = limit(-step.x, from.x - box.left) && limit(step.x, box.right - from.x) &&
                              limit(-step.y, from.y - box.top) && limit(step.y, box.bottom - from.y);
        const double length = std::hypot(step.x, step.y);
        if (isInside) {
            if (!isOpen || enter > 0) {
                pieces.push_back({{{from.x + step.x * enter, from.y + step.y * enter}}, along + length * enter});
            }
            pieces.back().pixels.push_back({from.x + step.x * leave, from.y + step.y * leave});
        }
        isOpen = isInside && leave == 1;
        along += length;
    }
    return pieces;
}

std::optional<View> View::ofQuadkey(std::string_view quadkey) {
    if (quadkey.empty() || quadkey.size() > Scale::kHighestZoom || quadkey.find_first_not_of("0123") != quadkey.npos) {
        return std::nullopt;
    }
    View view{{Projection::Spherical, static_cast<int>(quadkey.size())}, {}};
    for (const char digit : quadkey) {
        const std::div_t quarter = std::div(digit - '0', 2);
        view.corner = {2 * view.corner.x + quarter.rem * Scale::kTilePixels,
                       2 * view.corner.y + quarter.quot * Scale::kTilePixels};
    }
    return view;
}

View View::ofGridTile(int zoom, double east, double north) {
    const Scale scale{Projection::Ellipsoidal, zoom};
    const double middle = scale.worldPixels() / 2;
    return {scale, {middle + east * Scale::kTilePixels, middle - (north + 1) * Scale::kTilePixels}};
}

View View::around(LatLon centre, Scale scale, int width, int height) {
    const Pixel middle = scale.pixelOf(centre);
    return {scale, {middle.x - width / 2.0, middle.y - height / 2.0}, width, height};
}

Pixel View::pixelOf(LatLon point) const {
    Pixel pixel = scale.pixelOf(point);
    // Beside the view, on its side of the date line: a road across it is a few metres long, not most of the world.
    const double world = scale.worldPixels();
    const double away = pixel.x - (corner.x + width / 2.0);
    if (std::abs(away) > world / 2) {
        pixel.x -= std::copysign(world, away);
    }
    return {pixel.x - corner.x, pixel.y - corner.y};
}

Box View::box(double marginPixels) const {
    return Box::of(Line{scale.pointAt({corner.x - marginPixels, corner.y - marginPixels}),
                        scale.pointAt({corner.x + width + marginPixels, corner.y + height + marginPixels})});
}

} // namespace Services
