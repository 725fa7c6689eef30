#pragma once

#include "KTCore/object/Object.h"
#include "KTNav/guidance/GuidanceInfo.h"

namespace KTNav {

/// Decides when one prompt about the current maneuver is due, and speaks it.
class Trigger : public KTCore::Object {
public:
    /// `latencyMs` is how long the voice needs before the prompt is heard.
    virtual bool check(const Maneuver* maneuver, const Location* fix, const GuidanceInfo* info,
                       int latencyMs) const = 0;
    /// Builds the phrase for the moment and queues it.
    virtual void execute(const GuidanceInfo* info) const = 0;
};

/// "Now turn left", at the braking distance. It cuts off whatever is being said.
class TurnTrigger : public Trigger {
public:
    bool check(const Maneuver* maneuver, const Location* fix, const GuidanceInfo* info, int latencyMs) const override;
    void execute(const GuidanceInfo* info) const override;
};

/// "Now turn left", a few steps from the corner.
class PedestrianTurnTrigger : public Trigger {
public:
    bool check(const Maneuver* maneuver, const Location* fix, const GuidanceInfo* info, int latencyMs) const override;
    void execute(const GuidanceInfo* info) const override;
};

/// "Prepare to turn left", in time to change lanes.
class PrepareTrigger : public Trigger {
public:
    bool check(const Maneuver* maneuver, const Location* fix, const GuidanceInfo* info, int latencyMs) const override;
    void execute(const GuidanceInfo* info) const override;
};

/// "In two miles, keep right", after a long stretch of highway.
class WakeUpTrigger : public Trigger {
public:
    bool check(const Maneuver* maneuver, const Location* fix, const GuidanceInfo* info, int latencyMs) const override;
    void execute(const GuidanceInfo* info) const override;
};

/// "Continue on this road for five miles", near the start of a long leg.
class ContinueTrigger : public Trigger {
public:
    bool check(const Maneuver* maneuver, const Location* fix, const GuidanceInfo* info, int latencyMs) const override;
    void execute(const GuidanceInfo* info) const override;
};

} // namespace KTNav
