#include "app/screens/base/TitleViewControllerBase.h"

#include "KTCore/event/EventManager.h"
#include "app/core/AppDelegate.h"
#include "app/screens/base/TitleOverlays.h"
#include "app/stores/AppEvents.h"

using namespace KTUI;

namespace {

void announceRotation(AppEvent event, Orientation orientation) {
    if (app().initialized()) {
        KTCore::EventManager::broadcastEvent(event, static_cast<long>(orientation));
    }
}

void fill(View& view, const View& layer) {
    view.setFrame(layer.bounds());
    view.setAutoresizingMask(FlexibleSize);
}

} // namespace

TitleViewControllerBase::TitleViewControllerBase(const std::string& layoutName)
    : TitleViewControllerInterface(layoutName), m_overlays(std::make_shared<TitleOverlays>(*this)) {}

void TitleViewControllerBase::insertAtBack(const ViewPtr& screenView, View& layer) {
    if (screenView) {
        layer.insertSubview(screenView, 0);
        screenView->setFrame(layer.bounds());
    }
}

void TitleViewControllerBase::addModalView(const ViewPtr& modalView, bool resize) {
    contentView()->addSubview(modalView);
    if (modalView && resize) {
        fill(*modalView, *contentView());
    }
}

void TitleViewControllerBase::layOverEverything(const ViewPtr& panel) {
    fill(*panel, *rotatingView());
    rotatingView()->addSubview(panel);
    m_panels.push_back(panel);
}

ViewPtr TitleViewControllerBase::lowestPanel() {
    std::erase_if(m_panels, [this](const std::weak_ptr<View>& laid) {
        const ViewPtr panel = laid.lock();
        return !panel || panel->superview() != rotatingView().get();
    });
    return m_panels.empty() ? nullptr : m_panels.front().lock();
}

void TitleViewControllerBase::removeContentView(const ViewPtr& screenView) {
    send(screenView, &View::removeFromSuperview);
}

void TitleViewControllerBase::showActivityView(const std::string& title, const std::string& message,
                                               bool showOptionsButton) {
    m_overlays->showActivityView(title, message, showOptionsButton, lowestPanel());
}

void TitleViewControllerBase::hideActivityView() {
    m_overlays->hideActivityView();
}

void TitleViewControllerBase::showErrorView(const std::string& title, const std::string& message) {
    m_overlays->showErrorView(title, message);
}

void TitleViewControllerBase::hideErrorView() {
    m_overlays->hideErrorView();
}

void TitleViewControllerBase::showActivitySimpleView(const std::string& title, const std::string& message,
                                                     Callback<void()> onCancel) {
    m_overlays->showActivitySimpleView(title, message, std::move(onCancel));
}

void TitleViewControllerBase::hideActivitySimpleView() {
    m_overlays->hideActivitySimpleView();
}

void TitleViewControllerBase::willRotateToInterfaceOrientation(Orientation orientation) {
    m_rotating = true;
    announceRotation(EVENT_WILL_ROTATE, orientation);
}

void TitleViewControllerBase::willAnimateRotationToInterfaceOrientation(Orientation /*orientation*/) {
    m_rotating = true;
    announceRotation(EVENT_WILL_ANIMATE_ROTATION, interfaceOrientation());
}

void TitleViewControllerBase::didRotateFromInterfaceOrientation(Orientation /*orientation*/) {
    m_rotating = false;
    announceRotation(EVENT_DID_ROTATE, interfaceOrientation());
}
