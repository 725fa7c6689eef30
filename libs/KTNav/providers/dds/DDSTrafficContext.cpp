#include "KTNav/providers/dds/DDSTrafficContext.h"

#include "KTCore/Errors.h"
#include "KTCore/string/StringTokenizer.h"
#include "KTCore/system/Console.h"
#include "KTNav/providers/dds/DDSConfig.h"
#include "KTNav/providers/dds/DDSXMLMessage.h"
#include "KTNav/traffic/TrafficTime.h"

namespace KTNav {
namespace {

using KTCore::String;

constexpr const char* kTrafficQuery = "PNBT";

constexpr const char* kWantedFields[] = {"INCIDENT",   "TRAFFICSTRING", "ALERTC",     "SEVERITY", "REPORTTIME",
                                         "UPDATETIME", "ENDTIME",       "INCIDENTLL", "R1",       "R4"};

void writeSearch(DDSMessage::Request& request, const Route* route, const GeoPoint& center, int distanceMetres,
                 int radiusMetres) {
    const String place = String::formatted("%f,%f", center.getLatitude(), center.getLongitude());
    const String radius = String::formatted("m%d", radiusMetres);
    DDSMessage::Group& input = request.getInputGroup();
    if (route) {
        input.addString("ROUTEID", route->getUUID());
        input.addString("RAD", radius);
        input.addString("SEARCHFROM", place);
        input.addString("SEARCHTO", String::formatted("R%d", static_cast<int>(GeoMath::metersToMiles(distanceMetres))));
    } else {
        input.addString("LL", place);
        input.addString("RAD", radius);
    }

    DDSMessage::Group& control = request.getControlGroup();
    for (const char* field : kWantedFields) {
        control.addString(field, "");
    }
    control.addString("DS", "navteq");
    control.addString("M", "1000");
}

void writeProbe(DDSMessage::Group& input, const char* sessionId, const TrafficProbe& probe) {
    KTCore::DateTime::Gregorian time;
    probe.m_time.toGregorianUTC(time);
    input.addString("PROBEID", sessionId);
    input.addString("PROBELAT", String::formatted("%f", probe.m_point.getLatitude()));
    input.addString("PROBELON", String::formatted("%f", probe.m_point.getLongitude()));
    input.addString("PROBEHEADING", String::formatted("%d", probe.wholeDegrees()));
    input.addString("PROBESPEED", String::formatted("%dMPH", probe.wholeMilesPerHour()));
    input.addFloat("PROBEGPS", probe.m_accuracy);
    input.addString("PROBESRC", "KT");
    input.addString("PROBETIME", String::formatted("%d-%d-%dT%d:%d:%dZ", time.year, time.month, time.day, time.hour,
                                                   time.minute, time.second));
}

GeoPoint readPoint(const char* text) {
    KTCore::StringTokenizer numbers(text, ",");
    const float latitude = numbers.readFloat();
    return {latitude, numbers.readFloat()};
}

KTCore::ObjectRef<TrafficIncident> readIncident(const DDSMessage::Group& group) {
    auto incident = KTCore::makeRef<TrafficIncident>();
    for (const DDSMessage::Parameter& field : group) {
        if (field.is("TRAFFICSTRING")) {
            incident->m_description = field.getStringValue();
        } else if (field.is("SEVERITY")) {
            incident->m_severity = field.getInt32Value();
        } else if (field.is("LL") || field.is("INCIDENTLL")) {
            incident->m_point = readPoint(field.getStringValue());
        } else if (field.is("ALERTC")) {
            incident->m_eventCode = field.getInt32Value();
        } else if (field.is("REPORTTIME")) {
            incident->m_startTime = parseDateTime(field.getStringValue());
        } else if (field.is("ENDTIME")) {
            incident->m_endTime = parseDateTime(field.getStringValue());
        } else if (field.is("UPDATETIME")) {
            incident->m_updateTime = parseDateTime(field.getStringValue());
        }
    }
    return incident;
}

} // namespace

int DDSTrafficContext::sendProbe(const char* sessionId, const TrafficProbeList& probes) {
    TrafficIncidentList none;
    return sendProbeAndFindIncidents(sessionId, probes, nullptr, GeoPoint(), 0, 0, none);
}

int DDSTrafficContext::sendProbeAndFindIncidents(const char* sessionId, const TrafficProbeList& probes,
                                                 const Route* route, const GeoPoint& center, int distanceMetres,
                                                 int radiusMetres, TrafficIncidentList& incidents) {
    const bool searches = radiusMetres != 0;
    if (!searches && probes.isEmpty()) {
        return KTCore::ERROR_NONE;
    }
    DDSXMLMessage message;
    if (searches) {
        writeSearch(message.addRequest(kTrafficQuery), route, center, distanceMetres, radiusMetres);
    }
    for (const TrafficProbe& probe : probes) {
        writeProbe(message.addRequest(kTrafficQuery).getInputGroup(), sessionId, probe);
    }
    if (const int error = message.send(Type::DDS)) {
        return error;
    }

    if (!probes.isEmpty()) {
        KTCore::Console::print(DDSLogCategory, "Probe Data sent to DDS at: %s", currentTimeText().c_str());
    }
    if (searches) {
        for (const DDSMessage::Group& group : message.getRequest(0).getOutputGroups()) {
            incidents.add(readIncident(group));
        }
    }
    return KTCore::ERROR_NONE;
}

} // namespace KTNav
