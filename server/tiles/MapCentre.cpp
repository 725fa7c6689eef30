#include "server/tiles/MapCentre.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Services {
namespace {

/// Of longitude, to find where the roads leave the widest gap.
constexpr int kStrips = 3600;

int stripOf(double lon) {
    return std::clamp(static_cast<int>((lon + kHalfCircle) / kFullCircle * kStrips), 0, kStrips - 1);
}

double westOf(int strip) {
    return strip * kFullCircle / kStrips - kHalfCircle;
}

/// The middle of the shortest range of longitudes that holds every road, which may run across the date line.
double middleLongitude(const Map& map) {
    std::array<bool, kStrips> isUsed{};
    for (const Road& road : map.roads) {
        for (const LatLon point : road.points) {
            isUsed[stripOf(point.lon)] = true;
        }
    }
    // The widest run of empty strips, going round the world once; it ends at the strip before `gapEnd`.
    int widest = 0;
    int gapEnd = 0;
    int run = 0;
    for (int i = 0; i < 2 * kStrips; ++i) {
        run = isUsed[i % kStrips] ? 0 : std::min(run + 1, kStrips);
        if (run > widest) {
            widest = run;
            gapEnd = (i + 1) % kStrips;
        }
    }
    const int gapStart = (gapEnd - widest + kStrips) % kStrips;
    const bool isDateLineInGap = widest == 0 || gapStart + widest >= kStrips || gapEnd == 0;
    if (isDateLineInGap) {
        return map.bounds.centre().lon;
    }
    const double west = westOf(gapEnd);
    const double east = westOf(gapStart) + kFullCircle;
    return std::remainder((west + east) / 2, kFullCircle);
}

/// On the ground, the short way round.
double squaredDegreesBetween(LatLon a, LatLon b) {
    const double east = std::remainder(a.lon - b.lon, kFullCircle) * std::cos(radians((a.lat + b.lat) / 2));
    const double north = a.lat - b.lat;
    return east * east + north * north;
}

} // namespace

LatLon roadCentreOf(const Map& map) {
    const LatLon middle{map.bounds.centre().lat, middleLongitude(map)};
    LatLon best = middle;
    double bestDistance = INFINITY;
    for (const bool mayBeDriven : {true, false}) {
        for (const Road& road : map.roads) {
            if (mayBeDriven && (road.carAccess == CarAccess::Closed || road.roadClass == RoadClass::Path)) {
                continue;
            }
            for (const LatLon point : road.points) {
                if (const double distance = squaredDegreesBetween(point, middle); distance < bestDistance) {
                    bestDistance = distance;
                    best = point;
                }
            }
        }
        if (bestDistance < INFINITY) {
            break;
        }
    }
    return best;
}

} // namespace Services
