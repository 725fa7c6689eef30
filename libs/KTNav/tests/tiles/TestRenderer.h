#pragma once

#include "KTCore/image/Image.h"
#include "KTNav/Factories.h"
#include "KTNav/tiles/TiledMapView.h"

#include <atomic>
#include <vector>

namespace Testing {

/// A tiled map view with the least of renderers: it decodes the images and counts its tile objects.
class TestRenderer {
public:
    struct Picture {
        KTCore::ObjectRef<KTCore::Image> base;
        KTCore::ObjectRef<KTCore::Image> traffic;
    };

    static constexpr int kPhoneWidth = 320;
    static constexpr int kPhoneHeight = 480;
    static constexpr int kPhoneSlots = 9;

    explicit TestRenderer(KTNav::Context::Type type, KTNav::MapStyle style = KTNav::MapStyle::Road);
    /// Fails the test when a tile object was never destroyed.
    ~TestRenderer();

    KTNav::TiledMapView* operator->() const { return view; }

    /// Gives the view a phone's size and a centre.
    void show(const KTNav::GeoPoint& center);
    /// Runs the main loop until every slot is filled and the navigation queue is empty.
    bool awaitTiles() const;
    const Picture* picture(int column, int row) const;
    int countPicturesWithTraffic() const;

    std::atomic<int> livePictures = 0;
    std::atomic<int> decodeCount = 0;
    std::vector<bool> activity;
    int changeCount = 0;
    KTCore::ObjectRef<KTNav::TiledMapView> view;

private:
    int createPicture(KTCore::Stream* base, KTCore::Stream* traffic, void** tile);
};

} // namespace Testing
