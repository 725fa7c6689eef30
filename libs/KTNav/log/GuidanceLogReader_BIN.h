#pragma once

#include "KTNav/log/GuidanceLogFormat.h"
#include "KTNav/log/GuidanceLogReader.h"
#include "KTNav/log/LogFieldReader.h"

namespace KTNav {

/// Reads the binary guidance logs of every version.
class GuidanceLogReader_BIN : public GuidanceLogReader {
public:
    explicit GuidanceLogReader_BIN(KTCore::Stream* stream) : GuidanceLogReader(stream), m_fields(*stream) {}

    int read(Delegate* delegate) override;

private:
    struct RouteHeader {
        GeoPoint origin;
        Route::Options options;
        StopList stops;
    };

    /// Calls the delegate with the record's values and time, unless reading them has failed.
    template <typename... Parameters, typename... Values>
    int deliver(int (Delegate::*operation)(Parameters...), Values&&... values);

    void readVersion();
    int readRecord(GuidanceLogFormat::Record type);
    int readSessionResume();
    int readHeader();
    int readRouteCalculation();
    int readRoute();
    int readLocation();
    int readVoiceBegin();
    int readVoiceSounds();
    int readManeuverChange();
    int readEnd();

    RouteHeader readRouteHeader();
    void readStops(RouteHeader& header);
    void readSingleDestination(RouteHeader& header);
    void readOldRoute(Route& route);
    KTCore::ObjectRef<Maneuver> readOldManeuver();
    void readOldPoints(Route& route, int count);

    LogFieldReader m_fields;
    Delegate* m_delegate = nullptr;
    uint32_t m_version = 0;
    /// Unsigned, so that the sums of a damaged log may wrap.
    uint32_t m_timeMs = 0;
    uint32_t m_sessionStartMs = 0;
    /// Of the latest route record.
    KTCore::ObjectRef<Route> m_route;
    /// From the header; old route records name no provider.
    Context::Type m_context = Context::Type::None;
};

} // namespace KTNav
