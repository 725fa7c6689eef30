#pragma once

#include "KTNav/route/Route.h"
#include "tests/support/LocalServices.h"
#include "tests/support/guidance/GuidanceFixture.h"

#include <map>
#include <optional>
#include <random>
#include <set>

/// A car with an imperfect receiver that is guided between random points of a map, by the real server, provider and
/// guidance. Each miss is described on standard error.
class Trips : private Testing::GuidanceFixture {
public:
    struct Tally {
        int trips = 0;
        int arrived = 0;
        /// Trips that ended where the services moved the destination to, on a part of the roads that they could
        /// reach.
        int movedArrivals = 0;
        int falseReroutes = 0;
        int detours = 0;
        int detoursRecovered = 0;
        int maneuvers = 0;
        int unannounced = 0;
        /// Prompts about a maneuver said again in the same words, and those said while guidance put the car farther
        /// along the route than its receiver's error and a second's drive could explain.
        int repeatedPrompts = 0;
        int earlyPrompts = 0;
        /// Times that guidance took the car off the route it was driving for a single fix.
        int offRouteBlinks = 0;
        /// Seconds in which the car moved farther than it could drive.
        int jumps = 0;
        /// Stops on the way, and those at which guidance let the car rest near the stop.
        int stops = 0;
        int stopsReached = 0;
    };

    /// Each trip goes through `stops` stops on its way, resting at each until the driver goes on.
    Trips(const std::filesystem::path& map, unsigned seed, double noiseMetres, int stops = 0);

    static std::filesystem::path sampleTown();

    /// On every fourth trip the car leaves its route once, along other roads, if it finds a way off.
    void drive(int count);
    /// Prints each route, fix and prompt of the trip with this number, counted from 1, on standard error.
    void trace(int trip) { m_tracedTrip = trip; }
    /// Whether the receiver reports its speed and course, as most do, or only where it is.
    void measureSpeed(bool measures) { m_measuresSpeed = measures; }
    /// The car goes no faster than this, in metres a second, however fast its roads may be driven; 0 for no limit.
    void crawl(double metresPerSecond) { m_crawlMetresPerSecond = metresPerSecond; }
    /// Once a minute of driving the receiver gives no fix for this many seconds, as in a tunnel or among tall
    /// buildings; 0 for none.
    void dropFixes(int seconds) { m_gapSeconds = seconds; }
    const Tally& tally() const { return m_tally; }

private:
    using RouteRef = KTCore::ObjectRef<KTNav::Route>;
    enum class Outcome { Ended, Rerouted };
    enum class Arrival { None, AtDestination, WhereTheRouteEnds };
    struct Detour {
        enum class Outcome { NotTaken, Rerouted, NotRerouted };
        RouteRef road;
        double metresToJunction = 0;
    };

    void TestBody() override {}
    void beginTrip(int trip);
    void driveOne(bool withDetour);
    KTNav::GeoPoint randomRoadPoint();
    void depart();
    RouteRef planTrip();
    bool followRoute(double metresToStopShort);
    Outcome follow(RouteRef road, double metresToStopShort);
    void join(RouteRef road, double metresFromStart, float headingDegrees = KTNav::kNoHeading);
    Detour::Outcome takeDetour();
    bool isReroutedOnceTheSignalIsBack();
    std::optional<Detour> findDetour();
    bool leadsBack(const KTNav::Route& road);
    void restAtStop();
    void moveTo(const KTNav::GeoPoint& point, double fastestMetresPerSecond);
    double getReachMetres(double metresPerSecond) const;
    void reportFix(const KTNav::GeoPoint& point, double metresPerSecond, double headingDegrees);
    void traceFix(const KTNav::GeoPoint& point) const;
    void traceRoute() const;
    void hear(const std::string& words);
    void checkAnnounced(const KTNav::Maneuver& maneuver);
    void checkPromptTimed(const KTNav::Maneuver& maneuver, const std::string& words);
    void checkStaysOnRoute();
    bool isInGap() const;
    void describeMiss(const std::string& what) const;

    Testing::LocalServices m_server;
    std::vector<KTNav::GeoPoint> m_roadPoints;
    unsigned m_seed;
    std::mt19937 m_random;
    double m_noiseMetres;
    int m_stops;
    double m_errorNorthMetres = 0;
    double m_errorEastMetres = 0;

    RouteRef m_road;
    KTNav::Route::Position m_here;
    int m_maneuversPassed = 0;
    KTNav::GeoPoint m_position;
    KTNav::GeoPoint m_destination;
    std::vector<KTNav::GeoPoint> m_stopPoints;
    /// Where the route that guidance follows ends, which is not the destination when the services had to move it.
    KTNav::GeoPoint m_routeEnd;
    float m_headingDegrees = 0;
    double m_metresPerSecond = 0;
    Arrival m_arrival = Arrival::None;
    bool m_wasRerouted = false;
    std::set<int> m_announced;
    /// The words said about each maneuver of the route, by its index.
    std::map<int, std::set<std::string>> m_promptsHeard;
    /// Fixes in a row that guidance has put the car off the route it drives, since it was last on it; none before that.
    std::optional<int> m_offRouteFixes;
    std::string m_lastWords;
    Tally m_tally;
    int m_tracedTrip = 0;
    bool m_measuresSpeed = true;
    double m_crawlMetresPerSecond = 0;
    int m_gapSeconds = 0;
    /// Seconds driven since the trip began, by which the gaps in the signal come.
    int m_secondsDriven = 0;
    KTCore::EventListener m_events;
};
