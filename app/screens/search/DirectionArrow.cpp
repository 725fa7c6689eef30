#include "app/screens/search/DirectionArrow.h"

#include "KTNav/geo/GeoMath.h"
#include "app/screens/destination/UserPosition.h"

using namespace KTUI;

namespace {

constexpr double kTurnSeconds = 0.5;

} // namespace

DirectionArrow::DirectionArrow() : m_arrow(add<ImageView>(Image::named("results_direction_arrow.png"))) {
    setFrame(m_arrow->frame());
    m_arrow->setHidden(true);
}

void DirectionArrow::setHeading(double radians, bool snap) {
    m_arrow->setHidden(false);
    m_headingRadians = radians;
    refreshArrow(snap);
}

void DirectionArrow::refreshArrow(bool snap) {
    // From where the row's distance is measured, so that a simulated drive cannot set the two apart.
    const double azimuth = KTNav::GeoMath::calcAzimuth(userPosition(), m_point);
    setRotation(static_cast<float>(azimuth - m_headingRadians), snap);
}

void DirectionArrow::setRotation(float radians, bool snap) {
    const auto turn = [&] { m_arrow->setTransform(Transform::rotation(radians)); };
    if (snap) {
        Animation::without(turn);
    } else {
        animate(kTurnSeconds, turn);
    }
}
