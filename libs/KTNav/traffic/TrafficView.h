#pragma once

#include "KTCore/event/EventDelegate.h"
#include "KTCore/object/Delegate.h"
#include "KTCore/system/ScopedTimer.h"
#include "KTNav/geo/GeoBounds.h"
#include "KTNav/traffic/TrafficIncident.h"

#include <optional>

namespace KTNav {

/// Keeps the incidents of a map area up to date: it searches a wider square than it is asked for, so that small
/// moves cost nothing, renews the result on a timer and tries again after a failure. Main thread only.
///
/// During guidance the incidents on the route come first, in the order they will be met, and leave the list once
/// they are passed. The others follow, without a route.
class TrafficView : public KTCore::EventDelegate, public KTCore::Object {
public:
    TrafficView();
    TrafficView(const TrafficView&) = delete;
    TrafficView& operator=(const TrafficView&) = delete;
    ~TrafficView() override;

    /// Called after each change of the list. It may call find() or release the view.
    void setDelegate(const KTCore::DelegateTemplate0<void>& delegate) { m_delegate = delegate; }

    /// Says which area is shown. The list stays as it is until a search has succeeded.
    void find(const GeoBounds& area);

    int getIncidentCount() const { return m_incidents.getCount(); }
    /// Valid until the list changes.
    TrafficIncident* getIncident(int index) const { return m_incidents[index]; }

    void onEvent(int id, long first, long second) override;

private:
    void update(bool force);
    bool isAreaCovered() const;
    void onTrafficIncidents(int result, TrafficIncidentList* incidents);
    void updateAfter(int delayMs);
    void onGuidanceInfo();
    bool prune();

    KTCore::DelegateTemplate0<void> m_delegate;
    TrafficIncidentList m_incidents;

    std::optional<GeoBounds> m_requestedArea;
    /// The squares of the last search that was issued and of the last that succeeded.
    GeoBounds m_inFlightArea;
    GeoBounds m_completedArea;
    /// The guided route at the time of the last search.
    KTCore::ObjectRef<Route> m_route;
    int m_pendingSearches = 0;

    KTCore::ScopedTimer m_timer;
    bool m_waitsForRetry = false;
    int m_refreshIntervalMs;
    int m_errorIntervalMs;
};

} // namespace KTNav
