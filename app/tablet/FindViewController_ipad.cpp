#include "app/tablet/FindViewController_ipad.h"

#include "KTUI/Layout.h"
#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/core/LocationLayer.h"
#include "app/core/Strings.h"
#include "app/screens/base/PositionSharer.h"
#include "app/screens/map/CompactNavView.h"
#include "app/stores/AppEvents.h"

using namespace KTUI;

namespace {

constexpr float kCompactNavHeight = 58;
constexpr std::string_view kNameSeparator = ", ";

struct FlowButton {
    const char* action;
    void (FlowControllerInterface::*open)();
};

constexpr FlowButton kFlowButtons[] = {
    {"wheelAction01", &FlowControllerInterface::openSearch},
    {"wheelAction02", &FlowControllerInterface::openAddressBook},
    {"wheelAction10", &FlowControllerInterface::openCheckins},
    {"wheelAction12", &FlowControllerInterface::openWikiSearch},
    {"wheelAction13", &FlowControllerInterface::openAddressMenu},
    {"trafficAction", &FlowControllerInterface::openTrafficMap},
    {"homeAction", &FlowControllerInterface::openHomeNavigate},
    {"positionAction", &FlowControllerInterface::selectStatus},
};

struct CategoryButton {
    const char* action;
    const char* category;
};

constexpr CategoryButton kCategoryButtons[] = {
    {"wheelAction03", "COFFEE"},         {"wheelAction04", "GAS"},     {"wheelAction05", "EMERGENCY"},
    {"wheelAction06", "TRAVEL_AIRPORT"}, {"wheelAction07", "PARKING"}, {"wheelAction08", "FOOD"},
    {"wheelAction09", "ROOT"},
};

bool guidanceSays(bool (GuidanceLayer::*question)() const) {
    return send(app().guidanceLayer(), question);
}

void resumeNavAction() {
    playButtonSound();
    if (guidanceSays(&GuidanceLayer::isGuidancePausedAtWaypoint)) {
        app().guidanceLayer()->resumeGuidancePausedForWaypoint();
    } else if (guidanceSays(&GuidanceLayer::isGuidanceActive)) {
        app().guidanceLayer()->stopGuidanceWithPrompt();
    } else {
        flow().selectManeuver();
    }
}

/// Takes the text before the first separator off the front of a name.
std::string takePiece(std::string_view& name) {
    const std::string_view piece = name.substr(0, name.find(kNameSeparator));
    name.remove_prefix(std::min(name.size(), piece.size() + kNameSeparator.size()));
    return std::string(piece);
}

} // namespace

FindViewController_ipad::Shortcut::Shortcut(Owner* owner, const std::string& name)
    : button(owner, (name + "Button").c_str()), label(owner, (name + "Label").c_str()) {}

FindViewController_ipad::Shortcuts::Shortcuts(Owner* owner, const std::string& prefix)
    : traffic(owner, prefix + "Traffic"), share(owner, prefix + "Share"), home(owner, prefix + "Home"),
      resumeNav(owner, prefix + "ResumeNav") {}

void FindViewController_ipad::Shortcuts::setHidden(bool hidden) const {
    for (const Shortcut* shortcut : {&traffic, &share, &home, &resumeNav}) {
        shortcut->button->setHidden(hidden);
        shortcut->label->setHidden(hidden);
    }
}

FindViewController_ipad::FindViewController_ipad() : ManagedViewController("FindView") {
    m_showNavInTitle = true;
    registerViewClass<WheelButton>("WheelButton");
    bindWheel();
}

void FindViewController_ipad::bindWheel() {
    for (const FlowButton& button : kFlowButtons) {
        bindAction(button.action, [open = button.open] {
            playButtonSound();
            std::invoke(open, flow());
        });
    }
    for (const CategoryButton& button : kCategoryButtons) {
        bindAction(button.action, [category = button.category] {
            playButtonSound();
            flow().openSearchCategoryName(category);
        });
    }
    bindAction("wheelAction11", [this] { m_sharer->tweetAction(); });
    bindAction("shareAction", [this] { m_sharer->shareAction(); });
    bindAction("resumeNavAction", resumeNavAction);
}

void FindViewController_ipad::viewDidLoad() {
    ManagedViewController::viewDidLoad();
    setTitle(getString("Find_Title"));
    updateLocationName();
    m_compactNav = view()->add<CompactNavView>(CompactNavView::Kind::TabletView);
    m_sharer = std::make_shared<PositionSharer>(m_wheelShareSpinner, [this] { return visibleShareButton(); });
    subscribe({EVENT_CURRENT_ADDRESS_CHANGED, EVENT_NAVIGATION_STARTED, EVENT_NAVIGATION_STOPPED,
               EVENT_NAVIGATION_PAUSED_AT_WAYPOINT});
    updateLayout();
}

void FindViewController_ipad::viewWillAppear(bool animated) {
    send(m_sharer, &PositionSharer::setEnabled, true);
    ManagedViewController::viewWillAppear(animated);
}

void FindViewController_ipad::viewWillDisappear(bool animated) {
    send(m_sharer, &PositionSharer::setEnabled, false);
    ManagedViewController::viewWillDisappear(animated);
}

void FindViewController_ipad::onEvent(int event, long param1, long param2) {
    ManagedViewController::onEvent(event, param1, param2);
    if (event == EVENT_CURRENT_ADDRESS_CHANGED) {
        updateLocationName();
    } else if (event != EVENT_WILL_ANIMATE_ROTATION && event != EVENT_DID_ROTATE) {
        updateLayout();
    }
}

void FindViewController_ipad::updateLayout() {
    ManagedViewController::updateLayout();
    const Rect bounds = view()->bounds();
    const bool isGuiding = guidanceSays(&GuidanceLayer::isGuidanceActive);
    const float top = isGuiding ? kCompactNavHeight : 0;
    m_container->setFrame(bounds.inset({top, 0, 0, 0}));
    m_container->setAutoresizingMask(FlexibleSize);
    m_compactNav->setFrame({0, top - kCompactNavHeight, bounds.width, kCompactNavHeight});
    m_compactNav->setAutoresizingMask(FlexibleWidth);
    m_compactNav->setHidden(!isGuiding && !flow().isRotating());
    m_largeShortcuts.setHidden(isGuiding);
    m_compactShortcuts.setHidden(!isGuiding);
    updateButtons();
}

void FindViewController_ipad::updateButtons() {
    const bool stops =
        guidanceSays(&GuidanceLayer::isGuidanceActive) && !guidanceSays(&GuidanceLayer::isGuidancePausedAtWaypoint);
    for (const Shortcut* shortcut : {&m_largeShortcuts.resumeNav, &m_compactShortcuts.resumeNav}) {
        shortcut->button->setImage(Image::named(stops ? "wheel_icon_stop_ipad.png" : "wheel_icon_go_ipad.png"));
        shortcut->label->setText(stops ? "Stop Nav" : "Resume Nav");
    }
}

void FindViewController_ipad::updateLocationName() {
    const std::string name = send(app().locationLayer(), &LocationLayer::currentLocationName);
    m_landscapeCityName->setText(name);
    std::string_view rest = name;
    m_currentCityName->setText(takePiece(rest));
    m_currentStateName->setText(takePiece(rest));
}

ViewPtr FindViewController_ipad::visibleShareButton() const {
    return m_compactShortcuts.share.button->isHidden() ? m_largeShortcuts.share.button
                                                       : m_compactShortcuts.share.button;
}
