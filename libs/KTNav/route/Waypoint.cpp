#include "KTNav/route/Waypoint.h"

#include "KTCore/stream/Stream.h"
#include "KTNav/Serialization.h"

namespace KTNav {

int Waypoint::serializeTo(KTCore::Stream* stream) const {
    return serialResult(m_address.serializeTo(stream) == kSerialSuccess && stream->writeInt32(m_maneuverIndex));
}

int Waypoint::serializeFrom(KTCore::Stream* stream) {
    return serialResult(m_address.serializeFrom(stream) == kSerialSuccess && stream->readInt32(m_maneuverIndex));
}

} // namespace KTNav
