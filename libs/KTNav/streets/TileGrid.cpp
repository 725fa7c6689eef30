#include "KTNav/streets/TileGrid.h"

#include <cmath>
#include <numbers>

namespace KTNav::RMD {
namespace {

using std::numbers::pi;

constexpr double kHalfTurnDegrees = 180;
constexpr double kFullTurnDegrees = 360;
constexpr double kRadiansPerDegree = pi / kHalfTurnDegrees;
constexpr double kDegreesPerRadian = kHalfTurnDegrees / pi;
constexpr double kMapHeight = 2;

} // namespace

double convertLonToX(double longitude) {
    return (longitude + kHalfTurnDegrees) / kFullTurnDegrees;
}

double convertLatToY(double latitude) {
    const double phi = latitude * kRadiansPerDegree;
    return 1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / pi;
}

double convertXToLon(double x) {
    return x * kFullTurnDegrees - kHalfTurnDegrees;
}

double convertYToLat(double y) {
    return std::atan(std::sinh(pi - y * pi)) * kDegreesPerRadian;
}

int convertXToTileX(double x) {
    return static_cast<int>(std::floor(x * TileZoomPow2d));
}

int convertYToTileY(double y) {
    return static_cast<int>(std::floor(y / kMapHeight * TileZoomPow2d));
}

double convertTileXToX(int column) {
    return column * TileZoomInvPow2d;
}

double convertTileYToY(int row) {
    return kMapHeight * row * TileZoomInvPow2d;
}

TileBounds TileBounds::ofTile(int column, int row) {
    return {convertTileXToX(column), convertTileYToY(row), convertTileXToX(column + 1), convertTileYToY(row + 1)};
}

LocalPoint TileBounds::toLocal(double latitude, double longitude) const {
    return {static_cast<float>((convertLonToX(longitude) - westX) / (eastX - westX)),
            static_cast<float>((convertLatToY(latitude) - northY) / (southY - northY))};
}

double TileBounds::latitudeAt(float v) const {
    return convertYToLat(northY + v * (southY - northY));
}

double TileBounds::longitudeAt(float u) const {
    return convertXToLon(westX + u * (eastX - westX));
}

} // namespace KTNav::RMD
