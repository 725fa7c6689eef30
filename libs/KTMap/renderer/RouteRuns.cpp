#include "KTMap/renderer/RouteRuns.h"

#include "KTMap/renderer/MapCamera.h"
#include "KTMap/renderer/Render3DLineRenderer.h"
#include "KTMap/renderer/Scene.h"
#include "KTNav/route/Route.h"
#include "KTNav/tiles/TiledMapView.h"

#include <algorithm>

namespace KTNav {
namespace {

using KTCore::Bounds2f;
using KTCore::Vector2f;

/// Two for the segment's face and one for a bevel; a run's start and the line renderer's spare are counted apart.
constexpr int kMostVerticesPerPoint = 3;
constexpr int kExtraVerticesPerRun = 2;
/// Each try to stay within the budget keeps this share of the reach.
constexpr float kReachShrink = 0.8f;

struct Segment {
    int index;
    Vector2f start;
    Vector2f end;
    Bounds2f box;
};

std::vector<Segment> visibleSegments(const Route& route, TiledMapView& view, const MapCamera& camera, float width) {
    std::vector<Segment> segments;
    RouteGeometry::SegmentIterator segment(route.getGeometry(), view.getBounds());
    for (segment.first(); !segment.isDone(); segment.next()) {
        const Vector2f start = toFloats(view.worldToView(segment.getStartPoint()));
        const Vector2f end = toFloats(view.worldToView(segment.getEndPoint()));
        Bounds2f box({std::min(start.x, end.x), std::min(start.y, end.y)},
                     {std::max(start.x, end.x), std::max(start.y, end.y)});
        box.inflate(width, width);
        if (!camera.clip(KTCore::Bounds3f(box.min, box.max))) {
            segments.push_back({segment.getIndex(), start, end, box});
        }
    }
    return segments;
}

std::vector<RouteRun> runsOf(const std::vector<Segment>& segments) {
    constexpr float kSpacingSquared = Render3DLineRenderer::kPointSpacing * Render3DLineRenderer::kPointSpacing;
    std::vector<RouteRun> runs;
    for (auto segment = segments.begin(); segment != segments.end(); ++segment) {
        if (segment == segments.begin() || segment[-1].index + 1 != segment->index) {
            runs.push_back({segment->start});
        }
        const bool endsRun = segment + 1 == segments.end() || segment[1].index != segment->index + 1;
        if (endsRun || (segment->end - runs.back().back()).lengthSquared() >= kSpacingSquared) {
            runs.back().push_back(segment->end);
        }
    }
    return runs;
}

int mostVerticesOf(const std::vector<RouteRun>& runs) {
    int count = 0;
    for (const RouteRun& run : runs) {
        count += kMostVerticesPerPoint * static_cast<int>(run.size()) + kExtraVerticesPerRun;
    }
    return count;
}

} // namespace

std::vector<RouteRun> visibleRouteRuns(const Route& route, TiledMapView& view, const MapCamera& camera, float width,
                                       int vertexBudget) {
    std::vector<Segment> segments = visibleSegments(route, view, camera, width);
    std::vector<RouteRun> runs = runsOf(segments);
    const Vector2f centre = toFloats(view.getSize()) / 2;
    for (float reach = centre.max(); mostVerticesOf(runs) > vertexBudget && reach >= 1; reach *= kReachShrink) {
        Bounds2f near(centre, centre);
        near.inflate(reach, reach);
        std::erase_if(segments, [&near](const Segment& segment) { return !near.intersects(segment.box); });
        runs = runsOf(segments);
    }
    return runs;
}

} // namespace KTNav
