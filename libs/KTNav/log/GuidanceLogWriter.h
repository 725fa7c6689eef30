#pragma once

#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/log/GuidanceLog.h"
#include "KTNav/log/GuidanceLogFormat.h"
#include "KTNetwork/NetworkManager.h"

#include <optional>

namespace KTNav {

/// Records one guidance session in a binary log. Main thread only.
///
/// Each record goes out in one write, so the file can be read, or reported, while the session runs. Failed writes are
/// ignored: guidance matters more than its log.
class GuidanceLogWriter : public KTCore::Object {
public:
    /// Opens a file of the log folder, after the sessions that it already holds, and begins a session. The caller owns
    /// one reference; the last one closes the file. Null when the file cannot be opened.
    static GuidanceLogWriter* create(const char* name, const GuidanceLog::Header& header);
    /// Begins a session on a stream; `append` tells that it holds earlier ones. False when the write failed.
    bool create(KTCore::Stream* stream, const GuidanceLog::Header& header, bool append);

    /// Null for a writer on a stream.
    GuidanceLog* getLog() const { return m_log; }

    void writeRouteCalculation(const RouteCalculator& request);
    void writeRouteCalculationError(int error);
    void writeRoute(Route* route);
    /// Also records the location manager's signal strength.
    void writeLocation(const Location* fix);
    void writeManeuverChange(const Route* route, const Maneuver* maneuver);
    void writeVoiceBegin(const char* phrase, unsigned int playHandle);
    void writeVoiceEnd(unsigned int playHandle);
    void writeEnd(GuidanceManager::EndReason reason, int error);
    void writeReachability(KTNetwork::Reachability reachability);
    void writePedestrianSpeedWarning();
    void writeState(GuidanceManager::State state);
    void writeInfoState(GuidanceInfo::State state);

private:
    using Record = GuidanceLogFormat::Record;

    void beginRecord(Record type);
    bool endRecord();
    void writeByteRecord(Record type, int value);
    void writeRecordHead(int deltaMs, Record type);
    void writeString(const KTCore::String& text);
    void writePaddedByte(int value);
    void writeRouteHeader(const GeoPoint& origin, int destinationCount, const Route::Options& options);

    KTCore::ObjectRef<GuidanceLog> m_log;
    KTCore::ObjectRef<KTCore::Stream> m_stream;
    /// The record being put together.
    KTCore::MemoryStream m_record;
    int m_startTimeMs = 0;
    std::optional<int> m_lastTimeMs;
};

} // namespace KTNav
