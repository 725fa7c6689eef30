#include "app/screens/base/VelmTextField.h"

#include "KTUI/Canvas.h"

using namespace KTUI;

void VelmTextField::drawPlaceholder(Canvas& canvas, const Rect& rect) {
    constexpr Color kGrey = Color::gray(0.5F);
    canvas.drawText(placeholder(), rect, {font(), kGrey, TextAlignment::Left, LineBreak::Clip});
}
