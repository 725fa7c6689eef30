#include "KTNav/traffic/TrafficView.h"

#include "KTCore/event/EventManager.h"
#include "KTNav/KTNav.h"
#include "KTNav/NavEvents.h"
#include "KTNav/geo/GeoMath.h"
#include "KTNav/guidance/GuidanceInfo.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/traffic/TrafficConfig.h"
#include "KTNav/traffic/TrafficManager.h"

#include <algorithm>
#include <cmath>

namespace KTNav {
namespace {

/// A search comes this much before the upload of probes is due, and so carries them.
constexpr int kRefreshLeadSeconds = 30;
constexpr int kShortestRefreshSeconds = 30;
constexpr int kDefaultErrorIntervalSeconds = 30;

int refreshSeconds() {
    const int updateSeconds = trafficUpdateSeconds(*getConfig());
    return updateSeconds > kRefreshLeadSeconds ? updateSeconds - kRefreshLeadSeconds : kShortestRefreshSeconds;
}

/// Reaches the corners of an area twice as high and wide.
double searchRadiusMetres(const GeoBounds& area) {
    return GeoMath::degreesToMeters(
        std::hypot(area.getMax().getLatitude() - area.getMin().getLatitude(), area.longitudeSpanDegrees()));
}

/// The box of the radius around the centre. Past the 180th meridian it crosses it, as a map there gives its own box, so
/// that the map it was searched for lies inside it.
GeoBounds searchedArea(const GeoPoint& center, double radiusMetres) {
    GeoBounds area(center, radiusMetres);
    if (area.longitudeSpanDegrees() >= GeoMath::kFullCircleDegrees) {
        return area;
    }
    const auto standingFor = [](const GeoPoint& corner) {
        return GeoPoint(corner.getLatitude(), std::remainder(corner.getLongitude(), GeoMath::kFullCircleDegrees));
    };
    area.setMin(standingFor(area.getMin()));
    area.setMax(standingFor(area.getMax()));
    return area;
}

} // namespace

TrafficView::TrafficView()
    : m_refreshIntervalMs(timerIntervalMs(refreshSeconds())),
      m_errorIntervalMs(
          timerIntervalMs(getConfig()->getInt32(TrafficConfigGroup, "ErrorInterval", kDefaultErrorIntervalSeconds))) {
    KTCore::EventManager::subscribeEvent(this, EVENT_TRAFFIC_CONTEXT_CHANGED);
    KTCore::EventManager::subscribeEvent(this, EVENT_GUIDANCE_INFO_UPDATED);
}

TrafficView::~TrafficView() {
    if (m_pendingSearches > 0) {
        TrafficManager::cancel({this, &TrafficView::onTrafficIncidents}, true);
    }
}

void TrafficView::find(const GeoBounds& area) {
    m_requestedArea = area;
    update(false);
}

void TrafficView::onEvent(int id, long, long) {
    if (id == EVENT_TRAFFIC_CONTEXT_CHANGED) {
        update(true);
    } else if (id == EVENT_GUIDANCE_INFO_UPDATED) {
        onGuidanceInfo();
    }
}

void TrafficView::onGuidanceInfo() {
    if (const Route* route = GuidanceManager::getRoute(); route && route != m_route) {
        // Positions on the old route mean nothing on the new one.
        update(true);
    } else if (prune()) {
        m_delegate();
    }
}

bool TrafficView::isAreaCovered() const {
    const GeoBounds& searched = m_pendingSearches > 0 ? m_inFlightArea : m_completedArea;
    return searched.contains(m_requestedArea->getMin()) && searched.contains(m_requestedArea->getMax());
}

void TrafficView::update(bool force) {
    if (!m_requestedArea || (!force && (m_waitsForRetry || isAreaCovered()))) {
        return;
    }
    m_waitsForRetry = false;
    m_timer.stop();
    m_route = GuidanceManager::getRoute();

    const GeoPoint center = m_requestedArea->center();
    const double radiusMetres = searchRadiusMetres(*m_requestedArea);
    const TrafficIncidentsDelegate completion(this, &TrafficView::onTrafficIncidents);
    ++m_pendingSearches;
    TrafficManager::cancel(completion, false);
    m_inFlightArea = searchedArea(center, radiusMetres);
    if (TrafficManager::findIncidents(center, radiusMetres, completion) != KTCore::ERROR_NONE) {
        --m_pendingSearches;
    }
}

void TrafficView::onTrafficIncidents(int result, TrafficIncidentList* incidents) {
    --m_pendingSearches;
    if (result == KTCore::ERROR_CANCELLED) {
        return;
    }
    // Any search still pending has been cancelled, so the next one is up to the timer.
    m_waitsForRetry = result != KTCore::ERROR_NONE;
    updateAfter(m_waitsForRetry ? m_errorIntervalMs : m_refreshIntervalMs);
    if (result == KTCore::ERROR_NONE) {
        m_completedArea = m_inFlightArea;
        m_incidents = *incidents;
        prune();
        m_delegate();
    }
}

void TrafficView::updateAfter(int delayMs) {
    m_timer.startOnce(delayMs, [this] { update(true); });
}

bool TrafficView::prune() {
    const Route* route = GuidanceManager::getRoute();
    if (!route) {
        return false;
    }
    const Route::Position& vehicle = GuidanceManager::getGuidanceInfo()->getRoutePosition();
    const int countBefore = m_incidents.getCount();
    for (int index = countBefore - 1; index >= 0; --index) {
        const TrafficIncident& incident = *m_incidents[index];
        if (incident.m_route == route && Route::comparePositions(incident.m_routePosition, vehicle) < 0) {
            m_incidents.removeAt(index);
        }
    }
    return m_incidents.getCount() != countBefore;
}

} // namespace KTNav
