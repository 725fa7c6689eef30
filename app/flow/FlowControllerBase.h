#pragma once

#include "KTUI/FocusReturn.h"
#include "app/core/FlowControllerInterface.h"
#include "app/flow/ExternalDisplay.h"
#include "app/flow/ScreenStacks.h"
#include "app/flow/StartSequence.h"
#include "app/stores/Destination.h"

class AlertQueue;
class MapScreen;
class StartUpOffers;

/// What the flow controllers of both editions have in common: the stacks, the start sequence, the events, the alerts,
/// the selection, the account modal, the external display and the openers of shared screens (in openers/). An edition
/// supplies its title, its roots and the moving of views. Make it with std::make_shared.
class FlowControllerBase : public FlowControllerInterface, public KTUI::Owner {
public:
    FlowControllerBase();
    ~FlowControllerBase() override;

    void startSplash() override;
    void initialize() override;
    void appInitDone() override { m_start.appInitDone(); }
    void appMovedToBackground() override;
    void appMovedToForeground() override;
    void screenChanged() override;
    void shutdown() override;
    void onEvent(int event, long param1, long param2) override;

    void splashDone() override { m_start.splashDone(); }
    void doneWithRateMe(bool rate) override { m_start.doneWithRateMe(rate); }
    void disclaimerDoneNeverAgain(bool neverAgain) override { m_start.disclaimerDoneNeverAgain(neverAgain); }
    void haveAccount() override { m_start.haveAccount(); }
    bool readyToGo() const override { return m_start.readyToGo(); }

    bool isTablet() const override;
    KTUI::Orientation orientation() const override;
    bool isLandscape() const override { return KTUI::isLandscape(orientation()); }
    bool isRotating() const override { return m_title && m_title->rotating(); }
    bool inBackground() const { return m_inBackground; }
    /// Once the active screen has come in: one that the keys brought, and where nothing has them yet, shows the focus
    /// on its Next button, or else, where the screen takes them, on the first thing in it that Tab reaches.
    void giveKeysToArrivedScreen();
    bool hasExternalDisplay() const override { return m_externalDisplay.map() != nullptr; }
    TitleViewControllerInterface& titleViewController() override { return *m_title; }
    void updateTitle() override;
    /// Has every screen lay itself out again.
    static void refreshOrientation();

    // The stacks.
    const ScreenStacks& stacks() const { return m_stacks; }
    ScreenPtr activeController() const override { return m_activeController; }
    ScreenPtr navigationViewController() const override { return m_stacks.root(STACK_MAP); }
    ScreenPtr externalNavigationViewController() const override { return m_externalDisplay.map(); }
    bool activeControllerIsMainMap() const override;
    ScreenPtr getParentOf(const ManagedViewController& screen) const override { return m_stacks.parentOf(screen); }
    bool canGoBack() const override { return m_stacks.depth() > 1; }
    void back() override;
    void pushController(ScreenPtr screen, Transition transition) override;
    /// No pop removes a stack's root.
    void popController(Transition transition);
    void clearStack(Transition transition);
    void clearAllStacks() override;
    /// `clearActiveStack` takes the stack that is left back to its root.
    void setActiveStack(Stack stack, Transition transition, bool clearActiveStack);
    virtual void selectPrimaryController(Stack stack);
    void selectFind() override;
    void selectGoTo() override { selectPrimaryController(STACK_GOTO); }
    void selectMap() override;
    void selectCompass() override { selectPrimaryController(STACK_COMPASS); }
    void selectList() override { selectPrimaryController(STACK_LIST); }
    void selectSettings() override { selectPrimaryController(STACK_SETTINGS); }
    void selectStatus() override { selectPrimaryController(STACK_STATUS); }
    void selectManeuver() override { selectPrimaryController(STACK_MANEUVER); }
    void startGuidance() override;

    void addAlertView(std::shared_ptr<KTUI::Alert> alert) override;

    void selectDestination(Destination* destination) override { setSelectedDestination(destination); }
    void setSelectedDestination(Destination* destination) override;
    Destination* getSelectedDestination() const override { return m_selectedDestination; }
    void setSelectedCheckin(std::shared_ptr<Checkin> checkin) override;
    std::shared_ptr<Checkin> getSelectedCheckin() const override { return m_selectedCheckin; }

    // openers/SearchOpeners.cpp
    void openAddressSearch() override;
    void openAddressForm(const KTNav::Address& address) override;
    void openIntersectionSearch() override;
    void openCityNameSearch() override;
    void openZipCodeSearch() override;
    void openLatLonSearch() override;
    void openAddressResults(const KTNav::Address& address) override;
    void openCityNameResult(const std::string& city) override;
    void openAddressBook() override;
    void openHomeSelection() override;
    void openOriginSelection() override;
    void openSearchCategoryName(const std::string& identifier) override;
    void openContactsList() override;
    void closeContactsList();

    // openers/DestinationOpeners.cpp
    void openDestination(Destination* destination) override;
    void openHomeLocation() override;
    void openCurrentLocation() override;
    void openLatLonResult(const KTNav::GeoPoint& point) override;
    void openZipCodeResult(const std::string& postalCode) override;
    void openContactAddress(KTNav::Address* address, const std::string& name) override;
    void openDestinationURL(const std::string& url, const std::string& title, Destination* destination) override;
    void openShareDestinationEmailComposer(Destination* destination, bool fromMyPosition) override;
    void openRecentDestinations() override;
    void openFrequentDestinations() override;
    void openFavoriteDestinations() override;
    void openSavedDestinations() override;
    void openParkingSpotList() override;
    void openEditFavorite(Destination* destination) override;
    void closeEditFavorite() override { popController(Transition::Push); }
    void openEditRoute() override;
    void openCheckins() override;
    void openSearchResultsPlaces() override;
    void openSearchResultsPlacesWithDefaultAddress(const KTNav::Address& address, CheckinAction action) override;
    void openPublishCheckinWithAction(CheckinAction action, std::shared_ptr<Place> place) override;
    void openPublishCheckinWithAction(CheckinAction action, const KTNav::Address& address) override;
    void deletedFavorite() override;
    void originSelectionComplete() override;

    // openers/NavigationOpeners.cpp
    void openHomeNavigate() override;
    void openWaypointChoice(Destination* destination) override;

    // openers/SettingsOpeners.cpp
    void openSettingsGeneral() override;
    void openSettingsDriving() override;
    void openSettingsMaps() override;
    void openSettingsAudio() override;
    void openSettingsAudioTTS() override;
    void openSettingsHelp() override;
    void openSettingsAbout() override;
    void openSettingsThirdParty() override;
    void openVoiceProductList() override;
    void openLogFileList() override;
    void openFeedbackForm() override { openFeedbackFormWithLog(nullptr); }
    void openFeedbackFormWithLog(KTNav::GuidanceLog* log) override;
    void openEULA() override;
    void openFAQ() override;
    void openTextEntry(const std::string& text, std::function<void(const std::string&)> onDone) override;
    void openExternalURL(const std::string& url) override;
    void advertisementView(UIAdvertisementView& view, const KTExtras::Advertisement& clicked) override;

    // openers/AccountOpeners.cpp
    /// Null while there is none.
    const std::shared_ptr<KTUI::ViewController>& accountModal() const { return m_accountModal; }
    /// Takes the place of the one on show. Opened by keys, the cards that follow one another give them back, as they
    /// close, to the control that opened the first.
    void pushAccountModal(std::shared_ptr<KTUI::ViewController> controller);
    void popAccountModal() override;
    void openRateMe();
    void openNonUpgradeRateMe();
    void openIdFrontPage() override;
    /// Does nothing while another account modal is on show.
    void openIdFrontPage(bool isReminder) override;
    void openLogin(bool backIsPop) override;
    void openRegister(bool backIsPop) override;
    void openForgotPassword() override;
    void openDeviceList() override;
    void openSettingsId() override;
    void openSettingsChangeId() override;
    void openSettingsChangePassword() override;
    void openSettingsDeviceList() override;
    void showProbeOptIn() override;

protected:
    // What an edition supplies.
    virtual std::shared_ptr<TitleViewControllerInterface> createTitle() = 0;
    /// Null for a stack that the edition does not have.
    virtual ScreenPtr createRoot(Stack stack) = 0;
    /// It is laid over everything, until it calls disclaimerDoneNeverAgain().
    virtual std::shared_ptr<KTUI::ViewController> createDisclaimer() { return nullptr; }
    /// A MapScreen for the external display.
    virtual ScreenPtr createExternalMap() { return nullptr; }
    virtual ExternalDisplay::Accessory externalAccessory() const { return {}; }
    /// Brings the active controller's view in. The transition is never Transition::Push.
    virtual void showActiveController(Transition transition) = 0;

    // Where an edition may step in.
    /// Before the first stack is shown.
    virtual void rootsDidLoad() {}
    /// Each time the start sequence comes to the offer to rate and the disclaimer.
    virtual void startUpScreensWillShow() {}
    /// These two come before the transition, and may change the active stack's screens.
    virtual void stackDidBecomeActive() {}
    virtual void screenWasUncovered() {}
    /// Puts a screen on the active stack without showing it.
    virtual void pushWithoutAnimation(const ScreenPtr& screen) { m_stacks.push(screen); }
    /// Shows the screen of the places at which the user can check in.
    virtual void pushPlacesList(const ScreenPtr& list, CheckinAction /*action*/) {
        pushController(list, Transition::Push);
    }
    virtual void startExternal();
    virtual void stopExternal() { m_externalDisplay.stop(); }

    /// Makes a screen and slides it in.
    template <typename Screen, typename... Arguments>
    std::shared_ptr<Screen> push(Arguments&&... arguments) {
        auto screen = std::make_shared<Screen>(std::forward<Arguments>(arguments)...);
        pushController(screen, Transition::Push);
        return screen;
    }
    /// Null unless the active controller is of that class.
    template <typename Screen>
    std::shared_ptr<Screen> activeAs() const {
        return std::dynamic_pointer_cast<Screen>(m_activeController);
    }
    /// Takes back the question of how to go to another place while guiding, which a place or search that another
    /// program opens would otherwise leave standing over a screen it does not belong to. The trip stays as it was.
    void withdrawWaypointChoice();
    /// Makes the screen the active controller and shows it. Transition::Push slides backward here.
    void animateToController(const ScreenPtr& screen, Transition transition);
    void animateToLastController(Transition transition) { animateToController(m_stacks.top(), transition); }
    void popControllerWithoutAnimation();
    /// Uncovers the highest screen with that SpecialState; false, and nothing happens, unless one below the active
    /// controller has it.
    bool popToFlaggedScreen(unsigned flag);
    /// Adds a controller's view above the whole interface. The caller keeps the controller.
    void layOverEverything(KTUI::ViewController& controller);
    /// Whether the driver has a trip's next turn to read while the car moves, so that no question may cover it: from
    /// the start of guidance until it has arrived, while its map or a page of its coming turns is on show, or soon.
    bool guidanceIsInFrontOfAMovingCar() const;
    static Transition forPush(Transition transition);

    ScreenStacks m_stacks;
    StartSequence m_start{*this};
    ScreenPtr m_activeController;
    std::shared_ptr<KTUI::ViewController> m_probeOptIn;

private:
    void removeAccountModal();
    friend class StartSequence;
    friend class StartUpOffers;

    void restoreStack();
    void rememberStack() const;
    /// The desktop's commands that no screen took: Ctrl+F opens the search, with the keyboard in its field, and
    /// Escape on the first page of the settings goes back to the stack that they were opened from.
    bool keyCommand(const KTUI::KeyEvent& event);
    bool leaveSettings();
    /// `wasRefused`: the service turned down the stored credentials, rather than finding none.
    void askForAccount(bool wasRefused);
    void openPickedContact(KTNav::Address* address);

    std::shared_ptr<TitleViewControllerInterface> m_title;
    std::shared_ptr<AlertQueue> m_alerts;
    std::shared_ptr<StartUpOffers> m_offers;
    ExternalDisplay m_externalDisplay;
    std::shared_ptr<KTUI::ViewController> m_accountModal;
    KTUI::FocusReturn m_accountModalFocus;
    /// Escape reached the flow while a card was up: it closes the card by keys, though its field let go of them first.
    bool m_accountModalEscaped = false;
    Destination::Ref m_selectedDestination;
    std::shared_ptr<Checkin> m_selectedCheckin;
    std::weak_ptr<KTUI::Alert> m_addWaypointAlert;
    std::weak_ptr<KTUI::Alert> m_shareMailAlert;
    /// The stack that was in front when the settings came, where Escape from their first page returns.
    Stack m_stackBeforeSettings = STACK_NONE;
    bool m_inBackground = false;
};
