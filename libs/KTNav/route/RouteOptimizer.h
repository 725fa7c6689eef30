#pragma once

#include <span>
#include <vector>

#include "KTNav/route/Route.h"

namespace KTNav {

/// Works out what a route derives from its points and maneuvers: the segment table, each maneuver's leg, each stop's
/// totals, and which maneuvers follow one another closely.
class RouteOptimizer {
public:
    /// When maneuvers count as following closely.
    struct CompoundRules {
        float distanceMetres;
        float highwayDistanceMetres;
        /// Drop a "continue" that another maneuver follows closely.
        bool removeContinues;
    };

    explicit RouteOptimizer(Route& route) : m_route(route) {}

    /// Without rules the maneuvers keep the compound flags that they have. Returns 0 or ERROR_NO_ROUTE.
    int optimize(const CompoundRules* rules);

private:
    bool hasStopForEveryLeg() const;
    bool isPlausible() const;
    void measureSegments();
    void assignLegs(int expectedSeconds);
    void claimSegments(Maneuver& maneuver, int firstSegment);
    void addLegToStop(const Maneuver& maneuver);
    void fillRemainders();
    void fillLeg(const Maneuver& maneuver, Route::Segment& remaining);
    std::span<Route::Segment> segmentsOf(const Maneuver& maneuver);
    void markCompounds(const CompoundRules& rules);
    void handLegOn(Maneuver& maneuver, Maneuver& heir);
    void renumber(const std::vector<Maneuver*>& kept, const std::vector<bool>& removed);
    void assignSpeedLimits();

    Route& m_route;
};

} // namespace KTNav
