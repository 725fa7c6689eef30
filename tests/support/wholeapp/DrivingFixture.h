#pragma once

#include "app/tablet/navigation/NavigationViewController_ipad.h"
#include "tests/support/wholeapp/WholeAppFixture.h"

namespace Testing {

/// The application in a car, by day.
class DrivingFixture : public WholeAppFixture {
protected:
    using WholeAppFixture::WholeAppFixture;

    /// Like start(). The test clock begins before dawn in the sample town, so this also chooses the day's look.
    void startByDay(const SampleTown::Point& position = SampleTown::kCentre);
    static void setNight(bool night);

    /// The tablet's.
    static std::shared_ptr<NavigationViewController_ipad> mainMap();
    /// Of either edition's main map.
    static KTNav::UIMapView& map();

    /// Runs something that takes minutes on the clock. The map draws no frames meanwhile, which would take most of the
    /// real time.
    void withoutFrames(const std::function<void()>& work);
    /// Follows the route with a fix a second, until the condition holds or that view or text shows.
    void drive(const Condition& until, double metresPerSecond = TestReceiver::kTownSpeedMetresPerSecond);
    void driveToSee(const std::string& nameOrText, double metresPerSecond = TestReceiver::kTownSpeedMetresPerSecond);
    void driveFor(int seconds, double metresPerSecond = TestReceiver::kTownSpeedMetresPerSecond);

    /// Lets the map load and draw what is in sight. The receiver repeats its last position meanwhile.
    void awaitMap();
    /// Writes NAME.png once the map is complete; fails for a text that is cut short.
    void shoot(const std::string& name);
    /// Everything that has been said, as one text.
    std::string heard() const;
    bool hasHeard(const std::string& words) const { return heard().find(words) != std::string::npos; }
};

} // namespace Testing
