#pragma once

#include "app/screens/map/MapViewWrapperController.h"

/// The base of the screens whose map shows places rather than a drive: it stays north-up, starts at street level, and
/// offers the Bing modes, of which all such screens remember the same one. It follows the route, the night and
/// rotations, and keeps the title bar's map buttons up to date.
class LocationMapViewController : public MapViewWrapperController {
public:
    static constexpr int kStreetZoom = 15;

    explicit LocationMapViewController(const std::string& layoutName);

    void setupMapModes() override;
    void setupMapMode(const MapMode* mode) override;
    void updateAutoCenter() override;
    void onEvent(int event, long param1, long param2) override;

protected:
    void viewDidLoad() override;
    /// Where the map starts, and where it goes while it centres itself: by default the receiver's position.
    virtual KTNav::GeoPoint homePoint() const;
    /// True from the start of the transition that brings the screen in.
    bool isInFront() const;
};
