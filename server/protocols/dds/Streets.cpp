#include "server/protocols/dds/Notation.h"
#include "server/protocols/dds/Operations.h"

namespace Services::Dds {
namespace {

constexpr double kWidestBoxDegrees = 0.2;

bool touches(const Road& road, const Box& box) {
    for (size_t i = 1; i < road.points.size(); ++i) {
        if (Box::of(LineView(road.points).subspan(i - 1, 2)).touches(box)) {
            return true;
        }
    }
    return false;
}

} // namespace

void answerStreets(const World& world, const KeywordRequest& request, KeywordReply reply) {
    const Box box = Box::of(Line{pointFrom(request.input["LLMIN"]), pointFrom(request.input["LLMAX"])});
    if (box.north - box.south > kWidestBoxDegrees || box.east - box.west > kWidestBoxDegrees) {
        throw HttpError(kBadRequest, "the box is too large");
    }
    for (const RoadId id : world.map.roadIndex.touching(box)) {
        const Road& road = world.map.roads[id];
        // Clients snap a car to these, so a footpath beside the road must not be among them.
        if (road.roadClass == RoadClass::Path || !touches(road, box)) {
            continue;
        }
        reply.beginGroup();
        reply.add("S1", roadUseOf(road));
        reply.add("S2", namesOf(road));
        reply.add("AC", road.isOneWay ? "x71+" : "x71");
        reply.add("VR", vectorString(road.points));
    }
}

} // namespace Services::Dds
