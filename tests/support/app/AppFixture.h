#pragma once

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "tests/support/LocalServices.h"
#include "tests/support/SampleTown.h"
#include "tests/support/app/RecordingFlow.h"
#include "tests/support/audio/TestAudio.h"
#include "tests/support/desktop/TestDesktop.h"
#include "tests/support/nav/TestReceiver.h"
#include "tests/support/ui/UIDriver.h"

namespace Testing {

/// The real application, from its delegate down, on the test clock and against the real local server. Doubles stand
/// for the receiver, the sound device, the desktop and its music player. A test calls launch() when it is ready.
///
/// Above the core stand a RecordingFlow and RecordingServices, unless makeParts() is overridden.
class AppFixture : public CoreFixture {
protected:
    /// The server serves that map, or else the sample town.
    explicit AppFixture(const std::filesystem::path& map = {});
    ~AppFixture() override;
    /// Terminates the application while the members of a derived fixture are still there.
    void TearDown() override { terminate(); }

    /// Asked at every launch.
    virtual AppDelegate::Parts makeParts();

    /// Changes the configuration of the following launches, which otherwise only points at the server.
    void configure(const char* group, const char* key, const std::string& value);
    /// That configuration, as a "config.enc".
    std::string encipheredConfig() const;

    /// Returns when the initialize step is done. `url` arrives before that step.
    void launch(const std::string& url = {});
    /// Does nothing when the application is not running.
    void terminate();
    /// With the same home, server and clock.
    void relaunch();
    /// Launches, and gives the receiver all its bars there. They fade after some seconds without a fix.
    void launchAt(const SampleTown::Point& point = SampleTown::kCentre);

    /// These two are for the default parts only.
    static RecordingFlow& recordedFlow() { return dynamic_cast<RecordingFlow&>(flow()); }
    static RecordingServices& recordedServices() { return dynamic_cast<RecordingServices&>(app().services()); }
    static GuidanceLayer& guidance() { return *app().guidanceLayer(); }

    /// A destination that is not in the store.
    static Destination::Ref destinationAt(const SampleTown::Site& site);
    static Destination::Ref destinationAt(const SampleTown::Point& point);
    static GuidanceAttempt attemptTo(DestinationList stops);
    /// How many places the store holds under that name.
    static long storedUnder(const std::string& name);
    /// Starts guidance and waits until it guides.
    static void guide(const GuidanceAttempt& attempt);
    static bool awaitState(GuidanceLayerState state);
    /// Follows the guided route with a fix a second until the condition holds; fails when the route ends first.
    bool driveUntil(const Condition& condition, double metresPerSecond = TestReceiver::kTownSpeedMetresPerSecond);
    bool driveUntil(GuidanceLayerState state);
    /// Settles, then waits until every map in sight has all its tiles, so that a picture shows them.
    void awaitTiles();

    /// Of the following launches.
    KTUI::Application::Options launchOptions;
    LocalServices server;
    TestAudio audio;
    TestDesktop desktop;
    TestMusicPlayer music;
    TestReceiver receiver;
    UIDriver ui;

private:
    KTCore::ObjectRef<KTCore::Config> m_config;
    std::unique_ptr<AppDelegate> m_delegate;
};

} // namespace Testing
