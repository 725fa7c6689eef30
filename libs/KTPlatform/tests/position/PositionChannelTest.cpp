#include <memory>
#include <vector>

#include <gmock/gmock.h>

#include "KTPlatform/Clock.h"
#include "KTPlatform/position/PositionChannel.h"
#include "tests/support/core/CoreFixture.h"

namespace {

using namespace KTPlatform;

class PositionChannels : public Testing::CoreFixture {};

TEST_F(PositionChannels, AListenerThatFellBehindHearsTheNewestFixesInOrderAndAsOldAsTheyAre) {
    std::vector<PositionFix> heard;
    const auto channel =
        std::make_shared<PositionChannel>([&](const PositionFix& fix) { heard.push_back(fix); }, [] {});
    constexpr int kReported = 10;
    constexpr int kCycleMs = 100;
    // Reported faster than the run loop passes, as while the screen is drawn.
    for (int cycle = 1; cycle <= kReported; ++cycle) {
        PositionFix fix{static_cast<double>(cycle), 1.0};
        fix.ageMs = 20;
        channel->report(fix);
        Clock::advance(kCycleMs);
    }
    settle();

    ASSERT_THAT(heard, testing::SizeIs(8));
    for (size_t index = 0; index < heard.size(); ++index) {
        const int cycle = kReported - static_cast<int>(heard.size() - 1 - index);
        EXPECT_EQ(heard[index].latitude, cycle);
        EXPECT_EQ(heard[index].ageMs, 20 + (kReported + 1 - cycle) * kCycleMs);
    }
    channel->close();
}

} // namespace
