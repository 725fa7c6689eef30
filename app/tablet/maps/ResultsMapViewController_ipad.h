#pragma once

#include "KTUI/Label.h"
#include "app/screens/map/ResultsMapViewControllerBase.h"

/// The right pane beside a list of search results. "Next" opens the selected one. Once its view is loaded it sends
/// EVENT_RESULTS_MAP_LOADED, on which the list hands over what it has found so far.
class ResultsMapViewController_ipad : public ResultsMapViewControllerBase {
public:
    ResultsMapViewController_ipad();

    void searchComplete() override;
    void setError(const std::string& text) override;
    void clearError() override;
    /// On the tablet only the list offers more results.
    bool allowMoreSearchResults() const override { return false; }
    void setAllowMoreSearchResults(bool /*allow*/) override {}

    void nextAction() override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;
    KTUI::Insets fitMargins(bool includesCurrentLocation) const override;

private:
    KTUI::Outlet<KTUI::View> m_errorView{this, "errorView"};
    KTUI::Outlet<KTUI::Label> m_errorText{this, "errorText"};
};
