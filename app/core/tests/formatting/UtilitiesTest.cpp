#include <gmock/gmock.h>

#include "KTUI/ActionSheet.h"
#include "KTUI/Button.h"
#include "app/core/AppDelegate.h"
#include "app/core/Utilities.h"
#include "app/stores/PrefsManager.h"
#include "app/stores/tests/StoresFixture.h"

namespace {

using testing::ElementsAre;

class SharedHelpers : public Testing::StoresFixture {};

TEST_F(SharedHelpers, TheSimulationSpeedGoesRound) {
    PrefsManager::initialize();
    for (const float expected : {2, 4, 8, 1}) {
        Utilities::incrementSimulationSpeed();
        EXPECT_EQ(PrefsManager::get(PrefFloatName::PreflightSpeed), expected);
    }
    PrefsManager::shutdown();
}

TEST_F(SharedHelpers, AButtonsArtGrowsOnlyInTheMiddle) {
    const KTUI::Image art = KTUI::Image::named("turn_left.png");
    KTUI::Button button;
    button.setImage(art);
    AppDelegate::setContentScalingOnButtonBackground(&button);
    EXPECT_EQ(button.imageView()->image(), art.stretchedIn({0.1F, 0, 0.8F, 1}));
    EXPECT_NE(button.imageView()->image(), art);
    AppDelegate::setContentScalingOnButtonBackground(nullptr);
}

TEST_F(SharedHelpers, TheShareSheetsButtonsNameTheirTypes) {
    const auto sheet = Utilities::shareActionSheet();
    EXPECT_THAT(sheet->buttons(), ElementsAre("Email", "Facebook", "Cancel"));
    EXPECT_EQ(sheet->cancelButton(), 2);
    EXPECT_EQ(Utilities::shareTypeForString(sheet->buttons()[1]), ShareType::Facebook);
    EXPECT_EQ(Utilities::shareTypeForString("email"), ShareType::Unknown);
}

TEST_F(SharedHelpers, AParameterCannotLeaveItsPlaceInAURL) {
    EXPECT_EQ(Utilities::encodedForURLParam("a b&c=é/50%?#+-._~"), "a%20b%26c%3D%C3%A9%2F50%25%3F%23%2B-._~");
}

} // namespace
