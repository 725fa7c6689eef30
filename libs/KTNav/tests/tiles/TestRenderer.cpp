#include "TestRenderer.h"

#include "KTCore/stream/Stream.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/KTNav.h"
#include "tests/support/core/CoreFixture.h"

namespace Testing {

TestRenderer::TestRenderer(KTNav::Context::Type type, KTNav::MapStyle style)
    : view(KTCore::adoptRef(KTNav::TiledMapView_alloc(type, style))) {
    view->initialize(false);
    view->createTileDelegate = [this](KTCore::Stream* base, void** tile) { return createPicture(base, nullptr, tile); };
    view->createTileWithLayersDelegate = [this](unsigned, KTCore::Stream** layers, void** tile) {
        return createPicture(layers[0], layers[1], tile);
    };
    view->destroyTileDelegate = [this](void* tile) {
        delete static_cast<Picture*>(tile);
        --livePictures;
    };
    view->viewChangedDelegate = [this] { ++changeCount; };
    view->activityChangedDelegate = [this](bool isLoading) { activity.push_back(isLoading); };
}

TestRenderer::~TestRenderer() {
    view.null();
    EXPECT_EQ(livePictures, 0);
}

int TestRenderer::createPicture(KTCore::Stream* base, KTCore::Stream* traffic, void** tile) {
    ++decodeCount;
    const Picture picture{KTCore::adoptRef(KTCore::Image::create(base)),
                          KTCore::adoptRef(traffic ? KTCore::Image::create(traffic) : nullptr)};
    if (!picture.base) {
        return KTCore::ERROR_FAILED;
    }
    *tile = new Picture(picture);
    ++livePictures;
    return KTCore::ERROR_NONE;
}

void TestRenderer::show(const KTNav::GeoPoint& center) {
    view->setSize(kPhoneWidth, kPhoneHeight);
    view->setCenter(center);
}

bool TestRenderer::awaitTiles() const {
    return runUntil([this] { return !activity.empty() && !activity.back() && KTNav::getTaskQueue()->isEmpty(); });
}

const TestRenderer::Picture* TestRenderer::picture(int column, int row) const {
    return static_cast<const Picture*>(view->getTile(column, row)->object);
}

int TestRenderer::countPicturesWithTraffic() const {
    int count = 0;
    for (int column = 0; column < view->getGridSize().x; ++column) {
        for (int row = 0; row < view->getGridSize().y; ++row) {
            count += picture(column, row) && picture(column, row)->traffic;
        }
    }
    return count;
}

} // namespace Testing
