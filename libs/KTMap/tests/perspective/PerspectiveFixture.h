#pragma once

#include "KTMap/UIMapView.h"
#include "KTMap/perspective/UIMapView3D.h"
#include "tests/support/map/MapFixture.h"
#include "tests/support/ui/UIDriver.h"

#include <string>
#include <vector>

namespace Testing {

/// A window filled by the three-dimensional map, in its day style, over the local services.
class PerspectiveFixture : public MapFixture {
protected:
    explicit PerspectiveFixture(const std::filesystem::path& mapFile = {});

    /// Replaces the map with a new one in the current window.
    void showMap(KTNav::Context::Type provider = kDDS);
    KTNav::UIMapView3D& view() { return *ui.front<KTNav::UIMapView3D>(); }
    KTNav::Render3DTiledMapRenderer& renderer() { return *view().renderer(); }
    void useStyle(bool night);

    /// Both put the car and the map's centre somewhere, and wait for the picture.
    void standAt(const KTNav::GeoPoint& point, float headingDegrees);
    /// Shows the route and the arrow of one of its maneuvers.
    void approach(KTNav::Route* route, int maneuverIndex, double metresBefore);
    /// Draws frames until all tiles, streets and labels are there.
    void awaitPicture();

    KTUI::Color colorAt(const KTNav::GeoPoint& point);
    std::vector<KTNav::Label> drawnLabels();
    /// The names on the signs and the numbers on the shields.
    std::vector<std::string> drawnTexts();
    /// Narrows the map to `width` at the right of the window, as guidance does beside its panels, and expects no
    /// sign that a side cuts in the frames that follow. Gives how many labels the last frame drew.
    size_t narrowKeepingSignsWhole(float width);

    UIDriver ui;
    std::shared_ptr<KTNav::UIMapView> map;
};

} // namespace Testing
