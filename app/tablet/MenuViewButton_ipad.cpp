#include "app/tablet/MenuViewButton_ipad.h"

using namespace KTUI;

namespace {

constexpr float kTallHeight = 100;
/// The share of a tall button's height in which the picture is centred.
constexpr float kPictureShare = 0.75F;
constexpr Font kTitleFont = Font::bold(16);

float centred(float length, float room) {
    return std::trunc((room - length) / 2);
}

} // namespace

void MenuViewButton_ipad::awakeFromLayout() {
    Button::awakeFromLayout();
    const Size background = backgroundImage().size();
    stretchBackgroundImages(std::trunc(background.width / 2), std::trunc(background.height / 2));
}

MenuViewButton_ipad::Form MenuViewButton_ipad::formFor(const Rect& content) const {
    if (currentTitle().empty()) {
        return Form::Usual;
    }
    if (content.height >= kTallHeight || horizontalAlignment() == HorizontalAlignment::Fill) {
        return Form::PictureOverTitle;
    }
    return horizontalAlignment() == HorizontalAlignment::Left ? Form::PictureAfterTitle : Form::Usual;
}

Rect MenuViewButton_ipad::imageRect(const Rect& content) const {
    const Form form = formFor(content);
    if (form == Form::Usual) {
        return Button::imageRect(content);
    }
    const Size size = image(state()).size();
    if (form == Form::PictureOverTitle) {
        const Point offset(centred(size.width, content.width), centred(size.height, kPictureShare * content.height));
        return {content.origin() + offset, size};
    }
    const float titleEnd = titleRect(content).right();
    const float x = content.x + titleEnd + centred(size.width, content.width - content.x - titleEnd);
    return {Point(x, content.y + centred(size.height, content.height)), size};
}

Rect MenuViewButton_ipad::titleRect(const Rect& content) const {
    const Form form = formFor(content);
    if (form == Form::Usual) {
        return Button::titleRect(content);
    }
    const Size size = kTitleFont.measure(currentTitle(), content.size());
    if (form == Form::PictureOverTitle) {
        return {Point(content.x + centred(size.width, content.width), imageRect(content).bottom()), size};
    }
    return {Point(content.x, content.y + centred(size.height, content.height)), size};
}
