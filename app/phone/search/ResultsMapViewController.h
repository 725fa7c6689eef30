#pragma once

#include "app/screens/map/ResultsMapViewControllerBase.h"

#include <optional>

/// The phone's map of search results, with a button that fetches more and one that expands the screen holding it.
class ResultsMapViewController : public ResultsMapViewControllerBase {
public:
    ResultsMapViewController();
    /// A screen of its own that shows one place.
    static std::shared_ptr<ResultsMapViewController> withDestination(Destination* destination);

    void searchComplete() override;
    bool allowMoreSearchResults() const override { return m_moreButton->isEnabled(); }
    void setAllowMoreSearchResults(bool allow) override { m_moreButton->setEnabled(allow); }
    // The list shows what went wrong.
    void setError(const std::string& /*text*/) override {}
    void clearError() override {}

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    /// Turning the phone fits the results again, unless the user has moved the map since they were fitted.
    void updateLayout() override;
    void zoomToEncompassResults(bool includeCurrentLocation) override;
    /// Those of the route while guidance is active.
    void setupMapModes() override;
    void updateAutoCenter() override;

protected:
    void viewDidLoad() override;
    KTUI::Insets fitMargins(bool includesCurrentLocation) const override;

private:
    void moreAction();
    void expandAction();

    /// How the results were last fitted, and where that left the map.
    struct Fit {
        bool includesCurrentLocation;
        bool isLandscape;
        KTNav::GeoPoint center;
        int zoom;
        float scale;
    };
    std::optional<Fit> m_fit;

    KTUI::Outlet<KTUI::Button> m_moreButton{this, "moreButton"};
    KTUI::Outlet<KTUI::Spinner> m_moreActivity{this, "moreActivity"};
    KTUI::Outlet<KTUI::Button> m_expandButton{this, "expandButton"};
};
