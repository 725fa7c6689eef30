#pragma once

#include "KTUI/Button.h"

/// A button that takes touches only where its picture is not transparent, so that odd shapes can overlap. The mask is
/// the picture that its layout gives it, at that picture's own size; without one it takes no touch.
class MaskedBitmapButton : public KTUI::Button {
public:
    using KTUI::Button::Button;

    void awakeFromLayout() override;
    bool pointInside(KTUI::Point point) const override;

private:
    KTUI::Bitmap m_hitmask;
};
