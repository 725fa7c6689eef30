#pragma once

#include "KTNav/address/Address.h"
#include "app/flow/FlowControllerBase.h"

class CategoryViewController;
class SearchCategoryViewController;
class ScreenTransitions;
class SearchResultsViewController_ipad;
class SwipePager;

/// The tablet's flow controller. A screen above a menu that wants the split layout is shown as the right pane beside
/// it; the Go To and Settings menus always have one. The main menu lies above the stacks, as the top controller.
class FlowController_ipad final : public FlowControllerBase {
public:
    FlowController_ipad();
    ~FlowController_ipad() override;

    void appMovedToForeground() override;
    void shutdown() override;
    void onEvent(int event, long param1, long param2) override;

    bool canGoBack() const override;
    void selectPrimaryController(Stack stack) override;
    bool popBeforeNextPush() const override { return m_popBeforeNextPush; }
    void setPopBeforeNextPush(bool pop) override { m_popBeforeNextPush = pop; }
    /// The two come in together, and going back removes both.
    void pushLeftController(const ScreenPtr& left, const ScreenPtr& right, Transition transition = Transition::Push);
    /// Replaces everything above `keep`. Does nothing unless that is on the active stack.
    void popToController(const ScreenPtr& keep, const ScreenPtr& screen, Transition transition);
    void updateSwipeMode() override;
    bool isAnimating() const;

    ScreenPtr topActiveController() const override { return m_topActiveController; }
    void pushTopController(const ScreenPtr& screen);
    /// The screen stays the top controller until its close animation is over.
    void popTopController();
    void menuAction() override;
    void dismissMenu() override;

    // openers/SearchOpeners.cpp
    void openSearch() override;
    void openSettingsAudioTTS() override;
    void openSearchResults(const std::string& text, const KTNav::GeoPoint& center) override;
    void openSearchResults(const std::string& text, KTNav::AddressCategory* category) override;
    void openWikiSearch() override;
    void openSearchCategory(KTNav::AddressCategory* category) override;
    void openAddressMenu() override;
    void openAddressSearch() override;
    void openAddressBook() override;
    void openHomeSelection() override;
    void openOriginSelection() override;
    /// Opens it too, when a plain list of results is the active screen.
    void selectDestination(Destination* destination) override;
    /// Shows the list beside a map of its results.
    void pushSearchResults(const std::shared_ptr<SearchResultsViewController_ipad>& list);
    /// Shows the top level of the categories with that row chosen, and a category's level beside it.
    void pushCategoryPair(KTNav::AddressCategory* root, int row,
                          const std::shared_ptr<SearchCategoryViewController>& level);

    // openers/DestinationOpeners.cpp
    /// From a map above a destination screen, goes back and has that screen show it.
    void openDestination(Destination* destination) override;
    void openHomeLocation() override;
    void closeEditFavorite() override;
    void openEditRoute() override;
    void openCheckins() override;
    /// A publishing screen that is on top takes the place and the action itself.
    void openPublishCheckinWithAction(CheckinAction action, std::shared_ptr<Place> place) override;
    using FlowControllerBase::openPublishCheckinWithAction;
    void openDestinationWithGeoPointSearch(const KTNav::GeoPoint& point, const std::string& name, bool save) override;
    void openDestinationWithAddressSearch(KTNav::Address* address, bool save) override;
    void openZibZibDestination(const KTNav::GeoPoint& point) override;
    void openZibZibDestinationAddress(KTNav::Address* address) override;
    void homeSelectionComplete() override;

    // openers/NavigationOpeners.cpp
    void openNavigateOptions(Destination* destination) override;
    void openTrafficMap() override;
    void openZibZibDestinationTool() override;
    void openZibZibDestinationToolAtPoint(const KTNav::GeoPoint& point) override;
    void openLowSignalNavigationWarning(const GuidanceAttempt& attempt) override;

private:
    friend class ScreenTransitions;

    /// The row that a menu marks beside its default pane.
    static constexpr int kFirstRow = 0;

    /// The place that the Go To stack is to show in place of the home.
    struct HandOver {
        enum class Source { None, Map, Link };

        Source source = Source::None;
        /// Null when the point is meant.
        KTCore::ObjectRef<KTNav::Address> address = {};
        KTNav::GeoPoint point = {};
        std::string name = {};
    };

    // FlowController_ipadScreens.cpp
    std::shared_ptr<TitleViewControllerInterface> createTitle() override;
    ScreenPtr createRoot(Stack stack) override;
    std::shared_ptr<KTUI::ViewController> createDisclaimer() override;
    ScreenPtr createExternalMap() override;
    static ScreenPtr createMenu();

    // The default right panes, each with the openers of its area.
    ScreenPtr createGoToPane() const;
    static ScreenPtr createSettingsPane();

    void showActiveController(Transition transition) override;
    void rootsDidLoad() override;
    void stackDidBecomeActive() override;
    void screenWasUncovered() override;
    void pushWithoutAnimation(const ScreenPtr& screen) override;
    void pushPlacesList(const ScreenPtr& list, CheckinAction action) override;

    std::shared_ptr<CategoryViewController> menuOf(Stack stack) const;
    void selectFirstGoToMenuItem();
    void selectFirstSelectOriginMenuItem(CategoryViewController& menu);
    void handOverToGoTo(HandOver place);
    void updateTitleBarShadow(const ManagedViewController& screen);
    bool menuIsUp() const;
    void endCloseAnimation();
    /// Makes a screen active, unless the application is in the background.
    void activate(const ScreenPtr& screen) const;
    void refreshTitleBar(const ScreenPtr& screen);

    std::shared_ptr<ScreenTransitions> m_transitions;
    std::shared_ptr<SwipePager> m_swipePager;
    ScreenPtr m_topActiveController;
    HandOver m_handOver;
    bool m_popBeforeNextPush = false;
};
