#include "FlatFixture.h"

#include "KTCore/math/Math.h"
#include "KTMap/flat/UIMapView2D.h"
#include "KTNav/tiles/TiledMapView.h"

namespace Testing {
namespace {

using namespace KTNav;
using KTCore::Math::Float::deg2rad;
using KTCore::Math::Float::rad2deg;
using KTUI::Point;
using testing::ElementsAre;

struct Pin : UIMapViewOverlay {
    Pin(const GeoPoint& where, int level) : point(where), pinLayer(level) {}

    KTUI::ViewPtr getUIView() override { return view; }
    GeoPoint geoPoint() const override { return point; }
    KTCore::Vector2f getOffset() const override { return {0, -10}; }
    float getAngle() const override { return 0; }
    int layer() const override { return pinLayer; }
    void setCenter(Point center) override { view->setCenter(center); }
    bool hidden() const override { return false; }
    void setHidden(bool) override {}
    bool suppressed() const override { return false; }
    void setSuppressed(bool) override {}
    bool in3D() const override { return isIn3D; }
    void setIn3D(bool in3D) override { isIn3D = in3D; }

    KTUI::ViewPtr view = std::make_shared<KTUI::View>(KTUI::Rect(0, 0, 20, 20));
    GeoPoint point;
    int pinLayer;
    bool isIn3D = false;
};

class Host : public FlatFixture {
protected:
    std::shared_ptr<Pin> pin(const GeoPoint& point, int layer = 0) {
        const auto added = std::make_shared<Pin>(point, layer);
        map->addOverlay(added);
        map->refresh();
        return added;
    }
};

TEST_F(Host, TheHeadingTurnsTheShortWayAndReturnsToNorth) {
    map->startAnimation();
    turnTo(340);
    map->setHeading(deg2rad(10), true);
    advance(140);
    EXPECT_THAT(rad2deg(map->displayedHeading()), testing::AllOf(testing::Gt(341), testing::Lt(355)));
    advance(430);
    EXPECT_FALSE(map->isHeadingAnimating());
    EXPECT_EQ(map->displayedHeading(), deg2rad(10));

    map->setEnableCourseUp(false);
    map->setHeading(deg2rad(90), true);
    advance(700);
    EXPECT_EQ(map->displayedHeading(), 0);
}

TEST_F(Host, OverlaysFollowTheMapAndStackByLayerAndThenDownTheScreen) {
    const auto floating = pin(travel(kTownCentre, 0, 200), 1);
    const auto south = pin(travel(kTownCentre, 180, 100));
    const auto north = pin(travel(kTownCentre, 0, 100));
    map->addOverlay(north);
    const auto stack = [&] { return std::vector(map->subviews().begin() + 1, map->subviews().end()); };
    EXPECT_THAT(stack(), ElementsAre(north->view, south->view, floating->view));

    map->setCenterOffsetX(-80);
    turnTo(170);
    EXPECT_THAT(stack(), ElementsAre(south->view, north->view, floating->view));
    EXPECT_LE((north->view->center() - placeOf(north->point) - Point(0, -10)).length(), 2);

    map->removeOverlay(south);
    EXPECT_THAT(stack(), ElementsAre(north->view, floating->view));
}

TEST_F(Host, AnotherProviderKeepsWhatTheUserSees) {
    useStyle(true);
    ui.pinch("map", 1.2F);
    ui.drag("map", {100, 50});
    const GeoPoint center = map->centerPoint();

    useProvider(kDDS);
    EXPECT_EQ(map->zoom(), kZoom);
    EXPECT_NEAR(map->scale(), 1.2, 0.02);
    EXPECT_LE((placeOf(center) - kMiddle).length(), 2);
    EXPECT_LT(colorAt(center).green, 0.4);
}

TEST_F(Host, TheThreeDimensionalViewComesAndGoesWithItsOwnZoom) {
    const auto early = pin(kTownCentre);
    EXPECT_EQ(map->zoom3D(), 0);
    map->setStyle(MapStyle::Perspective, kDDS, false);
    ASSERT_TRUE(map->is3D());
    EXPECT_FALSE(map->canZoomIn());
    const auto late = pin(kTownCentre);
    EXPECT_TRUE(early->isIn3D && late->isIn3D);

    const int zoom3D = map->zoom3D() - 2;
    const GeoPoint moved = travel(kTownCentre, 90, 500);
    map->setZoom3D(zoom3D);
    map->setCenterPoint(moved);
    useProvider(kBing);
    EXPECT_FALSE(early->isIn3D || late->isIn3D);
    EXPECT_EQ(map->zoom(), kZoom);
    EXPECT_LE((placeOf(moved) - kMiddle).length(), 2);

    map->setStyle(MapStyle::Perspective, kDDS, false);
    EXPECT_EQ(map->zoom3D(), zoom3D);
}

TEST_F(Host, AFlatMapHiddenBehindTheThreeDimensionalViewLetsGoOfItsTilesUntilItReturns) {
    const auto showsCentre = [this] {
        TiledMapView& tiles = *dynamic_cast<const UIMapView2D&>(*map->subviews().front()).tiledMapView();
        const KTCore::Vector2i centre = tiles.tileAt(kTownCentre, kZoom);
        return tiles.isShowingTile(centre.x, centre.y, kZoom);
    };
    colorAt(kTownCentre);
    ASSERT_TRUE(showsCentre());

    map->setStyle(MapStyle::Perspective, kBing, false);
    ASSERT_TRUE(map->is3D());
    settle();
    EXPECT_FALSE(showsCentre());
    EXPECT_FALSE(isLoading) << "nothing on the screen is loading";

    map->setStyle(MapStyle::Road, kBing, false);
    EXPECT_TRUE(runUntil(showsCentre)) << "the flat map shows its tiles again";
}

TEST_F(Host, AFlatMapHiddenWhileItsTilesAreOnTheirWayShowsNoSignOfLoading) {
    map->setCenterPoint(travel(kTownCentre, 0, 3000));
    ASSERT_TRUE(isLoading);
    map->setStyle(MapStyle::Perspective, kBing, false);
    ASSERT_TRUE(map->is3D());
    settle();
    EXPECT_FALSE(isLoading) << "the hidden map waits for no tile";

    map->setStyle(MapStyle::Road, kBing, false);
    EXPECT_TRUE(isLoading) << "the flat map asks for its tiles again";
    EXPECT_TRUE(runUntil([this] { return !isLoading; }));
}

TEST_F(Host, TilesLoadAgainWhenTheViewChangesUnderAFinger) {
    ui.window().sendTouch(0, KTUI::TouchPhase::Began, kMiddle);
    map->setStyle(MapStyle::Perspective, kDDS, false);
    ui.window().sendTouch(0, KTUI::TouchPhase::Ended, kMiddle);
    map->animationTic();
    runUntil([&] { return requestCount(Service::DdsTiles) > 0; });
}

TEST_F(Host, AStyleLimitsTheZoomAndAProviderWithoutTilesDoesNoHarm) {
    useStyle(false, {{"ZoomMax", "12"}});
    EXPECT_EQ(map->zoom(), 12);
    EXPECT_FALSE(map->canZoomIn());

    useProvider(kInrix);
    ui.drag("map", {50, 50});
    EXPECT_EQ(map->encompassPoints({kTownCentre}, {}), 1);
    EXPECT_EQ(map->worldToView(kTownCentre), KTCore::Vector2i());
    useProvider(kBing);
    EXPECT_EQ(map->zoom(), 12);
}

} // namespace
} // namespace Testing
