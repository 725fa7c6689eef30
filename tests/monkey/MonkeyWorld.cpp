#include "KTPlatform/Clock.h"
#include "KTPlatform/Reachability.h"
#include "KTPlatform/Storage.h"
#include "app/core/URLHandler.h"
#include "tests/monkey/MonkeyFixture.h"

namespace Testing {

using KTNav::GeoPoint;
using KTNav::GuidanceManager;
using KTPlatform::Reachability::Link;

namespace {

constexpr int kSecondMs = 1000;
constexpr int kServerError = 500;
constexpr int kUnauthorized = 401;
constexpr int kSlowAnswerMs = 150;

constexpr SampleTown::Point kPlaces[] = {
    SampleTown::kCentre,        SampleTown::kCrossing,           SampleTown::kFreewayTrip.from,
    SampleTown::kFreewayExit,   SampleTown::kOnFreewayEastbound, SampleTown::kRoundaboutTrip.from,
    SampleTown::kTollTrip.from, SampleTown::kOFallonCentre,      SampleTown::kOpenSea,
};

constexpr const char* kLinks[] = {
    "dest?lat=36.97086&lon=-122.020767&name=Home",
    "dest?lat=36.892394&lon=-122.025833",
    "dest?street=204%20Tara%20Road&city=O'Fallon",
    "dest?street=Nowhere",
    "search?search=coffee",
    "search?search=no%20such%20thing",
};

} // namespace

void MonkeyFixture::skip(int durationMs) {
    KTPlatform::Clock::advance(durationMs);
    advance(0);
}

void MonkeyFixture::drive() {
    constexpr int kMostFixes = 6;
    constexpr int kTopSpeedMetresPerSecond = 60;
    const int fixes = m_dice.between(1, kMostFixes);
    const int speed = m_dice.between(0, kTopSpeedMetresPerSecond);
    note(std::to_string(fixes) + " fixes, at " + std::to_string(speed) + " m/s if there is a route");
    for (int fix = 0; fix < fixes; ++fix) {
        skip(kSecondMs);
        if (KTNav::Route* route = GuidanceManager::getRoute()) {
            const auto next = route->getRelativePosition(GuidanceManager::getGuidanceInfo()->getRoutePosition(), speed);
            receiver.report(route->getPoint(next), speed, route->getHeading(next));
        } else {
            receiver.report(receiver.position());
        }
    }
}

void MonkeyFixture::moveElsewhere() {
    constexpr int kFixes = 5;
    constexpr float kFullCircleDegrees = 360;
    const SampleTown::Point& place = m_dice.oneOf(kPlaces);
    const float heading = m_dice.within(0, kFullCircleDegrees);
    note("move to " + std::to_string(place.latitude) + ", " + std::to_string(place.longitude));
    for (int fix = 0; fix < kFixes; ++fix) {
        skip(kSecondMs);
        receiver.report(place.as<GeoPoint>(), TestReceiver::kTownSpeedMetresPerSecond, heading);
    }
}

void MonkeyFixture::changeAccuracy() {
    constexpr int kAccuraciesMetres[] = {3, 5, 5, 10, 40, 500};
    const int metres = m_dice.oneOf(kAccuraciesMetres);
    note("fixes are good to " + std::to_string(metres) + " m");
    receiver.setAccuracy(metres);
}

void MonkeyFixture::letTimePass() {
    constexpr int kDurationsSeconds[] = {1, 1, 2, 2, 3, 5, 10, 30, 300, 6 * 3600};
    constexpr int kSlices = 4;
    const int seconds = m_dice.oneOf(kDurationsSeconds);
    note("wait " + std::to_string(seconds) + " s");
    for (int slice = 0; slice < kSlices; ++slice) {
        skip(seconds * kSecondMs / kSlices);
    }
}

void MonkeyFixture::spoilService() {
    constexpr int kMostAnswers = 4;
    const Fault faults[] = {Fault::slow(kSlowAnswerMs),
                            Fault::cutShort(),
                            Fault::garbled(),
                            Fault::empty(),
                            Fault::reply("<a/>"),
                            Fault::httpError(kServerError),
                            Fault::httpError(kUnauthorized)};
    const int service =
        m_dice.oneIn(2) ? static_cast<int>(Service::Any) : m_dice.between(0, static_cast<int>(Service::ConfigUpdate));
    const Fault& fault = m_dice.oneOf(faults);
    const int count = m_dice.between(1, kMostAnswers);
    note("spoil " + std::to_string(count) + " answers of service " + std::to_string(service) + ": " + fault.kind + ' ' +
         std::to_string(fault.value) + ' ' + fault.body);
    server.inject(static_cast<Service>(service), fault, count);
}

void MonkeyFixture::holdAnswers() {
    constexpr int kMostSteps = 12;
    note("the server holds its answers");
    m_releaseStep = m_step + m_dice.between(2, kMostSteps);
    server.inject(Service::Any, Fault::held(), LocalServices::kAlways);
}

void MonkeyFixture::mendServices() {
    note("services and network are sound again");
    m_releaseStep.reset();
    server.clearFaults();
    KTPlatform::Reachability::setOverride(Link::Broadband);
}

void MonkeyFixture::changeNetwork() {
    const bool isCellular = m_dice.oneIn(2);
    note(isCellular ? "the network is cellular" : "the network is gone");
    KTPlatform::Reachability::setOverride(isCellular ? Link::Cellular : Link::None);
}

void MonkeyFixture::openLink() {
    const std::string link = std::string(URLHandler::kScheme) + "://" + m_dice.oneOf(kLinks);
    note("open " + link);
    ui.application().openURL(link);
    ui.settle();
}

void MonkeyFixture::visitBackground() {
    note("enter the background");
    ui.application().enterBackground();
    if (m_dice.oneIn(2)) {
        drive();
    } else {
        letTimePass();
    }
    letWorkersAnswer();
    note("enter the foreground");
    ui.application().enterForeground();
    ui.settle();
}

void MonkeyFixture::plugExternalScreen() {
    constexpr int kChangesPerPlugging = 3;
    const bool connects = m_dice.oneIn(kChangesPerPlugging);
    note(connects ? "plug the external screen in" : "unplug the external screen");
    ui.application().setExternalScreenConnected(connects);
    ui.settle();
}

void MonkeyFixture::launchAgain() {
    note("terminate and launch again");
    relaunch();
}

void MonkeyFixture::reinstall() {
    note("terminate, empty the home and launch again");
    terminate();
    std::filesystem::remove_all(home());
    ASSERT_TRUE(KTPlatform::Storage::setHomeDirectory(home()));
    launch();
}

} // namespace Testing
