#include "PerspectiveFixture.h"

#include "KTCore/math/Math.h"
#include "KTMap/style/StyleDictionaries.h"

namespace Testing {

using namespace KTNav;

PerspectiveFixture::PerspectiveFixture(const std::filesystem::path& mapFile) : MapFixture(mapFile) {
    showMap();
}

void PerspectiveFixture::showMap(Context::Type provider) {
    ui.window().removeAllSubviews();
    map = ui.show(std::make_shared<UIMapView>());
    useStyle(false);
    map->setStyle(MapStyle::Perspective, provider, true);
}

void PerspectiveFixture::useStyle(bool night) {
    using namespace StyleDictionaries;
    map->setConfig((night ? newNightConfigWithExternal : newDayConfigWithExternal)(map->externalDisplay()));
}

void PerspectiveFixture::standAt(const GeoPoint& point, float headingDegrees) {
    const float heading = KTCore::Math::Float::deg2rad(headingDegrees);
    map->setCenterPoint(point);
    map->setHeading(heading, false);
    map->setIndicatorPoint(point);
    map->setIndicatorRotation(heading);
    awaitPicture();
}

void PerspectiveFixture::approach(Route* route, int maneuverIndex, double metresBefore) {
    Maneuver* maneuver = route->getManeuver(maneuverIndex);
    const Route::Position turn(maneuver->getRouteSegment() + maneuver->getRouteSegmentCount());
    const Route::Position position = route->getRelativePosition(turn, -metresBefore);
    map->setRoute(route);
    map->setManeuver(maneuver);
    standAt(route->getPoint(position), route->getHeading(position));
}

void PerspectiveFixture::awaitPicture() {
    // The first frame asks for the tiles, the second makes the labels, and the third has them settled.
    map->animationTic();
    settle();
    map->animationTic();
    map->animationTic();
}

KTUI::Color PerspectiveFixture::colorAt(const GeoPoint& point) {
    const KTCore::Vector2i place = map->worldToView(point);
    return ui.pixel({double(place.x), double(place.y)});
}

std::vector<Label> PerspectiveFixture::drawnLabels() {
    const std::list<Label>& all = renderer().labels().all();
    std::vector<Label> drawn;
    std::copy_if(all.begin(), all.end(), std::back_inserter(drawn), [](const Label& label) { return label.wasDrawn; });
    return drawn;
}

std::vector<std::string> PerspectiveFixture::drawnTexts() {
    std::vector<std::string> texts;
    for (const Label& label : drawnLabels()) {
        texts.push_back((label.isShield() ? label.name.shieldText : label.name.name).str());
    }
    return texts;
}

size_t PerspectiveFixture::narrowKeepingSignsWhole(float width) {
    const KTUI::Rect window = ui.window().bounds();
    map->setFrame({window.width - width, 0, width, window.height});
    // The frame in which the map narrows, and those after it.
    constexpr int kFrames = 3;
    for (int frame = 0; frame < kFrames; ++frame) {
        map->animationTic();
        settle();
        const KTCore::Bounds2f& sides = renderer().camera().viewBounds();
        for (const Label& label : drawnLabels()) {
            EXPECT_GE(label.signRect.min.x, sides.min.x) << label.name.name.c_str() << " at " << width;
            EXPECT_LE(label.signRect.max.x, sides.max.x) << label.name.name.c_str() << " at " << width;
        }
    }
    return drawnLabels().size();
}

} // namespace Testing
