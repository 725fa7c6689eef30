#include "app/screens/map/RouteFlags.h"

#include "KTMap/UIMapView.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

using KTNav::GeoPoint;

constexpr double kFlagFromRoadMetres = 20;
/// Over this small a step the earth counts as flat.
constexpr double kMeasuringStepDegrees = 0.01;
constexpr double kRightAngle = std::numbers::pi / 2;

GeoPoint moved(const GeoPoint& point, double azimuth, double metres) {
    const double latitude = point.getLatitude();
    const double longitude = point.getLongitude();
    const double metresNorth = point.calcDistance({latitude + kMeasuringStepDegrees, longitude});
    const double metresEast = point.calcDistance({latitude, longitude + kMeasuringStepDegrees});
    return {latitude + std::cos(azimuth) * metres / metresNorth * kMeasuringStepDegrees,
            longitude + std::sin(azimuth) * metres / metresEast * kMeasuringStepDegrees};
}

std::shared_ptr<ImageOverlay> makeFlag(const char* image) {
    return std::make_shared<ImageOverlay>(KTUI::Image::named(image), ImageOverlay::kFlagOffset);
}

} // namespace

RouteFlags::RouteFlags(std::shared_ptr<KTNav::UIMapView> mapView)
    : m_mapView(std::move(mapView)), m_destinationFlag(makeFlag("marker_end.png")) {
    m_destinationFlag->setHidden(true);
    m_destinationFlag->addToMapView(m_mapView);
}

GeoPoint RouteFlags::getDestinationPointForRoute(const KTNav::Route* route) {
    const int pointCount = route ? route->getGeometry().getPointCount() : 0;
    if (pointCount == 0) {
        return {};
    }
    const GeoPoint& end = route->getLastPoint();
    if (pointCount == 1 || route->getManeuverCount() == 0) {
        return end;
    }
    const KTNav::Maneuver* arrival = route->getManeuver(route->getManeuverCount() - 1);
    if (!arrival->isOnLeft() && !arrival->isOnRight()) {
        return end;
    }
    const double ahead = route->getGeometry()[pointCount - 2].calcAzimuth(end);
    return moved(end, ahead + (arrival->isOnLeft() ? -kRightAngle : kRightAngle), kFlagFromRoadMetres);
}

void RouteFlags::show(const KTNav::Route* route) {
    for (const auto& flag : std::exchange(m_stopFlags, {})) {
        flag->removeFromMapView();
    }
    m_stops.clear();
    m_destinationFlag->setHidden(!route);
    if (!route) {
        return;
    }
    m_destinationFlag->setOrigin(getDestinationPointForRoute(route));
    for (int index = 0; index < route->getWaypointCount() - 1; ++index) {
        addStop(*route, index);
    }
}

void RouteFlags::addStop(const KTNav::Route& route, int index) {
    Destination* stop = app().guidanceLayer()->findDestinationForWaypoint(route.getWaypoint(index));
    if (!stop) {
        return;
    }
    const auto flag = makeFlag(stop->deleteMark ? "marker_stopover_delete.png" : "marker_stopover.png");
    flag->setOrigin(route.getWaypointManeuver(index)->getPoint());
    flag->addToMapView(m_mapView);
    m_stops.add(stop);
    m_stopFlags.push_back(flag);
}
