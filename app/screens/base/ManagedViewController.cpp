#include "app/screens/base/ManagedViewController.h"

#include "app/core/AppDelegate.h"
#include "app/core/Strings.h"
#include "app/core/Utilities.h"
#include "app/screens/base/Edition.h"
#include "app/stores/AppEvents.h"

using namespace KTUI;

namespace {

// The phone in landscape has a button of the title bar in each top corner.
constexpr float kLeftCornerWidth = 48;
constexpr float kRightCornerWidth = 42;
constexpr float kButtonRowHeight = 42;
constexpr float kWidthInsideBar = 116;
constexpr float kNextButtonCap = 25;

struct ButtonImages {
    const char* up;
    const char* down;
};

constexpr ButtonImages kRedNext{"button_next_up_red.png", "button_next_down_red.png"};
constexpr ButtonImages kBlueNext{"button_next_up_blue.png", "button_next_down_blue.png"};
constexpr ButtonImages kGreenNext{"settings_thin_green_right_up.png", "settings_thin_green_right_down.png"};

template <typename Predicate>
ScreenPtr findAncestor(const ManagedViewController& screen, Predicate matches) {
    ScreenPtr ancestor = flow().getParentOf(screen);
    while (ancestor && !matches(*ancestor)) {
        ancestor = flow().getParentOf(*ancestor);
    }
    return ancestor;
}

} // namespace

ManagedViewController::ManagedViewController(const std::string& layoutName) : ViewController(editionName(layoutName)) {
    bindAction("backAction", &ManagedViewController::backAction);
    bindAction("nextAction", &ManagedViewController::nextAction);
    bindAction("cancelAction", &ManagedViewController::cancelAction);
    bindAction("backButtonAction", &ManagedViewController::backButtonAction);
}

void ManagedViewController::viewDidLoad() {
    subscribe({EVENT_WILL_ANIMATE_ROTATION, EVENT_DID_ROTATE});
    loadLayout("BackButton");
    if (!m_nextButtonText.empty()) {
        m_nextButton->setTitle(m_nextButtonText);
    }
}

void ManagedViewController::setVisible(bool visible) {
    if (std::exchange(m_visible, visible) == visible) {
        return;
    }
    if (visible) {
        view();
        updateLayout();
        viewWillAppear(false);
    } else {
        viewDidDisappear(false);
    }
}

void ManagedViewController::setActive(bool active) {
    if (std::exchange(m_active, active) == active) {
        return;
    }
    if (active) {
        viewDidAppear(false);
    } else {
        viewWillDisappear(false);
    }
}

void ManagedViewController::setExpanded(bool expanded) {
    if (std::exchange(m_expanded, expanded) == expanded) {
        return;
    }
    animate(Timing::kDefaultSeconds, [this] {
        flow().titleViewController().updateLayout();
        updateLayout();
    });
}

void ManagedViewController::onEvent(int event, long, long) {
    if (event == EVENT_WILL_ANIMATE_ROTATION || event == EVENT_DID_ROTATE) {
        updateLayout();
    }
}

void ManagedViewController::setTitle(const std::string& title) {
    ViewController::setTitle(title);
    flow().updateTitle();
}

void ManagedViewController::backAction() {
    playButtonSound();
    flow().back();
}

void ManagedViewController::backButtonAction() {
    if (m_showCancelButton) {
        cancelAction();
    } else {
        backAction();
    }
}

std::string ManagedViewController::backButtonText() const {
    if (m_showDoneButton) {
        return getString("Done");
    }
    return getString(m_showCancelButton ? "Cancel" : "Back");
}

std::string ManagedViewController::nextButtonText() const {
    return m_nextButton ? m_nextButton->title() : m_nextButtonText;
}

void ManagedViewController::setNextButtonText(const std::string& text) {
    m_nextButtonText = text;
    m_nextButton->setTitle(text);
}

void ManagedViewController::styleNextButton(Button& button) const {
    const ButtonImages& images = m_usesRedNextButton ? kRedNext : m_usesBlueNextButton ? kBlueNext : kGreenNext;
    button.setBackgroundImage(Image::named(images.up));
    button.setBackgroundImage(Image::named(images.down), Highlighted);
    button.stretchBackgroundImages(kNextButtonCap);
}

void ManagedViewController::actionSheetDismissed() {
    send(std::exchange(m_activeTextField, nullptr), &View::becomeFirstResponder);
}

void ManagedViewController::dismissKeyboard() {
    View::dismissKeyboard();
}

void ManagedViewController::startCloseAnimation(Callback<void()> completion) {
    m_closeAnimationComplete = std::move(completion);
}

void ManagedViewController::endCloseAnimation() {
    std::exchange(m_closeAnimationComplete, {})();
}

void ManagedViewController::setSpecialStateFlag(unsigned flag) {
    if (flag < kSpecialStateCount) {
        m_specialStateFlags.set(flag);
    }
}

void ManagedViewController::clearSpecialStateFlag(unsigned flag) {
    if (flag < kSpecialStateCount) {
        m_specialStateFlags.reset(flag);
    }
}

bool ManagedViewController::getSpecialStateFlag(unsigned flag) const {
    return flag < kSpecialStateCount && m_specialStateFlags.test(flag);
}

bool ManagedViewController::checkAncestrySpecialStateFlag(unsigned flag) const {
    return findAncestor(*this, [flag](const auto& screen) { return screen.getSpecialStateFlag(flag); }) != nullptr;
}

ScreenPtr ManagedViewController::splitScreenAncestor() const {
    return findAncestor(*this, std::mem_fn(&ManagedViewController::wantsSplitScreenLayout));
}

void ManagedViewController::updateLayout() {
    // Loading the view fills the outlets.
    view();
    removeOwnButtons();
    if (m_expanded || m_isTabletMainMenu || !flow().getParentOf(*this)) {
        layOutWithoutBar();
    } else if (isPhoneLandscape()) {
        layOutPhoneLandscape();
    } else {
        layOutPortrait();
    }
}

void ManagedViewController::layOutWithoutBar() {
    m_adjustableTopBar->setHidden(true);
    placeContentBelow(0);
}

void ManagedViewController::layOutPortrait() {
    if (m_hideTopBarInPortraitMode) {
        layOutWithoutBar();
        return;
    }
    m_adjustableTopBar->setHidden(false);
    m_adjustableTopBar->setFrame({0, 0, view()->width(), m_adjustableTopBar->height()});
    placeContentBelow(m_adjustableTopBar->height());
}

void ManagedViewController::layOutPhoneLandscape() {
    addOwnButtons();
    m_adjustableTopBar->setHidden(false);
    if (m_showBackButton && m_hideTopBarInPortraitMode && m_adjustableTopBar) {
        layOutButtonsInsideBar();
    } else {
        layOutButtonsBesideBar();
    }
    placeContentBelow(std::max(m_adjustableTopBar->height(), kButtonRowHeight));
}

void ManagedViewController::removeOwnButtons() {
    for (const auto& button : {m_backButton, m_standaloneBackButton, m_nextButton}) {
        button->removeFromSuperview();
    }
}

void ManagedViewController::addOwnButtons() {
    for (const auto& button : {m_backButton, m_standaloneBackButton, m_nextButton}) {
        button->setY(m_backButtonYOffset);
    }
    m_backButton->setTitle(backButtonText());
    m_standaloneBackButton->setTitle(backButtonText());
    send(m_nextButton, [this](Button& button) { styleNextButton(button); });

    const ViewPtr host = m_hideTopBarInPortraitMode && m_adjustableTopBar ? m_adjustableTopBar : view();
    if (m_showBackButton && m_showNextButton) {
        host->addSubview(m_backButton);
        host->addSubview(m_nextButton);
    } else if (m_showBackButton) {
        host->addSubview(m_standaloneBackButton);
    }
}

void ManagedViewController::layOutButtonsInsideBar() {
    const float width = view()->width();
    m_adjustableTopBar->setFrame({0, 0, width, m_adjustableTopBar->height()});

    const float pairX = m_backButtonForceLeft ? kLeftCornerWidth : width / 2 - kWidthInsideBar;
    Utilities::setXAndWidth(pairX, kWidthInsideBar, m_backButton.get());
    Utilities::setXAndWidth(pairX + kWidthInsideBar, kWidthInsideBar, m_nextButton.get());
    if (m_backButtonForceLeft) {
        Utilities::setXAndWidth(kLeftCornerWidth, 2 * kWidthInsideBar, m_standaloneBackButton.get());
    } else {
        Utilities::setXAndWidth((width - kWidthInsideBar) / 2, kWidthInsideBar, m_standaloneBackButton.get());
    }
}

void ManagedViewController::layOutButtonsBesideBar() {
    Utilities::setXAndWidth(kLeftCornerWidth, m_standaloneBackButtonWidth, m_standaloneBackButton.get());
    Utilities::setXAndWidth(kLeftCornerWidth, m_backButtonWidth, m_backButton.get());
    Utilities::setXAndWidth(kLeftCornerWidth + m_backButtonWidth, m_nextButtonWidth, m_nextButton.get());

    const float buttonsWidth = m_showNextButton ? m_backButtonWidth + m_nextButtonWidth : m_standaloneBackButtonWidth;
    const float barX = kLeftCornerWidth + buttonsWidth;
    m_adjustableTopBar->setFrame({barX, 0, view()->width() - barX - kRightCornerWidth, m_adjustableTopBar->height()});
}

void ManagedViewController::placeContentBelow(float y) {
    m_adjustableContentBelowTopBar->setFrame(view()->bounds().inset({y, 0, 0, 0}));
}
