#include "app/screens/base/SplashViewController.h"
#include "app/screens/tests/base/ScreenFixture.h"

#include <gmock/gmock.h>

namespace {

using Splash = Testing::ScreenFixture;

TEST_F(Splash, ReportsOnceOnThePhoneAndNeverOnTheTablet) {
    for (const bool landscape : {false, true}) {
        startPhone(landscape);
        const auto splash = std::make_shared<SplashViewController>();
        flow().titleViewController().addModalView(splash->view());
        advance(99);
        EXPECT_THAT(stackFlow().calls, testing::IsEmpty());
        advance(1000);
        EXPECT_THAT(stackFlow().calls, testing::ElementsAre("splash done"));
        EXPECT_EQ(ui.find<KTUI::ImageView>("backgroundImage")->image().name(),
                  landscape ? "Default-Landscape.png" : "Default-Portrait.png");
        ui.screenshot(landscape ? "splash-landscape" : "splash-portrait");
        splash->close();
        EXPECT_FALSE(ui.has("versionNumber"));
    }

    start();
    const auto splash = std::make_shared<SplashViewController>();
    splash->view();
    advance(1000);
    EXPECT_THAT(stackFlow().calls, testing::IsEmpty());
}

} // namespace
