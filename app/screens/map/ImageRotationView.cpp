#include "app/screens/map/ImageRotationView.h"

#include "KTUI/ImageView.h"

using namespace KTUI;

namespace {

constexpr double kTurnSeconds = 2;

} // namespace

ImageRotationView::ImageRotationView(const Rect& frame, const Image& image) : View(frame) {
    const auto picture = add<ImageView>(bounds());
    picture->setImage(image);
    picture->setAutoresizingMask(FlexibleSize);
}

void ImageRotationView::setRotationRad(double radians) {
    if (m_animating) {
        m_nextRadians = radians;
        return;
    }
    m_animating = true;
    const auto turn = [&] { setTransform(Transform::rotation(static_cast<float>(radians))); };
    animate(kTurnSeconds, turn, [this] { animationDidStop(); });
}

void ImageRotationView::animationDidStop() {
    m_animating = false;
    if (const std::optional<double> next = std::exchange(m_nextRadians, std::nullopt)) {
        setRotationRad(*next);
    }
}
