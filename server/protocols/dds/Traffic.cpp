#include "server/protocols/dds/Operations.h"

namespace Services::Dds {
namespace {

/// Within `radiusMetres` of a line, which may be a single point twice.
struct Corridor {
    Line line;
    double radiusMetres = 0;
};

Corridor corridorFrom(const KeywordRequest& request, const RecentRoutes& recent) {
    const double radius = metresFrom(request.input["RAD"]);
    if (!request.input.has("ROUTEID")) {
        const LatLon centre = pointFrom(request.input["LL"]);
        return {{centre, centre}, radius};
    }
    const LatLon start = pointFrom(request.input["SEARCHFROM"]);
    const std::string_view miles = request.input["SEARCHTO"];
    // Clients cut the distance down to whole miles.
    const double aheadMetres = (numberFrom(miles.substr(miles.starts_with('R') ? 1 : 0)) + 1) * kMetresPerMile;
    const Line route = recent.find(request.input["ROUTEID"]);
    if (route.empty()) {
        return {{start, start}, radius + aheadMetres};
    }
    const double along = nearestOn(route, start).alongMetres;
    return {slice(route, along, along + aheadMetres), radius};
}

std::string timeText(Time time) {
    return formatTime("%Y-%m-%d %H:%M", time);
}

} // namespace

void answerTraffic(const World& world, const RecentRoutes& recent, const KeywordRequest& request, KeywordReply reply) {
    if (request.input.has("PROBEID")) {
        return;
    }
    const Corridor corridor = corridorFrom(request, recent);
    const Time now = std::chrono::system_clock::now();
    for (const Incident& incident : world.traffic.incidents) {
        if (incident.hasEnded(now) || nearestOn(corridor.line, incident.point).awayMetres > corridor.radiusMetres) {
            continue;
        }
        reply.beginGroup();
        reply.add("TRAFFICSTRING", incident.text);
        reply.add("SEVERITY", std::to_string(incident.severity));
        reply.add("INCIDENTLL", degreesText(incident.point.lat) + ',' + degreesText(incident.point.lon));
        reply.add("ALERTC", std::to_string(incident.eventCode));
        reply.add("REPORTTIME", timeText(incident.began));
        reply.add("UPDATETIME", timeText(world.traffic.updated));
        reply.add("ENDTIME", incident.ends ? timeText(*incident.ends) : "");
    }
}

} // namespace Services::Dds
