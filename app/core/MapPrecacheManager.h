#pragma once

#include "KTCore/event/EventListener.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "app/stores/Destination.h"

#include <memory>

namespace KTNav {
class TiledMapPrecacher;
class TiledMapView;
} // namespace KTNav

enum class PrecacheState : int { Idle = 0, Starting = 1, Running = 2, Suspended = 3 };
/// A pre-load that is suspended reports Aborted too.
enum class PrecacheActivity : int { None = 0, Starting = 1, Running = 2, Finished = 3, Aborted = 4 };
enum class PrecacheError : int { None = 0, Route = 1, Unknown = 2 };

/// Hears how the pre-load goes. One that is destroyed stops being the manager's delegate by itself.
class MapPrecacheDelegate {
public:
    virtual ~MapPrecacheDelegate();

    /// From 0 to 1.
    virtual void onPrecacheProgress(float completion) = 0;
    virtual void onPrecacheActivity(PrecacheActivity activity) = 0;
    virtual void onPrecacheError(PrecacheError error) = 0;
};

/// Downloads the map along a route ahead of time, one zoom level after the other. It makes way for guidance and rests
/// in the background, offers to go on with EVENT_PRECACHE_RESUME_OFFER, and announces EVENT_PRECACHE_COMPLETE.
/// Main thread only.
class MapPrecacheManager {
public:
    /// As the highest zoom: the manager chooses the range.
    static constexpr int kAutomaticZoom = 0;

    /// Makes the instance afresh, in place of one that was asked for while the application was not running.
    static void initialize();
    static MapPrecacheManager& sharedInstance();
    /// Before the navigation library stops. Saves nothing.
    static void shutdown();
    ~MapPrecacheManager();

    MapPrecacheDelegate* precacheDelegate() const { return m_delegate; }
    void setPrecacheDelegate(MapPrecacheDelegate* delegate) { m_delegate = delegate; }

    /// Each replaces the pre-load in progress. The first does nothing for a null start.
    void startPrecacheFromDestination(Destination* start, Destination* destination);
    void startPrecacheFrom(const KTNav::GeoPoint& start, Destination* destination);
    void startPrecacheFrom(KTNav::GeoPoint start, Destination::Ref destination, int minZoom, int maxZoom);
    /// Start and destination stay, for resume().
    void cancel();
    void suspend();
    /// Goes on at the level reached when the route is still at hand; otherwise starts the last pre-load again.
    void resume();
    /// Announces whether there is something to resume.
    void considerResume();

    PrecacheState state() const { return m_state; }
    PrecacheActivity lastActivity() const { return m_lastActivity; }
    PrecacheError lastError() const { return m_lastError; }
    /// From 0 to 1.
    float completion() const { return m_completion; }
    const KTNav::GeoPoint& start() const { return m_start; }
    /// Null when the start was the user's position.
    Destination* startDestination() const { return m_startDestination; }
    /// Null until there has been a pre-load; never while the state is other than idle.
    Destination* dest() const { return m_dest; }
    void setStartDestination(Destination* start) { m_startDestination = start; }
    void setDestination(Destination* destination) { m_dest = destination; }

    /// Keep the state for the next run, in "precache.xml". Both return 0 or a result code.
    int save() const;
    int load();

    /// The share of the whole that is done; each level holds about twice the tiles of the one before.
    static float completionAt(int minZoom, int maxZoom, int zoom, int percentOfLevel);

private:
    MapPrecacheManager();

    void createView(KTNav::Context::Type provider);
    void chooseZoomRange();
    int requestRoute(KTNav::Context::Type provider);
    void routeCalculatorResult(int result, KTNav::Route* route);
    void onPrecacheProgress(int percent);
    void skipEmptyLevels();
    void finish();
    void stopWork();
    void report(PrecacheState state, PrecacheActivity activity);

    MapPrecacheDelegate* m_delegate = nullptr;
    PrecacheState m_state = PrecacheState::Idle;
    PrecacheActivity m_lastActivity = PrecacheActivity::None;
    PrecacheError m_lastError = PrecacheError::None;
    float m_completion = 0;
    bool m_resuming = false;

    KTNav::GeoPoint m_start;
    Destination::Ref m_startDestination;
    Destination::Ref m_dest;
    int m_minZoom = kAutomaticZoom;
    int m_maxZoom = kAutomaticZoom;
    int m_currentZoom = kAutomaticZoom;

    KTCore::ObjectRef<KTNav::Route> m_route;
    KTCore::ObjectRef<KTNav::TiledMapView> m_view;
    std::unique_ptr<KTNav::TiledMapPrecacher> m_precacher;
    KTNav::RouteCalculator m_calculator;
    KTCore::EventListener m_events;
};
