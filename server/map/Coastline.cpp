#include "server/map/Coastline.h"

#include "server/map/Chains.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Services {
namespace {

constexpr int kSides = 4;
constexpr int kHalvings = 24;
constexpr double kLooseEndShare = 0.05;

/// A coast that runs from one point of the box's rim to another.
struct Crossing {
    Line points;
    double entry = 0;
    double exit = 0;
    bool isUsed = false;
};

/// The rim of a box, measured clockwise in sides from its north-west corner.
class Rim {
public:
    explicit Rim(const Box& box) : m_box(box) {}

    double positionNearest(LatLon point) const {
        const double across = std::clamp((point.lon - m_box.west) / (m_box.east - m_box.west), 0.0, 1.0);
        const double down = std::clamp((m_box.north - point.lat) / (m_box.north - m_box.south), 0.0, 1.0);
        const std::array<double, kSides> gaps = {down, 1 - across, 1 - down, across};
        const std::array<double, kSides> along = {across, down, 1 - across, 1 - down};
        const auto side = std::min_element(gaps.begin(), gaps.end()) - gaps.begin();
        return static_cast<double>(side) + along[side];
    }

    LatLon pointBetween(LatLon inside, LatLon outside) const {
        for (int i = 0; i < kHalvings; ++i) {
            const LatLon middle = interpolate(inside, outside, 0.5);
            (m_box.contains(middle) ? inside : outside) = middle;
        }
        return inside;
    }

    LatLon pointAt(double position) const {
        const int side = static_cast<int>(position);
        return interpolate(corner(side), corner(side + 1), position - side);
    }

    static double clockwiseGap(double from, double to) { return std::fmod(to - from + kSides, kSides); }

    void walk(Line& ring, double from, double to) const {
        ring.push_back(pointAt(from));
        for (int side = static_cast<int>(from) + 1; side < from + clockwiseGap(from, to); ++side) {
            ring.push_back(corner(side));
        }
        ring.push_back(pointAt(to));
    }

private:
    LatLon corner(int side) const {
        const std::array<LatLon, kSides> corners = {{{m_box.north, m_box.west},
                                                     {m_box.north, m_box.east},
                                                     {m_box.south, m_box.east},
                                                     {m_box.south, m_box.west}}};
        return corners[side % kSides];
    }

    Box m_box;
};

/// Where an extract's coast stops just short of the rim, its course to the rim is unknown. So the rim is moved in.
void exclude(Box& box, LatLon looseEnd) {
    if (!box.contains(looseEnd)) {
        return;
    }
    const double reach = kLooseEndShare * std::min(box.north - box.south, box.east - box.west);
    if (looseEnd.lat - box.south < reach) {
        box.south = std::nextafter(looseEnd.lat, box.north);
    } else if (box.north - looseEnd.lat < reach) {
        box.north = std::nextafter(looseEnd.lat, box.south);
    } else if (looseEnd.lon - box.west < reach) {
        box.west = std::nextafter(looseEnd.lon, box.east);
    } else if (box.east - looseEnd.lon < reach) {
        box.east = std::nextafter(looseEnd.lon, box.west);
    }
}

void addCrossings(std::vector<Crossing>& crossings, Line coast, const Box& box) {
    const auto isInside = [&](LatLon point) { return box.contains(point); };
    if (coast.front() == coast.back()) {
        std::rotate(coast.begin(), std::find_if_not(coast.begin(), coast.end(), isInside), coast.end());
    }
    const Rim rim(box);
    for (auto first = std::find_if(coast.begin(), coast.end(), isInside); first != coast.end();) {
        const auto last = std::find_if_not(first, coast.end(), isInside);
        const LatLon entry = first == coast.begin() ? *first : rim.pointBetween(*first, *(first - 1));
        const LatLon exit = last == coast.end() ? coast.back() : rim.pointBetween(*(last - 1), *last);
        crossings.push_back({Line(first, last), rim.positionNearest(entry), rim.positionNearest(exit)});
        first = std::find_if(last, coast.end(), isInside);
    }
}

Line ringFrom(Crossing& start, std::vector<Crossing>& crossings, const Rim& rim) {
    Line ring;
    for (Crossing* crossing = &start; !crossing->isUsed;) {
        crossing->isUsed = true;
        ring.insert(ring.end(), crossing->points.begin(), crossing->points.end());
        const double exit = crossing->exit;
        crossing = &*std::min_element(crossings.begin(), crossings.end(), [&](const Crossing& a, const Crossing& b) {
            return Rim::clockwiseGap(exit, a.entry) < Rim::clockwiseGap(exit, b.entry);
        });
        rim.walk(ring, exit, crossing->entry);
    }
    ring.push_back(ring.front());
    return ring;
}

} // namespace

std::vector<Line> seaWithin(Box box, const std::vector<LineView>& coastline) {
    if (box.north <= box.south || box.east <= box.west) {
        return {};
    }
    std::vector<Line> coasts = joinChains(coastline, Joining::KeepDirection);
    for (const Line& coast : coasts) {
        if (coast.front() != coast.back()) {
            exclude(box, coast.front());
            exclude(box, coast.back());
        }
    }
    std::vector<Line> rings;
    std::vector<Crossing> crossings;
    for (Line& coast : coasts) {
        const Box extent = Box::of(coast);
        const bool isInside = box.contains({extent.south, extent.west}) && box.contains({extent.north, extent.east});
        if (isInside && coast.front() == coast.back()) {
            rings.push_back(std::move(coast));
        } else {
            addCrossings(crossings, std::move(coast), box);
        }
    }
    if (crossings.empty()) {
        return {};
    }
    for (Crossing& crossing : crossings) {
        if (!crossing.isUsed) {
            rings.push_back(ringFrom(crossing, crossings, Rim(box)));
        }
    }
    return rings;
}

} // namespace Services
