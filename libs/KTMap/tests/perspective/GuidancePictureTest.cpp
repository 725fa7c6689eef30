// Whole scenes, which are also left in the screenshots folder to be looked at.

#include "PerspectiveFixture.h"

#include "KTPlatform/Device.h"

namespace Testing {
namespace {

using namespace KTNav;
using namespace testing;

class GuidancePicture : public PerspectiveFixture {
protected:
    using PerspectiveFixture::PerspectiveFixture;

    void expectTidyLabels() {
        const std::vector<Label> labels = drawnLabels();
        EXPECT_THAT(labels, Not(IsEmpty()));
        const KTCore::Vector2f car = renderer().worldToView(map->indicatorPoint());
        for (auto label = labels.begin(); label != labels.end(); ++label) {
            SCOPED_TRACE(label->name.name.c_str());
            // Not a part of it in the sky, nor standing past the tiles on nothing.
            EXPECT_GE(label->signRect.min.y, renderer().camera().skyHeight());
            EXPECT_TRUE(view().tiledMapView()->getBounds().contains(label->point));
            EXPECT_FALSE(label->signRect.contains(car));
            for (auto other = labels.begin(); other != label; ++other) {
                EXPECT_FALSE(label->rect.intersects(other->rect)) << other->name.name.c_str();
            }
        }
    }

    void shoot(const std::string& name) {
        for (const bool night : {true, false}) {
            SCOPED_TRACE(name + (night ? " by night" : " by day"));
            useStyle(night);
            awaitPicture();
            ui.screenshot("map3d-" + name + (night ? "-night" : "-day"), ui.window().scale());
            expectTidyLabels();
        }
    }
};

TEST_F(GuidancePicture, TheTownShowsCrossStreetsShieldsAndExits) {
    approach(calculate(SampleTown::kShortTrip), 1, 160);
    shoot("town");
    EXPECT_THAT(drawnTexts(), Contains("Broadway"));

    const auto freeway = calculate(SampleTown::kFreewayTrip);
    map->setZoom3D(view().getZoomMax() - 1);
    approach(freeway, freeway->getManeuverCount() - 3, 250);
    shoot("freeway");
    EXPECT_THAT(drawnTexts(), IsSupersetOf({"28", SampleTown::kFreewayExitNumber}));
}

TEST_F(GuidancePicture, EveryKindOfScreenHasLabelsOfItsOwnSize) {
    const struct {
        const char* name;
        KTUI::Edition edition;
        bool landscape;
        int scale;
        bool external;
    } screens[] = {
        {"tablet-portrait", KTUI::Edition::Tablet, false, 1, false},
        {"tablet-2x", KTUI::Edition::Tablet, true, 2, false},
        {"phone", KTUI::Edition::Phone, false, 1, false},
        {"phone-2x", KTUI::Edition::Phone, true, 2, false},
        {"external", KTUI::Edition::Tablet, true, 1, true},
    };
    const auto route = calculate(SampleTown::kShortTrip);
    for (const auto& screen : screens) {
        map.reset();
        ui.restart({.edition = screen.edition, .landscape = screen.landscape, .external = screen.external});
        ui.useExternalWindow(screen.external);
        KTPlatform::Device::configure(screen.edition, screen.scale);
        ui.window().setScale(float(screen.scale));
        showMap();
        map->setExternalDisplayRect(map->bounds());
        map->setExternalDisplay(screen.external);
        approach(route, 1, 90);
        shoot(screen.name);
    }
}

TEST_F(GuidancePicture, ATallViewHangsNoShieldInTheSky) {
    // Beside the turn list of a window 600 wide and 700 tall the far ground is packed under the sky, and the freeway's
    // shields stand there as the car comes up to it.
    const KTUI::Size tall(300, 730);
    ui.window().resize(tall);
    map->setFrame({0, 0, tall.width, tall.height});
    map->setZoom3D(view().getZoomMax() - 1);
    const GeoPoint freeway = SampleTown::kFreewayTrip.from.as<GeoPoint>();
    size_t drawn = 0;
    for (const double metresBefore : {1200, 800, 400}) {
        standAt(travel(freeway, 270, metresBefore), 90);
        for (const Label& label : drawnLabels()) {
            EXPECT_GE(label.signRect.min.y, renderer().camera().skyHeight())
                << label.name.name.c_str() << ", " << metresBefore << " m before";
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 0U);
    ui.screenshot("map3d-tall", ui.window().scale());
}

class WashingtonPicture : public GuidancePicture {
protected:
    WashingtonPicture() : GuidancePicture(washingtonMap()) {}
};

TEST_F(WashingtonPicture, RealStreetsGetTidyLabels) {
    if (washingtonMap().empty()) {
        GTEST_SKIP() << "VELM_TEST_DATA is not set";
    }
    approach(calculate({{38.90400, -77.02962}, {38.90860, -77.03195}}), 1, 130);
    shoot("washington");

    map->setZoom3D(view().getZoomMax() - 1);
    approach(calculate({{38.89770, -77.05330}, {38.90520, -77.05720}}), 1, 200);
    shoot("washington-freeway");
    EXPECT_THAT(drawnTexts(), Contains("66"));
}

TEST_F(WashingtonPicture, TheFarGroundUnderTheFogKeepsItsSigns) {
    if (washingtonMap().empty()) {
        GTEST_SKIP() << "VELM_TEST_DATA is not set";
    }
    // In a short window the freeway's shield stands in the fog, over ground that is still read; were it moved nearer,
    // it would take the place of the sign of the street to turn into.
    const KTUI::Size wide(800, 480);
    ui.window().resize(wide);
    map->setFrame({0, 0, wide.width, wide.height});
    approach(calculate({{38.89770, -77.05330}, {38.90520, -77.05720}}), 1, 200);
    awaitPicture();
    EXPECT_THAT(drawnTexts(), IsSupersetOf({"66", "Juarez Circle"}));
    expectTidyLabels();
}

TEST_F(WashingtonPicture, NoSignIsCutAsGuidanceNarrowsTheMap) {
    if (washingtonMap().empty()) {
        GTEST_SKIP() << "VELM_TEST_DATA is not set";
    }
    approach(calculate({{38.90400, -77.02962}, {38.90860, -77.03195}}), 1, 130);
    // The long names of a real city reach the sides of the half-wide map beside the turn list.
    for (const float width : {ui.window().bounds().width / 2, 400.0F}) {
        EXPECT_GT(narrowKeepingSignsWhole(width), 0U) << "at " << width;
    }
}

} // namespace
} // namespace Testing
