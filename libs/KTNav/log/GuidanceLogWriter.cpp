#include "KTNav/log/GuidanceLogWriter.h"

#include "KTCore/Errors.h"
#include "KTCore/system/Console.h"
#include "KTCore/system/Time.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/location/LocationManager.h"
#include "KTNav/log/GuidanceLogManager.h"

namespace KTNav {

namespace {

using namespace GuidanceLogFormat;
using KTCore::File;

constexpr int kNotInRoute = -1;

int findManeuver(const Route* route, const Maneuver* maneuver) {
    return route && maneuver && maneuver->getRoute() == route ? route->getManeuverIndex(maneuver) : kNotInRoute;
}

uint8_t optionBits(const Route::Options& options) {
    return (options.m_traffic ? kOptionTraffic : 0) | (options.m_heading >= 0 ? kOptionHeading : 0) |
           (options.m_avoidTollRoads ? kOptionAvoidTolls : 0) | (options.m_hov ? kOptionHov : 0);
}

} // namespace

GuidanceLogWriter* GuidanceLogWriter::create(const char* name, const GuidanceLog::Header& header) {
    const char* folder = GuidanceLogManager::getLogPath();
    File::createDirectory(File::Root::Caches, folder);
    const KTCore::String path = KTCore::Path::combine(folder, name);

    const auto file = KTCore::makeRef<File>();
    if (file->open(File::Root::Caches, path, File::Write | File::Append | File::Create) != KTCore::ERROR_NONE) {
        KTCore::Console::printError("KTNav", "Cannot open the guidance log %s", path.c_str());
        return nullptr;
    }
    auto writer = KTCore::makeRef<GuidanceLogWriter>();
    writer->create(file, header, file->getSize() > 0);
    writer->m_log = KTCore::makeRef<GuidanceLog>(path, header);
    return writer.detach();
}

bool GuidanceLogWriter::create(KTCore::Stream* stream, const GuidanceLog::Header& header, bool append) {
    m_stream = stream;
    m_startTimeMs = KTCore::currentTimeMilliseconds();
    m_lastTimeMs.reset();
    if (append) {
        writeRecordHead(0, Record::SessionResume);
    }
    m_record.writeUInt32(FourCC);
    m_record.writeUInt32(kCurrentVersion);

    beginRecord(Record::Header);
    m_record.writeInt32(KTCore::DateTime::getCurrent().getAbsoluteTime());
    m_record.writeInt32(header.m_flags);
    header.m_point.serializeTo(&m_record);
    header.m_destination.serializeTo(&m_record);
    writeString(header.m_version);
    writeString(header.m_sessionId);
    m_record.writeUInt32(Context::typeToUID(header.m_context));
    return endRecord();
}

void GuidanceLogWriter::writeRouteCalculation(const RouteCalculator& request) {
    // No more stops than the count's one byte can tell the reader of.
    const int count = std::min<int>(request.getWaypoints().getCount(), UINT8_MAX);
    beginRecord(Record::RouteCalculation);
    writeRouteHeader(request.getOrigin(), count, request.getOptions());
    for (int index = 0; index < count; ++index) {
        request.getWaypoints()[index]->serializeTo(&m_record);
    }
    endRecord();
}

void GuidanceLogWriter::writeRouteCalculationError(int error) {
    beginRecord(Record::RouteCalculationError);
    m_record.writeInt32(error);
    endRecord();
}

void GuidanceLogWriter::writeRoute(Route* route) {
    beginRecord(Record::Route);
    route->serializeTo(&m_record);
    endRecord();
}

void GuidanceLogWriter::writeLocation(const Location* fix) {
    beginRecord(Record::Location);
    fix->getPoint().serializeTo(&m_record);
    m_record.writeInt16(degreesToFixed16(fix->getHeading()));
    m_record.writeInt16(speedToFixed(fix->getSpeed()));
    m_record.writeInt16(accuracyToFixed(fix->getHorizontalAccuracy()));
    m_record.writeInt16(accuracyToFixed(fix->getVerticalAccuracy()));
    writePaddedByte(static_cast<int>(LocationManager::getSignalStrengthRatio() * kFullSignal));
    endRecord();
}

void GuidanceLogWriter::writeManeuverChange(const Route* route, const Maneuver* maneuver) {
    beginRecord(Record::ManeuverChange);
    m_record.writeInt16(static_cast<short>(findManeuver(route, maneuver)));
    endRecord();
}

void GuidanceLogWriter::writeVoiceBegin(const char* phrase, unsigned int playHandle) {
    beginRecord(Record::VoiceBegin);
    m_record.writeUInt32(playHandle);
    m_record.writeString(phrase);
    endRecord();
}

void GuidanceLogWriter::writeVoiceEnd(unsigned int playHandle) {
    beginRecord(Record::VoiceEnd);
    m_record.writeUInt32(playHandle);
    endRecord();
}

void GuidanceLogWriter::writeEnd(GuidanceManager::EndReason reason, int error) {
    beginRecord(Record::End);
    m_record.writeInt32(static_cast<int>(reason));
    m_record.writeInt32(error);
    endRecord();
}

void GuidanceLogWriter::writeReachability(KTNetwork::Reachability reachability) {
    writeByteRecord(Record::Reachability, static_cast<int>(reachability));
}

void GuidanceLogWriter::writePedestrianSpeedWarning() {
    beginRecord(Record::PedestrianSpeedWarning);
    endRecord();
}

void GuidanceLogWriter::writeState(GuidanceManager::State state) {
    writeByteRecord(Record::State, static_cast<int>(state));
}

void GuidanceLogWriter::writeInfoState(GuidanceInfo::State state) {
    writeByteRecord(Record::InfoState, static_cast<int>(state));
}

void GuidanceLogWriter::beginRecord(Record type) {
    const int now = KTCore::currentTimeMilliseconds();
    int deltaMs = KTCore::millisecondsBetween(m_lastTimeMs.value_or(now), now);
    if (!m_lastTimeMs || deltaMs < 0 || deltaMs > UINT16_MAX) {
        writeRecordHead(0, Record::AbsoluteTime);
        m_record.writeInt32(KTCore::millisecondsBetween(m_startTimeMs, now));
        deltaMs = 0;
    }
    m_lastTimeMs = now;
    writeRecordHead(deltaMs, type);
}

bool GuidanceLogWriter::endRecord() {
    const bool written = m_stream->writeBytes(m_record.view());
    m_record.clear();
    return written;
}

void GuidanceLogWriter::writeByteRecord(Record type, int value) {
    beginRecord(type);
    m_record.writeByte(static_cast<uint8_t>(value));
    endRecord();
}

void GuidanceLogWriter::writeRecordHead(int deltaMs, Record type) {
    m_record.writeUInt16(static_cast<uint16_t>(deltaMs));
    m_record.writeByte(static_cast<uint8_t>(type));
}

void GuidanceLogWriter::writeString(const KTCore::String& text) {
    const std::string_view kept = text.view().substr(0, UINT8_MAX);
    m_record.writeByte(static_cast<uint8_t>(kept.size()));
    m_record.writeBytes(kept);
}

void GuidanceLogWriter::writePaddedByte(int value) {
    const uint8_t bytes[1 + kPaddingAfterByte] = {static_cast<uint8_t>(value)};
    m_record.write(bytes, sizeof(bytes));
}

void GuidanceLogWriter::writeRouteHeader(const GeoPoint& origin, int destinationCount, const Route::Options& options) {
    m_record.writeByte(static_cast<uint8_t>(options.m_type));
    m_record.writeByte(optionBits(options));
    m_record.writeInt16(degreesToFixed16(options.m_heading));
    writePaddedByte(destinationCount);
    m_record.writeInt32(options.m_originTime.getAbsoluteTime());
    origin.serializeTo(&m_record);
}

} // namespace KTNav
