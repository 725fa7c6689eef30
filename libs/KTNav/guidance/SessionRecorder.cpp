#include "KTNav/guidance/SessionRecorder.h"

#include "KTCore/Core.h"
#include "KTNav/guidance/GuidanceSettings.h"
#include "KTNav/guidance/RouteCalculator.h"
#include "KTNav/location/LocationManager.h"
#include "KTNav/log/GuidanceLogManager.h"
#include "KTNetwork/NetworkManager.h"

#include <utility>

namespace KTNav {

void SessionRecorder::logBegin(const char* sessionId, const RouteCalculator& request) {
    GuidanceLogManager::purgeExpiredLogs();

    GuidanceLog::Header header;
    header.m_date = KTCore::DateTime::getCurrent();
    header.m_flags = static_cast<int>(GuidanceSettings::getFlags());
    header.m_context = request.getContext();
    if (const Address* destination = request.getDestination()) {
        header.m_destination = *destination;
    }
    header.m_version = KTCore::getVerboseVersionString();
    header.m_sessionId = sessionId;

    const KTCore::String fileName = KTCore::String::formatted("guidance_%s.bin", sessionId);
    m_writer.consume(GuidanceLogWriter::create(fileName.c_str(), header));

    record(&GuidanceLogWriter::writeLocation, LocationManager::getActiveLocation());
    record(&GuidanceLogWriter::writeReachability, KTNetwork::NetworkManager::getReachability());
}

void SessionRecorder::logEnd(bool isPromptActive) {
    m_promptTail = std::exchange(m_writer, nullptr);
    if (!isPromptActive) {
        m_promptTail.null();
    }
}

} // namespace KTNav
