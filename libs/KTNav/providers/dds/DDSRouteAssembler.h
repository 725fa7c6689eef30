#pragma once

#include "KTNav/address/AddressResults.h"
#include "KTNav/providers/dds/DDSMessage.h"
#include "KTNav/providers/dds/ManeuverRules.h"
#include "KTNav/route/Route.h"

#include <vector>

namespace KTNav {

/// Turns the answer to a route query, an output group for each leg, into a route. Good for one answer.
class DDSRouteAssembler {
public:
    /// There is at least one stop. The answer and the stops must outlive the assembler.
    DDSRouteAssembler(Context::Type type, const DDSMessage::Request& answer, const AddressList& stops);

    /// Stores a new route, with one reference for the caller, and the order in which it visits the stops.
    /// ERROR_NO_ROUTE, with nothing stored, when the answer describes no way to drive; ERROR_ORIGIN_OFF_ROAD,
    /// ERROR_STOP_OFF_ROAD or ERROR_DESTINATION_OFF_ROAD when the service says that one lies too far from the roads.
    int assemble(int* stopOrder, Route** route);

private:
    void readLeg(size_t leg);
    void readRoadValue(const DDSMessage::Parameter& value, size_t leg, int legStart);
    void readTurnValue(const DDSMessage::Parameter& value, DDS::ManeuverInfo& end);
    void readLegName(const char* udm, size_t leg);
    bool visitsEveryStopOnce() const;
    void markStartAndDestination();
    void nameUnsignedRamps();
    void linkRingsToTheirWaysIn();
    size_t findDeparture();
    void addManeuversFrom(size_t departure);

    Maneuver& maneuver(size_t record) { return *m_records[record].maneuver; }
    size_t lastRecord() const { return m_records.size() - 1; }

    Context::Type m_type;
    const DDSMessage::Request& m_answer;
    const AddressList& m_stops;
    KTCore::ObjectRef<Route> m_route;
    /// Record 0 is the start; record i + 1 is where leg i ends.
    std::vector<DDS::ManeuverInfo> m_records;
    std::vector<int> m_stopOrder;
    size_t m_stopsPassed = 0;
};

} // namespace KTNav
