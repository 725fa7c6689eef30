#include "app/phone/TitleViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/GuidanceLayer.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/screens/base/NightLook.h"
#include "app/screens/map/CompactNavView.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include "KTUI/Theme.h"

#include <utility>

using namespace KTUI;

TitleViewController::TitleViewController() : TitleViewControllerBase("TitleView") {
    bindAction("backAction", [this] { send(m_screen, &ManagedViewController::backButtonAction); });
    bindAction("nextAction", [this] { send(m_screen, &ManagedViewController::nextAction); });
    bindAction("mapAction", [this] { mapAction(); });
    bindAction("menuAction", [] {
        playButtonSound();
        flow().menuAction();
    });
    subscribe({EVENT_PREFS_LOADED, EVENT_PREF_CHANGED, EVENT_DID_ROTATE, EVENT_NAVIGATION_STARTED,
               EVENT_NAVIGATION_STOPPED, EVENT_NAVIGATION_ARRIVED});
}

ViewPtr TitleViewController::contentView() {
    view();
    return m_content;
}

ViewPtr TitleViewController::topContentView() {
    view();
    return m_topContent;
}

void TitleViewController::addContentView(const ViewPtr& screenView) {
    insertAtBack(screenView, *contentView());
    send(screenView, &View::setAutoresizingMask, FlexibleSize);
}

void TitleViewController::addContentViewOnTop(const ViewPtr& screenView) {
    insertAtBack(screenView, *topContentView());
    send(screenView, &View::setAutoresizingMask, FlexibleSize);
}

void TitleViewController::addModalView(const ViewPtr& modalView, bool resize) {
    view()->addSubview(modalView);
    if (modalView && resize) {
        modalView->setFrame(view()->bounds());
        modalView->setAutoresizingMask(FlexibleSize);
    }
}

void TitleViewController::setTitle(const std::string& title) {
    TitleViewControllerBase::setTitle(title);
    m_titleLabel->setText(send(m_screen, &ViewController::title));
}

void TitleViewController::setActiveController(const ScreenPtr& screen) {
    m_screen = screen;
    if (std::exchange(m_followsNightLook, true)) {
        updateLayout();
    } else {
        // Not before there is a screen: the look is known only once the preferences are.
        NightLook::follow(*this, [this](bool /*night*/) { updateLayout(); });
    }
}

void TitleViewController::updateLayout() {
    if (const ScreenPtr screen = m_screen.lock()) {
        view();
        setTitle(screen->title());
        layOutContent(*screen);
        updateButtons(*screen);
        updateTitleArea(*screen);
    }
}

void TitleViewController::layOutContent(const ManagedViewController& screen) {
    const bool isCovered = screen.expanded() && screen.expandsTitleView();
    const bool showsStrip = !isCovered && !isLandscape(interfaceOrientation());
    const Rect area = view()->bounds().inset({showsStrip ? kStripHeight : 0, 0, 0, 0});
    m_content->setFrame(area);
    m_topContent->setFrame(area);
    // Until the next layout they follow the window, whose shape a desktop user may change without turning it.
    m_content->setAutoresizingMask(FlexibleSize);
    m_topContent->setAutoresizingMask(FlexibleSize);
    m_topContent->setHidden(!screen.isTopView());

    m_strip->setHidden(!showsStrip);
    m_topBorder->setHidden(!showsStrip);
    m_topBorder->setImage(Image::named(screen.showTopShadow() ? "border_top.png" : "border_top_no_shadow.png"));
    m_menuButton->setHidden(isCovered);
    dressCorners(showsStrip);
    // In the strip the Next button takes the map button's place, which leaves room for the title.
    m_mapButton->setHidden(isCovered || (showsStrip && screen.showNextButton()));
    m_mapButtonRoom->setHidden(m_mapButton->isHidden());
}

void TitleViewController::dressCorners(bool inStrip) {
    // Without the strip the two buttons lie over the first row of a menu, which at night wears their own colour: they
    // then take the darker ground, so that the driver sees where the row ends and the button begins.
    const Color fill = !inStrip && NightLook::isNight() ? Theme::kBackground : Theme::kSurface;
    for (Button* corner : {m_menuButton.get(), m_mapButton.get()}) {
        corner->setFillColor(fill);
        corner->setFillColor(fill, Selected);
    }
}

void TitleViewController::updateButtons(const ManagedViewController& screen) {
    const bool goesBack = screen.showBackButton() && flow().getParentOf(screen);
    m_backButton->setHidden(!goesBack && !screen.showCancelButton());
    m_backButton->setTitle(screen.backButtonText());

    m_nextButton->setHidden(!screen.showNextButton());
    m_nextButton->setTitle(screen.nextButtonText());
    screen.styleNextButton(*m_nextButton);

    // While the menu is up, its button is the one that Escape presses to close it.
    const bool showsMenu = flow().topActiveController() != nullptr;
    m_menuButton->setSelected(showsMenu);
    m_menuButton->setCancel(showsMenu);
    m_mapButton->setImage(Image::icon(describesMainMap() ? "search" : "map"));
}

void TitleViewController::updateTitleArea(const ManagedViewController& screen) {
    const GuidanceLayer* guidance = app().guidanceLayer();
    const bool isUnderWay =
        guidance && guidance->showCompactNav() && guidance->currentRoute() && !guidance->haveArrived();
    const bool showsFull = isUnderWay && screen.showFullNavInTitle();
    const bool showsCycle = isUnderWay && !showsFull && screen.showNavInTitle() && !guidance->isGuidanceManual();
    showPanel(m_fullPanel, true, showsFull);
    showPanel(m_cyclePanel, false, showsCycle);
    m_titleLabel->setHidden(showsFull || showsCycle);
}

void TitleViewController::showPanel(std::shared_ptr<CompactNavView>& panel, bool isFull, bool shown) {
    if (shown && !panel) {
        using Kind = CompactNavView::Kind;
        panel = m_titleArea->add<CompactNavView>(isFull ? Kind::TitleView : Kind::TitleCycleView);
        panel->setName(isFull ? "titleNav" : "titleCycle");
        m_strip->layoutIfNeeded();
        panel->setFrame(m_titleArea->bounds());
        panel->setAutoresizingMask(FlexibleSize);
    }
    send(panel, &View::setHidden, !shown);
}

bool TitleViewController::describesMainMap() const {
    return m_screen.lock() == flow().navigationViewController();
}

void TitleViewController::mapAction() const {
    playButtonSound();
    if (describesMainMap()) {
        flow().selectFind();
    } else {
        flow().selectMap();
    }
}

// Rotation.

bool TitleViewController::allowsOrientation(Orientation orientation) const {
    const int mode = PrefsManager::get(PrefIntegerName::OrientationMode);
    return mode != (isLandscape(orientation) ? ORIENTATION_LOCK_PORTRAIT : ORIENTATION_LOCK_LANDSCAPE);
}

void TitleViewController::obeyOrientationMode() const {
    if (const Orientation present = interfaceOrientation(); !allowsOrientation(present)) {
        app().window()->rotateTo(isLandscape(present) ? Orientation::Portrait : Orientation::LandscapeRight);
    }
}

void TitleViewController::willAnimateRotationToInterfaceOrientation(Orientation orientation) {
    // Before the screens hear of it, so that they find their new sizes.
    updateLayout();
    TitleViewControllerBase::willAnimateRotationToInterfaceOrientation(orientation);
}

void TitleViewController::onEvent(int event, long param1, long param2) {
    if (event != EVENT_PREFS_LOADED && event != EVENT_PREF_CHANGED) {
        updateLayout();
    } else if (event == EVENT_PREFS_LOADED || isPref(param1, param2, PrefIntegerName::OrientationMode)) {
        obeyOrientationMode();
    }
}
