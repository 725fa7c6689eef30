#pragma once

#include "KTUI/Spinner.h"
#include "app/core/MapPrecacheManager.h"
#include "app/screens/base/ManagedViewController.h"

/// A screen's button that pre-loads the map from the origin to a destination, and the bar that shows how any pre-load
/// goes. The pre-load outlives the screen.
///
/// Hold it as a member. It takes the layout's outlets "preloadButton", "progressBar" (with "progressMiddle" and
/// "progressEnd" directly inside), "progressTitle", "progressPercentLabel" and "progressSpinner", of which any may be
/// absent, and serves "preloadAction".
class PreloadControls : public MapPrecacheDelegate {
public:
    PreloadControls(ManagedViewController& screen, Destination* destination);

    /// The one that was given, or from the first pre-load on its stored equal.
    Destination* destination() const { return m_destination; }
    /// Becomes the manager's delegate, unless it is, and shows where that stands. For when the screen appears.
    void followManager();
    /// Fits the filled part to the bar. For updateLayout().
    void layOutProgress();

    void onPrecacheProgress(float completion) override;
    void onPrecacheActivity(PrecacheActivity activity) override;
    void onPrecacheError(PrecacheError error) override;

private:
    void preloadAction();
    void startPreload();
    bool isPreloadingCurrentRoute() const;
    void showState(const std::string& title);

    ManagedViewController& m_screen;
    KTUI::Outlet<KTUI::Button> m_preloadButton;
    KTUI::Outlet<KTUI::View> m_progressBar;
    KTUI::Outlet<KTUI::View> m_progressMiddle;
    KTUI::Outlet<KTUI::View> m_progressEnd;
    KTUI::Outlet<KTUI::Label> m_progressTitle;
    KTUI::Outlet<KTUI::Label> m_progressPercentLabel;
    KTUI::Outlet<KTUI::Spinner> m_progressSpinner;

    Destination::Ref m_destination;
    /// Where the user was when this screen last started a pre-load from there.
    KTNav::GeoPoint m_ownStart;
    float m_completion = 0;
    bool m_hasShownDialog = false;
};
