#include "app/screens/map/IncidentSigns.h"

#include "KTMap/UIMapView.h"
#include "KTNav/traffic/TrafficView.h"
#include "app/core/Strings.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

using KTCore::DateTime;
using KTNav::TrafficIncident;

constexpr int kLowestZoomWithSigns = 9;
constexpr float kGroupingMetresAtZoomOne = 2080000;
constexpr float kTapMargin = 4;
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kMinutesPerHour = 60;
constexpr int64_t kMinutesPerDay = 1440;

auto sortKey(const TrafficIncident& incident) {
    const int64_t latestUpdateFirst = -int64_t{incident.m_updateTime.getAbsoluteTime()};
    return std::tuple(incident.m_point.getLatitude(), incident.m_point.getLongitude(), incident.m_startTime,
                      latestUpdateFirst, incident.m_endTime, std::string_view(incident.m_description));
}

int64_t zoneOffsetSeconds(DateTime now) {
    DateTime::Gregorian local;
    now.toGregorian(local);
    return int64_t{DateTime::fromGregorianUTC(local).getAbsoluteTime()} - now.getAbsoluteTime();
}

} // namespace

IncidentSigns::IncidentSigns(std::shared_ptr<KTNav::UIMapView> mapView) : m_mapView(std::move(mapView)) {}

IncidentSigns::~IncidentSigns() {
    stopWatching();
}

std::vector<IncidentSigns::Incidents> IncidentSigns::group(Incidents incidents, int zoom, float scale) {
    std::stable_sort(incidents.begin(), incidents.end(),
                     [](const auto& first, const auto& second) { return sortKey(first) < sortKey(second); });
    const int toleranceMetres = static_cast<int>(std::ldexp(kGroupingMetresAtZoomOne, 1 - zoom) * scale);
    std::vector<Incidents> groups;
    for (const TrafficIncident& incident : incidents) {
        const auto near = std::find_if(groups.begin(), groups.end(), [&](const Incidents& members) {
            return members.front().m_point.compare(incident.m_point, toleranceMetres);
        });
        (near == groups.end() ? groups.emplace_back() : *near).push_back(incident);
    }
    return groups;
}

std::string IncidentSigns::incidentTimeString(const TrafficIncident& incident) {
    const DateTime now = DateTime::getCurrent();
    const DateTime stored = incident.m_updateTime != DateTime() ? incident.m_updateTime : incident.m_startTime;
    const int64_t updated = stored.getAbsoluteTime() + zoneOffsetSeconds(now);
    const int64_t minutes = std::max<int64_t>(0, (now.getAbsoluteTime() - updated) / kSecondsPerMinute);
    if (minutes < kMinutesPerHour) {
        return getString("Incidents_UpdatedMinutesAgo", std::to_string(minutes));
    }
    if (minutes < kMinutesPerDay) {
        return getString("Incidents_UpdatedHoursAgo", std::to_string(minutes / kMinutesPerHour));
    }
    return getString("Incidents_UpdatedDaysAgo", std::to_string(minutes / kMinutesPerDay));
}

template <typename Test>
IncidentSigns::Incidents IncidentSigns::matching(Test test) const {
    Incidents found;
    for (int index = 0; m_source && index < m_source->getIncidentCount(); ++index) {
        if (const TrafficIncident& incident = *m_source->getIncident(index); test(incident)) {
            found.push_back(incident);
        }
    }
    return found;
}

void IncidentSigns::watch(const KTNav::GeoBounds& area) {
    if (!m_source) {
        m_source = KTCore::makeRef<KTNav::TrafficView>();
        m_source->setDelegate([this] { onChange(); });
    }
    m_source->find(area);
}

void IncidentSigns::create(bool isExternal) {
    const KTNav::GeoBounds area = m_mapView->getBounds();
    if (m_mapView->zoom() < kLowestZoomWithSigns || area.isEmpty()) {
        return;
    }
    watch(area);

    Incidents inArea = matching([&](const TrafficIncident& incident) { return area.contains(incident.m_point); });
    for (const Incidents& members : group(std::move(inArea), m_mapView->zoom(), m_mapView->scale())) {
        const auto sign = std::make_shared<IncidentOverlay>(members.front(), isExternal);
        std::for_each(members.begin() + 1, members.end(), [&](const auto& further) { sign->addIncident(further); });
        sign->addToMapView(m_mapView);
        m_signs.push_back(sign);
    }
}

void IncidentSigns::remove() {
    for (const auto& sign : std::exchange(m_signs, {})) {
        sign->removeFromMapView();
    }
}

void IncidentSigns::stopWatching() {
    if (m_source) {
        m_source->setDelegate(nullptr);
        m_source.null();
    }
}

std::shared_ptr<IncidentOverlay> IncidentSigns::signAt(KTUI::Point point) const {
    const auto hit = std::find_if(m_signs.begin(), m_signs.end(), [point](const auto& sign) {
        return sign->view()->frame().inset(-kTapMargin, -kTapMargin).contains(point);
    });
    return hit == m_signs.end() ? nullptr : *hit;
}

IncidentSigns::Incidents IncidentSigns::onRoute(const KTNav::Route* route) const {
    return matching([route](const TrafficIncident& incident) { return route && incident.m_route.get() == route; });
}
