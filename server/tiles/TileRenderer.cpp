#include "server/tiles/TileRenderer.h"

#include "server/tiles/Canvas.h"

#include <algorithm>
#include <span>

namespace Services {
namespace {

/// Wide enough for half of the widest line.
constexpr double kMarginPixels = 24;
constexpr double kSmallestAreaPixels = 2;
constexpr int kFirstZoomOfBuildings = 15;
constexpr int kFirstZoomOfOutlines = 16;
constexpr int kFirstZoomOfLevels = 14;
constexpr double kCasingPixels = 1.6;
/// A narrow road keeps a casing in proportion, so that the casing does not double its width, but not below a pixel's
/// width: a thinner casing leaves a white street on the pale land without an edge.
constexpr double kCasingShareOfNarrowRoad = 0.4;
constexpr double kThinnestCasingPixels = 1;
/// A thinner road is one line in the colour of its casing.
constexpr double kThinnestCasedPixels = 1.5;

constexpr Colour kFreeFlow = 0x27AE60;
constexpr Colour kSlowFlow = 0xF2A81D;
constexpr Colour kStoppedFlow = 0xE03535;
constexpr int kSeverityThatStops = 3;
constexpr double kFlowShareOfRoad = 0.25;
constexpr double kThinnestFlowPixels = 1.6;

const Palette& paletteOf(TileStyle style) {
    if (style == TileStyle::Aerial || style == TileStyle::Hybrid) {
        return Palette::aerial();
    }
    return style == TileStyle::Unlabelled ? Palette::guidance() : Palette::daylight();
}

/// The painter draws the roads of these classes and no others, and asks the index for no others.
bool isPainted(RoadClass roadClass, bool isLink, int zoom) {
    return roadPixels(roadClass, isLink, zoom) > 0;
}

void throwIfStopped(const std::stop_token& stop) {
    if (stop.stop_requested()) {
        throw PaintingStopped();
    }
}

} // namespace

/// Paints roads of one level: every casing before any surface, so that they run into each other at junctions.
void TileRenderer::paintLevel(Canvas& canvas, std::span<const ShownRoad* const> roads, int zoom, const Palette& palette,
                              const std::stop_token& stop) {
    for (const ShownRoad* shown : roads) {
        throwIfStopped(stop);
        const Road* road = shown->road;
        const double pixels = roadPixels(road->roadClass, road->isLink, zoom);
        const Colour casing = palette.of(road->roadClass).casing;
        for (const LineView run : shown->runs) {
            if (road->roadClass == RoadClass::Path) {
                canvas.stroke(run, casing, pixels, Canvas::Ends::Dashed);
            } else if (pixels < kThinnestCasedPixels) {
                canvas.stroke(run, casing, std::min(pixels, 1.0));
            } else {
                canvas.stroke(run, casing,
                              pixels +
                                  std::clamp(pixels * kCasingShareOfNarrowRoad, kThinnestCasingPixels, kCasingPixels),
                              road->layer != 0 ? Canvas::Ends::Flat : Canvas::Ends::Round);
            }
        }
    }
    for (const ShownRoad* shown : roads) {
        const Road* road = shown->road;
        const double pixels = roadPixels(road->roadClass, road->isLink, zoom);
        if (road->roadClass != RoadClass::Path && pixels >= kThinnestCasedPixels) {
            for (const LineView run : shown->runs) {
                canvas.stroke(run, road->isTunnel ? palette.land : palette.of(road->roadClass).fill, pixels);
            }
        }
    }
}

namespace {

/// Along the kerb of each direction, so that the road's name stays readable.
void paintFlow(Canvas& canvas, const Road& road, LineView line, int zoom, Colour colour) {
    const double roadWidth = roadPixels(road.roadClass, road.isLink, zoom);
    const double pixels = std::max(kThinnestFlowPixels, roadWidth * kFlowShareOfRoad) + (colour == kFreeFlow ? 0 : 1);
    const double distance = (roadWidth + pixels) / 2;
    canvas.strokeBeside(line, distance, colour, pixels);
    if (!road.isOneWay) {
        canvas.strokeBeside(line, -distance, colour, pixels);
    }
}

} // namespace

TileRenderer::TileRenderer(const Map& map, const Traffic& traffic, MapIndex::Choice choice)
    : m_map(map), m_traffic(traffic), m_index([&map, choice] { return MapIndex(map, choice); }) {
    Canvas::prepareFonts();
    LabelLayout::Measure measure = LabelLayout::measuredOnce(Canvas::measure);
    for (const Projection projection : {Projection::Spherical, Projection::Ellipsoidal}) {
        for (int zoom = Scale::kLowestZoom; zoom <= Scale::kHighestZoom; ++zoom) {
            m_labels.try_emplace({projection, zoom}, [this, projection, zoom, measure] {
                return LabelLayout(*m_index, {projection, zoom}, measure);
            });
        }
    }
}

std::string TileRenderer::png(const View& view, TileStyle style, std::stop_token stop) const {
    return Canvas::onPainterThread([&] { return paint(view, style, stop); });
}

std::string TileRenderer::paint(const View& view, TileStyle style, const std::stop_token& stop) const {
    throwIfStopped(stop);
    if (style == TileStyle::Traffic) {
        Canvas canvas(view, std::nullopt);
        paintTraffic(canvas, view, stop);
        return canvas.png();
    }
    const Palette& palette = paletteOf(style);
    Canvas canvas(view, palette.land);
    paintAreas(canvas, view, palette, stop);
    paintStrands(canvas, view, palette, stop);
    paintRoads(canvas, view, palette, stop);
    if (style == TileStyle::Road || style == TileStyle::Hybrid) {
        for (const Label* label : m_labels.at({view.scale.projection, view.scale.zoom})->labelsNear(view).labels) {
            canvas.draw(*label, palette);
        }
    }
    return canvas.png();
}

void TileRenderer::paintAreas(Canvas& canvas, const View& view, const Palette& palette,
                              const std::stop_token& stop) const {
    const double smallestDegrees = kSmallestAreaPixels * kFullCircle / view.scale.worldPixels();
    for (const uint32_t index : m_index->areasIn(view.box(1), view.scale.zoom >= kFirstZoomOfBuildings)) {
        throwIfStopped(stop);
        const Scenery::Area& area = m_map.scenery.areas[index];
        const bool isBuilding = area.cover == LandCover::Building;
        if (std::max(area.box.north - area.box.south, area.box.east - area.box.west) >= smallestDegrees) {
            const bool isOutlined = isBuilding && view.scale.zoom >= kFirstZoomOfOutlines;
            canvas.fill(area.rings, palette.of(area.cover),
                        isOutlined ? std::optional(palette.buildingOutline) : std::nullopt);
        }
    }
}

void TileRenderer::paintStrands(Canvas& canvas, const View& view, const Palette& palette,
                                const std::stop_token& stop) const {
    const double margin = std::max(kMarginPixels, strandPixels(LineKind::Runway, view.scale.zoom));
    for (const uint32_t index : m_index->strandsIn(view.box(margin))) {
        throwIfStopped(stop);
        const Scenery::Strand& strand = m_map.scenery.strands[index];
        const double pixels = strandPixels(strand.kind, view.scale.zoom);
        if (pixels == 0) {
            continue;
        }
        if (strand.kind <= LineKind::River) {
            canvas.stroke(strand.points, palette.of(LandCover::Water), pixels);
        } else {
            canvas.stroke(strand.points, strand.kind == LineKind::Railway ? palette.railway : palette.runway, pixels,
                          Canvas::Ends::Flat);
        }
    }
}

std::vector<TileRenderer::ShownRoad> TileRenderer::roadsIn(const View& view) const {
    const int zoom = view.scale.zoom;
    std::vector<ShownRoad> roads = m_index->roadsIn(view.box(kMarginPixels), [zoom](RoadClass roadClass, bool isLink) {
        return isPainted(roadClass, isLink, zoom);
    });
    std::erase_if(
        roads, [zoom](const ShownRoad& shown) { return !isPainted(shown.road->roadClass, shown.road->isLink, zoom); });
    // A link goes under the street that it joins.
    const auto rank = [](const ShownRoad& shown) {
        return std::pair(shown.road->isLink || shown.road->roadClass >= RoadClass::Service, shown.road->roadClass);
    };
    std::stable_sort(roads.begin(), roads.end(),
                     [&](const ShownRoad& a, const ShownRoad& b) { return rank(a) > rank(b); });
    return roads;
}

void TileRenderer::paintRoads(Canvas& canvas, const View& view, const Palette& palette,
                              const std::stop_token& stop) const {
    const std::vector<ShownRoad> roads = roadsIn(view);
    std::map<int, std::vector<const ShownRoad*>> levels;
    for (const ShownRoad& shown : roads) {
        levels[view.scale.zoom >= kFirstZoomOfLevels ? shown.road->layer : 0].push_back(&shown);
    }
    for (const auto& level : levels) {
        paintLevel(canvas, level.second, view.scale.zoom, palette, stop);
    }
}

void TileRenderer::paintTraffic(Canvas& canvas, const View& view, const std::stop_token& stop) const {
    if (m_traffic.flowsFreelyElsewhere) {
        for (const ShownRoad& shown : roadsIn(view)) {
            throwIfStopped(stop);
            if (shown.road->roadClass <= RoadClass::Secondary && !shown.road->isLink) {
                for (const LineView run : shown.runs) {
                    paintFlow(canvas, *shown.road, run, view.scale.zoom, kFreeFlow);
                }
            }
        }
    }
    const Time now = std::chrono::system_clock::now();
    for (const Incident& incident : m_traffic.incidents) {
        if (incident.road && !incident.hasEnded(now)) {
            paintFlow(canvas, *incident.road, incident.queue, view.scale.zoom,
                      incident.severity >= kSeverityThatStops ? kStoppedFlow : kSlowFlow);
        }
    }
}

} // namespace Services
