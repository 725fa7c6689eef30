#include "KTNav/providers/dds/DDSRouteAssembler.h"

#include "KTCore/Errors.h"
#include "KTCore/string/Convert.h"
#include "KTNav/providers/dds/DDSLegValues.h"
#include "KTNav/providers/dds/DDSResponseParser.h"
#include "KTNav/providers/dds/DDSRouteQuery.h"
#include "KTNav/providers/dds/DDSUtils.h"
#include "KTNav/providers/dds/DDSValues.h"

#include <algorithm>
#include <numeric>

namespace KTNav {

namespace {

std::vector<int> orderAsAsked(size_t stopCount) {
    std::vector<int> order(stopCount);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

void markSideOfRoad(Maneuver& maneuver, char side) {
    if (side == 'L' || side == 'R') {
        maneuver.setFlags(Maneuver::kFlagOnLeft | Maneuver::kFlagOnRight,
                          side == 'L' ? Maneuver::kFlagOnLeft : Maneuver::kFlagOnRight);
    }
}

/// What the service names as the reason for an answer without legs.
int refusalOf(const DDSMessage::Request& answer) {
    const std::string reason = answer.getStatus().getString("ROUTEERROR", "");
    if (reason == "ORIGIN_OFF_ROAD") {
        return KTCore::ERROR_ORIGIN_OFF_ROAD;
    }
    if (reason == "WAYPOINT_OFF_ROAD") {
        return KTCore::ERROR_STOP_OFF_ROAD;
    }
    if (reason == "DESTINATION_OFF_ROAD") {
        return KTCore::ERROR_DESTINATION_OFF_ROAD;
    }
    return KTCore::ERROR_NO_ROUTE;
}

void copyNames(const Street& from, Street& to) {
    for (int index = 0; index < from.getNameCount(); ++index) {
        const Street::Name& name = from.getName(index);
        to.addName(name.name, name.direction, name.shield, name.shieldText, true);
    }
}

} // namespace

DDSRouteAssembler::DDSRouteAssembler(Context::Type type, const DDSMessage::Request& answer, const AddressList& stops)
    : m_type(type), m_answer(answer), m_stops(stops), m_route(KTCore::makeRef<Route>()),
      m_records(answer.getOutputGroups().getCount() + 1), m_stopOrder(orderAsAsked(stops.getCount())) {}

int DDSRouteAssembler::assemble(int* stopOrder, Route** route) {
    if (m_answer.getOutputGroups().isEmpty()) {
        return refusalOf(m_answer);
    }
    for (size_t leg = 0; leg < lastRecord(); ++leg) {
        readLeg(leg);
    }
    if (!DDS::hasLength(*m_route) || !visitsEveryStopOnce()) {
        return KTCore::ERROR_NO_ROUTE;
    }
    markStartAndDestination();
    nameUnsignedRamps();
    linkRingsToTheirWaysIn();

    const size_t departure = findDeparture();
    if (departure == lastRecord()) {
        return KTCore::ERROR_NO_ROUTE;
    }
    addManeuversFrom(departure);
    m_route->setUUID(m_answer.getStatus().getString("ROUTEID", ""));
    m_route->setMetresShortOfDestination(
        std::max(0.0F, KTCore::Convert::toFloat(m_answer.getStatus().getString("DESTMOVED", "0"))));

    std::ranges::copy(m_stopOrder, stopOrder);
    *route = m_route.detach();
    return KTCore::ERROR_NONE;
}

void DDSRouteAssembler::readLeg(size_t leg) {
    const int legStart = m_route->getGeometry().getPointCount();
    for (const DDSMessage::Parameter& value : m_answer.getOutputGroups()[static_cast<int>(leg)]) {
        readRoadValue(value, leg, legStart);
        readTurnValue(value, m_records[leg + 1]);
    }

    Maneuver& end = maneuver(leg + 1);
    if (end.getType() == Maneuver::Type::Undecided) {
        end.setType(Maneuver::typeFromTurnAngle(end.getTurnAngle()));
    }
    if (m_route->getGeometry().getPointCount() > 0) {
        end.setPoint(m_route->getLastPoint());
    }
}

/// The values that describe the road along the leg.
void DDSRouteAssembler::readRoadValue(const DDSMessage::Parameter& value, size_t leg, int legStart) {
    const char* text = value.getStringValue();
    if (value.is("VR")) {
        DDS::readVectorString(text, *m_route);
    } else if (value.is("ROADUSE")) {
        m_records[leg + 1].roadUse = DDSUtils::parseRoaduse(text);
        Street& entered = maneuver(leg).getStreet();
        if (entered.getType() == Street::Type::Unclassified) {
            entered.setType(m_records[leg + 1].roadUse);
        }
    } else if (value.is("SPEEDLIMITVI")) {
        DDS::parseSpeedLimit(text, legStart, m_route);
    } else if (value.is("TIME")) {
        maneuver(leg + 1).setTotalTime(DDSResponseParser::parseTime(text));
    } else if (value.is("SN")) {
        readLegName(text, leg);
    }
}

/// The values that describe what happens where the leg ends.
void DDSRouteAssembler::readTurnValue(const DDSMessage::Parameter& value, DDS::ManeuverInfo& end) {
    const char* text = value.getStringValue();
    Maneuver& turn = *end.maneuver;
    if (value.is("TANG")) {
        turn.setTurnAngle(value.getFloatValue());
    } else if (value.is("FTANG")) {
        end.ftang = value.getFloatValue();
    } else if (value.is("TURN")) {
        turn.setType(DDS::parseTurn(text));
    } else if (value.is("TX")) {
        end.tx = true;
    } else if (value.is("FORK")) {
        DDS::parseFork(text, &end);
    } else if (value.is("LANECON")) {
        DDS::parse_lanecon(text, &end);
    } else if (value.is("SIDE")) {
        markSideOfRoad(turn, text[0]);
    } else if (value.is("DSTR")) {
        DDSUtils::parseUDM(text, turn.getStreet(), DDSUtils::kIgnoreToward);
    } else if (value.is("SGNB")) {
        DDSUtils::parseUDM(text, turn.getSign(), DDSUtils::kIgnoreExits | DDSUtils::kAppendNames);
    } else if (value.is("EXITCNT")) {
        turn.setRotaryExitCount(static_cast<uint8_t>(value.getInt32Value()));
    } else if (value.is("WP")) {
        if (m_stopsPassed < m_stopOrder.size()) {
            m_stopOrder[m_stopsPassed++] = value.getInt32Value();
        }
        turn.setType(Maneuver::Type::Waypoint);
    }
}

/// Only the first and the last road need their own name: every other is named by the turn onto it.
void DDSRouteAssembler::readLegName(const char* udm, size_t leg) {
    if (leg == 0) {
        DDSUtils::parseUDM(udm, maneuver(0).getStreet(), DDSUtils::kIgnoreToward);
    } else if (leg + 1 == lastRecord()) {
        DDSUtils::parseUDM(udm, maneuver(lastRecord()).getStreet(), DDSUtils::kIgnoreToward);
    }
}

bool DDSRouteAssembler::visitsEveryStopOnce() const {
    return std::ranges::is_permutation(m_stopOrder, orderAsAsked(m_stopOrder.size()));
}

void DDSRouteAssembler::markStartAndDestination() {
    // The start, and the end of any leg that came before the first point.
    for (size_t record = 0; record < lastRecord() && !maneuver(record).getPoint().isValid(); ++record) {
        maneuver(record).setPoint(m_route->getFirstPoint());
    }
    maneuver(0).setType(Maneuver::Type::Depart);
    m_records[0].roadUse = m_records[1].roadUse;

    Maneuver& destination = maneuver(lastRecord());
    destination.setType(Maneuver::Type::Destination);
    destination.addStreetName(captializeString(m_stops.last()->toShortString(true)));
}

/// A ramp without a sign is announced by the next road that has a name.
void DDSRouteAssembler::nameUnsignedRamps() {
    const Street* nextNamed = nullptr;
    for (size_t record = lastRecord(); record-- > 0;) {
        Maneuver& turn = maneuver(record);
        if (nextNamed && turn.isRamp() && !turn.hasSign()) {
            copyNames(*nextNamed, turn.getSign());
        }
        if (turn.getStreet().hasName()) {
            nextNamed = &turn.getStreet();
        }
    }
}

/// A way out of a ring leaves it on the side from which the route joined it, which the record before may not tell.
void DDSRouteAssembler::linkRingsToTheirWaysIn() {
    for (size_t record = 1; record <= lastRecord(); ++record) {
        if (Street::isRotary(m_records[record].roadUse)) {
            const DDS::ManeuverInfo& before = m_records[record - 1];
            m_records[record].wayIn = Street::isRotary(before.roadUse) ? before.wayIn : &before;
        }
    }
}

/// The record that the route departs from: a turn within a car's length of the start takes the start's place.
size_t DDSRouteAssembler::findDeparture() {
    constexpr int kSamePlaceMetres = 5;
    return maneuver(0).getPoint().compare(maneuver(1).getPoint(), kSamePlaceMetres) ? 1 : 0;
}

void DDSRouteAssembler::addManeuversFrom(size_t departure) {
    maneuver(departure).setType(Maneuver::Type::Depart);
    maneuver(departure).setTurnAngle(0);
    m_route->addManeuver(&maneuver(departure));

    const bool keepAll = DDS::usesServiceTurns(m_type);
    for (size_t record = departure + 1; record < lastRecord(); ++record) {
        if (keepAll || DDS::applyManeuverRules(m_type, &m_records[record - 1], &m_records[record],
                                               &m_records[record + 1]) == DDS::Verdict::Keep) {
            m_route->addManeuver(&maneuver(record));
        } else {
            Maneuver& next = maneuver(record + 1);
            next.setTotalTime(DDS::boundedSum(next.getTotalTime(), maneuver(record).getTotalTime()));
        }
    }
    m_route->addManeuver(&maneuver(lastRecord()));
}

} // namespace KTNav
