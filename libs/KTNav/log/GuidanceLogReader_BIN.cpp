#include "KTNav/log/GuidanceLogReader_BIN.h"

#include "KTCore/Errors.h"
#include "KTCore/system/Console.h"
#include "KTNav/geo/GeoMath.h"

namespace KTNav {

namespace {

using namespace GuidanceLogFormat;
using KTCore::DateTime;
using KTCore::ERROR_FAILED;
using KTCore::ERROR_NONE;
using KTCore::ObjectRef;

/// Before the header named the provider, this flag stood for Bing.
constexpr int kOldBingFlag = 1;
/// They carry nothing.
constexpr int kLongRouteHeaderExtraBytes = 4;

KTNetwork::Reachability readReachability(LogFieldReader& fields) {
    const uint8_t value = fields.byte();
    fields.require(value <= KTNetwork::ReachableViaCellular);
    return fields.hasFailed() ? KTNetwork::NotReachable : static_cast<KTNetwork::Reachability>(value);
}

} // namespace

template <typename... Parameters, typename... Values>
int GuidanceLogReader_BIN::deliver(int (Delegate::*operation)(Parameters...), Values&&... values) {
    return m_fields.hasFailed() ? ERROR_FAILED : (m_delegate->*operation)(values..., static_cast<int>(m_timeMs));
}

int GuidanceLogReader_BIN::read(Delegate* delegate) {
    m_delegate = delegate;
    readVersion();
    int result = ERROR_NONE;
    while (result == ERROR_NONE && !m_fields.hasFailed() && !m_stream->isEOS()) {
        m_timeMs += m_fields.uint16();
        const auto type = static_cast<Record>(m_fields.byte());
        result = m_fields.hasFailed() ? ERROR_FAILED : readRecord(type);
    }
    if (m_fields.hasFailed()) {
        KTCore::Console::printError("KTNav", "The guidance log %s is cut short or damaged", m_stream->getName());
        return ERROR_FAILED;
    }
    return result;
}

void GuidanceLogReader_BIN::readVersion() {
    m_fields.require(m_fields.uint32() == FourCC);
    m_version = m_fields.uint32();
}

int GuidanceLogReader_BIN::readRecord(Record type) {
    switch (type) {
    case Record::AbsoluteTime:
        m_timeMs = m_sessionStartMs + m_fields.uint32();
        return ERROR_NONE;
    case Record::SessionResume:
        return readSessionResume();
    case Record::Header:
        return readHeader();
    case Record::RouteCalculation:
        return readRouteCalculation();
    case Record::Route:
        return readRoute();
    case Record::Location:
        return readLocation();
    case Record::VoiceBegin:
        return m_version >= kVersionPhraseText ? readVoiceBegin() : readVoiceSounds();
    case Record::ManeuverChange:
        return readManeuverChange();
    case Record::End:
        return readEnd();
    case Record::VoiceEnd:
        return deliver(&Delegate::readVoiceEnd, m_fields.uint32());
    case Record::Reachability:
        return deliver(&Delegate::readReachability, readReachability(m_fields));
    case Record::PedestrianSpeedWarning:
        return deliver(&Delegate::readPedestrianSpeedWarning);
    case Record::RouteCalculationError:
        return deliver(&Delegate::readRouteCalculationError, m_fields.int32());
    case Record::State:
        return deliver(&Delegate::readState, static_cast<GuidanceManager::State>(m_fields.byte()));
    case Record::InfoState:
        return deliver(&Delegate::readInfoState, static_cast<GuidanceInfo::State>(m_fields.byte()));
    }
    // An unknown record is taken to have no payload.
    return ERROR_NONE;
}

int GuidanceLogReader_BIN::readSessionResume() {
    readVersion();
    m_sessionStartMs = m_timeMs;
    return deliver(&Delegate::readSessionResume);
}

int GuidanceLogReader_BIN::readHeader() {
    GuidanceLog::Header header;
    header.m_date = DateTime(m_fields.int32());
    if (m_version >= kVersionFlags) {
        header.m_flags = m_fields.int32();
    }
    if (m_version >= kVersionHeaderAddress) {
        header.m_point = m_fields.stored<GeoPoint>();
        header.m_destination = m_fields.stored<Address>();
    } else {
        header.m_destination.setName(m_fields.logString());
    }
    header.m_version = m_fields.logString();
    if (m_version >= kVersionSessionId) {
        header.m_sessionId = m_fields.logString();
    }
    if (m_version >= kVersionProvider) {
        header.m_context = Context::uidToType(m_fields.uint32());
    } else {
        header.m_context = (header.m_flags & kOldBingFlag) != 0 ? Context::Type::Bing : Context::Type::DDS;
    }
    m_context = header.m_context;
    return m_fields.hasFailed() ? ERROR_FAILED : m_delegate->readHeader(&header);
}

int GuidanceLogReader_BIN::readRouteCalculation() {
    const RouteHeader header = readRouteHeader();
    return deliver(&Delegate::readRouteCalculation, header.origin, header.stops, &header.options);
}

int GuidanceLogReader_BIN::readRoute() {
    m_route = KTCore::makeRef<Route>();
    if (m_version >= kVersionStoredRoute) {
        m_fields.require(m_route->serializeFrom(m_stream, true) == ERROR_NONE);
    } else {
        readOldRoute(*m_route);
    }
    return deliver(&Delegate::readRoute, m_route.get());
}

int GuidanceLogReader_BIN::readLocation() {
    const auto fix = KTCore::makeRef<Location>();
    fix->setPoint(m_fields.stored<GeoPoint>());
    fix->setHeading(fixed16ToDegrees360(m_fields.int16()));
    fix->setSpeed(fixedToSpeed(m_fields.int16()));
    const int horizontalMetres = m_fields.int16();
    fix->setAccuracy(horizontalMetres, m_fields.int16());
    float signalRatio = 1;
    if (m_version >= kVersionSignalStrength) {
        signalRatio = static_cast<float>(m_fields.byte()) / kFullSignal;
        m_fields.skip(kPaddingAfterByte);
    }
    return deliver(&Delegate::readLocation, fix.get(), signalRatio);
}

int GuidanceLogReader_BIN::readVoiceBegin() {
    const unsigned int playHandle = m_fields.uint32();
    const KTCore::String phrase = m_fields.streamString();
    int (Delegate::*readPhrase)(const char*, unsigned int, int) = &Delegate::readVoiceBegin;
    return deliver(readPhrase, phrase.c_str(), playHandle);
}

int GuidanceLogReader_BIN::readVoiceSounds() {
    std::vector<KTCore::String> names(m_fields.byte());
    const unsigned int playHandle = m_version >= kVersionPlayHandle ? m_fields.uint32() : 0;
    for (KTCore::String& name : names) {
        name = m_fields.logString();
    }
    return m_fields.hasFailed() ? ERROR_FAILED
                                : deliverSounds(*m_delegate, names, playHandle, static_cast<int>(m_timeMs));
}

int GuidanceLogReader_BIN::readManeuverChange() {
    const int index = m_fields.int16();
    return m_fields.hasFailed() ? ERROR_FAILED
                                : deliverManeuverChange(*m_delegate, m_route, index, static_cast<int>(m_timeMs));
}

int GuidanceLogReader_BIN::readEnd() {
    const auto reason = static_cast<GuidanceManager::EndReason>(m_fields.int32());
    return deliver(&Delegate::readEndReason, reason, m_fields.int32());
}

GuidanceLogReader_BIN::RouteHeader GuidanceLogReader_BIN::readRouteHeader() {
    RouteHeader header;
    header.options.m_type = static_cast<Route::Type>(m_fields.byte());
    const uint8_t optionBits = m_fields.byte();
    const float heading = fixed16ToDegrees360(m_fields.int16());
    header.options.m_heading = (optionBits & kOptionHeading) != 0 ? heading : kNoHeading;
    header.options.m_traffic = (optionBits & kOptionTraffic) != 0;
    header.options.m_avoidTollRoads = (optionBits & kOptionAvoidTolls) != 0;
    header.options.m_hov = (optionBits & kOptionHov) != 0;
    if (m_version >= kVersionStopAddresses) {
        readStops(header);
    } else {
        readSingleDestination(header);
    }
    return header;
}

void GuidanceLogReader_BIN::readStops(RouteHeader& header) {
    const int count = m_fields.byte();
    if (m_version >= kVersionDeparture) {
        m_fields.skip(kPaddingAfterByte);
        header.options.m_originTime = DateTime(m_fields.int32());
    } else {
        m_fields.skip(1);
    }
    header.origin = m_fields.stored<GeoPoint>();
    for (int index = 0; index < count; ++index) {
        header.stops.add(KTCore::makeRef<Address>(m_fields.stored<Address>()));
    }
}

void GuidanceLogReader_BIN::readSingleDestination(RouteHeader& header) {
    header.origin = m_fields.stored<GeoPoint>();
    header.stops.add(KTCore::makeRef<Address>(m_fields.stored<GeoPoint>()));
    if (m_version >= kVersionLongRouteHeader) {
        m_fields.skip(kLongRouteHeaderExtraBytes);
    }
}

void GuidanceLogReader_BIN::readOldRoute(Route& route) {
    if (m_version >= kVersionRouteIdentifier) {
        route.setUUID(m_fields.streamString());
    }
    const RouteHeader header = readRouteHeader();
    route.setOriginPoint(header.origin);
    route.setOptions(header.options);
    route.setContextType(m_context);
    for (const ObjectRef<Address>& stop : header.stops) {
        route.addWaypoint(*stop);
    }

    const int maneuverCount = m_fields.byte();
    m_fields.skip(kPaddingAfterByte);
    const int pointCount = m_fields.int32();
    for (int index = 0; index < maneuverCount; ++index) {
        route.addManeuver(readOldManeuver());
    }
    readOldPoints(route, pointCount);
    m_fields.require(!m_fields.hasFailed() && route.optimize() == ERROR_NONE);
}

ObjectRef<Maneuver> GuidanceLogReader_BIN::readOldManeuver() {
    auto maneuver = KTCore::makeRef<Maneuver>();
    maneuver->setPoint(m_fields.stored<GeoPoint>());
    maneuver->setType(static_cast<Maneuver::Type>(m_fields.byte()));
    m_fields.require(maneuver->getType() <= Maneuver::Type::Waypoint);
    m_fields.skip(1);
    maneuver->setTurnAngle(fixed16ToDegrees180(m_fields.int16()));
    maneuver->setFlags(0, m_fields.byte());
    m_fields.skip(kPaddingAfterByte);
    maneuver->setTotalTime(m_fields.int32());

    maneuver->addStreetName(m_fields.logString());
    if (m_version >= kVersionSignName) {
        maneuver->getSign().addName(m_fields.logString(), Street::Direction::None, Street::Shield::None, nullptr, true);
    } else {
        maneuver->setText(m_fields.logString());
    }
    if (const KTCore::String exitNumber = m_fields.logString(); !exitNumber.isEmpty()) {
        maneuver->getStreet().setExitNumber(exitNumber);
    }
    return maneuver;
}

/// The first point whole, then each as its difference from the one before.
void GuidanceLogReader_BIN::readOldPoints(Route& route, int count) {
    // Unsigned, so that the sums of a damaged log may wrap.
    uint32_t latitude = 0;
    uint32_t longitude = 0;
    for (int index = 0; index < count && !m_fields.hasFailed(); ++index) {
        latitude += index == 0 ? m_fields.int32() : m_fields.int16();
        longitude += index == 0 ? m_fields.int32() : m_fields.int16();
        route.addPoint({GeoMath::int2deg(static_cast<int>(latitude)), GeoMath::int2deg(static_cast<int>(longitude))});
    }
}

} // namespace KTNav
