#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTNav/guidance/Trigger.h"

#include <vector>

namespace KTNav {

/// The prompts still to come for the current maneuver, the one nearest to the maneuver first.
class TriggerList {
public:
    /// Replaces the list with the triggers that suit the maneuver.
    void buildTriggers(const Maneuver& maneuver, bool isPedestrian);
    void clear();

    /// Speaks the nearest prompt that is due. It and those for farther away, which are now too late, are dropped.
    void checkTriggers(const Location& fix, const GuidanceInfo& info, int latencyMs);
    /// The one spoken last for this maneuver, or null.
    KTCore::ObjectRef<Trigger> getLastTrigger() const { return m_lastTrigger; }

private:
    void buildTrigger_Turn(const Maneuver& maneuver, bool isPedestrian, const Maneuver* called);
    void buildTrigger_Prepare(const Maneuver& maneuver, bool isPedestrian);
    void buildTrigger_WakeUp(const Maneuver& maneuver);
    void buildTrigger_Continue(const Maneuver& maneuver);
    void executeTrigger(const KTCore::ObjectRef<Trigger>& trigger, const GuidanceInfo& info);

    std::vector<KTCore::ObjectRef<Trigger>> m_triggers;
    KTCore::ObjectRef<Trigger> m_lastTrigger;
    /// The turn call of the current maneuver, null for none; and the maneuver whose turn was called last, since the
    /// maneuver before the current one, whose call may have named the one after it.
    KTCore::ObjectRef<Trigger> m_turnTrigger;
    KTCore::ObjectRef<Maneuver> m_calledManeuver;
};

} // namespace KTNav
