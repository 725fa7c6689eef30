#include "KTUI/internal/WindowArrangement.h"

#include <gmock/gmock.h>

#include <sstream>

namespace {

using namespace KTUI;

std::string described(const Rect& frame) {
    std::ostringstream text;
    text << frame.x << ' ' << frame.y << ' ' << frame.width << ' ' << frame.height;
    return text.str();
}

const Size kComfortable(854, 480);
const Size kLegible(641, 360);

TEST(SecondWindow, OpensBesideTheMainOneWhereTheMonitorHasRoomAndElseWhereItCoversTheLeastOfIt) {
    struct Row {
        std::string name;
        Rect room;
        Rect main;
        std::string opens;
    };
    const std::vector<Row> rows = {
        {"to the right", Rect(0, 0, 1920, 1080), Rect(0, 0, 960, 686), "960 0 854 480"},
        {"to the left", Rect(0, 0, 1920, 1080), Rect(1000, 100, 900, 600), "146 100 854 480"},
        {"below", Rect(0, 0, 1200, 1600), Rect(0, 0, 768, 576), "0 576 854 480"},
        {"above", Rect(0, 0, 1200, 1600), Rect(0, 1000, 768, 576), "0 520 854 480"},
        {"beside, kept on the monitor", Rect(0, 30, 1920, 1050), Rect(900, 0, 900, 600), "46 30 854 480"},
        // No side has room: the corner that leaves most of the main window in sight.
        {"in the least covering corner", Rect(0, 0, 1400, 1000), Rect(0, 0, 960, 686), "546 520 854 480"},
        {"in that corner of a second monitor", Rect(1920, 0, 1280, 1024), Rect(1920, 0, 960, 686), "2346 544 854 480"},
        {"the main window on another monitor", Rect(0, 0, 1920, 1080), Rect(1920, 0, 960, 686), "533 300 854 480"},
    };
    for (const auto& [name, room, main, opens] : rows) {
        EXPECT_EQ(described(externalGeometry(kComfortable, kLegible, room, main)), opens) << name;
    }
    EXPECT_EQ(described(externalGeometry(kComfortable, kLegible, Rect(0, 0, 1920, 1080), std::nullopt)),
              "533 300 854 480");
}

TEST(SecondWindow, OpeningWithAMainWindowThatHasNoPlaceYetLiesBesideItOrHidesAsLittleOfItAsTheMonitorAllows) {
    struct Row {
        std::string name;
        Rect room;
        Rect alone;
        std::string opens;
    };
    const std::vector<Row> rows = {
        {"across, the pair in the middle", Rect(0, 0, 1920, 1200), Rect(448, 280, 1024, 640),
         "21 280 1024 640, 1045 280 854 480"},
        {"across on a second monitor", Rect(1920, 0, 1920, 1200), Rect(2368, 280, 1024, 640),
         "1941 280 1024 640, 2965 280 854 480"},
        {"one above the other on a portrait monitor", Rect(0, 0, 1200, 1600), Rect(240, 320, 720, 960),
         "240 80 720 960, 240 1040 854 480"},
        // Each window is too wide and too high to lie apart: in opposite corners, they share only what they must.
        {"in opposite corners", Rect(0, 0, 1366, 768), Rect(114, 64, 1138, 640), "0 0 1138 640, 512 288 854 480"},
    };
    for (const auto& [name, room, alone, opens] : rows) {
        const Rect main = mainGeometryBesideExternal(alone, kComfortable, kLegible, room);
        EXPECT_EQ(described(main) + ", " + described(externalGeometry(kComfortable, kLegible, room, main)), opens)
            << name;
    }
}

TEST(SecondWindow, OpensNoSmallerThanItCanBeReadOnAMonitorTooSmallForIt) {
    // On a monitor of 320 x 240 the comfortable size is a share of the monitor, below the legible one.
    EXPECT_EQ(described(externalGeometry(Size(294, 165), kLegible, Rect(0, 0, 320, 240), Rect(0, 0, 294, 221))),
              "0 0 641 360");
    EXPECT_EQ(described(externalGeometry(Size(294, 165), kLegible, Rect(0, 0, 320, 240), std::nullopt)), "0 0 641 360");
}

} // namespace
