#include "FlatFixture.h"

#include "KTCore/math/Math.h"
#include "KTMap/style/StyleDictionaries.h"

namespace Testing {

using namespace KTNav;

FlatFixture::FlatFixture(const std::filesystem::path& mapFile)
    : MapFixture(mapFile), map(ui.show(std::make_shared<UIMapView>())) {
    map->setName("map");
    map->setDelegate(this);
    useStyle(false);
    map->setZoom(kZoom);
    map->setCenterPoint(kTownCentre);
}

FlatFixture::~FlatFixture() {
    map->setDelegate(nullptr);
}

void FlatFixture::useStyle(bool night, const KTCore::Dictionary& changes) {
    using namespace StyleDictionaries;
    const auto style = (night ? newNightConfigWithExternal : newDayConfigWithExternal)(false);
    for (const auto& [key, value] : changes) {
        style->setString(key, value);
    }
    map->setDefaultImage(KTUI::Image::named(night ? kNightPlaceholderImage : kDayPlaceholderImage));
    map->setConfig(style);
}

void FlatFixture::turnTo(float degrees) {
    map->setEnableCourseUp(true);
    map->setHeading(KTCore::Math::Float::deg2rad(degrees), false);
}

void FlatFixture::fit(const Route& route) {
    ASSERT_EQ(map->encompassPoints({route.getBounds().getMin(), route.getBounds().getMax()}, {60, 60, 60, 60}), 0);
}

KTUI::Point FlatFixture::placeOf(const GeoPoint& point) const {
    const KTCore::Vector2i place = map->worldToViewRotated(point);
    return KTUI::Point(place.x, place.y);
}

KTUI::Color FlatFixture::colorAt(const GeoPoint& point) {
    settle();
    return ui.pixel(placeOf(point));
}

} // namespace Testing
