// Where the navigation screen puts its map, its panes and what lies on the map.

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/Utilities.h"
#include "app/screens/map/CompactNavView.h"
#include "app/screens/map/ManeuverListPane.h"
#include "app/screens/map/ProgressMeterView.h"
#include "app/stores/PrefsManager.h"
#include "app/tablet/navigation/ManeuverPane.h"
#include "app/tablet/navigation/MuteButton.h"
#include "app/tablet/navigation/NavigationViewController_ipad.h"
#include "app/tablet/navigation/RemainingTripView.h"
#include "app/tablet/navigation/SpeedSigns.h"
#include "app/tablet/navigation/StopOffers.h"
#include "app/tablet/navigation/StreetLanePanel.h"

#include <cmath>

using KTUI::Image;
using KTUI::Point;
using KTUI::Rect;

namespace {

/// The heights of what lies along the top of the map. During guidance a bar takes the very top.
struct TopRow {
    float cornerY;
    float activityY;
    float logoY;
    Point externalCorner;
};

const TopRow kIdleRow{10, 38, 12, {38, 4}};
const TopRow kGuidingRow{68, 60, 70, {46, 0}};

constexpr float kCornerX = 10;
constexpr float kMuteButtonDrop = 3;
constexpr float kNoticeIndent = 56;
constexpr float kExternalNoticeIndent = 10;
constexpr float kExternalTouchNoticeIndent = 90;
constexpr float kExternalNoticeGap = 10;
constexpr float kLogoRightMargin = 29;
constexpr float kSignsRightMargin = 25;
constexpr float kSignsGapUnderLogo = 4;
constexpr float kSignsDropWithoutLogo = 10;

constexpr float kBottomMargin = 50;
constexpr float kStreetSignHeight = 46;
constexpr float kExternalStreetSignHeight = 48;
constexpr float kRecalcRightMargin = 58;
/// On a course-up map the car stands this far above the foot, to leave room for the road ahead.
constexpr int kCarHeightOverFoot = 120;

/// The side tab's art leaves this much of its left edge clear, only to widen the touch target. Its pictures are drawn
/// with the same amount: change the two together.
constexpr float kSideTabArtLeft = 16;

/// A television may cut this share off each edge.
constexpr float kOverscan = 0.08F;
constexpr float kExternalMapY = 8;

float overscanOf(float length) {
    return std::floor(length * kOverscan);
}

} // namespace

void NavigationViewController_ipad::installCompactNav(const std::shared_ptr<CompactNavView>& bar, Point origin) {
    KTUI::send(m_compactNav, &KTUI::View::removeFromSuperview);
    m_compactNav = bar;
    bar->setName("compactNav");
    bar->setFrame({origin, {m_mapViewContainer->width() - 2 * origin.x, bar->height()}});
    bar->setAutoresizingMask(KTUI::FlexibleWidth);
    bar->setHidden(true);
    m_mapViewContainer->insertSubviewAbove(bar, m_remainingView);
}

void NavigationViewController_ipad::updateLayout() {
    if (!m_compactNav) {
        return;
    }
    MapViewWrapperController_ipad::updateLayout();
    m_isMapViewNarrow = m_navigating && !m_isCollapsed && !externalDisplay();
    if (m_isMapViewNarrow) {
        layOutSplitScreen();
    } else {
        layOutFullMap();
    }
    if (!m_isAnimating) {
        updatePaneVisibility();
    }
    layOutTopOfMap();
    layOutFootOfMap();
    updateCollapseButton();

    m_muteButton->update();
    updateSpeed();
    m_speedSigns->updateSpeedLimit();
    updateLaneAssist(app().guidanceLayer()->currentManeuver());
    updateStreetName();
    updateIncidentButton();
    updateCursorOffset();
}

void NavigationViewController_ipad::layOutFullMap() {
    const Rect bounds = view()->bounds();
    m_mapViewContainer->setFrame(bounds.inset({externalDisplay() ? kExternalMapY : 0, 0, 0, 0}));
    m_compactNav->setHidden(!m_navigating);
    m_remainingView->setHidden(true);
    m_maneuverPane->setX(bounds.right());
    m_maneuverListPane->setX(bounds.right());
}

void NavigationViewController_ipad::layOutSplitScreen() {
    const GuidanceLayer& guidance = *app().guidanceLayer();
    const float half = view()->width() / 2;
    const float height = view()->height();
    const float listY = guidance.isGuidanceManual() ? 0 : height / 2;
    m_mapViewContainer->setFrame({0, 0, half, height});
    m_maneuverPane->setFrame({half, 0, half, height / 2});
    m_maneuverListPane->setFrame({half, listY, half, height - listY});
    m_compactNav->setHidden(!guidance.haveArrived());
    m_remainingView->setHidden(guidance.haveArrived());
}

void NavigationViewController_ipad::updatePaneVisibility() {
    const bool showsPanes = m_isMapViewNarrow || m_isAnimating;
    m_maneuverListPane->setHidden(!showsPanes);
    m_maneuverPane->setHidden(!showsPanes || app().guidanceLayer()->isGuidanceManual());
}

void NavigationViewController_ipad::collapseAction() {
    playButtonSound();
    m_isCollapsed = !m_isCollapsed;
    PrefsManager::set(PrefBooleanName::ManeuverPaneIsCollapsed, m_isCollapsed);
    closeIncidentBubble();

    m_isAnimating = true;
    updatePaneVisibility();
    const auto settle = [this] {
        m_isAnimating = false;
        updatePaneVisibility();
    };
    animate(
        KTUI::Timing::kDefaultSeconds, [this] { updateLayout(); }, settle);
}

Point NavigationViewController_ipad::upperLeftCorner() const {
    const TopRow& row = m_navigating ? kGuidingRow : kIdleRow;
    if (!externalDisplay()) {
        return {kCornerX, row.cornerY};
    }
    return row.externalCorner + Point(0, m_navigating ? m_compactNav->height() : 0);
}

void NavigationViewController_ipad::layOutTopOfMap() {
    const TopRow& row = m_navigating ? kGuidingRow : kIdleRow;
    const KTUI::Size map = m_mapViewContainer->size();
    // An offer under the guidance bar would cover all of this, so it pushes it down.
    const float offerHeight = m_offers->update(m_compactNav->frame());
    const Point corner = upperLeftCorner() + Point(0, offerHeight);

    m_muteButton->setOrigin(corner + Point(0, kMuteButtonDrop));
    m_activityView->setY(row.activityY + offerHeight);
    if (externalDisplay()) {
        const float indent = externalDisplayWithTouch() ? kExternalTouchNoticeIndent : kExternalNoticeIndent;
        const float y = m_navigating ? m_compactNav->height() + kExternalNoticeGap : overscanOf(map.height);
        m_networkWarning->setOrigin({corner.x + indent, y});
        m_progressMeter->setX(overscanOf(map.width));
    } else {
        m_networkWarning->setOrigin(corner + Point(kNoticeIndent, 0));
    }

    m_mapOptionsView->setX(map.width - m_mapOptionsView->width() - kCornerX);
    m_bingLogo->setOrigin({map.width - m_bingLogo->width() - kLogoRightMargin, row.logoY + offerHeight});
    const Rect logo = m_bingLogo->frame();
    const float signsY = m_bingLogo->isHidden() ? logo.y + kSignsDropWithoutLogo : logo.bottom() + kSignsGapUnderLogo;
    m_speedSigns->setOrigin({map.width - m_speedSigns->width() - kSignsRightMargin, signsY});
}

void NavigationViewController_ipad::layOutFootOfMap() {
    const KTUI::Size map = m_mapViewContainer->size();
    const float foot = map.height - (externalDisplay() ? overscanOf(map.height) : kBottomMargin);
    Utilities::setYAndHeight(foot - m_bingLogo->height(),
                             externalDisplay() ? kExternalStreetSignHeight : kStreetSignHeight,
                             m_streetLanePanel.get());
    m_prevManeuverButton->setY(foot - m_prevManeuverButton->height());
    m_nextManeuverButton->setY(m_prevManeuverButton->frame().y - m_nextManeuverButton->height());
    m_recalcButton->setX(map.width - m_recalcButton->width() - kRecalcRightMargin);
}

void NavigationViewController_ipad::updateCollapseButton() {
    const std::string tab = m_isCollapsed ? "tab_expand_blue" : "tab_collapse_blue";
    m_collapseButton->setBackgroundImage(Image::named(tab + "_ipad.png"));
    m_collapseButton->setBackgroundImage(Image::named(tab + "_pressed_ipad.png"), KTUI::Highlighted);
    m_collapseButton->setHidden(!m_navigating || isZibZibPicker() || m_isTrafficView || externalDisplay());
    m_collapseButton->setRingInsets({0, kSideTabArtLeft, 0, 0});
}

void NavigationViewController_ipad::updateCursorOffset() {
    if (m_mapOrientation == MapOrientationCourseUp && app().guidanceLayer()->isGuidanceActive()) {
        m_mapView->setCenterOffsetY(static_cast<int>(m_mapViewContainer->height()) / 2 - kCarHeightOverFoot);
    } else {
        m_mapView->setCenterOffsetY(static_cast<int>(m_remainingView->frame().bottom()) / 2);
    }
    updateZibZibPanel();
}

// The external display.

void NavigationViewController_ipad::setExternalDisplay(bool external) {
    view();
    if (external) {
        becomeExternalCopy();
    }
    MapViewWrapperController_ipad::setExternalDisplay(external);
    updateLayout();
}

void NavigationViewController_ipad::becomeExternalCopy() {
    KTUI::send(std::dynamic_pointer_cast<NavigationViewController_ipad>(flow().navigationViewController()),
               &NavigationViewController_ipad::savePrefs);
    m_mapView->setZoom(PrefsManager::get(PrefIntegerName::MapZoom));
    m_mapView->setZoom3D(PrefsManager::get(PrefIntegerName::MapZoom3D));
    centerInitially();
    installCompactNav(std::make_shared<CompactNavView>(CompactNavView::Kind::ExternalDisplay), {});

    for (const KTUI::ViewPtr& control :
         std::initializer_list<KTUI::ViewPtr>{m_mapOptionsView, m_prevManeuverButton, m_nextManeuverButton,
                                              m_recalcButton, m_muteButton, m_surrogateSwipeButton}) {
        control->removeFromSuperview();
    }
    m_offers->setHidden(true);
}
