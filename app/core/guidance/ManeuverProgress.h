#pragma once

#include "KTCore/event/EventListener.h"

#include <optional>

class GuidanceLayer;

/// How much of the approach to the current maneuver is behind. The approach begins when the maneuver is a minute away
/// at the present speed. Changes are announced with EVENT_MANEUVER_PROGRESS_CHANGED.
class ManeuverProgress {
public:
    explicit ManeuverProgress(const GuidanceLayer& layer);

    /// From 0 to 1.
    float value() const;
    /// Waits for the next approach.
    void reset();

private:
    void update();
    std::optional<double> metresToManeuver() const;

    const GuidanceLayer& m_layer;
    std::optional<float> m_approachMetres;
    KTCore::EventListener m_events;
};
