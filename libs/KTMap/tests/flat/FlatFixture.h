#pragma once

#include "KTMap/UIMapView.h"
#include "tests/support/map/MapFixture.h"
#include "tests/support/ui/UIDriver.h"

namespace Testing {

/// A window filled by the flat map of the town's centre at zoom 16, in its day style, and an owner who takes notes.
class FlatFixture : public MapFixture, protected KTNav::UIMapViewDelegate {
protected:
    static constexpr int kZoom = 16;
    static inline const KTUI::Point kMiddle{512, 384};

    explicit FlatFixture(const std::filesystem::path& mapFile = {});
    ~FlatFixture() override;

    /// The day or night style with some entries replaced.
    void useStyle(bool night, const KTCore::Dictionary& changes = {});
    void useProvider(KTNav::Context::Type provider) { map->setStyle(KTNav::MapStyle::Road, provider, false); }
    void turnTo(float degrees);
    void fit(const KTNav::Route& route);

    KTUI::Point placeOf(const KTNav::GeoPoint& point) const;
    /// Waits for the tiles first.
    KTUI::Color colorAt(const KTNav::GeoPoint& point);

    void mapViewUserChangedCenterDone(KTNav::UIMapView&, const KTNav::GeoPoint&) override { heard.push_back("drag"); }
    void mapViewUserChangedZoom(KTNav::UIMapView&, float) override { heard.push_back("zoom"); }
    void mapViewProcessTap(KTNav::UIMapView&, const KTUI::Touch&) override { heard.push_back("tap"); }
    void mapViewActivityChanged(KTNav::UIMapView&, bool loading) override { isLoading = loading; }

    UIDriver ui;
    std::shared_ptr<KTNav::UIMapView> map;
    std::vector<std::string> heard;
    bool isLoading = false;
};

} // namespace Testing
