#pragma once

#include "KTCore/event/EventListener.h"

namespace KTNav {
class Location;
}
class GuidanceLayer;

/// Suggests driving directions, once in a guidance, when walking directions are followed at driving speed.
class DrivingSpeedCheck {
public:
    explicit DrivingSpeedCheck(const GuidanceLayer& layer);

    /// For a new guidance.
    void rearm();
    void restartCount() { m_fastFixCount = 0; }

private:
    void check(const KTNav::Location* fix);

    const GuidanceLayer& m_layer;
    int m_fastFixCount = 0;
    bool m_hasSuggested = false;
    KTCore::EventListener m_events;
};
