#include "app/screens/map/ManeuverCell.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/ManeuverIcons.h"
#include "app/core/Strings.h"
#include "app/screens/base/Edition.h"
#include "app/screens/map/ManeuverDistance.h"
#include "app/stores/Destination.h"

using namespace KTUI;
using KTNav::Maneuver;

namespace {

struct Fonts {
    Font text;
    Font distance;
};

constexpr Fonts kFonts{Font::bold(18), Font::bold(24)};
constexpr Fonts kExternalFonts{Font::bold(24), Font::bold(36)};
constexpr float kSmallestDescriptionSize = 12;
constexpr int kDescriptionLines = 2;

constexpr float kGap = 6;
/// The least room of the number, which a route of a few steps keeps for its description.
constexpr float kNumberWidth = 35;
/// Between the row's edge and a number that needs more room than the least.
constexpr float kNumberMargin = Theme::kGrid;
constexpr float kDistanceWidth = 50;
constexpr float kUnitsWidth = 20;
/// Brings the smaller type of the unit down to the baseline of the number.
constexpr float kUnitsDrop = 7;
constexpr float kTurnSize = 40;
constexpr float kDogEarWidth = 40;

ManeuverDistance distanceOf(const Maneuver& maneuver, const GuidanceLayer& guidance) {
    if (maneuver.getType() == Maneuver::Type::Depart) {
        return {getString("ManeuverList_Start"), {}};
    }
    if (guidance.isGuidanceManual() && isImmediate(maneuver)) {
        return {getString("ManeuverList_Immediate"), {}};
    }
    return ManeuverDistance::ofMetres(maneuver.getTotalDistance());
}

std::string descriptionOf(const Maneuver& maneuver, const GuidanceLayer& guidance) {
    switch (maneuver.getType()) {
    case Maneuver::Type::Destination:
        return send(guidance.finalDestination(), &Destination::getShortDisplayName).str();
    case Maneuver::Type::Waypoint:
        return send(guidance.destinationForManeuver(&maneuver), &Destination::getShortDisplayName).str();
    default:
        return maneuver.getText();
    }
}

std::string numbered(int number) {
    return std::to_string(number) + '.';
}

} // namespace

ManeuverCell::ManeuverCell()
    : m_number(addLabel(kFonts.text, TextAlignment::Right)), m_description(addLabel(kFonts.text)),
      m_turn(contentView()->add<ImageView>()), m_distance(addLabel(kFonts.distance, TextAlignment::Right)),
      m_units(addLabel(kFonts.text)) {
    m_description->setMinimumFontSize(kSmallestDescriptionSize);
    m_description->setNumberOfLines(kDescriptionLines);
    m_turn->setCornerRadius(Theme::kCornerRadius);
    m_turn->setContentMode(ContentMode::Center);
    setNight(false);
}

void ManeuverCell::setNight(bool night) {
    useNightStrips(night);
    const Color text = night ? Theme::kText : Color::black();
    m_description->setTextColor(text);
    m_distance->setTextColor(text);
    for (const auto& label : {m_number, m_units}) {
        label->setTextColor(night ? Theme::kSecondaryText : Color::black());
    }
    // The arrows are white: on a plate of their own by day, a darker one than the row at night.
    m_turn->setBackgroundColor(night ? Theme::kBackground : Theme::kSurface);
}

void ManeuverCell::setManeuver(Maneuver* maneuver) {
    if (!maneuver) {
        return;
    }
    m_maneuver = maneuver;
    const GuidanceLayer& guidance = *app().guidanceLayer();
    const ManeuverDistance distance = distanceOf(*maneuver, guidance);
    m_distance->setText(distance.number);
    m_units->setText(distance.unit);
    m_description->setText(descriptionOf(*maneuver, guidance));
    m_turn->setImage(maneuverIcon(*maneuver, ManeuverIconSize::Small));

    const KTNav::Route* route = guidance.currentRoute();
    const int index = send(route, &KTNav::Route::getManeuverIndex, maneuver);
    m_number->setText(numbered(index + 1));
    m_highestNumber = numbered(std::max(index + 1, send(route, &KTNav::Route::getManeuverCount)));
    setNeedsLayout();
}

void ManeuverCell::setExternal(bool external) {
    m_external = external;
    const Fonts& fonts = external ? kExternalFonts : kFonts;
    for (const auto& label : {m_number, m_description, m_units}) {
        label->setFont(fonts.text);
    }
    m_distance->setFont(fonts.distance);
    setNeedsLayout();
}

void ManeuverCell::layoutSubviews() {
    StripCell::layoutSubviews();
    const float left = !m_external && isPhoneLandscape() ? kDogEarWidth : 0;
    contentView()->setFrame(bounds().inset({0, left, 0, 0}));

    // Every row of a list gives its number the room of the route's last, so that the columns line up and "10." keeps
    // its size and a margin as "9." does.
    const float numberWidth = std::max(kNumberWidth, kNumberMargin + m_number->font().measure(m_highestNumber).width);
    m_number->setFrame({0, 0, numberWidth, height()});
    m_distance->setFrame({numberWidth + kGap, 0, kDistanceWidth, height()});
    m_units->setFrame({m_distance->frame().right(), kUnitsDrop, kUnitsWidth, height() - kUnitsDrop});
    m_turn->setFrame({m_units->frame().right() + kGap, std::trunc((height() - kTurnSize) / 2), kTurnSize, kTurnSize});
    m_description->setFrame(contentView()->bounds().inset({0, m_turn->frame().right() + kGap, 0, kGap}));
}
