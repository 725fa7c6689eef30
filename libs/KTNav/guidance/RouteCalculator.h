#pragma once

#include "KTCore/object/Delegate.h"
#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/system/DateTime.h"
#include "KTNav/guidance/GuidanceContext.h"

namespace KTCore {
class Task;
class TaskQueue;
} // namespace KTCore

namespace KTNav {

/// Collects a route request, checks it and has the route provider calculate it, one route at a time.
///
/// Call on the main thread. A calculation works on a copy of the request, so the request may be changed at any time.
class RouteCalculator : public KTCore::Object {
public:
    /// Gets the result code and, with 0, the route; add a reference to keep it.
    using ResultDelegate = KTCore::DelegateTemplate2<void, int, Route*>;

    RouteCalculator();
    /// Cancels a pending calculation and waits for it.
    ~RouteCalculator() override;
    RouteCalculator(const RouteCalculator&) = delete;
    RouteCalculator& operator=(const RouteCalculator&) = delete;

    /// Chooses the provider, or removes it. After an error, ERROR_NO_CONTEXT or the provider's own, there is none.
    int setContext(Context::Type type);
    /// Initialises and uses a provider that the caller made.
    int setProvider(GuidanceContext* provider);
    Context::Type getContext() const;

    void setOrigin(const GeoPoint& origin) { m_origin = origin; }
    const GeoPoint& getOrigin() const { return m_origin; }
    void setOptions(const Route::Options& options) { m_options = options; }
    const Route::Options& getOptions() const { return m_options; }
    Route::Type getType() const { return m_options.m_type; }
    void setHeading(float degrees) { m_options.m_heading = degrees; }
    void setTraffic(bool traffic) { m_options.m_traffic = traffic; }
    void setOriginTime(const KTCore::DateTime& departure) { m_options.m_originTime = departure; }

    /// Stops are copied. One without a valid point, or within 10 m of another stop, is ignored.
    void addWaypoint(const Address& address);
    void addWaypoint(const GeoPoint& point);
    /// Before the stop at `index`, or at the end when there is none.
    void insertWaypoint(const Address& address, int index);
    /// Just before the destination.
    void addStopOver(const Address& address);
    void removeWaypoint(int index);
    void clearWaypoints();
    const StopList& getWaypoints() const { return m_waypoints; }
    /// The last stop; null when there is none.
    Address* getDestination() const;

    /// 0, ERROR_NO_CONTEXT, ERROR_NO_WAYPOINTS, ERROR_INVALID_ORIGIN or ERROR_NO_ROUTE (it starts where it ends).
    /// A route type that the provider lacks becomes the fastest.
    int validate();

    /// Blocks until the route is there. On 0 the caller owns one reference to it.
    int calculateRoute(Route** route);
    /// Cancels the pending calculation and queues a new one. After 0 the delegate hears exactly once, on the main
    /// thread, with ERROR_CANCELLED after cancel(); after an error it never does.
    int calculateRoute(const ResultDelegate& delegate);
    void cancel(bool wait);
    bool isCalculating() const;

private:
    int checkRequest();
    bool acceptsWaypoint(const Address& address) const;
    void removeProvider();
    void onTaskComplete(KTCore::TaskQueue* queue, KTCore::Task* task);

    GeoPoint m_origin;
    Route::Options m_options;
    StopList m_waypoints;
    KTCore::ObjectRef<GuidanceContext> m_context;
    KTCore::ObjectRef<KTCore::Task> m_task;
};

} // namespace KTNav
