#include "KTNav/log/GuidanceLogReader_XML.h"

#include "KTCore/Errors.h"
#include "KTCore/math/Truncate.h"
#include "KTCore/string/Convert.h"
#include "KTCore/string/StringTokenizer.h"
#include "KTCore/xml/XMLParser.h"

#include <algorithm>
#include <utility>

namespace KTNav {

namespace {

using KTCore::Dictionary;
using KTCore::ERROR_NONE;
using KTCore::StringIgnoreCase;

constexpr double kMsPerSecond = 1000;

double numberOf(const Dictionary& attributes, const char* name) {
    return KTCore::Convert::toDouble(attributes.getString(name, "0"));
}

GeoPoint pointOf(const Dictionary& attributes) {
    return {numberOf(attributes, "lat"), numberOf(attributes, "lon")};
}

class LogParser : public KTCore::XMLParser {
public:
    explicit LogParser(GuidanceLogReader::Delegate& delegate) : m_delegate(delegate) {}

    bool hasFoundLog() const { return m_hasFoundLog; }

private:
    enum Element : int { Log = kDocument + 1, Version, Description, Date, Trigger, RouteElement, Ignored };

    int onStartElement(const char* name, const Dictionary& attributes, int parentType) override {
        switch (parentType) {
        case kDocument:
            return StringIgnoreCase(name) == "log" ? startLog(attributes) : Ignored;
        case Log:
            return startChildOfLog(name, attributes);
        case RouteElement:
            return startChildOfRoute(name, attributes);
        default:
            return Ignored;
        }
    }

    bool onContent(int type, const char* text, int) override {
        if (type == Version) {
            m_header.m_version = text;
        } else if (type == Description) {
            m_header.m_destination.setName(text);
        } else if (type == Date) {
            m_header.m_date = KTCore::DateTime(KTCore::Convert::toInt32(text));
        } else if (type == Trigger) {
            return deliverSounds(text) == ERROR_NONE;
        }
        return true;
    }

    bool onEndElement(int type) override { return type != RouteElement || deliverRoute() == ERROR_NONE; }

    int startLog(const Dictionary& attributes) {
        m_hasFoundLog = true;
        m_baseTime = numberOf(attributes, attributes.contains("time") ? "time" : "timestamp");
        return Log;
    }

    int startChildOfLog(const StringIgnoreCase& name, const Dictionary& attributes) {
        if (name == "version") {
            return Version;
        }
        if (name == "description") {
            return Description;
        }
        if (name == "date") {
            return Date;
        }
        if (!std::exchange(m_hasDeliveredHeader, true) && m_delegate.readHeader(&m_header) != ERROR_NONE) {
            return kReject;
        }

        m_timeMs = timeOf(attributes);
        if (name == "trigger") {
            return Trigger;
        }
        if (name == "route") {
            m_route = KTCore::makeRef<Route>();
            return RouteElement;
        }
        return deliverRecord(name, attributes) == ERROR_NONE ? Ignored : kReject;
    }

    int startChildOfRoute(const StringIgnoreCase& name, const Dictionary& attributes) {
        if (name == "point") {
            m_route->addPoint(pointOf(attributes));
        } else if (name == "maneuver") {
            const auto type = static_cast<Maneuver::Type>(attributes.getInt32("type"));
            if (type < Maneuver::Type::Depart || type > Maneuver::Type::Waypoint) {
                return kReject;
            }
            const auto maneuver = KTCore::makeRef<Maneuver>();
            maneuver->setType(type);
            maneuver->setPoint(pointOf(attributes));
            maneuver->addStreetName(attributes.getString("street"));
            maneuver->setText(attributes.getString("text"));
            maneuver->setTurnAngle(attributes.getFloat("turn"));
            m_route->addManeuver(maneuver);
        }
        return Ignored;
    }

    int timeOf(const Dictionary& attributes) const {
        const double timeMs = numberOf(attributes, "time");
        return KTCore::truncateToInt32(timeMs != 0 ? timeMs - m_baseTime
                                                   : (numberOf(attributes, "timestamp") - m_baseTime) * kMsPerSecond);
    }

    /// The records that are no more than their attributes.
    int deliverRecord(const StringIgnoreCase& name, const Dictionary& attributes) {
        if (name == "end") {
            const auto reason = static_cast<GuidanceManager::EndReason>(attributes.getInt32("reason"));
            return m_delegate.readEndReason(reason, attributes.getInt32("error"), m_timeMs);
        }
        if (name == "maneuver") {
            return GuidanceLogReader::deliverManeuverChange(m_delegate, m_route, attributes.getInt32("index"),
                                                            m_timeMs);
        }
        return name == "loc" ? deliverLocation(attributes) : ERROR_NONE;
    }

    int deliverLocation(const Dictionary& attributes) {
        const auto fix = KTCore::makeRef<Location>();
        fix->setPoint(pointOf(attributes));
        fix->setHeading(attributes.getFloat("heading"));
        fix->setSpeed(attributes.getFloat("speed"));
        fix->setAccuracy(numberOf(attributes, "haccuracy"), numberOf(attributes, "vaccuracy"));
        fix->setAltitude(numberOf(attributes, "altitude"));
        return m_delegate.readLocation(fix, 1, m_timeMs);
    }

    int deliverSounds(const char* text) {
        std::vector<KTCore::String> names;
        KTCore::StringTokenizer words(text, nullptr, KTCore::StringTokenizer::kSkipWhitespace);
        while (words.readToken()) {
            names.push_back(words.getToken());
        }
        return GuidanceLogReader::deliverSounds(m_delegate, names, 0, m_timeMs);
    }

    /// These logs keep no stops, so each leg gets one where it ends.
    int deliverRoute() {
        for (const KTCore::ObjectRef<Maneuver>& maneuver : m_route->getManeuvers()) {
            const bool isLast = maneuver == m_route->getManeuvers().last();
            if (maneuver->isStop() || isLast) {
                m_route->addWaypoint(Address(maneuver->getPoint()));
            }
        }
        const int result = m_route->optimize();
        return result == ERROR_NONE ? m_delegate.readRoute(m_route, m_timeMs) : result;
    }

    GuidanceLogReader::Delegate& m_delegate;
    GuidanceLog::Header m_header;
    bool m_hasFoundLog = false;
    bool m_hasDeliveredHeader = false;
    /// Milliseconds or seconds, whichever the log counts in.
    double m_baseTime = 0;
    /// Of the record being read.
    int m_timeMs = 0;
    KTCore::ObjectRef<Route> m_route;
};

} // namespace

int GuidanceLogReader_XML::read(Delegate* delegate) {
    m_stream->seekBegin(0);
    LogParser parser(*delegate);
    return parser.parse(m_stream, "", KTCore::XMLParser::Quiet) && parser.hasFoundLog() ? ERROR_NONE
                                                                                        : KTCore::ERROR_FAILED;
}

} // namespace KTNav
