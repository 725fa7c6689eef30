#include "app/tablet/navigation/StreetLanePanel.h"

#include <algorithm>
#include <cmath>

using KTNav::Maneuver;
using KTUI::Image;

namespace {

constexpr float kLanePitch = 34;
constexpr float kFirstLaneX = 7;
constexpr float kLaneStripPadding = 8;
constexpr float kSignPadding = 24;
constexpr float kSignMargins = 48;
constexpr float kNarrowestSign = 104;
constexpr float kPlateCap = 16;

bool isLeftManeuver(const Maneuver& maneuver) {
    return maneuver.getType() >= Maneuver::Type::KeepLeft && maneuver.getType() <= Maneuver::Type::SharpLeft;
}

bool isRightManeuver(const Maneuver& maneuver) {
    return maneuver.getType() >= Maneuver::Type::KeepRight && maneuver.getType() <= Maneuver::Type::SharpRight;
}

/// A lane that is not to be taken turns only when it lies beyond those that are.
const char* laneImage(const Maneuver& maneuver, bool isValid, bool followsValidLane) {
    if (isLeftManeuver(maneuver) && (isValid || !followsValidLane)) {
        return isValid ? "lane_left_on.png" : "lane_left.png";
    }
    if (isRightManeuver(maneuver) && (isValid || followsValidLane)) {
        return isValid ? "lane_right_on.png" : "lane_right.png";
    }
    return isValid ? "lane_straight_on.png" : "lane_straight.png";
}

} // namespace

StreetLanePanel::StreetLanePanel() {
    embedLayout("StreetLanePanel_ipad");
    setUserInteractionEnabled(false);
}

std::vector<std::string> StreetLanePanel::laneImagesFor(const Maneuver& maneuver) {
    std::vector<std::string> images;
    bool followsValidLane = false;
    for (int lane = 0; lane < maneuver.getLaneCount(); ++lane) {
        images.emplace_back(laneImage(maneuver, maneuver.isLaneValid(lane), followsValidLane));
        followsValidLane = followsValidLane || maneuver.isLaneValid(lane);
    }
    return images;
}

void StreetLanePanel::showLanes(const Maneuver* maneuver) {
    const bool hasChoice = maneuver && maneuver->getLaneCount() > 1;
    std::vector<std::string> images = hasChoice ? laneImagesFor(*maneuver) : std::vector<std::string>();
    if (images != m_laneImages) {
        m_laneImages = std::move(images);
        rebuildLanes();
    }
    if (showsLanes()) {
        m_streetSignPane->setHidden(true);
        centerWithWidth(kLanePitch * static_cast<float>(m_laneImages.size()) + kLaneStripPadding);
    }
}

void StreetLanePanel::rebuildLanes() {
    m_laneContainer->removeAllSubviews();
    float x = kFirstLaneX;
    for (const std::string& name : m_laneImages) {
        const auto lane = m_laneContainer->add<KTUI::ImageView>(Image::named(name));
        lane->setName(name);
        lane->setX(x);
        x += kLanePitch;
    }
    m_laneAssistPane->setHidden(!showsLanes());
}

void StreetLanePanel::showStreet(const KTNav::Street* street) {
    const bool isNamed = street && street->getNameCount() > 0 && !showsLanes();
    if (isNamed) {
        m_streetPane->setStreet(street);
    }
    // An exit known only by its number has a name that the street view does not show, and a blank plate says nothing.
    m_streetSignPane->setHidden(!isNamed || (!m_streetPane->hasText() && m_streetPane->shieldCount() == 0));
    if (!showsStreet()) {
        return;
    }
    m_streetPane->setHeight(height());
    m_streetPane->setMaxWidth(superview()->width() - kSignMargins);
    m_streetPane->layoutSubviews();
    m_streetSignBackground->setHidden(!m_streetPane->hasText() && m_streetPane->shieldCount() == 1);
    centerWithWidth(std::max(m_streetPane->width() + kSignPadding, kNarrowestSign));
    m_streetPane->setX(std::trunc((width() - m_streetPane->width()) / 2));
}

void StreetLanePanel::setLook(bool isNight, bool isExternal) {
    const std::string plate = isNight ? "current_street_sign_night" : "current_street_sign";
    m_streetSignBackground->setImage(
        Image::named(plate + (isExternal ? "_ed.png" : ".png")).stretchable(kPlateCap, kPlateCap));
    m_streetPane->setUseNightAssets(isNight);
}

void StreetLanePanel::centerWithWidth(float newWidth) {
    setFrame({std::trunc((superview()->width() - newWidth) / 2), frame().y, newWidth, height()});
}
