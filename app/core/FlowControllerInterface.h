#pragma once

#include "KTExtras/advertisement/UIAdvertisementViewDelegate.h"
#include "app/core/ScreenOpeners.h"
#include "app/core/TitleViewControllerInterface.h"

namespace KTUI {
class Alert;
}
class Checkin;
class ExternalTouchDeviceInterface;

/// How one screen gives way to the next.
enum class Transition {
    /// At once, but after a transition that is running.
    None = 0,
    /// The natural slide: forward for a push, backward for a pop.
    Push = 1,
    /// The new screen enters from the right.
    Forward = 2,
    Backward = 3,
    /// Over the present screen, which stays. This and the next do not wait for a transition that is running.
    Overlay = 4,
    Immediate = 5,
};

/// The edition's flow controller, which owns the screens and decides which is shown. Reached through flow(), on the
/// main thread.
class FlowControllerInterface : public ScreenOpeners, public UIAdvertisementViewDelegate {
public:
    // The application's life, in this order.
    virtual void startSplash() = 0;
    virtual void initialize() = 0;
    virtual void appInitDone() = 0;
    virtual void appMovedToBackground() = 0;
    virtual void appMovedToForeground() = 0;
    /// A second screen was connected or disconnected.
    virtual void screenChanged() {}
    /// Destroys every screen, while the layers and libraries that they use still run. Later calls do no harm.
    virtual void shutdown() {}

    // The steps of the start sequence report here.
    virtual void splashDone() {}
    virtual void doneWithRateMe(bool /*rate*/) {}
    virtual void disclaimerDoneNeverAgain(bool /*neverAgain*/) {}
    virtual void haveAccount() {}
    /// Whether the disclaimer and the account step are behind.
    virtual bool readyToGo() const = 0;

    virtual bool isTablet() const = 0;
    virtual KTUI::Orientation orientation() const = 0;
    virtual bool isLandscape() const = 0;
    virtual bool isRotating() const { return false; }
    virtual bool hasExternalDisplay() const { return false; }
    /// The connected car head unit, or null.
    virtual ExternalTouchDeviceInterface* externalTouchInterface() const { return nullptr; }

    virtual TitleViewControllerInterface& titleViewController() = 0;
    KTUI::ViewPtr rotatingView() { return titleViewController().rotatingView(); }
    KTUI::ViewPtr contentView() { return titleViewController().contentView(); }
    /// Shows the active screen's title.
    virtual void updateTitle() {}

    virtual ScreenPtr activeController() const { return nullptr; }
    /// The menu that lies over the active screen, or null.
    virtual ScreenPtr topActiveController() const { return nullptr; }
    /// The main map.
    virtual ScreenPtr navigationViewController() const { return nullptr; }
    /// Its copy on the external display, or null.
    virtual ScreenPtr externalNavigationViewController() const { return nullptr; }
    virtual bool activeControllerIsMainMap() const { return false; }
    /// The screen below that one on its stack, or null.
    virtual ScreenPtr getParentOf(const ManagedViewController& /*screen*/) const { return nullptr; }
    virtual bool canGoBack() const { return false; }
    virtual void back() {}
    virtual void pushController(ScreenPtr /*screen*/, Transition /*transition*/) {}
    virtual void clearAllStacks() {}
    /// While set, the next push replaces the tablet's right pane. Every push clears it.
    virtual bool popBeforeNextPush() const { return false; }
    virtual void setPopBeforeNextPush(bool /*pop*/) {}
    virtual void updateSwipeMode() {}

    virtual void selectFind() {}
    virtual void selectGoTo() {}
    virtual void selectMap() {}
    virtual void selectCompass() {}
    virtual void selectList() {}
    virtual void selectSettings() {}
    virtual void selectStatus() {}
    virtual void selectManeuver() {}
    /// Opens the menu, or closes it.
    virtual void menuAction() {}
    virtual void dismissMenu() {}
    /// Switches to the guidance map.
    virtual void startGuidance() = 0;

    /// Shows the alert when those before it have been answered. Set its callbacks first, wrapped in guard().
    virtual void addAlertView(std::shared_ptr<KTUI::Alert> alert) = 0;

    virtual void selectDestination(Destination* /*destination*/) {}
    virtual void setSelectedDestination(Destination* /*destination*/) {}
    virtual Destination* getSelectedDestination() const { return nullptr; }
    virtual void setSelectedCheckin(std::shared_ptr<Checkin> /*checkin*/) {}
    virtual std::shared_ptr<Checkin> getSelectedCheckin() const { return nullptr; }
    virtual void homeSelectionComplete() {}
    virtual void originSelectionComplete() {}

    /// The address typed in one account screen, kept for the next.
    const std::string& accountEmail() const { return m_accountEmail; }
    void setAccountEmail(std::string email) { m_accountEmail = std::move(email); }
    /// Whether the flow answered the latest refusal of the account's password by asking the user to sign in again,
    /// which says why. It asks nothing while guiding, over another account page, or before the disclaimer.
    bool hasAskedToSignInAgain() const { return m_hasAskedToSignInAgain; }

protected:
    void setAskedToSignInAgain(bool asked) { m_hasAskedToSignInAgain = asked; }

private:
    std::string m_accountEmail;
    bool m_hasAskedToSignInAgain = false;
};
