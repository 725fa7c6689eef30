#include "KTNav/providers/inrix/InrixTrafficContext.h"

#include "KTCore/system/Console.h"
#include "KTNav/providers/inrix/InrixConfig.h"
#include "KTNav/providers/inrix/InrixForm.h"
#include "KTNav/providers/inrix/InrixReplyReader.h"
#include "KTNav/providers/inrix/InrixTokenService.h"
#include "KTNav/traffic/TrafficTime.h"
#include "KTNetwork/NetworkManager.h"

#include <optional>

namespace KTNav {
namespace {

using KTCore::String;

class IncidentReader : public InrixReplyReader {
public:
    explicit IncidentReader(TrafficIncidentList& incidents)
        : InrixReplyReader(kSteps, "GetIncidents"), m_incidents(incidents) {}

private:
    enum { kIncident = kFirstOwnElement, kDescription };

    static constexpr Step kSteps[] = {
        kEnterInrix,
        {kUnknown, "Incident", kIncident},
        {kIncident, "FullDesc", kDescription},
    };

    void onEnter(int element, const KTCore::Dictionary& attributes) override {
        InrixReplyReader::onEnter(element, attributes);
        if (element != kIncident) {
            return;
        }
        m_current = KTCore::makeRef<TrafficIncident>();
        m_current->m_severity = attributes.getInt32("severity");
        m_current->m_point = GeoPoint(attributes.getFloat("latitude"), attributes.getFloat("longitude"));
        m_current->m_eventCode = attributes.getInt32("eventCode");
        m_current->m_startTime = parseDateTime(attributes.getString("startTime"));
        m_incidents.add(m_current);
    }

    void onText(int element, const char* text) override {
        if (element == kDescription) {
            m_current->m_description = text;
        }
    }

    TrafficIncidentList& m_incidents;
    KTCore::ObjectRef<TrafficIncident> m_current;
};

String pointText(const GeoPoint& point) {
    return String::formatted("%f|%f", point.getLatitude(), point.getLongitude());
}

String createProbeDataString(const TrafficProbeList& probes, const std::optional<String>& extraField) {
    String text;
    for (const TrafficProbe& probe : probes) {
        KTCore::DateTime::Gregorian time;
        probe.m_time.toGregorianUTC(time);
        if (!text.isEmpty()) {
            text += ',';
        }
        text += pointText(probe.m_point);
        text +=
            String::formatted("|%d|%d|%d-%02d-%02dT%02d:%02d:%02dZ", probe.wholeDegrees(), probe.wholeMilesPerHour(),
                              time.year, time.month, time.day, time.hour, time.minute, time.second);
        if (extraField) {
            text += '|' + InrixForm::encoded(*extraField);
        }
        text += String::formatted("|%f", probe.m_accuracy);
    }
    return text;
}

/// Empty when it cannot be learnt.
String serviceAddress() {
    InrixTokenService::fetchToken();
    return InrixTokenService::getMobileURL();
}

void logProbesSent() {
    KTCore::Console::print(InrixLogCategory, "Probe Data sent to Inrix at: %s", currentTimeText().c_str());
}

} // namespace

int InrixTrafficContext::sendProbe(const char* sessionId, const TrafficProbeList& probes) {
    if (probes.isEmpty()) {
        return KTCore::ERROR_FAILED;
    }
    const String address = serviceAddress();
    if (address.isEmpty()) {
        return KTCore::ERROR_HTTP_FAILURE;
    }
    const auto request = InrixForm("Mobile.Send.PHS")
                             .add("Token", InrixTokenService::getToken())
                             .add("AnonymousVehicleId", sessionId)
                             .addVerbatim("PHS", createProbeDataString(probes, std::nullopt))
                             .requestTo(address);
    if (const int error = KTNetwork::NetworkManager::sendRequest(request)) {
        return error;
    }
    if (request->getStatusCode() != KTNetwork::HTTPRequest::kStatusOK) {
        return KTCore::ERROR_HTTP_FAILURE;
    }
    logProbesSent();
    return KTCore::ERROR_NONE;
}

int InrixTrafficContext::sendProbeAndFindIncidents(const char* sessionId, const TrafficProbeList& probes, const Route*,
                                                   const GeoPoint& center, int, int radiusMetres,
                                                   TrafficIncidentList& incidents) {
    if (radiusMetres == 0 && probes.isEmpty()) {
        return KTCore::ERROR_NONE;
    }
    const String address = serviceAddress();
    if (address.isEmpty()) {
        return KTCore::ERROR_HTTP_FAILURE;
    }
    const GeoBounds box(center, radiusMetres);
    InrixForm form("Mobile.Incidents.Box");
    form.add("Token", InrixTokenService::getToken())
        .addVerbatim("Corner1", pointText(box.getMin()))
        .addVerbatim("Corner2", pointText(box.getMax()))
        .addVerbatim("IncidentOutputFields", "All")
        .addVerbatim("IncidentType", "Incidents,Construction,Events");
    if (!probes.isEmpty()) {
        form.addVerbatim("PHSX", createProbeDataString(probes, String(sessionId)));
    }

    IncidentReader reply(incidents);
    if (const int error = reply.exchange(form.requestTo(address))) {
        return error;
    }
    if (reply.getStatusId() != 0) {
        return KTCore::ERROR_HTTP_FAILURE;
    }
    if (!probes.isEmpty()) {
        logProbesSent();
    }
    return KTCore::ERROR_NONE;
}

} // namespace KTNav
