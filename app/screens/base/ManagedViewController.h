#pragma once

#include "KTUI/Button.h"
#include "KTUI/Outlet.h"
#include "KTUI/ViewController.h"

#include <bitset>

/// The marks by which a chain of screens finds the screen where it began.
enum SpecialState : unsigned {
    SPECIAL_STATE_SETTING_HOME = 0,
    SPECIAL_STATE_SETTING_ORIGIN = 1,
    SPECIAL_STATE_CHECKIN = 2,
};

/// The base of every screen that a flow controller keeps on a stack. Make screens with std::make_shared.
///
/// A screen names its layout, declares its outlets, binds its actions and sets its flags in its constructor, and fills
/// its views in viewDidLoad(). Overrides of viewDidLoad(), updateLayout() and onEvent() call the base first. Any layout
/// may use the outlets "adjustableTopBar" and "adjustableContentBelowTopBar" and the actions "backAction", "nextAction"
/// and "cancelAction". Main thread only.
class ManagedViewController : public KTUI::ViewController {
public:
    /// The tablet loads "NAME_ipad" where there is one.
    explicit ManagedViewController(const std::string& layoutName = {});

    /// On the screen. A change lays out and sends viewWillAppear(), or sends viewDidDisappear().
    bool visible() const { return m_visible; }
    virtual void setVisible(bool visible);
    /// The flow controller's active screen. A change sends viewDidAppear() or viewWillDisappear().
    bool active() const { return m_active; }
    virtual void setActive(bool active);
    /// The content covers the whole view, with no top bar. A change is animated.
    bool expanded() const { return m_expanded; }
    virtual void setExpanded(bool expanded);
    /// The number of the stack that holds the screen.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    /// Places the top bar, the content and the screen's own buttons. Runs on becoming visible and on rotation.
    virtual void updateLayout();
    void onEvent(int event, long param1, long param2) override;
    /// Also tells the title bar.
    void setTitle(const std::string& title) override;

    /// Tab is about to move the keyboard's focus. A screen that hides controls until a tap shows them here as the tap
    /// would, so that the keys reach them too.
    virtual void willMoveFocus() {}
    /// Whether the screen, reached by keys, shows the focus on its first control. One whose every control changes the
    /// drive under way waits for a Tab instead, so that a Return meant for the screen before does nothing here.
    virtual bool takesKeysOnArrival() const { return true; }

    /// Clicks and goes back.
    virtual void backAction();
    virtual void nextAction() {}
    virtual void cancelAction() {}
    /// May be set before the view is loaded.
    std::string nextButtonText() const;
    void setNextButtonText(const std::string& text);

    /// A panel opens over the screen. One with text fields notes m_activeTextField here and takes its keyboard away.
    virtual void actionSheetShown() {}
    /// Gives the keyboard back to m_activeTextField.
    virtual void actionSheetDismissed();
    virtual void dismissKeyboard();

    /// A self-animating screen overrides this, calls it, plays its animation and then calls endCloseAnimation().
    virtual void startCloseAnimation(KTUI::Callback<void()> completion);
    /// Calls the completion, once.
    void endCloseAnimation();

    /// Flags from 32 up do not exist: they are never set.
    void setSpecialStateFlag(unsigned flag);
    void clearSpecialStateFlag(unsigned flag);
    bool getSpecialStateFlag(unsigned flag) const;
    /// Whether a screen below this one on its stack has the flag.
    bool checkAncestrySpecialStateFlag(unsigned flag) const;
    /// The nearest screen below this one that wants the split layout, or null.
    std::shared_ptr<ManagedViewController> splitScreenAncestor() const;

    // How the title bar and the flow controller present the screen; the members say what each means.
    bool showNavInTitle() const { return m_showNavInTitle; }
    bool showFullNavInTitle() const { return m_showFullNavInTitle; }
    bool showNextButton() const { return m_showNextButton; }
    bool showCancelButton() const { return m_showCancelButton; }
    bool showDoneButton() const { return m_showDoneButton; }
    bool showFullTitle() const { return m_showFullTitle; }
    bool wantsSplitScreenLayout() const { return m_wantsSplitScreenLayout; }
    bool isTabletMainMenu() const { return m_isTabletMainMenu; }
    bool showBackButton() const { return m_showBackButton; }
    void setShowBackButton(bool show) { m_showBackButton = show; }
    bool usesBlueNextButton() const { return m_usesBlueNextButton; }
    void setUsesBlueNextButton(bool uses) { m_usesBlueNextButton = uses; }
    bool usesRedNextButton() const { return m_usesRedNextButton; }
    void setUsesRedNextButton(bool uses) { m_usesRedNextButton = uses; }
    bool popOnResume() const { return m_popOnResume; }
    void setPopOnResume(bool pop) { m_popOnResume = pop; }
    bool wantsTitleBarShadow() const { return m_wantsTitleBarShadow; }
    void setWantsTitleBarShadow(bool wants) { m_wantsTitleBarShadow = wants; }
    bool expandsTitleView() const { return m_expandsTitleView; }
    void setExpandsTitleView(bool expands) { m_expandsTitleView = expands; }
    bool isTopView() const { return m_isTopView; }
    void setIsTopView(bool isTop) { m_isTopView = isTop; }
    bool selfAnimating() const { return m_selfAnimating; }
    void setSelfAnimating(bool animating) { m_selfAnimating = animating; }
    bool showTopShadow() const { return m_showTopShadow; }
    void setShowTopShadow(bool show) { m_showTopShadow = show; }

    /// "Back", "Cancel" or "Done", as the flags have it.
    std::string backButtonText() const;
    /// What a back button does: cancelAction() with m_showCancelButton, else backAction().
    void backButtonAction();
    /// Gives a Next button the green, blue or red pictures that the flags ask for.
    void styleNextButton(KTUI::Button& button) const;

protected:
    void viewDidLoad() override;

    KTUI::Outlet<KTUI::View> m_adjustableTopBar{this, "adjustableTopBar"};
    KTUI::Outlet<KTUI::View> m_adjustableContentBelowTopBar{this, "adjustableContentBelowTopBar"};
    KTUI::Outlet<KTUI::Button> m_backButton{this, "backButton"};
    /// Stands in for the back button where there is no Next button.
    KTUI::Outlet<KTUI::Button> m_standaloneBackButton{this, "standaloneBackButton"};
    KTUI::Outlet<KTUI::Button> m_nextButton{this, "nextButton"};
    KTUI::Outlet<KTUI::View> m_activeTextField;

    bool m_showBackButton = true;
    bool m_showCancelButton = false; ///< The back button reads "Cancel" and sends cancelAction().
    bool m_showDoneButton = false;   ///< The back button reads "Done"; wins over "Cancel".
    bool m_showNextButton = false;
    bool m_usesBlueNextButton = false;
    bool m_usesRedNextButton = false;      ///< Wins over blue.
    bool m_showNavInTitle = false;         ///< While guiding, the title gives way to the data line.
    bool m_showFullNavInTitle = false;     ///< While guiding, the title gives way to the whole compact panel.
    bool m_showFullTitle = false;          ///< The tablet's title spans both panes.
    bool m_wantsSplitScreenLayout = false; ///< The left pane of a pair on the tablet.
    bool m_popOnResume = false;            ///< Popped together with the screen above it.
    bool m_wantsTitleBarShadow = false;
    bool m_showTopShadow = true;
    bool m_expandsTitleView = true;          ///< While expanded, the screen covers the phone's title strip too.
    bool m_isTopView = false;                ///< Lies in the top content area.
    bool m_selfAnimating = false;            ///< See startCloseAnimation().
    bool m_isTabletMainMenu = false;         ///< Laid out like the bottom screen of a stack, wherever it is.
    bool m_hideTopBarInPortraitMode = false; ///< The top bar shows only on the phone in landscape, with the buttons.

    // The screen's own buttons, on the phone in landscape.
    bool m_backButtonForceLeft = false; ///< Inside the top bar they sit at the left, not in the middle.
    float m_backButtonYOffset = 3;
    float m_backButtonWidth = 78;
    float m_standaloneBackButtonWidth = 78;
    float m_nextButtonWidth = 96;

private:
    static constexpr size_t kSpecialStateCount = 32;

    void removeOwnButtons();
    void addOwnButtons();
    void layOutButtonsInsideBar();
    void layOutButtonsBesideBar();
    void layOutPhoneLandscape();
    void layOutPortrait();
    void layOutWithoutBar();
    void placeContentBelow(float y);

    std::string m_nextButtonText;
    KTUI::Callback<void()> m_closeAnimationComplete;
    std::bitset<kSpecialStateCount> m_specialStateFlags;
    int m_tag = 0;
    bool m_visible = false;
    bool m_active = false;
    bool m_expanded = false;
};
