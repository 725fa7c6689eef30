#include "app/screens/map/PositionMarker.h"

#include "KTMap/UIMapView.h"
#include "KTNav/location/Location.h"
#include "app/screens/map/ImageDrawing.h"

namespace {

using KTNav::ArrowType;
using KTNav::Location;

constexpr KTCore::Vector2f kConeOffset{0, -38};

struct ArrowLook {
    ArrowType type;
    const char* image;
    /// Written on a tinted marker.
    const char* letter;
};

constexpr ArrowLook kSimulated{ArrowType::S, "maps_arrow_blue_s.png", "S"};
constexpr ArrowLook kWithoutAccuracy{ArrowType::T, "maps_arrow_blue_t.png", "T"};
constexpr ArrowLook kDoubtful{ArrowType::Question, "maps_arrow_red.png", "?"};
constexpr ArrowLook kTrusted{ArrowType::Plain, "arrow_blue.png", ""};

const ArrowLook& lookOf(const Location& fix, bool poorSignal) {
    if (fix.isSimulated()) {
        return kSimulated;
    }
    if (fix.getAccuracy() == Location::kAccuracyNone) {
        return kWithoutAccuracy;
    }
    return poorSignal || fix.getAccuracy() == Location::kAccuracyPoor ? kDoubtful : kTrusted;
}

KTUI::Image tintedMarker(const ArrowLook& look, KTCore::Color color) {
    const KTUI::Image marker = KTUI::Image::named("location_2d.png").multiplied(KTUI::Color::rgba(color.getRaw()));
    return drawText(marker, look.letter, KTUI::Rect({}, marker.size()).center());
}

} // namespace

PositionMarker::PositionMarker(std::shared_ptr<KTNav::UIMapView> mapView)
    : m_mapView(std::move(mapView)),
      m_cone(std::make_shared<ImageOverlay>(KTUI::Image::named("maps_magnetic_cone.png"), kConeOffset)),
      m_arrow(std::make_shared<ImageOverlay>(KTUI::Image::named(kTrusted.image))) {
    m_cone->addToMapView(m_mapView);
    m_arrow->setFloats(true);
    m_arrow->addToMapView(m_mapView);
}

void PositionMarker::setLocation(const Location& fix, bool poorSignal) {
    const ArrowLook& look = lookOf(fix, poorSignal);
    const auto color = m_mapView->getCurrentPositionOverlayColor();
    m_mapView->setArrowType(look.type);
    if (color) {
        m_arrow->setImage(tintedMarker(look, *color));
    } else if (m_arrow->image().name() != look.image) {
        m_arrow->setImage(KTUI::Image::named(look.image));
    }
    m_mapView->setIndicatorPoint(fix.getPoint());
    m_arrow->setOrigin(fix.getPoint());
    m_cone->setOrigin(fix.getPoint());
}

void PositionMarker::setHeading(float heading) {
    m_arrow->setAngle(heading);
    m_mapView->setHeading(heading, true);
    m_mapView->setIndicatorRotation(heading);
}
