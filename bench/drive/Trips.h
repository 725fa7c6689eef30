#pragma once

#include "KTNav/route/Route.h"
#include "tests/support/LocalServices.h"
#include "tests/support/guidance/GuidanceFixture.h"

#include <random>
#include <set>

/// A car with an imperfect receiver that is guided between random points of a map, by the real server, provider and
/// guidance. Each miss is described on standard error.
class Trips : private Testing::GuidanceFixture {
public:
    struct Tally {
        int trips = 0;
        int arrived = 0;
        int falseReroutes = 0;
        int detours = 0;
        int detoursRecovered = 0;
        int maneuvers = 0;
        int unannounced = 0;
    };

    Trips(const std::filesystem::path& map, unsigned seed, double noiseMetres);

    /// With a detour, the car leaves its route once, along other roads.
    void driveOne(bool withDetour);
    const Tally& tally() const { return m_tally; }

private:
    using RouteRef = KTCore::ObjectRef<KTNav::Route>;
    enum class Outcome { Ended, Rerouted };

    void TestBody() override {}
    KTNav::GeoPoint randomRoadPoint();
    void depart();
    Outcome follow(RouteRef road, double metresToStopShort);
    bool takeDetour();
    RouteRef roadAwayFromRoute();
    void reportFix(const KTNav::GeoPoint& point, double metresPerSecond, double headingDegrees);
    void hear(const std::string& words);
    void checkAnnounced(const KTNav::Maneuver& maneuver);
    void describeMiss(const std::string& what) const;

    Testing::LocalServices m_server;
    std::vector<KTNav::GeoPoint> m_roadPoints;
    std::mt19937 m_random;
    double m_noiseMetres;
    double m_errorNorthMetres = 0;
    double m_errorEastMetres = 0;

    RouteRef m_road;
    KTNav::Route::Position m_here;
    int m_maneuversPassed = 0;
    KTNav::GeoPoint m_position;
    float m_headingDegrees = 0;
    bool m_hasArrived = false;
    bool m_wasRerouted = false;
    std::set<int> m_announced;
    std::string m_lastWords;
    Tally m_tally;
    KTCore::EventListener m_events;
};
