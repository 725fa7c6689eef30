// The stored form of a route. Lists grow only as their entries arrive, so a damaged count costs no memory.

#include <limits>

#include "KTCore/Errors.h"
#include "KTNav/Serialization.h"
#include "KTNav/route/Route.h"
#include "KTNav/route/RouteOptimizer.h"
#include "KTNav/route/StoredRouteFormat.h"

namespace KTNav {

using KTCore::Stream;
using namespace StoredRouteFormat;

namespace {

/// Reads a 32-bit count and then that many entries.
template <typename ReadEntry>
bool readList(Stream& stream, ReadEntry readEntry) {
    int count = 0;
    bool read = stream.readInt32(count) && count >= 0;
    for (int index = 0; read && index < count; ++index) {
        read = readEntry();
    }
    return read;
}

bool writeOptions(Stream& stream, const Route::Options& options) {
    return stream.writeByte(static_cast<unsigned char>(options.m_type)) &&
           stream.writeByte(static_cast<unsigned char>(options.m_waypointOptimization)) &&
           stream.writeFloat(options.m_heading) && stream.writeBool(options.m_traffic) &&
           stream.writeBool(options.m_avoidTollRoads) && stream.writeBool(options.m_hov) &&
           stream.writeInt32(options.m_originTime.getAbsoluteTime());
}

bool readOptions(Stream& stream, unsigned int version, Route::Options& options) {
    unsigned char optimization = 0;
    int departureSeconds = 0;
    const bool read =
        readEnum8(stream, Route::Type::NoFreeways, options.m_type) &&
        (version < kVersionStopOptimization || stream.readByte(optimization)) && stream.readFloat(options.m_heading) &&
        stream.readBool(options.m_traffic) && stream.readBool(options.m_avoidTollRoads) &&
        (version < kVersionDeparture || (stream.readBool(options.m_hov) && stream.readInt32(departureSeconds)));
    options.m_waypointOptimization = optimization;
    options.m_originTime = KTCore::DateTime(departureSeconds);
    return read;
}

bool writeStops(Stream& stream, const Route& route) {
    bool written = stream.writeInt32(route.getWaypointCount());
    for (int index = 0; written && index < route.getWaypointCount(); ++index) {
        written = route.getWaypoint(index).serializeTo(&stream) == kSerialSuccess;
    }
    return written;
}

bool writeManeuvers(Stream& stream, const Route::ManeuverList& maneuvers) {
    bool written = maneuvers.getCount() <= std::numeric_limits<short>::max() &&
                   stream.writeInt16(static_cast<short>(maneuvers.getCount()));
    for (const auto& maneuver : maneuvers) {
        written = written && maneuver->serializeTo(&stream) == kSerialSuccess;
    }
    return written;
}

bool writePoints(Stream& stream, const RouteGeometry& geometry) {
    bool written = stream.writeInt32(geometry.getPointCount());
    for (int index = 0; written && index < geometry.getPointCount(); ++index) {
        written = geometry[index].serializeTo(&stream) == kSerialSuccess;
    }
    return written;
}

bool writeSpeedLimits(Stream& stream, const std::vector<Route::SpeedLimit>& limits) {
    bool written = stream.writeInt32(static_cast<int>(limits.size()));
    for (const Route::SpeedLimit& limit : limits) {
        written = written && stream.writeInt32(limit.firstSegment) && stream.writeInt32(limit.milesPerHour) &&
                  stream.writeInt32(limit.kilometresPerHour);
    }
    return written;
}

bool readManeuvers(Stream& stream, unsigned int version, Route& route) {
    short count = 0;
    bool read = stream.readInt16(count);
    while (read && route.getManeuverCount() < count) {
        const auto maneuver = KTCore::makeRef<Maneuver>();
        route.addManeuver(maneuver);
        read = maneuver->serializeFrom(&stream, version) == kSerialSuccess;
    }
    return read;
}

bool readPoint(Stream& stream, Route& route) {
    GeoPoint point;
    if (point.serializeFrom(&stream) != kSerialSuccess) {
        return false;
    }
    route.addPoint(point);
    return true;
}

bool readSpeedLimit(Stream& stream, Route::SpeedLimit& limit) {
    return stream.readInt32(limit.firstSegment) && stream.readInt32(limit.milesPerHour) &&
           stream.readInt32(limit.kilometresPerHour);
}

/// A stop that no leg reaches keeps the index that was stored for it.
bool hasManeuverForEveryStop(const Route& route) {
    for (int stop = 0; stop < route.getWaypointCount(); ++stop) {
        const int index = route.getWaypoint(stop).getManeuverIndex();
        if (index < 0 || index >= route.getManeuverCount()) {
            return false;
        }
    }
    return true;
}

} // namespace

int Route::serializeTo(Stream* stream) const {
    return serialResult(stream->writeUInt32(kCurrentVersion) &&
                        stream->writeUInt32(Context::typeToUID(m_contextType)) && stream->writeString(m_uuid) &&
                        m_origin.serializeTo(stream) == kSerialSuccess && writeStops(*stream, *this) &&
                        writeOptions(*stream, m_options) && writeManeuvers(*stream, m_maneuvers) &&
                        writePoints(*stream, m_geometry) && writeSpeedLimits(*stream, m_speedLimits));
}

int Route::serializeFrom(Stream* stream, bool anyVersion) {
    unsigned int version = 0;
    unsigned int provider = 0;
    if (!stream->readUInt32(version) || (!anyVersion && version != kCurrentVersion) || !stream->readUInt32(provider)) {
        return kSerialFailure;
    }
    m_contextType = Context::uidToType(provider);

    const auto nextStop = [&] { return m_waypoints.alloc().serializeFrom(stream) == kSerialSuccess; };
    const auto nextPoint = [&] { return readPoint(*stream, *this); };
    const auto nextSpeedLimit = [&] { return readSpeedLimit(*stream, m_speedLimits.emplace_back()); };
    const bool read = stream->readString(m_uuid) && m_origin.serializeFrom(stream) == kSerialSuccess &&
                      readList(*stream, nextStop) && readOptions(*stream, version, m_options) &&
                      readManeuvers(*stream, version, *this) && readList(*stream, nextPoint) &&
                      (version < kVersionSpeedLimits || readList(*stream, nextSpeedLimit));
    return serialResult(read && RouteOptimizer(*this).optimize(nullptr) == KTCore::ERROR_NONE &&
                        hasManeuverForEveryStop(*this));
}

} // namespace KTNav
