// The part of DDSResponseParser that reads DetermineRoute replies.

#include "KTNav/providers/dds/DDSResponseParser.h"

#include "KTCore/Errors.h"
#include "KTCore/string/Convert.h"
#include "KTCore/system/Console.h"
#include "KTNav/providers/dds/DDSConfig.h"
#include "KTNav/providers/dds/DDSInstructionParser.h"
#include "KTNav/providers/dds/DDSValues.h"
#include "KTNav/providers/dds/DDSXMLParser.h"
#include "KTNav/route/Route.h"

#include <vector>

namespace KTNav {

namespace {

using Maneuvers = std::vector<KTCore::ObjectRef<Maneuver>>;

class DetermineRouteReader : public ElementReader {
public:
    DetermineRouteReader(Route& route, Maneuvers& maneuvers)
        : ElementReader(kSteps), m_route(route), m_maneuvers(maneuvers) {}

private:
    enum Element {
        kRouteResponse = DDSXMLParser::kFirstOwnElement,
        kHandle,
        kSummary,
        kTotalTime,
        kGeometry,
        kLineString,
        kPosition,
        kVectorString,
        kInstructionList,
        kRouteInstruction,
        kMarkup,
        kPoint
    };

    static constexpr Step kSteps[] = {
        DDSXMLParser::kEnterXLS,
        DDSXMLParser::kEnterResponseHeader,
        DDSXMLParser::kEnterResponse,
        {DDSXMLParser::kResponse, "DetermineRouteResponse", kRouteResponse},
        {kRouteResponse, "RouteHandle", kHandle},
        {kRouteResponse, "RouteSummary", kSummary},
        {kSummary, "TotalTime", kTotalTime},
        {kSummary, kAnyName, kSummary},
        {kRouteResponse, "RouteGeometry", kGeometry},
        {kGeometry, "LineString", kLineString},
        {kGeometry, "VectorString", kVectorString},
        {kGeometry, kAnyName, kGeometry},
        {kLineString, "pos", kPosition},
        {kRouteResponse, "RouteInstructionsList", kInstructionList},
        {kInstructionList, "RouteInstruction", kRouteInstruction},
        {kRouteInstruction, "Instruction", kMarkup},
        {kRouteInstruction, "Point", kPoint},
    };

    static constexpr int kNoTour = -1;

    void onEnter(int element, const KTCore::Dictionary& attributes) override {
        if (element == kHandle) {
            m_route.setUUID(attributes.getString("routeID", ""));
        } else if (element == kRouteInstruction) {
            startManeuver(attributes);
        } else if (element == kMarkup) {
            m_markup = "";
        }
    }

    void onText(int element, const char* text) override {
        switch (element) {
        case kTotalTime:
            m_route.setTotalTime(KTCore::Convert::stringToSeconds(text));
            break;
        case kVectorString:
            DDS::readVectorString(text, m_route);
            break;
        case kPosition:
            m_route.addPoint(DDS::readPosition(text));
            break;
        case kMarkup:
            m_markup += text;
            break;
        case kPoint:
            m_maneuver->setPoint(DDS::readPosition(text));
            break;
        default:
            break;
        }
    }

    bool onEndElement(int element) override {
        if (element == kMarkup) {
            finishInstruction();
        }
        return true;
    }

    void startManeuver(const KTCore::Dictionary& attributes) {
        m_maneuver = KTCore::makeRef<Maneuver>();
        m_maneuver->setType(Maneuver::Type::Undecided);
        m_maneuver->setTotalTime(KTCore::Convert::stringToSeconds(attributes.getString("duration", "")));

        // The first instruction of a later tour stands at the stop that ends the tour before it.
        const int tour = attributes.getInt32("tour", 0);
        if (tour > m_lastTour) {
            if (m_lastTour != kNoTour) {
                m_maneuver->setType(Maneuver::Type::Waypoint);
            }
            m_lastTour = tour;
        }
    }

    void finishInstruction() {
        DDSInstructionParser parser(*m_maneuver, m_maneuvers.empty());
        if (!parser.read(m_markup)) {
            KTCore::Console::print(DDSLogCategory, "unknown instruction: '%s'", m_markup.c_str());
        }
        const bool listed = !m_maneuvers.empty() && m_maneuvers.back() == m_maneuver;
        if (!parser.isIgnored() && !listed) {
            m_maneuvers.push_back(m_maneuver);
        }
    }

    Route& m_route;
    Maneuvers& m_maneuvers;
    KTCore::ObjectRef<Maneuver> m_maneuver;
    KTCore::String m_markup;
    int m_lastTour = kNoTour;
};

/// Removes a maneuver and gives its time to the next.
void foldIntoNext(Maneuvers& maneuvers, size_t index) {
    Maneuver& next = *maneuvers[index + 1];
    next.setTotalTime(DDS::boundedSum(next.getTotalTime(), maneuvers[index]->getTotalTime()));
    maneuvers.erase(maneuvers.begin() + static_cast<std::ptrdiff_t>(index));
}

/// Of two maneuvers at one place the later stays, and "continue" is only worth saying at the end of a ramp.
void mergeManeuvers(Maneuvers& maneuvers) {
    for (size_t index = 1; index < maneuvers.size();) {
        const Maneuver& previous = *maneuvers[index - 1];
        const Maneuver& current = *maneuvers[index];
        if (current.getPoint() == previous.getPoint()) {
            foldIntoNext(maneuvers, index - 1);
        } else if (current.getType() == Maneuver::Type::Continue && !previous.isRamp() &&
                   index + 1 < maneuvers.size()) {
            foldIntoNext(maneuvers, index);
        } else {
            ++index;
        }
    }
}

} // namespace

int DDSResponseParser::determineRouteResponse(KTNetwork::HTTPRequest* request, Route** route) {
    auto newRoute = KTCore::makeRef<Route>();
    Maneuvers maneuvers;
    const int result = DetermineRouteReader(*newRoute, maneuvers).readReply(request);
    if (result == KTCore::ERROR_HTTP_FAILURE) {
        return result;
    }
    if (result != KTCore::ERROR_NONE || !DDS::hasLength(*newRoute)) {
        return KTCore::ERROR_NO_ROUTE;
    }

    mergeManeuvers(maneuvers);
    for (const KTCore::ObjectRef<Maneuver>& maneuver : maneuvers) {
        newRoute->addManeuver(maneuver);
    }
    *route = newRoute.detach();
    return KTCore::ERROR_NONE;
}

} // namespace KTNav
