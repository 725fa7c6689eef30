#include "KTNav/guidance/Trigger.h"

#include "KTNav/guidance/GuidanceManager.h"
#include "KTNav/guidance/GuidanceSettings.h"
#include "KTNav/guidance/TTSUtils.h"

#include <algorithm>

namespace KTNav {

namespace {

using GuidanceSettings::getMetric;
using KTCore::String;
using Metric = GuidanceManager::Metric;

/// The distance covered while reacting and braking, plus a fixed margin.
float warningDistance(const Maneuver* maneuver, const Location* fix, Metric deceleration, Metric margin) {
    const float speed = std::max(fix->getSpeed(), maneuver->getAverageSpeed());
    return speed * getMetric(Metric::StopReactionTime) + speed * speed / getMetric(deceleration) + getMetric(margin);
}

String withStreet(const Maneuver* maneuver) {
    return TTSUtils::maneuverToString(maneuver, true, false);
}

String nowPhrase(const Maneuver* maneuver) {
    return TTSUtils::makePhrase("trigger_now", withStreet(maneuver));
}

String inDistancePhrase(const String& distance, const String& maneuver) {
    return TTSUtils::makePhrase("trigger_prepare_distance", distance, maneuver);
}

String joinedWithNext(const String& phrase, const Maneuver* maneuver) {
    const Maneuver* next = maneuver->getNext();
    return maneuver->isCompound() && next ? TTSUtils::makeCompoundPhrase(phrase, next) : phrase;
}

/// What the turn trigger says.
String callOf(const Maneuver* maneuver) {
    return joinedWithNext(nowPhrase(maneuver), maneuver);
}

} // namespace

bool TurnTrigger::check(const Maneuver* maneuver, const Location* fix, const GuidanceInfo* info, int) const {
    return info->getDistanceToManeuver() <
           warningDistance(maneuver, fix, Metric::TurnTriggerDecel, Metric::TurnTriggerDistance);
}

void TurnTrigger::execute(const GuidanceInfo* info) const {
    const Maneuver* maneuver = info->getManeuver();
    // The call of the maneuver before may have named this one too. While that is still being said, the driver is
    // making that maneuver: a mere repeat would cut it short, so it is left out. A call that also names the maneuver
    // after this one tells something new, and goes ahead.
    const Maneuver* previous = maneuver->getPrev();
    if (previous && previous->isCompound() && !maneuver->isCompound() &&
        GuidanceManager::isSaying(callOf(previous).c_str())) {
        return;
    }
    GuidanceManager::speak(callOf(maneuver), true);
}

bool PedestrianTurnTrigger::check(const Maneuver*, const Location*, const GuidanceInfo* info, int) const {
    return info->getDistanceToManeuver() < getMetric(Metric::PedestrianTurnTriggerDistance);
}

void PedestrianTurnTrigger::execute(const GuidanceInfo* info) const {
    GuidanceManager::speak(nowPhrase(info->getManeuver()), false);
}

bool PrepareTrigger::check(const Maneuver* maneuver, const Location* fix, const GuidanceInfo* info, int) const {
    const Maneuver* previous = maneuver->getPrev();
    if (previous && previous->isHighway()) {
        return info->getDistanceToManeuver() < getMetric(Metric::PrepareTriggerDistanceHighway);
    }
    return info->getDistanceToManeuver() <
           warningDistance(maneuver, fix, Metric::PrepareTriggerDecel, Metric::PrepareTriggerDistance);
}

void PrepareTrigger::execute(const GuidanceInfo* info) const {
    const Maneuver* maneuver = info->getManeuver();
    const bool namesDistance = maneuver->isStop() || maneuver->isExit() || maneuver->isContinue();
    String phrase = namesDistance ? inDistancePhrase(TTSUtils::metresToString(info->getDistanceToManeuver(), true),
                                                     withStreet(maneuver))
                                  : TTSUtils::makePhrase("trigger_prepare", withStreet(maneuver));

    const Maneuver* previous = maneuver->getPrev();
    if (previous && previous->isLimitedAccess() && maneuver->isLimitedAccess()) {
        phrase = joinedWithNext(phrase, maneuver);
    }
    GuidanceManager::speak(phrase, false);
}

bool WakeUpTrigger::check(const Maneuver*, const Location*, const GuidanceInfo* info, int) const {
    return info->getDistanceToManeuver() >= getMetric(Metric::WakeUpTriggerDistanceMin) &&
           info->getDistanceToManeuver() <= getMetric(Metric::WakeUpTriggerDistanceMax);
}

void WakeUpTrigger::execute(const GuidanceInfo* info) const {
    const double metres = info->getDistanceToManeuver() + getMetric(Metric::WakeUpTriggerDistanceBias);
    const String turn = TTSUtils::maneuverToString(info->getManeuver(), false, false);
    GuidanceManager::speak(inDistancePhrase(TTSUtils::metresToString(metres, false), turn), false);
}

bool ContinueTrigger::check(const Maneuver* maneuver, const Location*, const GuidanceInfo* info, int) const {
    const double coveredMetres = maneuver->getTotalDistance() - info->getDistanceToManeuver();
    return info->isOnRoute() && coveredMetres > getMetric(Metric::ContinueTriggerExecuteDistance);
}

void ContinueTrigger::execute(const GuidanceInfo* info) const {
    const String distance = TTSUtils::metresToString(info->getDistanceToManeuver(), false);
    GuidanceManager::speak(TTSUtils::makePhrase("trigger_continue", distance, TTSUtils::currentStreetToString()),
                           false);
}

} // namespace KTNav
