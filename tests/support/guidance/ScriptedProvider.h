#pragma once

#include "KTNav/guidance/GuidanceContext.h"
#include "tests/support/nav/RouteBuilder.h"

#include <deque>
#include <mutex>
#include <vector>

namespace Testing {

/// A route provider that gives the answers a test has lined up, so that a story can choose every bend of its road.
/// It passes for the DDS provider. Without an answer it finds no route.
class ScriptedProvider : public KTNav::GuidanceContext {
public:
    struct Request {
        KTNav::GeoPoint origin;
        std::vector<KTNav::GeoPoint> stops;
        KTNav::Route::Options options;
    };

    ScriptedProvider() { setType(Type::DDS); }

    /// A route along these stretches, from wherever the request begins; optionally with the stops in another order.
    void answer(Stretches stretches, std::vector<int> stopOrder = {});
    void fail(int error);
    /// Oldest first.
    std::vector<Request> requests() const;

    int getCaps() const override { return caps; }
    int calculateRoute(const KTNav::GeoPoint& origin, const KTNav::StopList& stops,
                       const KTNav::Route::Options& options, int* stopOrder, KTNav::Route** route) override;

    int caps = CapShortest | CapPedestrian | CapAvoidFreeways | CapNoFreeways;

private:
    struct Answer {
        int error = 0;
        Stretches stretches;
        std::vector<int> stopOrder;
    };

    mutable std::mutex m_mutex;
    std::deque<Answer> m_answers;
    std::vector<Request> m_requests;
};

} // namespace Testing
