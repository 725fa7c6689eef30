#include "KTMap/style/StyleDictionaries.h"

#include "KTCore/file/ArchiveManager.h"
#include "KTCore/image/Image.h"
#include "KTPlatform/Device.h"
#include "tests/support/core/CoreFixture.h"

namespace KTNav::StyleDictionaries {
namespace {

using KTCore::Color;
using KTPlatform::Device::Edition;

class Styles : public Testing::CoreFixture {
protected:
    Styles() { KTCore::ArchiveManager::loadDirectory(KTCore::File::Root::Bundle, "images"); }
    ~Styles() override { KTPlatform::Device::configure(Edition::Tablet, 1); }

    static int heightOf(const char* name) {
        const auto image = KTCore::adoptRef(KTCore::Image::create(name));
        return image ? image->getHeight() : 0;
    }
};

TEST_F(Styles, EveryScreenFindsAllItsArtInASizeThatSuitsItsFonts) {
    const struct {
        Edition edition;
        int scale;
        bool external;
        const char* nightShield;
    } screens[] = {{Edition::Phone, 2, true, "shield_route_night_ed.png"},
                   {Edition::Tablet, 2, false, "shield_route_night_m@2x.png"},
                   {Edition::Tablet, 1, false, "shield_route_night_m.png"},
                   {Edition::Phone, 2, false, "shield_route_night_hd.png"},
                   {Edition::Phone, 1, false, "shield_route_s_night.png"}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.nightShield);
        KTPlatform::Device::configure(screen.edition, screen.scale);
        const auto night = newNightConfigWithExternal(screen.external);
        EXPECT_STREQ(night->getString("ShieldTypeGenericTexture"), screen.nightShield);
        for (const auto& config : {newDayConfigWithExternal(screen.external), night}) {
            for (const auto& [key, value] : *config) {
                EXPECT_TRUE(!value.str().ends_with(".png") || heightOf(value.c_str()) > 0) << value.c_str();
            }
            EXPECT_NEAR(heightOf(config->getString("ShieldTypeUSRouteTexture")) / config->getFloat("ShieldFontSize"),
                        2.75, 0.1);
        }
    }
}

TEST_F(Styles, TrafficNarrowsTheRouteAndBingGuidanceHighlightsOneArrowOfMany) {
    const auto day = newDayConfigWithExternal(false);
    tweakConfig(*day, {.showsTraffic = true});
    EXPECT_EQ(day->getFloat("RouteLineWidth"), 6);
    EXPECT_TRUE(day->getBool("ShowTraffic"));
    EXPECT_FALSE(day->getBool("DrawAllManeuverArrows"));

    const auto night = newNightConfigWithExternal(false);
    tweakConfig(*night, {.isNight = true, .isGuidingWithBing = true});
    EXPECT_EQ(night->getFloat("RouteLineWidth"), 12);
    EXPECT_TRUE(night->getBool("DrawAllManeuverArrows"));
    EXPECT_EQ(Color(std::uint32_t(night->getInt32("UnselectedManeuverFillColor"))), Color(252, 226, 0));
    EXPECT_EQ(Color(std::uint32_t(night->getInt32("ManeuverFillColor"))), Color(7, 128, 245));
}

} // namespace
} // namespace KTNav::StyleDictionaries
