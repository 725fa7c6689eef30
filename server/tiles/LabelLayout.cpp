#include "server/tiles/LabelLayout.h"

#include "server/map/Chains.h"
#include "server/tiles/Style.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <numbers>
#include <unordered_map>

namespace Services {
namespace {

constexpr double kCellPixels = 4;
constexpr double kClearancePixels = 2;
constexpr double kWidestLabelPixels = 260;
constexpr double kTryEveryPixels = 12;
/// How far a line may stray from a straight label that lies on it.
constexpr double kStrayPixels = 2.5;
constexpr int kStraightnessSamples = 6;
constexpr double kSameNamePixels = 260;
constexpr double kSameShieldPixels = 300;
constexpr double kSameArrowPixels = 70;
/// An area is named when it is at least this wide and high, on average.
constexpr double kNamedAreaPixels = 44;
constexpr size_t kLongestShieldText = 4;
/// Regions laid out and kept, at each scale.
constexpr size_t kRegionsKept = 256;

struct ZoomRange {
    int first;
    int last = Scale::kHighestZoom;

    bool has(int zoom) const { return zoom >= first && zoom <= last; }
};

/// By size of settlement.
constexpr std::pair<LabelKind, ZoomRange> kSettlements[] = {{LabelKind::City, {1, 15}},
                                                            {LabelKind::Town, {9, 15}},
                                                            {LabelKind::Town, {12, 15}},
                                                            {LabelKind::District, {13, 15}}};
/// By road class.
constexpr int kFirstZoomOfRoadName[] = {14, 13, 13, 13, 14, 15, 17, 17};
constexpr int kFirstZoomOfShields = 10;
constexpr int kFirstZoomOfWaterNames = 12;
constexpr int kFirstZoomOfArrows = 16;
constexpr int kFirstZoomOfPlaces = 17;
/// Airports, hospitals, stations and museums, by the values of their kinds.
const std::map<int, int> kFirstZoomOfLandmark = {{401, 12}, {301, 15}, {403, 16}, {501, 16}};

double pixelsBetween(Pixel a, Pixel b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

Pixel between(Pixel a, Pixel b, double share) {
    return {std::lerp(a.x, b.x, share), std::lerp(a.y, b.y, share)};
}

/// A line in pixels, measured along its length.
class Track {
public:
    explicit Track(const std::vector<Pixel>& pixels) {
        for (const Pixel pixel : pixels) {
            m_along.push_back(m_pixels.empty() ? 0 : length() + pixelsBetween(m_pixels.back(), pixel));
            m_pixels.push_back(pixel);
        }
    }

    double length() const { return m_along.back(); }

    Pixel at(double along) const {
        const size_t next = std::upper_bound(m_along.begin() + 1, m_along.end() - 1, along) - m_along.begin();
        const double piece = m_along[next] - m_along[next - 1];
        return between(m_pixels[next - 1], m_pixels[next], piece > 0 ? (along - m_along[next - 1]) / piece : 0);
    }

    bool isStraight(double from, double to) const {
        for (int i = 1; i < kStraightnessSamples; ++i) {
            const double share = static_cast<double>(i) / kStraightnessSamples;
            if (pixelsBetween(at(std::lerp(from, to, share)), between(at(from), at(to), share)) > kStrayPixels) {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<Pixel> m_pixels;
    std::vector<double> m_along;
};

/// The room that the labels placed so far take up, as small cells that are kept in square blocks.
class Room {
public:
    /// Takes the label's room if all of it is free.
    bool claim(const Label& label) {
        if (!everyCellOf(label, [](Block& block, size_t cell) { return !block[cell]; })) {
            return false;
        }
        return everyCellOf(label, [](Block& block, size_t cell) { return block[cell] = true; });
    }

private:
    static constexpr uint32_t kBlockSide = 32;
    using Block = std::bitset<kBlockSide * kBlockSide>;

    template <typename Test>
    bool everyCellOf(const Label& label, Test passes) {
        const double reach = label.width / 2 + kClearancePixels;
        const double rise = label.height / 2 + kClearancePixels;
        const int columns = static_cast<int>(std::ceil(2 * reach / kCellPixels));
        const int rows = static_cast<int>(std::ceil(2 * rise / kCellPixels));
        const double cosine = std::cos(label.angle);
        const double sine = std::sin(label.angle);
        for (int column = 0; column <= columns; ++column) {
            for (int row = 0; row <= rows; ++row) {
                const double along = reach * (2.0 * column / columns - 1);
                const double across = rise * (2.0 * row / rows - 1);
                const uint32_t x = static_cast<int>((label.centre.x + along * cosine - across * sine) / kCellPixels);
                const uint32_t y = static_cast<int>((label.centre.y + along * sine + across * cosine) / kCellPixels);
                Block& block = m_blocks[std::bit_cast<uint64_t>(std::array{x / kBlockSide, y / kBlockSide})];
                if (!passes(block, y % kBlockSide * kBlockSide + x % kBlockSide)) {
                    return false;
                }
            }
        }
        return true;
    }

    std::unordered_map<uint64_t, Block> m_blocks;
};

/// Places the labels of one region from the most important to the least.
class Placer {
public:
    Placer(const MapIndex& index, Scale scale, const LabelLayout::Measure& measure, const PixelBox& region)
        : m_index(index), m_map(index.map()), m_scale(scale), m_measure(measure), m_region(region),
          m_box(View{scale,
                     {region.left, region.top},
                     static_cast<int>(region.right - region.left),
                     static_cast<int>(region.bottom - region.top)}
                    .box(kClearancePixels)) {}

    std::vector<Label> place() {
        placeSettlements();
        placeShields();
        placePlaces(true);
        placeAreas();
        placeWaters();
        placeRoadNames();
        placePlaces(false);
        placeArrows();
        return std::move(m_labels);
    }

private:
    Label measured(LabelKind kind, const std::string& text) const {
        Label label{.kind = kind, .text = text};
        m_measure(label);
        return label;
    }

    bool add(const Label& label, double apartPixels) {
        std::vector<Pixel>& namesakes = m_centresByText[label.text];
        const auto isClose = [&](Pixel other) {
            return std::abs(other.x - label.centre.x) < apartPixels && pixelsBetween(other, label.centre) < apartPixels;
        };
        if (label.width > kWidestLabelPixels || !isInRegion(label) ||
            std::any_of(namesakes.rbegin(), namesakes.rend(), isClose) || !m_room.claim(label)) {
            return false;
        }
        namesakes.push_back(label.centre);
        m_labels.push_back(label);
        return true;
    }

    void addAt(Label label, LatLon point) {
        label.centre = m_scale.pixelOf(point);
        add(label, kSameNamePixels);
    }

    bool isInRegion(const Label& label) const {
        const double reach = std::hypot(label.width, label.height) / 2 + kClearancePixels;
        return PixelBox{m_region.left + reach, m_region.top + reach, m_region.right - reach, m_region.bottom - reach}
            .contains(label.centre);
    }

    /// Works outwards from the middle of each part of the line in the region, so that a short line is named in its
    /// middle.
    void addAlong(Label label, LineView line, double apartPixels) {
        std::vector<Pixel> pixels;
        pixels.reserve(line.size());
        for (const LatLon point : line) {
            pixels.push_back(m_scale.pixelOf(point));
        }
        for (const ClippedPiece& piece : clipLine(pixels, m_region)) {
            const Track track(piece.pixels);
            const double reach = label.width / 2;
            for (double offset = 0; offset + reach < track.length() / 2; offset += kTryEveryPixels) {
                for (const double along : {track.length() / 2 + offset, track.length() / 2 - offset}) {
                    if (turnTo(label, track, along)) {
                        add(label, apartPixels);
                    }
                }
            }
        }
    }

    static bool turnTo(Label& label, const Track& track, double along) {
        if (label.kind == LabelKind::Shield || label.kind == LabelKind::Interstate) {
            label.centre = track.at(along);
            return true;
        }
        const Pixel start = track.at(along - label.width / 2);
        const Pixel end = track.at(along + label.width / 2);
        const double direction = std::atan2(end.y - start.y, end.x - start.x);
        label.centre = between(between(start, end, 0.5), track.at(along), 0.5);
        label.angle = label.kind == LabelKind::OneWayArrow ? direction : upright(direction);
        return track.isStraight(along - label.width / 2, along + label.width / 2);
    }

    /// Text that runs nearly north to south always reads upwards.
    static double upright(double direction) {
        constexpr double kLean = 0.1;
        return std::remainder(direction + kLean, std::numbers::pi) - kLean;
    }

    void addAlongAll(const Label& label, const std::vector<LineView>& pieces, double apartPixels) {
        for (const Line& chain : joinChains(pieces, Joining::MayReverse)) {
            addAlong(label, chain, apartPixels);
        }
    }

    void placeSettlements() {
        std::vector<Settlement> settlements;
        for (const uint32_t index : m_index.settlementsIn(m_box)) {
            settlements.push_back(m_map.settlements[index]);
        }
        std::stable_sort(settlements.begin(), settlements.end(),
                         [](const auto& a, const auto& b) { return a.size < b.size; });
        for (const Settlement& settlement : settlements) {
            const auto& style = kSettlements[static_cast<size_t>(settlement.size)];
            if (style.second.has(m_scale.zoom)) {
                addAt(measured(style.first, settlement.name), settlement.point);
            }
        }
    }

    void placeShields() {
        std::map<std::pair<RoadClass, std::string>, std::vector<LineView>> routes;
        for (const MapIndex::RoadRuns& shown : m_index.roadsIn(m_box)) {
            const Road& road = *shown.road;
            if (m_scale.zoom >= kFirstZoomOfShields && !road.routes.empty() && !road.isLink && isShown(road)) {
                auto& runs = routes[{road.roadClass, road.routes.front().name}];
                runs.insert(runs.end(), shown.runs.begin(), shown.runs.end());
            }
        }
        for (const auto& route : routes) {
            const std::string& name = route.first.second;
            const std::string number = name.substr(name.find('-') + 1);
            if (number.size() <= kLongestShieldText) {
                addAlongAll(measured(name.starts_with("I-") ? LabelKind::Interstate : LabelKind::Shield, number),
                            route.second, kSameShieldPixels);
            }
        }
    }

    void placePlaces(bool landmarks) {
        for (const uint32_t index : m_index.placesIn(m_box)) {
            const Place& place = m_map.places[index];
            const int kind = place.kinds.empty() ? 0 : place.kinds.front()->value;
            const auto landmark = kFirstZoomOfLandmark.find(kind);
            const bool isLandmark = landmark != kFirstZoomOfLandmark.end();
            if (isLandmark == landmarks && m_scale.zoom >= (isLandmark ? landmark->second : kFirstZoomOfPlaces)) {
                Label label = measured(LabelKind::Place, place.name);
                label.placeKind = kind;
                label.centre = m_scale.pixelOf(place.address.point);
                label.centre.x += (label.width - Label::kIconPixels) / 2;
                add(label, kSameNamePixels);
            }
        }
    }

    void placeAreas() {
        for (const uint32_t index : m_index.areasIn(m_box)) {
            const Scenery::Area& area = m_map.scenery.areas[index];
            const bool isNatural = area.cover >= LandCover::Sand && area.cover <= LandCover::Water;
            if (!isNatural || area.name.empty()) {
                continue;
            }
            const Pixel northWest = m_scale.pixelOf({area.box.north, area.box.west});
            const Pixel southEast = m_scale.pixelOf({area.box.south, area.box.east});
            const bool isLarge =
                std::sqrt((southEast.x - northWest.x) * (southEast.y - northWest.y)) >= kNamedAreaPixels;
            if (isLarge && area.contains(area.box.centre())) {
                addAt(measured(area.cover == LandCover::Water ? LabelKind::Water : LabelKind::Green, area.name),
                      area.box.centre());
            }
        }
    }

    void placeWaters() {
        if (m_scale.zoom < kFirstZoomOfWaterNames) {
            return;
        }
        for (const uint32_t index : m_index.baysIn(m_box)) {
            addAt(measured(LabelKind::Water, m_map.scenery.bays[index].name), m_map.scenery.bays[index].point);
        }
        for (const uint32_t index : m_index.strandsIn(m_box)) {
            const Scenery::Strand& strand = m_map.scenery.strands[index];
            if (strand.kind == LineKind::River && !strand.name.empty()) {
                addAlong(measured(LabelKind::Water, strand.name), strand.points, 2 * kSameNamePixels);
            }
        }
    }

    void placeRoadNames() {
        std::map<std::pair<RoadClass, std::string>, std::vector<LineView>> streets;
        for (const MapIndex::RoadRuns& shown : m_index.roadsIn(m_box)) {
            const Road& road = *shown.road;
            if (m_scale.zoom >= kFirstZoomOfRoadName[static_cast<size_t>(road.roadClass)] && !road.name.empty() &&
                !road.isLink) {
                auto& runs = streets[{road.roadClass, road.name}];
                runs.insert(runs.end(), shown.runs.begin(), shown.runs.end());
            }
        }
        for (const auto& street : streets) {
            const LabelKind kind = street.first.first <= RoadClass::Secondary ? LabelKind::MainRoad : LabelKind::Street;
            addAlongAll(measured(kind, street.first.second), street.second, kSameNamePixels);
        }
    }

    void placeArrows() {
        const Label arrow = measured(LabelKind::OneWayArrow, "");
        for (const MapIndex::RoadRuns& shown : m_index.roadsIn(m_box)) {
            const Road& road = *shown.road;
            const bool needsArrows =
                road.isOneWay && road.roadClass != RoadClass::Motorway && road.roadClass < RoadClass::Service;
            if (m_scale.zoom >= kFirstZoomOfArrows && needsArrows && !road.isTunnel) {
                m_centresByText.erase(arrow.text);
                for (const LineView run : shown.runs) {
                    addAlong(arrow, run, kSameArrowPixels);
                }
            }
        }
    }

    bool isShown(const Road& road) const { return roadPixels(road.roadClass, road.isLink, m_scale.zoom) > 0; }

    const MapIndex& m_index;
    const Map& m_map;
    Scale m_scale;
    const LabelLayout::Measure& m_measure;
    PixelBox m_region;
    /// The region, and a little more, in degrees.
    Box m_box;
    Room m_room;
    std::map<std::string, std::vector<Pixel>> m_centresByText;
    std::vector<Label> m_labels;
};

} // namespace

struct LabelLayout::Cache {
    std::mutex mutex;
    std::map<std::pair<int64_t, int64_t>, std::shared_ptr<const std::vector<Label>>> regions;
    /// Oldest first.
    std::deque<std::pair<int64_t, int64_t>> order;
};

LabelLayout::LabelLayout(const MapIndex& index, Scale scale, Measure measure)
    : m_index(&index), m_scale(scale), m_measure(std::move(measure)), m_cache(std::make_unique<Cache>()) {}

LabelLayout::~LabelLayout() = default;
LabelLayout::LabelLayout(LabelLayout&&) noexcept = default;

std::shared_ptr<const std::vector<Label>> LabelLayout::region(int64_t column, int64_t row) const {
    const std::pair key(column, row);
    {
        const std::lock_guard lock(m_cache->mutex);
        if (const auto found = m_cache->regions.find(key); found != m_cache->regions.end()) {
            return found->second;
        }
    }
    // Laid out without the lock, so that painters work on other regions meanwhile; the first one kept wins.
    const PixelBox box{column * kRegionPixels, row * kRegionPixels, (column + 1) * kRegionPixels,
                       (row + 1) * kRegionPixels};
    auto labels = std::make_shared<const std::vector<Label>>(Placer(*m_index, m_scale, m_measure, box).place());
    const std::lock_guard lock(m_cache->mutex);
    const auto [entry, isNew] = m_cache->regions.try_emplace(key, std::move(labels));
    if (isNew) {
        m_cache->order.push_back(key);
        if (m_cache->order.size() > kRegionsKept) {
            m_cache->regions.erase(m_cache->order.front());
            m_cache->order.pop_front();
        }
    }
    return entry->second;
}

LabelLayout::Labels LabelLayout::labelsOfRegions(const View& view) const {
    const double worldPixels = m_scale.worldPixels();
    const auto regionAt = [&](double pixels) {
        return static_cast<int64_t>(std::floor(std::clamp(pixels, 0.0, worldPixels - 1) / kRegionPixels));
    };
    Labels found;
    for (int64_t row = regionAt(view.corner.y); row <= regionAt(view.corner.y + view.height); ++row) {
        for (int64_t column = regionAt(view.corner.x); column <= regionAt(view.corner.x + view.width); ++column) {
            found.regions.push_back(region(column, row));
            for (const Label& label : *found.regions.back()) {
                found.labels.push_back(&label);
            }
        }
    }
    return found;
}

LabelLayout::Labels LabelLayout::labelsNear(const View& view) const {
    Labels found = labelsOfRegions(view);
    std::erase_if(found.labels, [&](const Label* label) {
        const double reach = std::hypot(label->width, label->height) / 2 + kClearancePixels;
        return !PixelBox{view.corner.x - reach, view.corner.y - reach, view.corner.x + view.width + reach,
                         view.corner.y + view.height + reach}
                    .contains(label->centre);
    });
    return found;
}

} // namespace Services
