#include "KTPlatform/position/GpsdSource.h"

#include "KTPlatform/SharedLibrary.h"

#include <cmath>

#include <gps.h>

#include "KTPlatform/position/ReceiverThread.h"

namespace KTPlatform {

namespace {

// The library changes its name whenever its structures change; this is the one that goes with these headers.
static_assert(GPSD_API_MAJOR_VERSION == 11, "gps.h does not describe libgps.so.28");

struct Gps {
    SharedLibrary library{"libgps.so.28"};
    KT_LIBRARY_FUNCTION(library, gps_close);
    KT_LIBRARY_FUNCTION(library, gps_open);
    KT_LIBRARY_FUNCTION(library, gps_read);
    KT_LIBRARY_FUNCTION(library, gps_stream);
    KT_LIBRARY_FUNCTION(library, gps_waiting);
};

const Gps& gps() {
    return libraryFunctions<Gps>();
}

constexpr int kMicrosecondsPerMillisecond = 1000;
/// A daemon on another machine can vanish without closing the connection.
constexpr int kLongestSilenceMs = 15000;

/// gpsd marks what it does not know as not-a-number.
double valueOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

PositionFix toFix(const gps_data_t& data) {
    const gps_fix_t& reported = data.fix;
    PositionFix fix{reported.latitude, reported.longitude};
    fix.altitudeMetres = valueOr(reported.altMSL, valueOr(reported.altHAE, 0.0));
    fix.speedMetresPerSecond = valueOr(reported.speed, PositionFix::kUnknown);
    fix.courseDegrees = valueOr(reported.track, PositionFix::kUnknown);
    fix.horizontalAccuracyMetres =
        valueOr(std::fmax(reported.epx, reported.epy), valueOr(reported.eph, PositionFix::kUnknown));
    fix.verticalAccuracyMetres = valueOr(reported.epv, PositionFix::kUnknown);
    fix.estimateAccuracy(data.dop.hdop, data.dop.vdop);
    return fix;
}

/// gpsd may report one measurement several times, as the receiver's sentences come in.
bool isRepeat(const timespec& time, const timespec& previous) {
    return time.tv_sec != 0 && time.tv_sec == previous.tv_sec && time.tv_nsec == previous.tv_nsec;
}

void watch(gps_data_t& data, PositionChannel& channel) {
    timespec reportedTime{};
    int silenceMs = 0;
    while (!channel.isClosed() && silenceMs < kLongestSilenceMs) {
        if (!gps().gps_waiting(&data, kReceiverPollMs * kMicrosecondsPerMillisecond)) {
            silenceMs += kReceiverPollMs;
            continue;
        }
        silenceMs = 0;
        data.set = 0;
        if (gps().gps_read(&data, nullptr, 0) < 0) {
            return;
        }
        if ((data.set & LATLON_SET) != 0 && data.fix.mode >= MODE_2D && !isRepeat(data.fix.time, reportedTime)) {
            reportedTime = data.fix.time;
            channel.report(toFix(data));
        }
    }
}

std::string readGpsd(const std::string& host, const std::string& port, PositionChannel& channel) {
    if (!gps().library.isUsable()) {
        return gps().library.error();
    }
    const auto data = std::make_unique<gps_data_t>();
    if (gps().gps_open(host.c_str(), port.c_str(), data.get()) != 0) {
        return "no answer";
    }
    if (gps().gps_stream(data.get(), WATCH_ENABLE | WATCH_JSON, nullptr) == 0) {
        watch(*data, channel);
    }
    gps().gps_close(data.get());
    return "it hung up or fell silent";
}

} // namespace

bool GpsdSource::start(std::shared_ptr<PositionChannel> channel) {
    startReceiverThread("gpsd at " + m_host + ":" + m_port, std::move(channel),
                        [host = m_host, port = m_port](PositionChannel& open) { return readGpsd(host, port, open); });
    return true;
}

} // namespace KTPlatform
