#include "app/screens/settings/form/SettingsItem.h"

#include "app/core/AppDelegate.h"

#include <algorithm>

using namespace KTUI;

namespace {

const Rect kRowStretch{0.4, 0, 0.2, 1};
const Rect kCapStretch{0.1, 0, 0.8, 1};
const Rect kBreakStretch{0.2, 0, 0.6, 1};
const Rect kHairlineStretch{0.2, 0.6, 0.6, 0.1};
constexpr float kTopHeightInPortrait = 32;
constexpr float kTopHeightInLandscape = 64;

} // namespace

SettingsItem::SettingsItem(const Rect& frame) : View(frame), m_background(add<ImageView>(bounds())) {
    setAutoresizingMask(FlexibleWidth);
    m_background->setImage(Image::named("settings_bg.png").stretchedIn(kRowStretch));
    m_background->setAutoresizingMask(FlexibleSize);
    m_background->setClipsToBounds(true);
}

void SettingsItem::showOnly(const std::string& imageName, const Rect& stretchedPart, float extraHeight) {
    const Image image = Image::named(imageName);
    setHeight(image.size().height + extraHeight);
    m_background->setImage(image.stretchedIn(stretchedPart));
    m_background->setFrame(bounds());
    m_background->setAutoresizingMask(FlexibleWidth);
}

SettingsItemTop::SettingsItemTop(const Rect& frame) : SettingsItem(frame) {
    showOnly("settings_top.png", kCapStretch);
    m_background->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    setHeight(kTopHeightInPortrait);
}

void SettingsItemTop::updateLayout() {
    // In landscape the cap leaves room at the top of the page; a bar that the rows begin below has taken its part.
    const float roomTakenAbove = superview() ? superview()->frame().y : 0;
    setHeight(flow().isLandscape() ? std::max(0.0F, kTopHeightInLandscape - roomTakenAbove) : kTopHeightInPortrait);
}

SettingsItemBottom::SettingsItemBottom(const Rect& frame) : SettingsItem(frame) {
    showOnly("settings_bottom.png", kCapStretch);
}

SettingsItemBreak::SettingsItemBreak(const Rect& frame) : SettingsItem(frame) {
    showOnly("settings_break.png", kBreakStretch);
}

SettingsItemHairline::SettingsItemHairline(const Rect& frame) : SettingsItem(frame) {
    showOnly("settings_hairline_break.png", kHairlineStretch, SettingsLook::kRowGap);
}
