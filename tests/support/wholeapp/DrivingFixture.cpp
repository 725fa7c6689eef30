#include "tests/support/wholeapp/DrivingFixture.h"

#include "KTNav/location/LocationManager.h"
#include "app/stores/PrefsManager.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

std::shared_ptr<KTNav::UIMapView> mapOf(const ScreenPtr& screen) {
    const auto mapScreen = std::dynamic_pointer_cast<MapViewWrapperController>(screen);
    return mapScreen ? mapScreen->mapView() : nullptr;
}

} // namespace

void DrivingFixture::startByDay(const SampleTown::Point& position) {
    start(position);
    setNight(false);
}

void DrivingFixture::setNight(bool night) {
    PrefsManager::set(PrefIntegerName::NightMode, night ? 1 : 0);
}

std::shared_ptr<NavigationViewController_ipad> DrivingFixture::mainMap() {
    return std::dynamic_pointer_cast<NavigationViewController_ipad>(flow().navigationViewController());
}

KTNav::UIMapView& DrivingFixture::map() {
    return *mapOf(flow().navigationViewController());
}

void DrivingFixture::withoutFrames(const std::function<void()>& work) {
    const ScreenPtr screens[] = {flow().navigationViewController(), flow().externalNavigationViewController()};
    for (const ScreenPtr& screen : screens) {
        KTUI::send(mapOf(screen), &KTNav::UIMapView::stopAnimation);
    }
    work();
    for (const ScreenPtr& screen : screens) {
        if (screen && screen->active()) {
            mapOf(screen)->startAnimation();
        }
    }
    ui.settle();
}

void DrivingFixture::drive(const Condition& until, double metresPerSecond) {
    withoutFrames([&] { EXPECT_TRUE(driveUntil(until, metresPerSecond)) << ui.dump() << heard(); });
}

void DrivingFixture::driveToSee(const std::string& nameOrText, double metresPerSecond) {
    SCOPED_TRACE("on the way to " + nameOrText);
    drive([&] { return ui.has(nameOrText); }, metresPerSecond);
}

void DrivingFixture::driveFor(int seconds, double metresPerSecond) {
    drive([&] { return seconds-- == 0; }, metresPerSecond);
}

void DrivingFixture::awaitMap() {
    constexpr int kRounds = 6;
    constexpr int kRoundMs = 200;
    const KTNav::Location fix = *KTNav::LocationManager::getLocation(KTNav::Location::Type::Sensor);
    if (KTNav::LocationManager::hasUsableSignal()) {
        receiver.report(receiver.position(), fix.getSpeed(), fix.getHeading());
    }
    for (int round = 0; round < kRounds; ++round) {
        advance(kRoundMs);
        settle();
    }
    ui.settle();
    awaitTiles();
}

void DrivingFixture::shoot(const std::string& name) {
    awaitMap();
    ui.screenshot(name);
    EXPECT_THAT(ui.truncatedTexts(), testing::IsEmpty()) << name;
}

std::string DrivingFixture::heard() const {
    std::string text;
    for (const std::string& sentence : audio.spoken()) {
        text += sentence + '\n';
    }
    return text;
}

} // namespace Testing
