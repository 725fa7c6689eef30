#include "KTNav/providers/dds/DDSUtils.h"

#include "KTCore/config/Config.h"
#include "KTNav/KTNav.h"

#include <cmath>
#include <numbers>

namespace KTNav {

namespace {

/// The first eccentricity of the WGS 84 ellipsoid.
constexpr double kEccentricity = 0.08181919084262157;
constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr double kDegreesPerFixedUnit = 0.00001;

double tileWidth(int zoom) {
    return DDSUtils::ZoomInfo[zoom - DDSUtils::kMinZoom].widthDegrees;
}

} // namespace

const DDSUtils::TileExtent DDSUtils::ZoomInfo[] = {
    {11.251819676168665, 11.25},
    {5.653589942659626, 5.625},
    {2.830287664051185, 2.8125},
    {1.4155814518725438, 1.40625},
    {0.7078454608015327, 0.703125},
    {0.35392957327167934, 0.3515625},
    {0.17696564167333023, 0.17578125},
    {0.08848292776146204, 0.087890625},
    {0.04424147724636323, 0.0439453125},
    {0.022120740293895182, 0.02197265625},
    {0.011060370355776452, 0.010986328125},
    {0.005530185203987857, 0.0054931640625},
    {0.002765092605263539, 0.00274658203125},
};

const KTCore::Dictionary& DDSUtils::getConfigGroup(Context::Type, const char* subgroup) {
    const KTCore::String name =
        subgroup ? KTCore::String::formatted("%s/%s", DDSConfigGroup, subgroup) : KTCore::String(DDSConfigGroup);
    return getConfig()->getGroup(name.c_str());
}

double DDSUtils::convertLonToX(double longitude) {
    return longitude;
}

double DDSUtils::convertXToLon(double x) {
    return x;
}

double DDSUtils::convertLatToY(double latitude) {
    const double sine = std::sin(latitude * kRadiansPerDegree);
    const double flattening = std::pow((1 - kEccentricity * sine) / (1 + kEccentricity * sine), kEccentricity);
    return std::log((1 + sine) / (1 - sine) * flattening) / kRadiansPerDegree;
}

double DDSUtils::convertYToLat(double y) {
    constexpr int kMaxRefinements = 12;
    constexpr double kToleranceRadians = 1e-7;

    const double t = std::pow(std::numbers::e, -y / 2 * kRadiansPerDegree);
    double previous = kQuarterTurn - 2 * std::atan(t);
    double phi = findRadPhi(previous, t);
    for (int round = 0; round < kMaxRefinements && std::abs(previous - phi) > kToleranceRadians; ++round) {
        previous = phi;
        phi = findRadPhi(previous, t);
    }
    return phi / kRadiansPerDegree;
}

double DDSUtils::findRadPhi(double phi, double t) {
    const double scaledSine = kEccentricity * std::sin(phi);
    return kQuarterTurn - 2 * std::atan(t * std::pow((1 - scaledSine) / (1 + scaledSine), kEccentricity / 2));
}

int DDSUtils::convertXToTileX(double x, int zoom) {
    return static_cast<int>(std::floor(x / tileWidth(zoom)));
}

double DDSUtils::convertTileXToX(int tileX, int zoom) {
    return tileX * tileWidth(zoom);
}

int DDSUtils::convertYToTileY(double y, int zoom) {
    return static_cast<int>(-std::floor(y / tileWidth(zoom) / 2));
}

double DDSUtils::convertTileYToY(int tileY, int zoom) {
    return (tileY - 1.0) * -2 * tileWidth(zoom);
}

double DDSUtils::fixedToDouble(int value) {
    return value * kDegreesPerFixedUnit;
}

GeoPoint DDSUtils::fixedToDouble(int latitude, int longitude) {
    return GeoPoint(fixedToDouble(latitude), fixedToDouble(longitude));
}

} // namespace KTNav
