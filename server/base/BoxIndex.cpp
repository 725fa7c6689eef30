#include "server/base/BoxIndex.h"

#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry/algorithms/comparable_distance.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/geometry/strategies/strategies.hpp>
#include <boost/iterator/function_output_iterator.hpp>

#include <algorithm>
#include <cmath>

namespace Services {
namespace {

namespace geometry = boost::geometry;

constexpr size_t kEntriesPerNode = 16;
/// Nearer the poles a degree of longitude is shorter still, but a scale near zero would make every box touch.
constexpr double kFarthestScaledLatitude = 80;

using PlanePoint = geometry::model::point<double, 2, geometry::cs::cartesian>;
using PlaneBox = geometry::model::box<PlanePoint>;
using Entry = std::pair<PlaneBox, uint32_t>;

} // namespace

struct BoxIndex::Tree {
    /// Makes a degree of longitude as long as one of latitude, so that nearest means nearest on the ground.
    double longitudeScale = 1;
    geometry::index::rtree<Entry, geometry::index::linear<kEntriesPerNode>> entries;

    PlanePoint onPlane(LatLon point) const { return {point.lon * longitudeScale, point.lat}; }
    PlaneBox onPlane(const Box& box) const {
        return {onPlane(LatLon{box.south, box.west}), onPlane(LatLon{box.north, box.east})};
    }
};

BoxIndex::BoxIndex(const std::vector<Box>& boxes) {
    auto tree = std::make_shared<Tree>();
    double latitudes = 0;
    size_t count = 0;
    for (const Box& box : boxes) {
        if (box.south <= box.north) {
            latitudes += box.centre().lat;
            ++count;
        }
    }
    if (count > 0) {
        const double middle = std::clamp(latitudes / count, -kFarthestScaledLatitude, kFarthestScaledLatitude);
        tree->longitudeScale = std::cos(radians(middle));
    }
    std::vector<Entry> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].south <= boxes[i].north) {
            entries.emplace_back(tree->onPlane(boxes[i]), i);
        }
    }
    tree->entries = decltype(tree->entries)(entries);
    m_tree = std::move(tree);
}

std::vector<uint32_t> BoxIndex::touching(const Box& box) const {
    std::vector<uint32_t> found;
    const auto query = [&](const Box& part) {
        m_tree->entries.query(
            geometry::index::intersects(m_tree->onPlane(part)),
            boost::make_function_output_iterator([&](const Entry& entry) { found.push_back(entry.second); }));
    };
    query(box);
    // A box around a point near the date line reaches past it, where what lies beyond is written the other way round.
    if (box.east > kHalfCircle) {
        query({box.south, -kHalfCircle, box.north, box.east - kFullCircle});
    }
    if (box.west < -kHalfCircle) {
        query({box.south, box.west + kFullCircle, box.north, kHalfCircle});
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::optional<uint32_t> BoxIndex::nearest(LatLon point) const {
    Entry found;
    if (m_tree->entries.query(geometry::index::nearest(m_tree->onPlane(point), 1), &found) == 0) {
        return std::nullopt;
    }
    return found.second;
}

} // namespace Services
