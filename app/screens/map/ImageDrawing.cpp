#include "app/screens/map/ImageDrawing.h"

#include "KTUI/Canvas.h"

namespace {

constexpr KTUI::Font kFont = KTUI::Font::bold(18);
constexpr float kShareAbovePoint = 0.25F;
/// Sharp on every screen.
constexpr float kPixelsAPoint = 2;

} // namespace

KTUI::Image drawText(const KTUI::Image& image, std::string_view text, KTUI::Point point) {
    const KTUI::Size size = kFont.measure(text);
    const KTUI::Rect box(point - KTUI::Point(size.width / 2, size.height * kShareAbovePoint), size);
    KTUI::Canvas canvas(image.size(), kPixelsAPoint);
    canvas.drawImage(image, KTUI::Point());
    canvas.drawText(text, box.integral().origin(), kFont, KTUI::Color::white());
    return canvas.image();
}
