#include "KTNav/guidance/TriggerList.h"

#include "KTNav/guidance/GuidanceSettings.h"

#include <algorithm>

namespace KTNav {

using GuidanceSettings::getMetric;
using KTCore::makeRef;
using Metric = GuidanceManager::Metric;

void TriggerList::buildTriggers(const Maneuver& maneuver, bool isPedestrian) {
    const KTCore::ObjectRef<Maneuver> called = m_calledManeuver;
    clear();
    buildTrigger_Turn(maneuver, isPedestrian, called.get());
    buildTrigger_Prepare(maneuver, isPedestrian);
    buildTrigger_WakeUp(maneuver);
    buildTrigger_Continue(maneuver);
}

void TriggerList::clear() {
    m_triggers.clear();
    m_lastTrigger.null();
    m_turnTrigger.null();
    m_calledManeuver.null();
}

/// Only the call of a turn before can have named this one: a departure and a stop have none, also when the maneuver
/// that a route going on from a stop starts with keeps the stop's marks. And only a call that was said: a fix that
/// lands past a turn close behind this one, as a receiver's error can put it, skips that turn's call.
void TriggerList::buildTrigger_Turn(const Maneuver& maneuver, bool isPedestrian, const Maneuver* called) {
    if (maneuver.isStop()) {
        return;
    }
    if (isPedestrian) {
        m_triggers.push_back(makeRef<PedestrianTurnTrigger>());
        return;
    }
    const Maneuver* previous = maneuver.getPrev();
    const bool wasJustNamed = previous && previous == called && previous->isCompound() && !previous->isDepart() &&
                              !previous->isStop() &&
                              maneuver.getTotalDistance() <= getMetric(Metric::CompoundDistanceImmediate);
    if (maneuver.isCompound() || !(maneuver.isNoGuidance() || wasJustNamed)) {
        m_turnTrigger = makeRef<TurnTrigger>();
        m_triggers.push_back(m_turnTrigger);
    }
}

void TriggerList::buildTrigger_Prepare(const Maneuver& maneuver, bool isPedestrian) {
    if (isPedestrian || maneuver.isNoGuidance()) {
        return;
    }
    const Maneuver* previous = maneuver.getPrev();
    const bool isFirst = !previous || previous->isDepart();
    const float shortestFirstLeg =
        (getMetric(Metric::TurnTriggerDistance) + getMetric(Metric::PrepareTriggerDistance)) / 2;
    if (isFirst ? maneuver.getTotalDistance() > shortestFirstLeg : !previous->isCompound()) {
        m_triggers.push_back(makeRef<PrepareTrigger>());
    }
}

void TriggerList::buildTrigger_WakeUp(const Maneuver& maneuver) {
    const Maneuver* previous = maneuver.getPrev();
    if (previous && previous->isHighway() && maneuver.getTotalDistance() >= getMetric(Metric::WakeUpTriggerDistance)) {
        m_triggers.push_back(makeRef<WakeUpTrigger>());
    }
}

void TriggerList::buildTrigger_Continue(const Maneuver& maneuver) {
    const Maneuver* previous = maneuver.getPrev();
    const bool isOnRamp = previous && previous->isRamp();
    if (!isOnRamp && maneuver.getTotalDistance() >= getMetric(Metric::ContinueTriggerDistance)) {
        m_triggers.push_back(makeRef<ContinueTrigger>());
    }
}

void TriggerList::checkTriggers(const Location& fix, const GuidanceInfo& info, int latencyMs) {
    const auto due = std::find_if(m_triggers.begin(), m_triggers.end(), [&](const KTCore::ObjectRef<Trigger>& each) {
        return each->check(info.getManeuver(), &fix, &info, latencyMs);
    });
    if (due == m_triggers.end()) {
        return;
    }
    // Speaking sends events, whose subscribers may rebuild the list.
    const KTCore::ObjectRef<Trigger> trigger = *due;
    m_triggers.erase(due, m_triggers.end());
    executeTrigger(trigger, info);
}

void TriggerList::executeTrigger(const KTCore::ObjectRef<Trigger>& trigger, const GuidanceInfo& info) {
    m_lastTrigger = trigger;
    if (trigger.get() == m_turnTrigger.get()) {
        m_calledManeuver = info.getManeuver();
    }
    trigger->execute(&info);
}

} // namespace KTNav
