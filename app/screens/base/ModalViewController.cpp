#include "app/screens/base/ModalViewController.h"

#include "app/core/AppDelegate.h"
#include "app/screens/base/Edition.h"
#include "app/screens/base/ManagedViewController.h"
#include "app/stores/AppEvents.h"

using namespace KTUI;

namespace {

constexpr float kShadeAlpha = 0.666F;
/// Where the shade starts under a panel that has dropped from the top.
constexpr float kDroppedShadeY = 200;

/// The field that has the keyboard may lie in either pane.
void tellTabletPanes(void (ManagedViewController::*message)()) {
    const ScreenPtr screen = flow().activeController();
    if (screen && flow().isTablet()) {
        send(screen->splitScreenAncestor(), message);
        send(screen, message);
    }
}

} // namespace

ModalViewController::ModalViewController(const std::string& layoutName) : ViewController(editionName(layoutName)) {
    bindAction("doneAction", &ModalViewController::doneAction);
}

bool ModalViewController::dropsFromTop() const {
    return m_comeFromTop && flow().isTablet();
}

bool ModalViewController::liesInModalLayer() const {
    return !m_reallyIsModal && flow().isTablet();
}

void ModalViewController::addToContainer(const ViewPtr& subview) const {
    if (liesInModalLayer()) {
        flow().titleViewController().addModalView(subview, false);
    } else {
        flow().rotatingView()->addSubview(subview);
    }
}

void ModalViewController::open() {
    if (m_selfWhileOpen || m_isClosing) {
        return;
    }
    m_selfWhileOpen = shared<ModalViewController>();
    m_termination.on(EVENT_APP_TERMINATE, [this] { leave(); });

    const Rect container = (liesInModalLayer() ? flow().contentView() : flow().rotatingView())->bounds();
    const Size size = m_fullscreen ? container.size() : view()->size();
    const unsigned looseMargin = dropsFromTop() ? FlexibleBottomMargin : FlexibleTopMargin;
    view()->setFrame({Point(0, dropsFromTop() ? -size.height : container.height), size});
    view()->setAutoresizingMask(m_fullscreen ? FlexibleSize : FlexibleWidth | looseMargin);
    addToContainer(view());

    if (m_shadeBackground) {
        m_shadeView = std::make_shared<View>(container);
        m_shadeView->setName("shade");
        m_shadeView->setBackgroundColor(Color::black());
        m_shadeView->setAlpha(0);
        m_shadeView->setAutoresizingMask(FlexibleSize);
        addToContainer(m_shadeView);
    }

    const auto slideIn = [&] {
        seat(container.height);
        if (dropsFromTop()) {
            m_shadeView->setY(kDroppedShadeY);
        }
        m_shadeView->setAlpha(m_fullscreen ? 1 : kShadeAlpha);
    };
    animate(kSlideSeconds, slideIn, [this] { m_shadeView->setHidden(m_fullscreen && !m_isClosing); });

    tellTabletPanes(&ManagedViewController::actionSheetShown);
}

void ModalViewController::updateLayout() {
    if (isViewLoaded() && view()->superview() && !m_fullscreen && !m_isClosing) {
        seat(view()->superview()->height());
    }
}

void ModalViewController::seat(float containerHeight) {
    const float height = view()->height();
    view()->setOrigin({0, dropsFromTop() ? 0 : containerHeight - height});
    m_shadeView->setOrigin({0, dropsFromTop() ? height : -height});
}

void ModalViewController::doneAction() {
    playButtonSound();
    close();
}

void ModalViewController::close() {
    if (!m_selfWhileOpen || m_isClosing) {
        return;
    }
    m_isClosing = true;

    const Rect container = flow().rotatingView()->bounds();
    m_shadeView->setHidden(false);
    m_shadeView->setFrame(container.moved({0, -view()->height()}));
    const auto changes = [&] { slideOut(container); };
    animate(kSlideSeconds, changes, [this] { leave(); });

    send(std::exchange(m_delegate, {}), &ModalViewControllerDelegate::modalViewWillClose, *this);
    tellTabletPanes(&ManagedViewController::actionSheetDismissed);
}

void ModalViewController::slideOut(const Rect& container) {
    const float height = view()->height();
    if (dropsFromTop()) {
        view()->setOrigin({0, -height});
        m_shadeView->setFrame({0, -container.height, container.width, height});
    } else {
        view()->setOrigin({0, container.height});
        m_shadeView->setFrame(container);
    }
    m_shadeView->setAlpha(0);
}

void ModalViewController::leave() {
    const auto self = std::exchange(m_selfWhileOpen, nullptr);
    if (!self) {
        return;
    }
    for (const ViewPtr& subview : {view(), ViewPtr(m_shadeView)}) {
        if (subview && liesInModalLayer()) {
            flow().titleViewController().removeModalView(subview);
        } else {
            send(subview, &View::removeFromSuperview);
        }
    }
}
