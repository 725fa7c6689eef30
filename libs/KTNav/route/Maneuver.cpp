#include "KTNav/route/Maneuver.h"

#include <cmath>
#include <limits>

#include "KTNav/Serialization.h"
#include "KTNav/route/Route.h"
#include "KTNav/route/StoredRouteFormat.h"

namespace KTNav {

using KTCore::String;
using namespace StoredRouteFormat;

namespace {

using Type = Maneuver::Type;

/// Turns of more than `above` degrees and up to `upTo`, to either side.
struct TurnClass {
    float above;
    float upTo;
    Type left;
    Type right;
};

constexpr float kStraightDegrees = 15.0f;
constexpr float kUTurnDegrees = 180.0f;
constexpr TurnClass kTurnClasses[] = {
    {kStraightDegrees, 40.0f, Type::KeepLeft, Type::KeepRight},
    {40.0f, 115.0f, Type::TurnLeft, Type::TurnRight},
    {115.0f, 160.0f, Type::SharpLeft, Type::SharpRight},
};

template <typename... Arguments>
String loadText(const char* key, Arguments... arguments) {
    return String::load(Maneuver::m_textTableName.c_str(), key, arguments...);
}

String stopText(const Maneuver& maneuver) {
    const Route* route = maneuver.getRoute();
    if (route && maneuver.getWaypointIndex() < route->getWaypointCount()) {
        const String place = route->getWaypoint(&maneuver).getAddress().toShortString(true);
        if (!place.isEmpty()) {
            return place;
        }
    }
    if (maneuver.isDestination()) {
        return loadText("maneuver_text_destination");
    }
    return loadText("maneuver_text_waypoint", String::formatted("%d", maneuver.getWaypointIndex() + 1).c_str());
}

String exitText(const Maneuver& maneuver) {
    const char* sign = maneuver.getSign().getName();
    if (!maneuver.getStreet().hasExitNumber()) {
        return maneuver.hasSign() ? loadText("maneuver_text_exit_sign", sign) : loadText("maneuver_text_exit");
    }
    const char* number = maneuver.getStreet().getExitNumber();
    return maneuver.hasSign() ? loadText("maneuver_text_exit_named_sign", number, sign)
                              : loadText("maneuver_text_exit_named", number);
}

String displayText(const Maneuver& maneuver) {
    const char* sign = maneuver.getSign().getName();
    if (maneuver.isStop()) {
        return stopText(maneuver);
    }
    if (maneuver.isExit()) {
        return exitText(maneuver);
    }
    if (maneuver.isRamp()) {
        return maneuver.hasSign() ? loadText("maneuver_text_ramp_sign", sign) : loadText("maneuver_text_ramp");
    }
    if (maneuver.entersRoundabout()) {
        // The number of the way out is what the driver counts on the way round.
        const int exit = maneuver.getRotaryExitCount();
        return exit > 0 ? loadText("maneuver_text_roundabout_enter_exit", String::formatted("%d", exit).c_str())
                        : loadText("maneuver_text_roundabout_enter");
    }
    if (maneuver.getStreet().hasName()) {
        return maneuver.getStreet().getName();
    }
    if (maneuver.hasSign()) {
        return loadText("maneuver_text_sign", sign);
    }
    return loadText(maneuver.isDepart() ? "maneuver_depart" : "maneuver_text_unnamed");
}

/// Before a street had a record of its own, it was stored as its one name.
bool readStreet(KTCore::Stream& stream, unsigned int version, Version recordsSince, Street& street) {
    if (version >= recordsSince) {
        return street.serializeFrom(&stream, version) == kSerialSuccess;
    }
    String name;
    if (!stream.readString(name)) {
        return false;
    }
    street.addName(name.c_str(), Street::Direction::None, Street::Shield::None, nullptr, true);
    return true;
}

bool readSeparateExitNumber(KTCore::Stream& stream, Street& street) {
    String exitNumber;
    if (!stream.readString(exitNumber)) {
        return false;
    }
    if (!exitNumber.isEmpty()) {
        street.setExitNumber(exitNumber.c_str());
    }
    return true;
}

} // namespace

String Maneuver::m_textTableName = "maneuverText_enUS";

Maneuver::Maneuver(const Maneuver& other) : KTCore::Object() {
    *this = other;
}

Maneuver& Maneuver::operator=(const Maneuver& other) {
    m_street = other.m_street;
    m_sign = other.m_sign;
    m_text = other.m_text;
    m_type = other.m_type;
    m_turnAngle = other.m_turnAngle;
    m_totalDistance = other.m_totalDistance;
    m_totalTime = other.m_totalTime;
    m_point = other.m_point;
    m_routeSegment = other.m_routeSegment;
    m_routeSegmentCount = other.m_routeSegmentCount;
    m_averageSpeed = other.m_averageSpeed;
    m_flags = other.m_flags;
    m_laneCount = other.m_laneCount;
    m_laneMask = other.m_laneMask;
    m_rotaryExitCount = other.m_rotaryExitCount;
    return *this;
}

void Maneuver::addStreetName(const char* name, Street::Shield shield, const char* shieldText) {
    m_street.addName(name, Street::Direction::None, shield, shieldText, true);
}

void Maneuver::updateText() {
    m_text = m_textTableName.isEmpty() ? String() : displayText(*this);
}

Maneuver* Maneuver::getPrev() const {
    return m_route && m_index > 0 ? m_route->getManeuver(m_index - 1) : nullptr;
}

Maneuver* Maneuver::getNext() const {
    return m_route && m_index + 1 < m_route->getManeuverCount() ? m_route->getManeuver(m_index + 1) : nullptr;
}

bool Maneuver::entersRoundabout() const {
    const Maneuver* previous = getPrev();
    return isRoundabout() && previous && !previous->isRoundabout();
}

bool Maneuver::isLaneValid(int lane) const {
    return lane >= 0 && lane < std::numeric_limits<uint32_t>::digits && (m_laneMask >> lane & 1) != 0;
}

bool Maneuver::isMinorTurn(Type type) {
    return type == Type::Continue || type == Type::KeepLeft || type == Type::KeepRight;
}

bool Maneuver::isMinorTurn(float turnAngle) {
    return isMinorTurn(typeFromTurnAngle(turnAngle));
}

Type Maneuver::typeFromTurnAngle(float turnAngle) {
    const float size = std::abs(turnAngle);
    if (size <= kStraightDegrees) {
        return Type::Continue;
    }
    for (const TurnClass& turn : kTurnClasses) {
        if (size <= turn.upTo) {
            return turnAngle < 0 ? turn.left : turn.right;
        }
    }
    return Type::UTurn;
}

float Maneuver::turnAngleFromType(Type type) {
    for (const TurnClass& turn : kTurnClasses) {
        const float middle = (turn.above + turn.upTo) / 2;
        if (type == turn.left || type == turn.right) {
            return type == turn.left ? -middle : middle;
        }
    }
    return type == Type::UTurn ? kUTurnDegrees : 0.0f;
}

int Maneuver::serializeTo(KTCore::Stream* stream) const {
    return serialResult(
        m_street.serializeTo(stream) == kSerialSuccess && m_sign.serializeTo(stream) == kSerialSuccess &&
        stream->writeByte(static_cast<unsigned char>(m_type)) && stream->writeFloat(m_turnAngle) &&
        stream->writeFloat(m_totalDistance) && stream->writeInt32(m_totalTime) && stream->writeFloat(m_averageSpeed) &&
        stream->writeByte(m_flags) && stream->writeByte(m_laneCount) && stream->writeUInt32(m_laneMask) &&
        stream->writeByte(m_rotaryExitCount) && m_point.serializeTo(stream) == kSerialSuccess);
}

int Maneuver::serializeFrom(KTCore::Stream* stream, unsigned int version) {
    const bool roadsRead = readStreet(*stream, version, kVersionStreetRecords, m_street) &&
                           readStreet(*stream, version, kVersionSignRecords, m_sign) &&
                           (version >= kVersionStreetRecords || readSeparateExitNumber(*stream, m_street));
    const bool turnRead = roadsRead && readEnum8(*stream, Type::Waypoint, m_type) && stream->readFloat(m_turnAngle) &&
                          stream->readFloat(m_totalDistance) && stream->readInt32(m_totalTime) &&
                          stream->readFloat(m_averageSpeed) && stream->readByte(m_flags);
    return serialResult(
        turnRead && (version < kVersionLanes || (stream->readByte(m_laneCount) && stream->readUInt32(m_laneMask))) &&
        (version < kVersionRotaryExits || stream->readByte(m_rotaryExitCount)) &&
        m_point.serializeFrom(stream) == kSerialSuccess);
}

} // namespace KTNav
