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
#include <optional>
#include <unordered_map>

namespace Services {
namespace {

constexpr double kCellPixels = 4;
constexpr double kClearancePixels = 2;
constexpr double kWidestLabelPixels = 260;
constexpr double kTallestLabelPixels = 40;
/// How far the outline of a label may reach from its centre.
const double kLongestReachPixels = std::hypot(kWidestLabelPixels, kTallestLabelPixels) / 2 + kClearancePixels;
/// Half the width of the bands along the borders of the squares: a label centred outside them reaches no border, and
/// two labels centred in bands that do not meet keep clear of each other.
const double kBandPixels = kLongestReachPixels + 2 * kCellPixels;
constexpr double kTryEveryPixels = 12;
/// Keeps a quick test from turning away what the exact one would take.
constexpr double kRoundingPixels = 1;
/// How near the part a line that carries a label centred in it passes.
constexpr double kNearLinePixels = 8;
/// How far a line may stray from a straight label that lies on it.
constexpr double kStrayPixels = 2.5;
constexpr int kStraightnessSamples = 6;
constexpr double kSameNamePixels = 260;
constexpr double kSameShieldPixels = 300;
constexpr double kSameArrowPixels = 70;
constexpr double kFarthestNamesakesPixels = 2 * kSameNamePixels;
/// An area is named when it is at least this wide and high, on average.
constexpr double kNamedAreaPixels = 44;
constexpr size_t kLongestShieldText = 4;
/// Parts of squares laid out and kept, at each scale.
constexpr size_t kPartsKept = 2048;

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

/// Which labels the roads of a class may carry at a zoom. Each pass asks it of every road that it labels, and a part
/// looks only at the roads of the classes that may carry one, so the two cannot disagree.
struct RoadLabels {
    bool shields;
    bool names;
    bool arrows;

    static RoadLabels of(RoadClass roadClass, bool isLink, int zoom) {
        return {.shields = zoom >= kFirstZoomOfShields && !isLink && roadPixels(roadClass, isLink, zoom) > 0,
                .names = zoom >= kFirstZoomOfRoadName[static_cast<size_t>(roadClass)] && !isLink,
                .arrows =
                    zoom >= kFirstZoomOfArrows && roadClass != RoadClass::Motorway && roadClass < RoadClass::Service};
    }

    bool any() const { return shields || names || arrows; }
};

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

double reachOf(const Label& label) {
    return std::hypot(label.width, label.height) / 2 + kClearancePixels;
}

/// The room that the labels placed so far take up, as small cells that are kept in square blocks.
class Room {
public:
    /// Takes the label's room if all of it is free.
    bool claim(const Label& label) {
        if (!everyCellOf(label, [](Block& block, size_t cell) { return !block[cell]; })) {
            return false;
        }
        take(label);
        return true;
    }

    void take(const Label& label) {
        everyCellOf(label, [](Block& block, size_t cell) { return block[cell] = true; });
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

PixelBox grown(const PixelBox& box, double pixels) {
    return {box.left - pixels, box.top - pixels, box.right + pixels, box.bottom + pixels};
}

/// Places the labels centred in one part of a square, from the most important to the least. They may reach out of
/// it: the parts laid out before it that they could meet keep the room and the names that they placed.
class Placer {
public:
    Placer(const MapIndex& index, Scale scale, const LabelLayout::Measure& measure, const PixelBox& part,
           const std::vector<std::shared_ptr<const std::vector<Label>>>& before)
        : m_index(index), m_map(index.map()), m_scale(scale), m_measure(measure), m_part(part),
          m_reach(grown(part, kLongestReachPixels)), m_box(degreesOf(grown(part, kNearLinePixels))),
          m_placesBox(degreesOf(grown(part, kWidestLabelPixels / 2))), m_reachBox(degreesOf(m_reach)) {
        // Only the labels near enough to meet those of the part, or to stand too near one of the same name.
        const PixelBox namesakes = grown(m_part, kFarthestNamesakesPixels);
        for (const auto& labels : before) {
            for (const Label& label : *labels) {
                if (grown(m_reach, reachOf(label)).contains(label.centre)) {
                    m_room.take(label);
                }
                if (namesakes.contains(label.centre)) {
                    m_centresByText[label.text].push_back(label.centre);
                }
            }
        }
    }

    std::vector<Label> place(LabelLayout::Stage stage) {
        if (stage == LabelLayout::Stage::Foremost) {
            placeSettlements();
            placePlaces(true);
            return std::move(m_labels);
        }
        placeShields();
        placeAreas();
        placeWaters();
        placeRoadNames();
        placePlaces(false);
        placeArrows();
        return std::move(m_labels);
    }

private:
    Box degreesOf(const PixelBox& box) const {
        return View{m_scale,
                    {box.left, box.top},
                    static_cast<int>(std::ceil(box.right - box.left)),
                    static_cast<int>(std::ceil(box.bottom - box.top))}
            .box(0);
    }

    /// The roads near the part, each run reaching on along its road as far as a label centred in the part could lie.
    const std::vector<MapIndex::RoadRuns>& roads() {
        if (!m_roads) {
            m_roads = m_index.roadsIn(m_box, [this](RoadClass roadClass, bool isLink) {
                return RoadLabels::of(roadClass, isLink, m_scale.zoom).any();
            });
            for (MapIndex::RoadRuns& shown : *m_roads) {
                std::vector<LineView> runs;
                for (const LineView run : shown.runs) {
                    const LineView longer = lengthened(shown.road->points, run);
                    if (!runs.empty() && longer.data() <= runs.back().data() + runs.back().size()) {
                        const LatLon* first = runs.back().data();
                        runs.back() = LineView(first, longer.data() + longer.size() - first);
                    } else {
                        runs.push_back(longer);
                    }
                }
                shown.runs = std::move(runs);
            }
        }
        return *m_roads;
    }

    LineView lengthened(LineView road, LineView run) const {
        size_t first = run.data() - road.data();
        size_t end = first + run.size();
        Pixel last = m_scale.pixelOf(road[first]);
        for (double pixels = 0; first > 0 && pixels < kLongestReachPixels; --first) {
            const Pixel next = m_scale.pixelOf(road[first - 1]);
            pixels += pixelsBetween(last, next);
            last = next;
        }
        last = m_scale.pixelOf(road[end - 1]);
        for (double pixels = 0; end < road.size() && pixels < kLongestReachPixels; ++end) {
            const Pixel next = m_scale.pixelOf(road[end]);
            pixels += pixelsBetween(last, next);
            last = next;
        }
        return road.subspan(first, end - first);
    }

    Label measured(LabelKind kind, const std::string& text) const {
        Label label{.kind = kind, .text = text};
        m_measure(label);
        return label;
    }

    bool add(const Label& label, double apartPixels) {
        if (!mayGo(label, apartPixels) || !m_room.claim(label)) {
            return false;
        }
        m_centresByText[label.text].push_back(label.centre);
        m_labels.push_back(label);
        return true;
    }

    static bool isPlaceable(const Label& label) {
        return label.width <= kWidestLabelPixels && reachOf(label) <= kLongestReachPixels;
    }

    /// All but whether its room is free.
    bool mayGo(const Label& label, double apartPixels) const {
        if (!isPlaceable(label) || !isInPart(label.centre) || !isInWorld(label)) {
            return false;
        }
        const auto namesakes = m_centresByText.find(label.text);
        const auto isClose = [&](Pixel other) {
            return std::abs(other.x - label.centre.x) < apartPixels && pixelsBetween(other, label.centre) < apartPixels;
        };
        return namesakes == m_centresByText.end() ||
               std::none_of(namesakes->second.rbegin(), namesakes->second.rend(), isClose);
    }

    void addAt(Label label, LatLon point) {
        label.centre = m_scale.pixelOf(point);
        add(label, kSameNamePixels);
    }

    /// Each label belongs to the one part that holds its centre.
    bool isInPart(Pixel centre) const {
        return centre.x >= m_part.left && centre.x < m_part.right && centre.y >= m_part.top && centre.y < m_part.bottom;
    }

    /// Tiles on either side of the antimeridian, or at the top or bottom of the world, would each show only a part of a
    /// label that reached past its edge.
    bool isInWorld(const Label& label) const {
        const double reach = reachOf(label);
        const double edge = m_scale.worldPixels();
        return PixelBox{reach, reach, edge - reach, edge - reach}.contains(label.centre);
    }

    void addAlong(const Label& label, LineView line, double apartPixels) {
        if (!isPlaceable(label)) {
            return;
        }
        for (const std::vector<Pixel>& side : sidesOfTheDateLine(line)) {
            addAlong(label, side, apartPixels);
        }
    }

    /// A line that crosses the date line is named on each side of it, as no label reaches past the edge of the world.
    std::vector<std::vector<Pixel>> sidesOfTheDateLine(LineView line) const {
        std::vector<std::vector<Pixel>> sides(1);
        for (const LatLon point : line) {
            const Pixel pixel = m_scale.pixelOf(point);
            if (!sides.back().empty() && std::abs(pixel.x - sides.back().back().x) > m_scale.worldPixels() / 2) {
                sides.emplace_back();
            }
            sides.back().push_back(pixel);
        }
        return sides;
    }

    /// Works outwards from the middle of each piece of the line that labels centred in the part could lie on, so that a
    /// short line is named in its middle.
    void addAlong(Label label, const std::vector<Pixel>& pixels, double apartPixels) {
        for (const ClippedPiece& piece : clipLine(pixels, m_reach)) {
            const Track track(piece.pixels);
            const double reach = label.width / 2;
            for (double offset = 0; offset + reach < track.length() / 2; offset += kTryEveryPixels) {
                for (const double along : {track.length() / 2 + offset, track.length() / 2 - offset}) {
                    // A label lies within a quarter of its width of the point that it is centred on, and what is
                    // quick to tell comes before the straightness of the line.
                    if (!grown(m_part, label.width / 4 + kRoundingPixels).contains(track.at(along))) {
                        continue;
                    }
                    turnTo(label, track, along);
                    if (mayGo(label, apartPixels) && isStraightUnder(label, track, along)) {
                        add(label, apartPixels);
                    }
                }
            }
        }
    }

    static bool isSign(const Label& label) {
        return label.kind == LabelKind::Shield || label.kind == LabelKind::Interstate;
    }

    static void turnTo(Label& label, const Track& track, double along) {
        if (isSign(label)) {
            label.centre = track.at(along);
            return;
        }
        const Pixel start = track.at(along - label.width / 2);
        const Pixel end = track.at(along + label.width / 2);
        const double direction = std::atan2(end.y - start.y, end.x - start.x);
        label.centre = between(between(start, end, 0.5), track.at(along), 0.5);
        label.angle = label.kind == LabelKind::OneWayArrow ? direction : upright(direction);
    }

    /// A sign stands on the line wherever it bends; a name lies along a straight stretch of it.
    static bool isStraightUnder(const Label& label, const Track& track, double along) {
        return isSign(label) || track.isStraight(along - label.width / 2, along + label.width / 2);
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
        for (const MapIndex::RoadRuns& shown : roads()) {
            const Road& road = *shown.road;
            if (labelsOf(road).shields && !road.routes.empty()) {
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
        for (const uint32_t index : m_index.placesIn(m_placesBox)) {
            const Place& place = m_map.places[index];
            // A place the map gives no name is kept to be found by its kind, not to crowd the map with bare icons.
            if (place.name.empty()) {
                continue;
            }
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
        for (const uint32_t index : m_index.areasIn(m_box, false)) {
            const Scenery::Area& area = m_map.scenery.areas[index];
            const bool isNatural = area.cover >= LandCover::Sand && area.cover <= LandCover::Water;
            if (!isNatural || area.name.empty()) {
                continue;
            }
            const Pixel northWest = m_scale.pixelOf({area.box.north, area.box.west});
            const Pixel southEast = m_scale.pixelOf({area.box.south, area.box.east});
            const bool isLarge =
                std::sqrt((southEast.x - northWest.x) * (southEast.y - northWest.y)) >= kNamedAreaPixels;
            if (isLarge) {
                addAt(measured(area.cover == LandCover::Water ? LabelKind::Water : LabelKind::Green, area.name),
                      area.middle);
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
        for (const uint32_t index : m_index.strandsIn(m_reachBox)) {
            const Scenery::Strand& strand = m_map.scenery.strands[index];
            if (strand.kind == LineKind::River && !strand.name.empty()) {
                addAlong(measured(LabelKind::Water, strand.name), strand.points, 2 * kSameNamePixels);
            }
        }
    }

    void placeRoadNames() {
        std::map<std::pair<RoadClass, std::string>, std::vector<LineView>> streets;
        for (const MapIndex::RoadRuns& shown : roads()) {
            const Road& road = *shown.road;
            if (labelsOf(road).names && !road.name.empty()) {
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
        for (const MapIndex::RoadRuns& shown : roads()) {
            const Road& road = *shown.road;
            if (labelsOf(road).arrows && road.isOneWay && !road.isTunnel) {
                m_centresByText.erase(arrow.text);
                for (const LineView run : shown.runs) {
                    addAlong(arrow, run, kSameArrowPixels);
                }
            }
        }
    }

    RoadLabels labelsOf(const Road& road) const { return RoadLabels::of(road.roadClass, road.isLink, m_scale.zoom); }

    const MapIndex& m_index;
    const Map& m_map;
    Scale m_scale;
    const LabelLayout::Measure& m_measure;
    PixelBox m_part;
    /// Where the labels centred in the part may reach.
    PixelBox m_reach;
    /// In degrees: the part with what lies on its edges, where the anchors of places may lie, where labels reach.
    Box m_box;
    Box m_placesBox;
    Box m_reachBox;
    std::optional<std::vector<MapIndex::RoadRuns>> m_roads;
    Room m_room;
    std::map<std::string, std::vector<Pixel>> m_centresByText;
    std::vector<Label> m_labels;
};

/// Names are measured once, though several parts and every scale place each of them.
class Sizes {
public:
    explicit Sizes(LabelLayout::Measure measure) : m_measure(std::move(measure)) {}

    void operator()(Label& label) {
        const std::pair key(label.kind, label.text);
        {
            const std::lock_guard lock(m_mutex);
            if (const auto found = m_sizes.find(key); found != m_sizes.end()) {
                label.width = found->second.first;
                label.height = found->second.second;
                return;
            }
        }
        m_measure(label);
        const std::lock_guard lock(m_mutex);
        if (m_sizes.size() >= kSizesKept) {
            m_sizes.clear();
        }
        m_sizes.try_emplace(key, label.width, label.height);
    }

private:
    static constexpr size_t kSizesKept = 100000;

    LabelLayout::Measure m_measure;
    std::mutex m_mutex;
    std::map<std::pair<LabelKind, std::string>, std::pair<double, double>> m_sizes;
};

/// Most parts hold no label: they all share this.
const std::shared_ptr<const std::vector<Label>> kNoLabels = std::make_shared<const std::vector<Label>>();

} // namespace

LabelLayout::Measure LabelLayout::measuredOnce(Measure measure) {
    return [sizes = std::make_shared<Sizes>(std::move(measure))](Label& label) { (*sizes)(label); };
}

struct LabelLayout::Cache {
    std::mutex mutex;
    std::map<Part, std::shared_ptr<const std::vector<Label>>> parts;
    /// Oldest first.
    std::deque<Part> order;
};

LabelLayout::LabelLayout(const MapIndex& index, Scale scale, Measure measure)
    : m_index(&index), m_scale(scale), m_measure(std::move(measure)), m_cache(std::make_unique<Cache>()) {}

LabelLayout::~LabelLayout() = default;
LabelLayout::LabelLayout(LabelLayout&&) noexcept = default;

PixelBox LabelLayout::boxOf(const Part& part) const {
    const double x = static_cast<double>(part.column) * kRegionPixels;
    const double y = static_cast<double>(part.row) * kRegionPixels;
    const double near = kRegionPixels - kBandPixels;
    switch (part.kind) {
    case PartKind::Corner:
        return {x - kBandPixels, y - kBandPixels, x + kBandPixels, y + kBandPixels};
    case PartKind::Upright:
        return {x - kBandPixels, y + kBandPixels, x + kBandPixels, y + near};
    case PartKind::Level:
        return {x + kBandPixels, y - kBandPixels, x + near, y + kBandPixels};
    case PartKind::Middle:
        break;
    }
    return {x + kBandPixels, y + kBandPixels, x + near, y + near};
}

std::vector<LabelLayout::Part> LabelLayout::partsBefore(const Part& part) const {
    const int64_t column = part.column;
    const int64_t row = part.row;
    const Stage stage = part.stage;
    std::vector<Part> before;
    switch (part.kind) {
    case PartKind::Corner:
        break;
    case PartKind::Upright:
        before = {{stage, PartKind::Corner, column, row}, {stage, PartKind::Corner, column, row + 1}};
        break;
    case PartKind::Level:
        before = {{stage, PartKind::Corner, column, row},          {stage, PartKind::Corner, column + 1, row},
                  {stage, PartKind::Upright, column, row - 1},     {stage, PartKind::Upright, column, row},
                  {stage, PartKind::Upright, column + 1, row - 1}, {stage, PartKind::Upright, column + 1, row}};
        break;
    case PartKind::Middle:
        before = {{stage, PartKind::Corner, column, row},     {stage, PartKind::Corner, column + 1, row},
                  {stage, PartKind::Corner, column, row + 1}, {stage, PartKind::Corner, column + 1, row + 1},
                  {stage, PartKind::Upright, column, row},    {stage, PartKind::Upright, column + 1, row},
                  {stage, PartKind::Level, column, row},      {stage, PartKind::Level, column, row + 1}};
        break;
    }
    if (stage == Stage::Rest) {
        // Every foremost label that these labels could meet is placed before them, whichever part it lies in.
        partsTouching(grown(boxOf(part), 2 * kLongestReachPixels), Stage::Foremost, before);
    }
    std::erase_if(before, [&](const Part& other) { return !exists(other); });
    return before;
}

bool LabelLayout::exists(const Part& part) const {
    const int64_t squares = static_cast<int64_t>(std::ceil(m_scale.worldPixels() / kRegionPixels));
    const int64_t lastColumn = part.kind == PartKind::Corner || part.kind == PartKind::Upright ? squares : squares - 1;
    const int64_t lastRow = part.kind == PartKind::Corner || part.kind == PartKind::Level ? squares : squares - 1;
    return part.column >= 0 && part.column <= lastColumn && part.row >= 0 && part.row <= lastRow;
}

std::shared_ptr<const std::vector<Label>> LabelLayout::laidOut(const Part& part) const {
    {
        const std::lock_guard lock(m_cache->mutex);
        if (const auto found = m_cache->parts.find(part); found != m_cache->parts.end()) {
            return found->second;
        }
    }
    // The parts are laid out in turns: the corners of the squares, where four squares meet, then the bands along their
    // upright borders, those along their level borders, and the middles. A part keeps clear of the parts of earlier
    // turns that its labels could meet, and of no others, which lie too far away for that. So what a part holds
    // depends only on what the map holds near it, never on which tiles were asked for first, and a cold tile lays out
    // a few parts around it. The names of places that matter most are laid out so first, and then the rest, so that
    // a street in a band never takes the room of a town's name beside it.
    std::vector<std::shared_ptr<const std::vector<Label>>> before;
    for (const Part& other : partsBefore(part)) {
        before.push_back(laidOut(other));
    }
    // Laid out without the lock, so that painters work on other parts meanwhile; all lay a part out alike, and the
    // first one kept wins.
    std::vector<Label> placed = Placer(*m_index, m_scale, m_measure, boxOf(part), before).place(part.stage);
    if (part.stage == Stage::Rest) {
        const std::shared_ptr<const std::vector<Label>> foremost =
            laidOut({Stage::Foremost, part.kind, part.column, part.row});
        placed.insert(placed.begin(), foremost->begin(), foremost->end());
    }
    // Kept at their own size, since a part is kept long after it is laid out.
    auto labels = placed.empty() ? kNoLabels : std::make_shared<const std::vector<Label>>(placed.begin(), placed.end());
    const std::lock_guard lock(m_cache->mutex);
    const auto [entry, isNew] = m_cache->parts.try_emplace(part, std::move(labels));
    if (isNew) {
        m_cache->order.push_back(part);
        if (m_cache->order.size() > kPartsKept) {
            m_cache->parts.erase(m_cache->order.front());
            m_cache->order.pop_front();
        }
    }
    return entry->second;
}

void LabelLayout::partsTouching(const PixelBox& box, Stage stage, std::vector<Part>& parts) const {
    const auto squareAt = [](double pixels) { return static_cast<int64_t>(std::floor(pixels / kRegionPixels)); };
    // The parts of a square lie within a band's width of it.
    for (int64_t row = squareAt(box.top - kBandPixels); row <= squareAt(box.bottom + kBandPixels); ++row) {
        for (int64_t column = squareAt(box.left - kBandPixels); column <= squareAt(box.right + kBandPixels); ++column) {
            for (const PartKind kind : {PartKind::Corner, PartKind::Upright, PartKind::Level, PartKind::Middle}) {
                const Part part{stage, kind, column, row};
                const PixelBox area = boxOf(part);
                const bool touches = area.left <= box.right && area.right >= box.left && area.top <= box.bottom &&
                                     area.bottom >= box.top;
                if (touches && exists(part)) {
                    parts.push_back(part);
                }
            }
        }
    }
}

LabelLayout::Labels LabelLayout::labelsOfParts(const PixelBox& box) const {
    std::vector<Part> parts;
    partsTouching(box, Stage::Rest, parts);
    Labels found;
    for (const Part& part : parts) {
        found.regions.push_back(laidOut(part));
        for (const Label& label : *found.regions.back()) {
            found.labels.push_back(&label);
        }
    }
    return found;
}

LabelLayout::Labels LabelLayout::labelsOfRegions(const View& view) const {
    return labelsOfParts({view.corner.x, view.corner.y, view.corner.x + view.width, view.corner.y + view.height});
}

LabelLayout::Labels LabelLayout::labelsNear(const View& view) const {
    const PixelBox box{view.corner.x, view.corner.y, view.corner.x + view.width, view.corner.y + view.height};
    // A label may reach out of its part into those around it.
    Labels found = labelsOfParts(grown(box, kLongestReachPixels));
    std::erase_if(found.labels,
                  [&](const Label* label) { return !grown(box, reachOf(*label)).contains(label->centre); });
    return found;
}

} // namespace Services
