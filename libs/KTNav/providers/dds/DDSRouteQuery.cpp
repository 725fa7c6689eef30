#include "KTNav/providers/dds/DDSRouteQuery.h"

#include "KTNav/providers/dds/DDSRouteTypes.h"
#include "KTNav/providers/dds/DDSUtils.h"

#include <initializer_list>

namespace KTNav::DDS {

namespace {

using KTCore::String;
using Group = DDSMessage::Group;

/// A point, and how far from it the service may look for a road.
String snappedPoint(Context::Type type, const GeoPoint& point) {
    constexpr int kDefaultSnapMetres = 1000;
    const int snapMetres = DDSUtils::getConfigGroup(type).getInt32(DDSConfigSnapDistance, kDefaultSnapMetres);
    return String::formatted("%f,%f,m%d", point.getLatitude(), point.getLongitude(), snapMetres);
}

/// Each stop on the way is the end of one leg and the start of the next.
String stopsOnTheWay(Context::Type type, const KTCore::ArrayList<GeoPoint>& stops) {
    String text;
    for (int stop = 0; stop < stops.getCount() - 1; ++stop) {
        if (stop > 0) {
            text += "%%WP";
        }
        const String point = snappedPoint(type, stops[stop]);
        text += String::formatted("%%WDLL=%s%%WOLL=%s", point.c_str(), point.c_str());
    }
    return text;
}

bool hasDepartureTime(const Route::Options& options) {
    return options.m_originTime.getAbsoluteTime() > 0;
}

String localTime(const KTCore::DateTime& time) {
    KTCore::DateTime::Gregorian local;
    time.toGregorian(local);
    return String::formatted("%d,%d,%d,%d,%d", local.year, local.month, local.day, local.hour, local.minute);
}

const char* routeStyle(Context::Type type, Route::Type routeType) {
    const RouteTypeNames* names = findOptionalRouteType(routeType);
    return names ? DDSUtils::getConfigGroup(type, DDSConfigRouteStyle).getString(names->key, names->style)
                 : kFastestRoute.style;
}

void askFor(Group& controls, std::initializer_list<const char*> keywords) {
    for (const char* keyword : keywords) {
        controls.addString(keyword, "");
    }
}

void addInputs(Group& inputs, Context::Type type, const GeoPoint& origin, const KTCore::ArrayList<GeoPoint>& stops,
               const Route::Options& options) {
    inputs.addString("OLL", snappedPoint(type, origin));
    inputs.addString("DLL", snappedPoint(type, stops.last()));
    if (stops.getCount() > 1) {
        inputs.addString("WP", stopsOnTheWay(type, stops));
    }
    if (options.m_heading >= 0) {
        inputs.addFloat("OANG", options.m_heading);
    }
    if (hasDepartureTime(options)) {
        inputs.addString("OTIME", localTime(options.m_originTime));
    }
    if (options.m_hov) {
        inputs.addString("VEHTYPES", "VEH_HOV:2");
    }
    inputs.addString("TURNREG", "NO_UTURN");
}

void addCostControls(Group& controls, Context::Type type, const Route::Options& options) {
    if (hasDepartureTime(options) && options.m_traffic) {
        controls.addString("TRAFFICORDER", "REALTIME");
    }
    controls.addString("RS", routeStyle(type, options.m_type));
    if (options.m_avoidTollRoads) {
        controls.addString("ADJUSTCOST", "TOLLROAD,INF");
    }
    if (options.m_traffic) {
        controls.addString("TRAFFICDATA", "RDESC,RFIND");
    }
}

void addOutputControls(Group& controls, Context::Type type) {
    askFor(controls, {"TANG", "FTANG", "TIME", "VR", "SIDE", "DSTR", "SN", "ROADUSE", "TX", "SGNB"});
    controls.addString("DS", "navteq");
    controls.addString("EDS", "KT_Edit");
    askFor(controls, {"ROUTEID", "EXITCNT", "SPEEDLIMITVI"});
    controls.addString("LANECON", "M,SUPPRESSALLTOSOME");
    if (usesServiceTurns(type)) {
        askFor(controls, {"TURN"});
    } else {
        controls.addString("FORK", "F,40,2,3,8,9");
    }
}

void addStopControls(Group& controls, const Route::Options& options) {
    if (options.m_waypointOptimization == 1) {
        controls.addString("TIMEOUT", "90000");
        controls.addString("OPT", "1");
    }
    askFor(controls, {"WP"});
}

} // namespace

DDSMessage::Request& addRouteQuery(DDSMessage& message, Context::Type type, const GeoPoint& origin,
                                   const KTCore::ArrayList<GeoPoint>& stops, const Route::Options& options) {
    DDSMessage::Request& request = message.addRequest("RMAN");
    addInputs(request.getInputGroup(), type, origin, stops, options);
    addCostControls(request.getControlGroup(), type, options);
    addOutputControls(request.getControlGroup(), type);
    if (stops.getCount() > 1) {
        addStopControls(request.getControlGroup(), options);
    }
    return request;
}

bool usesServiceTurns(Context::Type type) {
    return DDSUtils::getConfigGroup(type).getBool(DDSConfigUseTURN, false);
}

} // namespace KTNav::DDS
