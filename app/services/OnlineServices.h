#pragma once

#include "app/core/AppServices.h"

#include <memory>

/// The voices, the account, the social network, the usage log and the advertisements, as the AppDelegate is given them.
class OnlineServices : public AppServices {
public:
    OnlineServices();
    ~OnlineServices() override;

    void startAdvertisements(KTCore::Config* config, bool isTablet) override;
    void startSocialAndUsage() override;
    void setAccountConfig(KTCore::Config* config) override;
    void startVoices() override;
    void appDidBecomeActive() override;
    void shutdown() override;

    bool willHandleURL(const std::string& url) override;
    bool handleURL(const std::string& url) override;

    void recordActivity(bool isRealtime) override;

    void logEvent(int event) override;
    void clearUsageLog() override;
    void writeUsageLog(KTCore::Stream* stream) override;

    FacebookLayer* facebookLayer() override { return m_facebookLayer.get(); }
    VoiceManager* voiceManager() override { return m_voiceManager.get(); }
    UsageTracker* usageTracker() override { return m_usageTracker.get(); }

private:
    std::unique_ptr<FacebookLayer> m_facebookLayer;
    std::unique_ptr<UsageTracker> m_usageTracker;
    std::unique_ptr<VoiceManager> m_voiceManager;
};
