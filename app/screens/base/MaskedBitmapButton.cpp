#include "app/screens/base/MaskedBitmapButton.h"

using namespace KTUI;

void MaskedBitmapButton::awakeFromLayout() {
    Button::awakeFromLayout();
    for (const Image& picture : {backgroundImage(), backgroundImage(Highlighted), image(), image(Highlighted)}) {
        if (picture) {
            m_hitmask = picture.bitmap();
            return;
        }
    }
}

bool MaskedBitmapButton::pointInside(Point point) const {
    return Button::pointInside(point) && Rect(0, 0, m_hitmask.width, m_hitmask.height).contains(point) &&
           m_hitmask.alphaAt(static_cast<int>(point.x), static_cast<int>(point.y)) != 0;
}
