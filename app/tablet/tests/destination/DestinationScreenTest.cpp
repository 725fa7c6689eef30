#include "tests/support/wholeapp/WholeAppFixture.h"

using namespace Testing;

using DestinationScreen = WholeAppFixture;

TEST_F(DestinationScreen, ShowsAPlaceAndNavigatesToIt) {
    start();
    flow().selectGoTo();
    ui.settle();
    flow().openDestination(destinationAt(SampleTown::kCafe));
    ui.settle();
    ui.tap("expandButton");
    ui.tap("expandButton");
    ui.tap("Navigate");
    EXPECT_TRUE(awaitState(GUIDANCE_LAYER_GUIDING));
}
