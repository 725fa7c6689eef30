#include "tests/support/app/AppFixture.h"

#include "KTCore/Core.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTMap/UIMapView.h"
#include "KTPlatform/RunLoop.h"
#include "KTPlatform/Storage.h"
#include "app/stores/DestinationManager.h"
#include "tools/config/ConfigCipher.h"

#include <algorithm>
#include <chrono>

namespace Testing {
namespace {

bool showsMapStillLoading(const KTUI::View& view) {
    if (view.isHidden()) {
        return false;
    }
    if (const auto* map = dynamic_cast<const KTNav::UIMapView*>(&view); map && map->isLoadingTiles()) {
        return true;
    }
    const auto& subviews = view.subviews();
    return std::any_of(subviews.begin(), subviews.end(),
                       [](const auto& subview) { return showsMapStillLoading(*subview); });
}

} // namespace

using KTNav::GeoPoint;
using KTNav::GuidanceManager;
using KTNav::Route;

AppFixture::AppFixture(const std::filesystem::path& map) : server(map) {
    const std::string text = server.configText();
    KTCore::MemoryStream stream(text);
    m_config.consume(KTCore::Config::create(&stream));
}

AppFixture::~AppFixture() {
    terminate();
}

AppDelegate::Parts AppFixture::makeParts() {
    return {std::make_unique<RecordingServices>(), [] { return std::make_shared<RecordingFlow>(); }};
}

void AppFixture::configure(const char* group, const char* key, const std::string& value) {
    m_config->setString(group, key, value.c_str());
}

std::string AppFixture::encipheredConfig() const {
    KTCore::MemoryStream text;
    EXPECT_EQ(m_config->saveXML(&text), 0);
    return ConfigCipher::encipher(text.view());
}

void AppFixture::launch(const std::string& url) {
    ASSERT_FALSE(m_delegate) << "The application is running already";
    writeFile(KTPlatform::Storage::documentsDirectory() + "/config.enc", encipheredConfig());
    ui.restart(launchOptions);
    m_delegate = std::make_unique<AppDelegate>(makeParts());
    ui.application().launch(*m_delegate);
    if (!url.empty()) {
        ui.application().openURL(url);
    }
    runUntil([] { return app().initialized(); });
}

void AppFixture::terminate() {
    if (!m_delegate) {
        return;
    }
    // A request that the server holds would keep the shutdown waiting.
    if (server.processId() != 0) {
        server.clearFaults();
    }
    ui.restart(launchOptions);
    m_delegate.reset();
    // The application took the core library with it.
    EXPECT_TRUE(KTCore::initialize());
}

void AppFixture::relaunch() {
    terminate();
    launch();
}

void AppFixture::launchAt(const SampleTown::Point& point) {
    launch();
    receiver.standAt(point.as<GeoPoint>());
}

Destination::Ref AppFixture::destinationAt(const SampleTown::Site& site) {
    KTNav::Address address(site.point.as<GeoPoint>());
    address.setName(site.name);
    address.setStreet(site.streetLine);
    address.setCity(site.city);
    address.setState(SampleTown::kState);
    address.setPostalCode(site.postalCode);
    address.setPhoneNumber(site.phone);
    return KTCore::makeRef<Destination>(address);
}

Destination::Ref AppFixture::destinationAt(const SampleTown::Point& point) {
    return KTCore::makeRef<Destination>(KTNav::Address(point.as<GeoPoint>()));
}

long AppFixture::storedUnder(const std::string& name) {
    const DestinationList stored = DestinationManager::get()->queryRecentDestinations();
    return std::count_if(stored.begin(), stored.end(),
                         [&](const Destination::Ref& place) { return place->getName() == name; });
}

GuidanceAttempt AppFixture::attemptTo(DestinationList stops) {
    GuidanceAttempt attempt;
    attempt.destinations = std::move(stops);
    return attempt;
}

void AppFixture::guide(const GuidanceAttempt& attempt) {
    guidance().startGuidance(attempt);
    awaitState(GUIDANCE_LAYER_GUIDING);
}

bool AppFixture::awaitState(GuidanceLayerState state) {
    runUntil([state] {
        const GuidanceLayerState now = guidance().state();
        const bool waitsForTheUser = now == GUIDANCE_LAYER_ERROR || now == GUIDANCE_LAYER_LOW_SIGNAL_OPTIONS;
        return now == state || waitsForTheUser;
    });
    EXPECT_EQ(guidance().state(), state);
    return guidance().state() == state;
}

bool AppFixture::driveUntil(const Condition& condition, double metresPerSecond) {
    constexpr int kSecondMs = 1000;
    constexpr int kSecondsAtTheEnd = 10;
    KTCore::ObjectRef<Route> route;
    Route::Position position;
    for (int secondsStanding = 0; !condition();) {
        if (Route* guided = GuidanceManager::getRoute(); guided && guided != route) {
            route = guided;
            position = GuidanceManager::getGuidanceInfo()->getRoutePosition();
        }
        if (!route || secondsStanding == kSecondsAtTheEnd) {
            ADD_FAILURE() << "The route ended before the awaited condition came true";
            return false;
        }
        const Route::Position previous = std::exchange(position, route->getRelativePosition(position, metresPerSecond));
        const bool stands = position == previous;
        secondsStanding += stands ? 1 : 0;
        advance(kSecondMs);
        receiver.report(route->getPoint(position), stands ? 0 : metresPerSecond, route->getHeading(position));
    }
    return true;
}

bool AppFixture::driveUntil(GuidanceLayerState state) {
    return driveUntil([state] { return guidance().state() == state; });
}

void AppFixture::awaitTiles() {
    // It ends as soon as the tiles are in: an answer still under way, such as a route, is not waited for.
    constexpr std::chrono::seconds kTilePatience{10};
    constexpr int kLookIntervalMs = 5;
    settle();
    const auto giveUp = std::chrono::steady_clock::now() + kTilePatience;
    while (showsMapStillLoading(ui.window()) && std::chrono::steady_clock::now() < giveUp) {
        if (!KTPlatform::RunLoop::runPending()) {
            KTPlatform::RunLoop::waitForWork(kLookIntervalMs);
        }
    }
}

} // namespace Testing
