#include "KTMap/renderer/MapCamera.h"

#include <gtest/gtest.h>

namespace KTNav {
namespace {

using KTCore::Vector2f;

bool sees(const MapCamera& camera, Vector2f fromCentre) {
    const float half = float(camera.viewSize()) / 2;
    return !camera.clip(KTCore::Bounds3f(Vector2f(half, half) + fromCentre));
}

TEST(MapCamera, EachPresetAndOrientationHasItsOwnOffsetAndFogBand) {
    const struct {
        bool expanded, expandedOverride;
        KTCore::Vector2i size;
        int viewSize;
        float offset, fogBand;
    } cases[] = {{true, true, {768, 1024}, 1280, 100, 0},
                 {false, false, {320, 480}, 768, 46, 0},
                 {false, false, {480, 320}, 768, 40, 0},
                 {false, true, {320, 480}, 768, 80, 40},
                 {false, true, {480, 320}, 768, 46, 0}};
    for (const auto& test : cases) {
        MapCamera camera(test.expanded);
        camera.setViewport({test.size, test.size, true, test.expandedOverride});
        const float half = float(test.viewSize) / 2;
        EXPECT_EQ(camera.viewSize(), test.viewSize);
        EXPECT_NEAR((camera.modelview() * Vector2f(half, half)).y, -test.offset, 0.01);
        EXPECT_EQ(camera.fogExtendHeight(), test.fogBand);
    }
}

TEST(MapCamera, InPerspectiveItSeesFarAheadAndLittleBehindAndFlatItSeesBoth) {
    MapCamera camera(true);
    camera.setViewport({{1024, 768}, {1024, 768}, true});
    camera.setHeading(90);
    EXPECT_TRUE(sees(camera, {500, 500}));
    EXPECT_FALSE(sees(camera, {600, 0}));
    EXPECT_FALSE(sees(camera, {-200, 0}));
    EXPECT_FALSE(sees(camera, {0, 300}));

    camera.setViewport({{1024, 768}, {1024, 768}, false});
    EXPECT_TRUE(sees(camera, {-200, 300}));
    EXPECT_FALSE(sees(camera, {0, 600}));
    EXPECT_EQ(camera.skyHeight(), 0);
}

} // namespace
} // namespace KTNav
