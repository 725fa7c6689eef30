#pragma once

#include "KTUI/Image.h"
#include "KTUI/View.h"

#include <optional>

/// A picture that turns smoothly to the angles it is given. A turn always runs to its end; of the angles that arrive
/// meanwhile, only the latest follows.
class ImageRotationView : public KTUI::View {
public:
    explicit ImageRotationView(const KTUI::Rect& frame = {}, const KTUI::Image& image = {});

    /// Clockwise from the picture's own orientation.
    void setRotationRad(double radians);

private:
    void animationDidStop();

    std::optional<double> m_nextRadians;
    bool m_animating = false;
};
