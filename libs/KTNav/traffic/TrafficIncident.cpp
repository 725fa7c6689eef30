#include "KTNav/traffic/TrafficIncident.h"

namespace KTNav {
namespace {

constexpr int kFirstConstructionCode = 700;
constexpr int kLastConstructionCode = 899;
constexpr int kFirstEventCode = 1450;
constexpr int kLastEventCode = 1599;

} // namespace

TrafficIncident::Kind TrafficIncident::kindOfEventCode(int eventCode) {
    if (eventCode >= kFirstConstructionCode && eventCode <= kLastConstructionCode) {
        return Kind::Construction;
    }
    return eventCode >= kFirstEventCode && eventCode <= kLastEventCode ? Kind::Event : Kind::Incident;
}

} // namespace KTNav
