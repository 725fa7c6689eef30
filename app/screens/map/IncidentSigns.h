#pragma once

#include "KTUI/Callback.h"
#include "app/screens/map/IncidentOverlay.h"

#include <string>
#include <vector>

namespace KTNav {
class GeoBounds;
class TrafficView;
} // namespace KTNav

/// The traffic incidents around one map: keeps them up to date, and shows a sign for each group that would overlap.
class IncidentSigns {
public:
    using Incidents = std::vector<KTNav::TrafficIncident>;

    explicit IncidentSigns(std::shared_ptr<KTNav::UIMapView> mapView);
    ~IncidentSigns();

    /// The list of incidents has changed; the signs stay until they are made again.
    KTUI::Callback<void()> onChange;

    /// Sorts the incidents, and puts each into the first group whose first member lies near at that zoom and scale.
    static std::vector<Incidents> group(Incidents incidents, int zoom, float scale);
    /// "Last updated 5 minutes ago".
    static std::string incidentTimeString(const KTNav::TrafficIncident& incident);

    /// Keeps the incidents of that area up to date, in place of any other's.
    void watch(const KTNav::GeoBounds& area);
    /// Adds the signs for the incidents known in the map's area, and starts watching that area. A map that is zoomed
    /// far out gets none.
    void create(bool isExternal);
    void remove();
    /// Forgets the incidents and stops asking for them.
    void stopWatching();

    /// The sign at a point of the map, or null.
    std::shared_ptr<IncidentOverlay> signAt(KTUI::Point point) const;
    /// In the order in which they will be met.
    Incidents onRoute(const KTNav::Route* route) const;

private:
    template <typename Test>
    Incidents matching(Test test) const;

    std::shared_ptr<KTNav::UIMapView> m_mapView;
    KTCore::ObjectRef<KTNav::TrafficView> m_source;
    std::vector<std::shared_ptr<IncidentOverlay>> m_signs;
};
