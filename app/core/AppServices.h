#pragma once

#include <string>

namespace KTCore {
class Config;
class Stream;
} // namespace KTCore

class FacebookLayer;
class UsageTracker;
class VoiceManager;

/// The online services, as the application core starts, stops and asks them. They stand above it, and are handed to
/// the AppDelegate at launch. Left as it is, this class is an application without them.
class AppServices {
public:
    virtual ~AppServices() = default;

    // The steps of the launch, in this order.
    virtual void startAdvertisements(KTCore::Config* /*config*/, bool /*isTablet*/) {}
    /// Restores the social network's session and opens the usage log.
    virtual void startSocialAndUsage() {}
    /// Comes again after each configuration update.
    virtual void setAccountConfig(KTCore::Config* /*config*/) {}
    /// Loads the voices, selects the preferred one and asks for updates.
    virtual void startVoices() {}
    /// After the launch, and after each return to the foreground.
    virtual void appDidBecomeActive() {}
    /// Saves the session and stops everything, while the libraries still run.
    virtual void shutdown() {}

    /// Whether the address is the social network's answer to a log-in, and what came of it.
    virtual bool willHandleURL(const std::string& /*url*/) { return false; }
    virtual bool handleURL(const std::string& /*url*/) { return false; }

    /// Tells the account service that the user has set out on a journey, with the receiver or stepping by hand.
    virtual void recordActivity(bool /*isRealtime*/) {}

    /// A UsageEvent.
    virtual void logEvent(int /*event*/) {}
    virtual void clearUsageLog() {}
    virtual void writeUsageLog(KTCore::Stream* /*stream*/) {}

    virtual FacebookLayer* facebookLayer() { return nullptr; }
    virtual VoiceManager* voiceManager() { return nullptr; }
    virtual UsageTracker* usageTracker() { return nullptr; }
};
