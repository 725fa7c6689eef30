#pragma once

#include "app/screens/map/LocationMapViewController.h"
#include "app/screens/search/DestinationListDelegate.h"

#include <vector>

/// What the two editions' maps of search results share: a flag for each result, of which the selected one is blue. A
/// tap on a flag selects its place through the flow controller, so the highlight moves when that comes back.
/// Results that are added before the view is loaded are dropped.
class ResultsMapViewControllerBase : public LocationMapViewController, public DestinationListDelegate {
public:
    /// The destination of the highlighted flag, or null.
    Destination* selectedDestination() const { return m_selected; }
    /// Null for a destination that has no flag.
    std::shared_ptr<ImageOverlay> flagOf(const Destination* destination) const;

    /// A destination that has a flag already gets a new one in its place.
    void addDestination(Destination* destination) override;
    void setSelectedDestination(Destination* destination) override;
    void clearDestinations() override;
    void zoomToEncompassResults(bool includeCurrentLocation) override;
    void centerOnPoint(const KTNav::GeoPoint& point) override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void mapViewProcessTap(KTNav::UIMapView& mapView, const KTUI::Touch& touch) override;

protected:
    /// The offset leads from a result's point to the middle of its flag.
    ResultsMapViewControllerBase(const std::string& layoutName, KTCore::Vector2f flagOffset);

    void viewDidLoad() override;
    /// What stays free around the results when they are fitted.
    virtual KTUI::Insets fitMargins(bool includesCurrentLocation) const = 0;
    bool hasResults() const { return !m_results.empty(); }

private:
    struct Result {
        Destination::Ref destination;
        std::shared_ptr<ImageOverlay> flag;
    };

    KTUI::Image flagImage(bool selected) const;
    void selectOverlay(ImageOverlay& flag);
    void deselectOverlay(ImageOverlay& flag) const;

    std::vector<Result> m_results;
    Destination::Ref m_selected;
    KTCore::Vector2f m_flagOffset;
};
