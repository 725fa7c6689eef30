#include "app/services/OnlineServices.h"

#include "KTExtras/advertisement/AdvertisementManager.h"
#include "app/core/AppDelegate.h"
#include "app/services/account/SubscriptionManager.h"
#include "app/services/social/FacebookLayer.h"
#include "app/services/usage/UsageTracker.h"
#include "app/services/voices/VoiceManager.h"

OnlineServices::OnlineServices() = default;

OnlineServices::~OnlineServices() = default;

void OnlineServices::startAdvertisements(KTCore::Config* config, bool isTablet) {
    KTExtras::AdvertisementManager::initialize(config, isTablet);
}

void OnlineServices::startSocialAndUsage() {
    m_facebookLayer = std::make_unique<FacebookLayer>(*app().getConfig());
    m_facebookLayer->loadSession();
    m_usageTracker = std::make_unique<UsageTracker>();
}

void OnlineServices::setAccountConfig(KTCore::Config* config) {
    SubscriptionManager::sharedInstance().setConfig(config);
}

void OnlineServices::startVoices() {
    m_voiceManager = std::make_unique<VoiceManager>();
    m_voiceManager->loadVoiceList();
    m_voiceManager->selectPreferredVoice();
    m_voiceManager->requestVoiceUpdates();
}

void OnlineServices::appDidBecomeActive() {
    KTUI::send(facebookLayer(), &FacebookLayer::extendAccessTokenIfNeeded);
}

void OnlineServices::shutdown() {
    KTUI::send(facebookLayer(), &FacebookLayer::saveSession);
    SubscriptionManager::shutdown();
    m_voiceManager.reset();
    m_facebookLayer.reset();
    m_usageTracker.reset();
    KTExtras::AdvertisementManager::shutdown();
}

bool OnlineServices::willHandleURL(const std::string& url) {
    return KTUI::send(facebookLayer(), &FacebookLayer::willHandleURL, url);
}

bool OnlineServices::handleURL(const std::string& url) {
    return KTUI::send(facebookLayer(), &FacebookLayer::handleURL, url);
}

void OnlineServices::recordActivity(bool isRealtime) {
    SubscriptionManager::sharedInstance().recordActivity(isRealtime);
}

void OnlineServices::logEvent(int event) {
    KTUI::send(usageTracker(), &UsageTracker::logEvent, event);
}

void OnlineServices::clearUsageLog() {
    KTUI::send(usageTracker(), &UsageTracker::clearLog);
}

void OnlineServices::writeUsageLog(KTCore::Stream* stream) {
    KTUI::send(usageTracker(), &UsageTracker::writeXML, stream);
}
