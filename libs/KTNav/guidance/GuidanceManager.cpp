#include "KTNav/guidance/GuidanceManager.h"

#include "KTCore/Errors.h"
#include "KTNav/guidance/GuidanceEngine.h"
#include "KTNav/guidance/GuidanceSettings.h"
#include "KTNav/log/GuidanceLogManager.h"

#include <utility>

namespace KTNav {

namespace {

GuidanceEngine* g_engine = nullptr;

} // namespace

int GuidanceManager::initialize(KTCore::Config* config) {
    shutdown();
    if (const int error = GuidanceLogManager::initialize(config)) {
        return error;
    }
    g_engine = new GuidanceEngine(config);
    return KTCore::ERROR_NONE;
}

void GuidanceManager::shutdown() {
    if (!g_engine) {
        return;
    }
    stopGuidance();
    GuidanceLogManager::shutdown();
    delete std::exchange(g_engine, nullptr);
}

bool GuidanceManager::isInitialized() {
    return g_engine != nullptr;
}

void GuidanceManager::setConfig(KTCore::Config* config) {
    g_engine->setConfig(config);
}

void GuidanceManager::updateVoiceFlags() {
    g_engine->updateVoiceFlags();
}

int GuidanceManager::setContext(Context::Type type) {
    return g_engine->calculator().setContext(type);
}

Context::Type GuidanceManager::getContext() {
    return g_engine ? g_engine->calculator().getContext() : Context::Type::None;
}

RouteCalculator* GuidanceManager::getRouteCalculator() {
    return &g_engine->calculator();
}

int GuidanceManager::startGuidance(unsigned int flags, const char* sessionId) {
    return g_engine->startGuidance(flags, sessionId);
}

int GuidanceManager::startGuidance(Route* route, unsigned int flags, const char* sessionId) {
    return g_engine->startGuidance(route, flags, sessionId);
}

void GuidanceManager::stopGuidance() {
    if (g_engine) {
        g_engine->stopGuidance(EndReason::Stopped);
    }
}

int GuidanceManager::reroute(const Route::Options* options, const GeoPoint* origin) {
    return g_engine->requester().reroute(options, origin);
}

void GuidanceManager::setLocation(const Location* fix) {
    if (g_engine) {
        g_engine->follower().setLocation(*fix);
    }
}

void GuidanceManager::speak(const char* phrase, bool flush) {
    g_engine->prompts().speak(phrase, flush);
}

void GuidanceManager::speak() {
    g_engine->speakOnDemand();
}

void GuidanceManager::enableVoice(bool enabled) {
    g_engine->prompts().enableVoice(enabled);
}

bool GuidanceManager::isVoiceEnabled() {
    return g_engine && g_engine->prompts().isVoiceEnabled();
}

bool GuidanceManager::isVoicePlaying() {
    return g_engine && g_engine->prompts().isPromptActive();
}

bool GuidanceManager::isSaying(const char* phrase) {
    return g_engine && g_engine->prompts().isSaying(phrase);
}

void GuidanceManager::setSupressLostSignalVoiceNotification(bool suppress) {
    g_engine->follower().suppressLostSignalPrompt(suppress);
}

int GuidanceManager::nextManeuver() {
    if (getState() == State::AtWaypoint) {
        g_engine->continueFromWaypoint();
        return KTCore::ERROR_NONE;
    }
    return g_engine->stepManeuver(1);
}

int GuidanceManager::prevManeuver() {
    return g_engine->stepManeuver(-1);
}

int GuidanceManager::setManeuver(int index) {
    return g_engine->setManeuver(index);
}

GuidanceManager::State GuidanceManager::getState() {
    return g_engine ? g_engine->getState() : State::Idle;
}

bool GuidanceManager::isGuidanceActive() {
    return getState() != State::Idle;
}

bool GuidanceManager::isRerouting() {
    return getState() == State::Rerouting;
}

bool GuidanceManager::isManual() {
    return GuidanceSettings::hasFlag(FlagManual);
}

bool GuidanceManager::isPedestrian() {
    return g_engine && g_engine->isPedestrian();
}

GuidanceInfo* GuidanceManager::getGuidanceInfo() {
    return g_engine ? &g_engine->info() : nullptr;
}

Route* GuidanceManager::getRoute() {
    return g_engine ? g_engine->info().getRoute() : nullptr;
}

Maneuver* GuidanceManager::getManeuver() {
    return g_engine ? g_engine->info().getManeuver() : nullptr;
}

int GuidanceManager::getPassedStopCount() {
    return g_engine ? g_engine->getPassedStopCount() : 0;
}

const char* GuidanceManager::getSessionId() {
    return isGuidanceActive() ? g_engine->getSessionId() : nullptr;
}

GuidanceLog* GuidanceManager::getGuidanceLog() {
    return g_engine ? g_engine->recorder().getLog() : nullptr;
}

unsigned int GuidanceManager::getFlags() {
    return GuidanceSettings::getFlags();
}

float GuidanceManager::getMetric(Metric metric) {
    return GuidanceSettings::getMetric(metric);
}

const char* GuidanceManager::getMetricName(Metric metric) {
    return GuidanceSettings::getMetricName(metric);
}

float GuidanceManager::getMetricDefault(Metric metric) {
    return GuidanceSettings::getMetricDefault(metric);
}

} // namespace KTNav
