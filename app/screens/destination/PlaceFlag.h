#pragma once

#include "app/screens/map/ImageOverlay.h"

/// The blue flag that marks the one place a screen is about. Make it with std::make_shared.
class PlaceFlag : public ImageOverlay {
public:
    PlaceFlag() : ImageOverlay(KTUI::Image::named("blue_flag_small.png"), kOffset) {}

    void plant(const std::shared_ptr<KTNav::UIMapView>& mapView, const KTNav::GeoPoint& point) {
        setOrigin(point);
        addToMapView(mapView);
    }

private:
    static constexpr KTCore::Vector2f kOffset{0, -20};
};
